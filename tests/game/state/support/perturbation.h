#pragma once

// The generic member-list check for stored classes.
//
//   TEST(OrganisationSchema, EveryMemberRoundTrips) { expectPerturbationRoundTrip<Organisation>(); }
// or, as a whole test:
//   VANTOREL_PERTURBATION_TEST(OrganisationSchema, Organisation)
//
// For every member of the class, in turn: a default object gets that one member set to a
// non-default value; written against another default object it must give exactly one child, of
// the member's name and kind (a plain child element, or an "xi:include" of a section document of
// that name); read back over a default object it must give an object equal to the changed one.
// A member missing from the writer, the reader or the equality fails at once with its name.
//
// Values are changed generically by shape through Perturb<V>::apply (numbers + 1, bools negated,
// texts and identifiers extended, enums moved to another named value, pointers filled, one element
// added to containers, the first changeable member of a nested object changed). A shape of your own
// (a polymorphic pointer, say) gets a specialisation in your test file, before the call:
//
//   template <> struct Vantorel::TestSupport::Perturb<sp<UnitAI>>
//   {
//       static PerturbResult apply(sp<UnitAI> &value) { value = mksp<UnitAIVanilla>(); return PerturbResult::Changed; }
//   };
//
// and SomeValue<T> (a value of T that survives a round trip, used for new container elements)
// the same way. Resource members (images, samples) can only be read back with a resource
// manager installed (ScopedSerializationData): without one only their writing is checked.

#include "framework/colour.h"
#include "framework/image.h"
#include "framework/rect.h"
#include "framework/rng.h"
#include "framework/sound.h"
#include "framework/vec.h"
#include "framework/voxel.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/support/memory_archive.h"
#include <gtest/gtest.h>
#include <iostream>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// What a perturbation did: nothing (the shape has no other value), a change that must read back,
// or a change whose reading needs more than the document (a resource without a resource manager).
enum class PerturbResult
{
	Unchanged,
	Changed,
	ChangedWriteOnly
};

template <typename T, typename Enable = void> struct Perturb;
template <typename T, typename Enable = void> struct SomeValue;

// A value of T that reads back as itself: the default value, except that enums take their first
// named value and pointers hold a default object (a null pointer cannot be stored).
template <typename T, typename Enable> struct SomeValue
{
	static T make() { return defaultValue<T>(); }
};
template <HasEnumTable E> struct SomeValue<E>
{
	static E make() { return EnumTable<E>::values[0].first; }
};
template <typename T> struct SomeValue<std::shared_ptr<T>, std::enable_if_t<!std::is_base_of_v<ResObject, T>>>
{
	static std::shared_ptr<T> make() { return makeDefaultShared<T>(); }
};
template <typename T> struct SomeValue<std::unique_ptr<T>>
{
	static std::unique_ptr<T> make() { return std::make_unique<T>(); }
};
template <typename A, typename B> struct SomeValue<std::pair<A, B>>
{
	static std::pair<A, B> make() { return {SomeValue<A>::make(), SomeValue<B>::make()}; }
};

// Numbers: one more.
template <typename T> struct Perturb<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>
{
	static PerturbResult apply(T &value)
	{
		value = static_cast<T>(value + 1);
		return PerturbResult::Changed;
	}
};
template <> struct Perturb<bool>
{
	static PerturbResult apply(bool &value)
	{
		value = !value;
		return PerturbResult::Changed;
	}
};
template <> struct Perturb<UString>
{
	static PerturbResult apply(UString &value)
	{
		value += "PERTURBED";
		return PerturbResult::Changed;
	}
};
template <> struct Perturb<std::vector<bool>>
{
	static PerturbResult apply(std::vector<bool> &value)
	{
		value.push_back(true);
		return PerturbResult::Changed;
	}
};
template <glm::length_t L, typename T, glm::qualifier Q> struct Perturb<glm::vec<L, T, Q>>
{
	static PerturbResult apply(glm::vec<L, T, Q> &value) { return Perturb<T>::apply(value[0]); }
};
template <typename T> struct Perturb<Rect<T>>
{
	static PerturbResult apply(Rect<T> &value) { return Perturb<T>::apply(value.p0.x); }
};
template <> struct Perturb<Colour>
{
	static PerturbResult apply(Colour &value)
	{
		value.r = static_cast<uint8_t>(value.r ^ 1);
		return PerturbResult::Changed;
	}
};
template <> struct Perturb<Xorshift128Plus>
{
	static PerturbResult apply(Xorshift128Plus &value)
	{
		value.s0 += 1;
		if (value.s0 == 0 && value.s1 == 0)
			value.s0 = 1;
		return PerturbResult::Changed;
	}
};
template <HasEnumTable E> struct Perturb<E>
{
	static PerturbResult apply(E &value)
	{
		for (const auto &[v, name] : EnumTable<E>::values)
		{
			if (v != value)
			{
				value = v;
				return PerturbResult::Changed;
			}
		}
		return PerturbResult::Unchanged;
	}
};
template <typename T> struct Perturb<StateRef<T>>
{
	static PerturbResult apply(StateRef<T> &value)
	{
		value = value.id + "PERTURBED";
		return PerturbResult::Changed;
	}
};

