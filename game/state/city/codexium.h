/*
 * Describes the encyclopaedia as two kinds of state object: categories, which list references to
 * pages, and the pages themselves, each with its own map in the game state. A page names the
 * object it shows by an identifier and a kind, and a research dependency decides whether it is
 * visible. The traits give each class its ID prefix, its names and its map, and the enum table
 * gives the text for each kind.
 */
#pragma once

#include "framework/ustring.h"
#include "game/state/city/research.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class Image;
class CodexiumEntry;

// A chapter of the encyclopaedia and its pages.
class CodexiumCategory : public StateObject<CodexiumCategory>
{
  public:
	UString title;
	UString description;
	sp<Image> background;
	// References only: the pages are kept in the game state's own entry map, and their class is
	// still incomplete at this point.
	std::list<StateRef<CodexiumEntry>> entries;

	static constexpr std::string_view schemaName = "CodexiumCategory";
	template <typename C = CodexiumCategory> static constexpr auto serializedMembers()
	{
		return std::tuple{member("title", &C::title),
		                  member("description", &C::description),
		                  member("background", &C::background),
		                  member("entries", &C::entries)};
	}
};

template <> struct StateObjectTraits<CodexiumCategory>
{
	// The prefix is not the type name in capitals, so neither can be derived from the other.
	static constexpr std::string_view prefix = "CODEXCATEGORY_";
	static constexpr std::string_view typeName = "CodexiumCategory";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "codexium".
	static const StateRefMap<CodexiumCategory> *holder(const GameState &state);
};

// A page of the encyclopaedia, shown once its research is done.
class CodexiumEntry : public StateObject<CodexiumEntry>
{
  public:
	// The numbers are written out, so adding a kind in the middle does not shift the others.
	enum class Data
	{
		Nothing = 0,
		Organisation = 1,
		Vehicle = 2,
		VehicleEquipment = 3,
		Equipment = 4,
		Facility = 5,
		Building = 6
	};

	UString title;
	UString description;
	sp<Image> background;
	// Identifier and kind of the object the page shows.
	UString data_id;
	// Says how data_id is to be read, so the two have to be set together.
	Data data_type = Data::Nothing;
	// isVisible evaluates this on each call and stores no result, so there is no cached flag to
	// refresh when research changes.
	ResearchDependency dependency;

	// Whether the page's research dependency is satisfied (unresolvable topics count as not
	// complete).
	bool isVisible() const;

	static constexpr std::string_view schemaName = "CodexiumEntry";
	template <typename C = CodexiumEntry> static constexpr auto serializedMembers()
	{
		return std::tuple{member("title", &C::title),
		                  member("description", &C::description),
		                  member("background", &C::background),
		                  member("data_id", &C::data_id),
		                  member("data_type", &C::data_type),
		                  member("dependency", &C::dependency)};
	}
};

template <> struct StateObjectTraits<CodexiumEntry>
{
	static constexpr std::string_view prefix = "CODEXENTRY_";
	static constexpr std::string_view typeName = "CodexiumEntry";
	static constexpr std::string_view lookupMessage = "No Codexium entry matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "codexium_entries".
	static const StateRefMap<CodexiumEntry> *holder(const GameState &state);
};

template <> struct EnumTable<CodexiumEntry::Data>
{
	static constexpr std::string_view typeName = "enum Vantorel::CodexiumEntry::Data";
	// A new kind needs a pair here and a larger array size. Too many pairs fail to compile, but a
	// size that is too large compiles and leaves extra pairs of Nothing with an empty name.
	static constexpr std::array<std::pair<CodexiumEntry::Data, std::string_view>, 7> values{{
	    {CodexiumEntry::Data::Nothing, "Nothing"},
	    {CodexiumEntry::Data::Organisation, "Organisation"},
	    {CodexiumEntry::Data::Vehicle, "Vehicle"},
	    {CodexiumEntry::Data::VehicleEquipment, "VehicleEquipment"},
	    {CodexiumEntry::Data::Equipment, "Equipment"},
	    {CodexiumEntry::Data::Facility, "Facility"},
	    {CodexiumEntry::Data::Building, "Building"},
	}};
};

} // namespace Vantorel
