#pragma once

#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Vantorel
{

class Image;

// How a member is stored: as a child element of its object's element, as a document of its own
// (a section), or with every map value in a document of its own (a section map).
enum class MemberKind
{
	Plain,
	Section,
	SectionMap
};

// One stored member of class C: its element name, its pointer to member and its kind. lazyImage
// marks an image member read with the lazy-loading flag.
template <typename C, typename V> struct MemberDesc
{
	using ClassType = C;
	using ValueType = V;
	const char *name;
	V C::*pointer;
	MemberKind kind;
	bool lazyImage;
};

// A plain member: a child element of the object's element.
template <typename C, typename V> constexpr auto member(const char *name, V C::*p)
{
	return MemberDesc<C, V>{name, p, MemberKind::Plain, false};
}
// A member stored as a document of its own.
template <typename C, typename V> constexpr auto section(const char *name, V C::*p)
{
	return MemberDesc<C, V>{name, p, MemberKind::Section, false};
}
// A map member whose every value is a document of its own.
template <typename C, typename V> constexpr auto sectionMap(const char *name, V C::*p)
{
	return MemberDesc<C, V>{name, p, MemberKind::SectionMap, false};
}
// An image member read with the lazy-loading flag.
template <typename C> constexpr auto lazyImage(const char *name, std::shared_ptr<Image> C::*p)
{
	return MemberDesc<C, std::shared_ptr<Image>>{name, p, MemberKind::Plain, true};
}

// A class that lists its stored members (static constexpr serializedMembers(), in schema order).
// The list is a member template whose parameter defaults to the class and names the members
// through it:
//   template <typename U = Unit> static constexpr auto serializedMembers()
//   { return std::tuple{member("id", &U::id), member("name", &U::name)}; }
// so that the tuple of every member, slow to compile, is built only in the units that call it
// (the codec units), not in every unit that includes the class header. A plain function works
// too, at that cost.
template <typename T>
concept HasMemberList = requires { T::serializedMembers(); };

// A class written whole: every member, whatever the reference holds.
template <typename T> constexpr bool isSerializedWhole()
{
	if constexpr (requires { T::serializedWhole; })
		return static_cast<bool>(T::serializedWhole);
	else
		return false;
}

// The schema name of a class with a member list ("Organisation::MissionPattern").
template <HasMemberList T> constexpr std::string_view schemaNameOf()
{
	if constexpr (requires { T::schemaName; })
		return T::schemaName;
	else
		return {};
}

// Calls f(desc) for every member descriptor of T, in schema order.
template <HasMemberList T, typename F> constexpr void forEachMember(F &&f)
{
	std::apply([&](const auto &...desc) { (f(desc), ...); }, T::serializedMembers());
}

} // namespace Vantorel
