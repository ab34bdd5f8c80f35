/*
 * Fills four kinds of battle data (map sectors, map tilesets, unit image packs and unit animation
 * packs) from archives. Each load call opens an archive, gives up with false if it cannot be read,
 * and hands it to the deserialize overload for its type. The overloads add only the name of the
 * root; deserializeRoot does the reading and turns exceptions into false. Sectors and tilesets
 * pass their path straight to the archive reader, while the packs share loadPack, which resolves a
 * virtual path first.
 */
#include "game/state/gamestate_load.h"
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "framework/fs.h"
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
		// An unreadable sector is only an Info, where a tileset in the same case is an Error, so
		// the caller has to act on the false.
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

bool deserialize(BattleUnitImagePack &pack, const GameState &state, SerializationArchive *archive)
{
	return deserializeRoot(pack, &state, archive, "imagepack");
}

bool deserialize(BattleUnitAnimationPack &pack, const GameState &state, SerializationArchive *archive)
{
	return deserializeRoot(pack, &state, archive, "animationpack");
}

namespace
{

// A pack named by a virtual path: opened through the file system for its host path, then read
// as an archive from there.
template <typename Pack>
bool loadPack(Pack &pack, const GameState &state, const FileSystem &fs, const UString &path,
              const char *openMessage)
{
	const IFile file = fs.open(path);
	if (!file)
	{
		LogError("{0} \"{1}\"", openMessage, path);
		return false;
	}
	const UString hostPath = file.systemPath();
	auto archive = SerializationArchive::readArchive(hostPath);
	if (!archive)
	{
		LogError("Failed to read \"{0}\"", hostPath);
		return false;
	}
	// The type of the pack picks the overload and with it the root: a BattleUnitImagePack reads
	// "imagepack". An archive without that root still gives true and leaves the pack as it was.
	return deserialize(pack, state, archive.get());
}

} // namespace

bool loadImagePack(BattleUnitImagePack &pack, const GameState &state, const FileSystem &fs,
                   const UString &path)
{
	return loadPack(pack, state, fs, path, "Failed to open image pack");
}

bool loadAnimationPack(BattleUnitAnimationPack &pack, const GameState &state, const FileSystem &fs,
                       const UString &path)
{
	return loadPack(pack, state, fs, path, "Failed to open animation pack");
}

} // namespace Vantorel
