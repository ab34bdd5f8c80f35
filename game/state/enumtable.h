#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Vantorel
{

// The stored names of enum E, specialised right after E's declaration:
//   static constexpr std::string_view typeName = "enum Vantorel::X::Y";  // as messages write it
//   static constexpr std::array<std::pair<E, std::string_view>, N> values{{...}}; // table order
template <typename E> struct EnumTable;

// An enum with a name table.
template <typename E>
concept HasEnumTable = std::is_enum_v<E> && requires {
	EnumTable<E>::typeName;
	EnumTable<E>::values;
};

// The first name the table gives value; empty when it has none.
template <HasEnumTable E> constexpr std::optional<std::string_view> enumName(E value)
{
	for (const auto &[v, name] : EnumTable<E>::values)
	{
		if (v == value)
			return name;
	}
	return std::nullopt;
}

// The value of the first row named name; empty when no row has it.
template <HasEnumTable E> constexpr std::optional<E> enumValue(std::string_view name)
{
	for (const auto &[v, n] : EnumTable<E>::values)
	{
		if (n == name)
			return v;
	}
	return std::nullopt;
}

} // namespace Vantorel
