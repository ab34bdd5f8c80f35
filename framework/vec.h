#pragma once

#include <functional>
#include <glm/glm.hpp>

namespace Vantorel
{

// 2-D and 3-D vectors of any arithmetic type.
template <typename T> using Vec2 = glm::vec<2, T, glm::defaultp>;
template <typename T> using Vec3 = glm::vec<3, T, glm::defaultp>;

} // namespace Vantorel

// Vectors ordered by x, then y, then z, so that they can be keys of ordered sets and maps.
template <glm::length_t L, typename T, glm::qualifier Q> struct std::less<glm::vec<L, T, Q>>
{
	constexpr bool operator()(const glm::vec<L, T, Q> &a, const glm::vec<L, T, Q> &b) const
	{
		for (glm::length_t i = 0; i < L; i++)
		{
			if (a[i] < b[i])
				return true;
			if (b[i] < a[i])
				return false;
		}
		return false;
	}
};
