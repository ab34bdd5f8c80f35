#include "game/state/gamestate_load.h"
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

bool deserialize(BattleMapSectorTiles &tiles, const GameState &state, SerializationArchive *archive)
{
	return deserializeRoot(tiles, &state, archive, "mapsector");
}

bool deserialize(BattleMapTileset &tileset, const GameState &state, SerializationArchive *archive)
{
	return deserializeRoot(tileset, &state, archive, "tileset");
}

bool BattleMapSectorTiles::loadSector(const GameState &state, const UString &path)
{
	auto archive = SerializationArchive::readArchive(path);
	if (!archive)
	{
		LogInfo("Failed to read BattleMapSectorTiles \"{0}\"", path);
		return false;
	}
	return deserialize(*this, state, archive.get());
}

bool BattleMapTileset::loadTileset(const GameState &state, const UString &path)
{
	auto archive = SerializationArchive::readArchive(path);
	if (!archive)
	{
		LogError("Failed to read \"{0}\"", path);
		return false;
	}
	return deserialize(*this, state, archive.get());
}

} // namespace Vantorel
