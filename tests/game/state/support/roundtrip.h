#pragma once

// The round-trip property of the codecs: for random values S and R of a stored class, S written
// against R and read back over R gives S.
//
//   TEST(OrganisationSchema, RandomPatchesRoundTrip) { expectRandomRoundTrip<Organisation>(200); }
//
// Values are drawn generically by shape through RandomValue<V>::fill(value, rng, depth); a shape
// of your own (a polymorphic pointer) gets a specialisation, as Perturb does (perturbation.h).
// Shared pointers are never left null (a null pointer cannot be stored), resources are left as
// they are (they need a resource manager), floats are small binary fractions (exact in text).
// R and S are drawn from the same seed, so S starts equal to R, and then a random half of S's
// members is drawn again: the documents are patches of every size.

#include "game/state/gamestate_serialize.h"
#include "game/state/support/memory_archive.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

using RoundTripRng = std::mt19937_64;

// How deep containers of containers and nested objects are filled.
inline constexpr int maxRandomDepth = 3;

template <typename T, typename Enable = void> struct RandomValue;

template <typename T> void fillRandom(T &value, RoundTripRng &rng, int depth) { RandomValue<T>::fill(value, rng, depth); }

inline int randomBelow(RoundTripRng &rng, int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }

template <typename T> struct RandomValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
	static void fill(T &value, RoundTripRng &rng, int) { value = static_cast<T>(randomBelow(rng, 7) - (std::is_signed_v<T> ? 3 : 0)); }
};
template <> struct RandomValue<bool>
{
	static void fill(bool &value, RoundTripRng &rng, int) { value = randomBelow(rng, 2) == 1; }
};
template <> struct RandomValue<float>
{
	static void fill(float &value, RoundTripRng &rng, int) { value = static_cast<float>(randomBelow(rng, 33) - 16) / 8.0f; }
};
template <> struct RandomValue<UString>
{
	static void fill(UString &value, RoundTripRng &rng, int)
	{
		static const char *const texts[] = {"", "A", "B", "text with blanks", "<&\">", "AB"};
		value = texts[randomBelow(rng, 6)];
	}
};
template <> struct RandomValue<std::vector<bool>>
{
	static void fill(std::vector<bool> &value, RoundTripRng &rng, int)
	{
		value.assign(static_cast<size_t>(randomBelow(rng, 5)), false);
		for (size_t i = 0; i < value.size(); i++)
			value[i] = randomBelow(rng, 2) == 1;
	}
};
template <glm::length_t L, typename T, glm::qualifier Q> struct RandomValue<glm::vec<L, T, Q>>
{
	static void fill(glm::vec<L, T, Q> &value, RoundTripRng &rng, int depth)
	{
		for (glm::length_t i = 0; i < L; i++)
			fillRandom(value[i], rng, depth);
	}
};
template <typename T> struct RandomValue<Rect<T>>
{
	static void fill(Rect<T> &value, RoundTripRng &rng, int depth)
	{
		fillRandom(value.p0, rng, depth);
		fillRandom(value.p1, rng, depth);
	}
};
template <> struct RandomValue<Colour>
{
	static void fill(Colour &value, RoundTripRng &rng, int)
	{
		value = Colour(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
		               static_cast<uint8_t>(rng()));
	}
};
template <> struct RandomValue<Xorshift128Plus>
{
	static void fill(Xorshift128Plus &value, RoundTripRng &rng, int)
	{
		value.s0 = rng() | 1;
		value.s1 = rng();
	}
};
template <HasEnumTable E> struct RandomValue<E>
{
	static void fill(E &value, RoundTripRng &rng, int)
	{
		value = EnumTable<E>::values[static_cast<size_t>(randomBelow(rng, static_cast<int>(EnumTable<E>::values.size())))].first;
	}
};
template <typename T> struct RandomValue<StateRef<T>>
{
	static void fill(StateRef<T> &value, RoundTripRng &rng, int)
	{
		static const char *const ids[] = {"", "ID_A", "ID_B", "ID_C"};
		value = UString(ids[randomBelow(rng, 4)]);
	}
};
// Resources need a resource manager: left as they are.
struct KeepResource
{
	template <typename T> static void fill(T &, RoundTripRng &, int) {}
};
template <> struct RandomValue<std::shared_ptr<Image>> : KeepResource
{
};
template <> struct RandomValue<std::shared_ptr<LazyImage>> : KeepResource
{
};
template <> struct RandomValue<std::shared_ptr<Sample>> : KeepResource
{
};
template <> struct RandomValue<std::shared_ptr<VoxelMap>>
{
	static void fill(std::shared_ptr<VoxelMap> &value, RoundTripRng &rng, int)
	{
		value = makeDefaultShared<VoxelMap>();
		value->size = {randomBelow(rng, 4), randomBelow(rng, 4), randomBelow(rng, 4)};
	}
};
template <typename T> struct RandomValue<std::shared_ptr<T>>
{
	static void fill(std::shared_ptr<T> &value, RoundTripRng &rng, int depth)
	{
		value = makeDefaultShared<T>();
		fillRandom(*value, rng, depth + 1);
	}
};
template <typename T> struct RandomValue<std::unique_ptr<T>>
{
	static void fill(std::unique_ptr<T> &value, RoundTripRng &rng, int depth)
	{
		value = std::make_unique<T>();
		fillRandom(*value, rng, depth + 1);
	}
};
template <typename A, typename B> struct RandomValue<std::pair<A, B>>
{
	static void fill(std::pair<A, B> &value, RoundTripRng &rng, int depth)
	{
		fillRandom(value.first, rng, depth);
		fillRandom(value.second, rng, depth);
	}
};