// Resources: a stand-alone resource with a resource string of its own.
template <typename T> struct Perturb<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<ResObject, T>>>
{
	static PerturbResult apply(std::shared_ptr<T> &value)
	{
		std::shared_ptr<T> resource;
		if constexpr (std::is_same_v<T, Sample>)
			resource = std::make_shared<Sample>();
		else if constexpr (std::is_same_v<T, Image>)
			resource = std::make_shared<RGBImage>(Vec2<unsigned>{1, 1});
		else
			return PerturbResult::Unchanged;
		resource->path = (value ? value->path : UString()) + "perturbed/resource";
		value = resource;
		return getSerializationData() ? PerturbResult::Changed : PerturbResult::ChangedWriteOnly;
	}
};
template <> struct Perturb<VoxelMap>
{
	static PerturbResult apply(VoxelMap &value)
	{
		value.size.x += 1;
		return PerturbResult::Changed;
	}
};
// Pointers: a default object where there was none, else the pointee changed.
template <typename T> struct Perturb<std::shared_ptr<T>, std::enable_if_t<!std::is_base_of_v<ResObject, T>>>
{
	static PerturbResult apply(std::shared_ptr<T> &value)
	{
		if (!value)
		{
			value = makeDefaultShared<T>();
			return PerturbResult::Changed;
		}
		return Perturb<T>::apply(*value);
	}
};
template <typename T> struct Perturb<std::unique_ptr<T>>
{
	static PerturbResult apply(std::unique_ptr<T> &value)
	{
		if (!value)
		{
			value = std::make_unique<T>();
			return PerturbResult::Changed;
		}
		return Perturb<T>::apply(*value);
	}
};
template <typename A, typename B> struct Perturb<std::pair<A, B>>
{
	static PerturbResult apply(std::pair<A, B> &value)
	{
		const PerturbResult first = Perturb<A>::apply(value.first);
		if (first != PerturbResult::Unchanged)
			return first;
		return Perturb<B>::apply(value.second);
	}
};
// Sequences: one more element.
template <typename C> struct PerturbByAppending
{
	static PerturbResult apply(C &value)
	{
		value.push_back(SomeValue<typename C::value_type>::make());
		return PerturbResult::Changed;
	}
};
template <typename E> struct Perturb<std::list<E>> : PerturbByAppending<std::list<E>>
{
};
template <typename E> struct Perturb<RingDeque<E>> : PerturbByAppending<RingDeque<E>>
{
};
template <typename E> struct Perturb<std::vector<E>, std::enable_if_t<!std::is_same_v<E, bool>>>
{
	static PerturbResult apply(std::vector<E> &value)
	{
		value.push_back(SomeValue<E>::make());
		return PerturbResult::Changed;
	}
};
template <typename S, typename E> struct PerturbSet
{
	static PerturbResult apply(S &value)
	{
		E element = SomeValue<E>::make();
		if (value.count(element) && Perturb<E>::apply(element) == PerturbResult::Unchanged)
			return PerturbResult::Unchanged;
		return value.insert(std::move(element)).second ? PerturbResult::Changed : PerturbResult::Unchanged;
	}
};
template <typename E, typename C> struct Perturb<std::set<E, C>> : PerturbSet<std::set<E, C>, E>
{
};
template <typename T> struct Perturb<CreationOrderedFlatSet<T>> : PerturbSet<CreationOrderedFlatSet<T>, sp<T>>
{
};
template <typename K, typename V, typename C> struct Perturb<std::map<K, V, C>>
{
	static PerturbResult apply(std::map<K, V, C> &value)
	{
		K key = SomeValue<K>::make();
		auto it = value.find(key);
		if (it != value.end())
			return Perturb<V>::apply(it->second);
		value.emplace(std::move(key), SomeValue<V>::make());
		return PerturbResult::Changed;
	}
};
template <typename T> struct Perturb<StateRefMap<T>>
{
	static PerturbResult apply(StateRefMap<T> &value)
	{
		UString key = "PERTURBED";
		while (value.count(key))
			key += "_";
		value.emplace(key, makeDefaultShared<T>());
		return PerturbResult::Changed;
	}
};
// Nested objects: the first member that can change.
template <HasMemberList T> struct Perturb<T>
{
	static PerturbResult apply(T &value)
	{
		PerturbResult result = PerturbResult::Unchanged;
		std::apply(
		    [&](const auto &...desc) {
			    ((result == PerturbResult::Unchanged
			          ? (result = Perturb<typename std::remove_cvref_t<decltype(desc)>::ValueType>::apply(value.*(desc.pointer)))
			          : result),
			     ...);
		    },
		    T::serializedMembers());
		return result;
	}
};

