#pragma once

#include <glm/glm.hpp>

namespace Vantorel
{

// 2-D and 3-D vectors of any arithmetic type.
template <typename T> using Vec2 = glm::vec<2, T, glm::defaultp>;
template <typename T> using Vec3 = glm::vec<3, T, glm::defaultp>;

} // namespace Vantorel
