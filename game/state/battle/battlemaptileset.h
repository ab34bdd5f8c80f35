#pragma once

#include "framework/ustring.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/memberlist.h"
#include <map>
#include <memory>
#include <string_view>
#include <tuple>

namespace Vantorel
{

class GameState;

// The map part types of one tileset, kept in an archive of its own (root "tileset") and loaded
// into the game state when a battle uses the tileset.
class BattleMapTileset
{
  public:
	// The tileset's part types by identifier.
	std::map<UString, sp<BattleMapPartType>> map_part_types;

	// Reads the tileset archive at the host path over this tileset; an archive that cannot be
	// opened logs "Failed to read \"{0}\"" and gives false, a bad document logs "Serialization
	// failed" and gives false (what was read before stays).
	bool loadTileset(const GameState &state, const UString &path);

	static constexpr std::string_view schemaName = "BattleMapTileset";
	template <typename B = BattleMapTileset> static constexpr auto serializedMembers()
	{
		return std::tuple{member("map_part_types", &B::map_part_types)};
	}
};

} // namespace Vantorel