inline int randomCount(RoundTripRng &rng, int depth) { return depth >= maxRandomDepth ? 0 : randomBelow(rng, 4); }

template <typename E> struct RandomValue<std::list<E>>
{
	static void fill(std::list<E> &value, RoundTripRng &rng, int depth)
	{
		value.clear();
		for (int n = randomCount(rng, depth); n > 0; n--)
		{
			value.emplace_back();
			fillRandom(value.back(), rng, depth + 1);
		}
	}
};
template <typename E> struct RandomValue<std::vector<E>, std::enable_if_t<!std::is_same_v<E, bool>>>
{
	static void fill(std::vector<E> &value, RoundTripRng &rng, int depth)
	{
		value.clear();
		for (int n = randomCount(rng, depth); n > 0; n--)
		{
			value.emplace_back();
			fillRandom(value.back(), rng, depth + 1);
		}
	}
};
template <typename S, typename E> struct RandomSet
{
	static void fill(S &value, RoundTripRng &rng, int depth)
	{
		value.clear();
		for (int n = randomCount(rng, depth); n > 0; n--)
		{
			E element = defaultValue<E>();
			fillRandom(element, rng, depth + 1);
			value.insert(std::move(element));
		}
	}
};
template <typename E, typename C> struct RandomValue<std::set<E, C>> : RandomSet<std::set<E, C>, E>
{
};
template <typename T> struct RandomValue<CreationOrderedFlatSet<T>> : RandomSet<CreationOrderedFlatSet<T>, sp<T>>
{
};
template <typename K, typename V, typename C> struct RandomValue<std::map<K, V, C>>
{
	static void fill(std::map<K, V, C> &value, RoundTripRng &rng, int depth)
	{
		value.clear();
		for (int n = randomCount(rng, depth); n > 0; n--)
		{
			K key = defaultValue<K>();
			fillRandom(key, rng, depth + 1);
			fillRandom(value[key], rng, depth + 1);
		}
	}
};
template <typename T> struct RandomValue<StateRefMap<T>>
{
	static void fill(StateRefMap<T> &value, RoundTripRng &rng, int depth)
	{
		static const char *const keys[] = {"KEY_A", "KEY_B", "KEY_C", "KEY_D"};
		value.clear();
		for (int n = randomCount(rng, depth); n > 0; n--)
		{
			auto object = makeDefaultShared<T>();
			fillRandom(*object, rng, depth + 1);
			value[keys[randomBelow(rng, 4)]] = object;
		}
	}
};
template <HasMemberList T> struct RandomValue<T>
{
	// Every member drawn; with redrawOnly, each member only with probability 1/2 (the rest kept).
	static void fill(T &value, RoundTripRng &rng, int depth, bool redrawOnly = false)
	{
		std::apply(
		    [&](const auto &...desc) {
			    auto one = [&](const auto &d) {
				    if (redrawOnly && randomBelow(rng, 2) == 0)
					    return;
				    fillRandom(value.*(d.pointer), rng, depth);
			    };
			    (void)one;
			    (one(desc), ...);
		    },
		    T::serializedMembers());
	}
};

// Checks the round-trip property over iterations random pairs of T (see the file comment).
template <HasMemberList T> void expectRandomRoundTrip(int iterations, uint64_t seed = 1)
{
	for (int i = 0; i < iterations; i++)
	{
		const uint64_t refSeed = seed * 1000003u + static_cast<uint64_t>(i);
		SCOPED_TRACE("iteration " + std::to_string(i));
		auto drawReference = [&]() {
			auto object = makeDefaultShared<T>();
			RoundTripRng rng(refSeed);
			RandomValue<T>::fill(*object, rng, 0);
			return object;
		};
		const std::shared_ptr<T> ref = drawReference();
		const std::shared_ptr<T> value = drawReference();
		if (i % 4 == 3)
		{
			RoundTripRng rng(refSeed ^ 0x5bd1e995u);
			RandomValue<T>::fill(*value, rng, 0);
		}
		else
		{
			RoundTripRng rng(refSeed ^ 0x9e3779b9u);
			RandomValue<T>::fill(*value, rng, 0, true);
		}

		MemoryArchive archive;
		Codec<T>::write(archive.newRoot("", "roundtrip"), *value, *ref);
		const std::shared_ptr<T> result = drawReference();
		Codec<T>::read(nullptr, archive.getRoot("", "roundtrip"), *result);
		if (!Codec<T>::equal(*result, *value))
		{
			ADD_FAILURE() << "read back differs; the document was " << archive.print("roundtrip.xml");
			return;
		}
	}
}

} // namespace Vantorel::TestSupport