namespace detail
{

inline int countChildrenNamed(const MemoryElement &element, const UString &name)
{
	return static_cast<int>(element.childrenNamed(name).size());
}

// The stored-form operations of one class, behind plain pointers, so that the checks below are
// compiled once rather than once per member of every class.
struct StoredClassOps
{
	std::shared_ptr<void> (*make)();
	bool (*equal)(const void *a, const void *b);
	void (*write)(SerializationNode *node, const void *value, const void *ref);
	void (*read)(SerializationNode *node, void *value);
};

template <HasMemberList T> const StoredClassOps &storedClassOps()
{
	static const StoredClassOps ops{
	    []() -> std::shared_ptr<void> { return makeDefaultShared<T>(); },
	    [](const void *a, const void *b) { return Codec<T>::equal(*static_cast<const T *>(a), *static_cast<const T *>(b)); },
	    [](SerializationNode *node, const void *value, const void *ref) {
		    Codec<T>::write(node, *static_cast<const T *>(value), *static_cast<const T *>(ref));
	    },
	    [](SerializationNode *node, void *value) { Codec<T>::read(nullptr, node, *static_cast<T *>(value)); },
	};
	return ops;
}

// What the check of one member knows of it and its class.
struct PerturbedMember
{
	std::string_view className;
	const char *name;
	MemberKind kind;
	bool whole;
	size_t memberCount;
};

// Checks a changed object against a default reference object; see the file comment.
inline void checkPerturbedObject(const StoredClassOps &ops, const PerturbedMember &member, PerturbResult result,
                                 const void *object, const void *reference)
{
	SCOPED_TRACE(std::string("member \"") + member.name + "\" of " + std::string(member.className));
	if (result == PerturbResult::Unchanged)
	{
		std::cout << "[   NOTE   ] " << member.className << "::" << member.name
		          << " has no generic non-default value; specialise Perturb for its type to check it\n";
		return;
	}
	ASSERT_FALSE(ops.equal(object, reference)) << "the equality does not see the changed member";

	MemoryArchive archive;
	SerializationNode *root = archive.newRoot("", "perturbed");
	ops.write(root, object, reference);
	const MemoryElement &written = *archive.document("perturbed.xml");
	const std::string text = printElement(written);
	if (member.kind == MemberKind::Plain)
	{
		EXPECT_EQ(countChildrenNamed(written, member.name), 1) << text;
		EXPECT_EQ(countChildrenNamed(written, "xi:include"), 0) << text;
		if (!member.whole)
		{
			EXPECT_EQ(written.children.size(), 1u) << text;
		}
	}
	else
	{
		const UString href = UString(member.name) + ".xml";
		int includes = 0;
		for (const MemoryElement *include : written.childrenNamed("xi:include"))
			includes += include->attribute("href") == href ? 1 : 0;
		EXPECT_EQ(includes, 1) << text;
		EXPECT_EQ(countChildrenNamed(written, member.name), 0) << text;
		EXPECT_NE(archive.document("perturbed/" + href), nullptr) << "no section document " << href;
		if (!member.whole)
		{
			EXPECT_EQ(written.children.size(), 1u) << text;
		}
	}
	if (member.whole)
	{
		EXPECT_LE(written.children.size(), member.memberCount) << text;
	}

	if (result == PerturbResult::ChangedWriteOnly)
		return;
	const std::shared_ptr<void> readBack = ops.make();
	ops.read(archive.getRoot("", "perturbed"), readBack.get());
	EXPECT_TRUE(ops.equal(readBack.get(), object)) << "read back differs; the document was " << text;
}

// Checks one member of T; see the file comment.
template <typename T, typename V>
void checkPerturbedMember(const MemberDesc<T, V> &desc, size_t memberCount)
{
	const std::shared_ptr<T> object = makeDefaultShared<T>();
	const std::shared_ptr<T> reference = makeDefaultShared<T>();
	const PerturbResult result = Perturb<V>::apply((*object).*(desc.pointer));
	checkPerturbedObject(storedClassOps<T>(),
	                     PerturbedMember{schemaNameOf<T>(), desc.name, desc.kind, isSerializedWhole<T>(), memberCount},
	                     result, object.get(), reference.get());
}

} // namespace detail

// Runs the member check over every member of T (see the file comment).
template <HasMemberList T> void expectPerturbationRoundTrip()
{
	constexpr size_t memberCount = std::tuple_size_v<decltype(T::serializedMembers())>;
	std::apply([&](const auto &...desc) { (detail::checkPerturbedMember<T>(desc, memberCount), ...); },
	           T::serializedMembers());
	// A default object written against another writes nothing.
	const std::shared_ptr<T> a = makeDefaultShared<T>();
	const std::shared_ptr<T> b = makeDefaultShared<T>();
	EXPECT_TRUE(Codec<T>::equal(*a, *b)) << "two default objects differ (a NaN default, or a member compared by address)";
	if constexpr (!isSerializedWhole<T>())
	{
		MemoryArchive archive;
		Codec<T>::write(archive.newRoot("", "defaults"), *a, *b);
		EXPECT_EQ(archive.print("defaults.xml"), "<defaults/>");
	}
}

} // namespace Vantorel::TestSupport

// One test named Suite.Class running the member check over Class.
#define VANTOREL_PERTURBATION_TEST(Suite, Class)                                                                       \
	TEST(Suite, Class##EveryMemberRoundTrips) { ::Vantorel::TestSupport::expectPerturbationRoundTrip<Class>(); }
