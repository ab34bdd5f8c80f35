#pragma once

#include "framework/ustring.h"

namespace Vantorel
{

class BattleMapSectorTiles;
class BattleMapTileset;
class BattleUnitAnimationPack;
class BattleUnitImagePack;
class GameState;
class ModInfo;
class SerializationArchive;

// The pack writers that only the tools have. Each serialize writes the pack as a new root of
// the archive (empty prefix; "imagepack", "tileset", "animationpack", "mapsector"), holding
// only what differs from a default-constructed pack. A failure (a null archive, a root that
// cannot be made, a serialization error) logs "Serialization failed: \"{0}\"" and gives false.
bool serialize(const BattleUnitImagePack &pack, SerializationArchive *archive);
bool serialize(const BattleMapTileset &tileset, SerializationArchive *archive);
bool serialize(const BattleUnitAnimationPack &pack, SerializationArchive *archive);
bool serialize(const BattleMapSectorTiles &tiles, SerializationArchive *archive);

// Writes an archive to the host path crash-safe: a zip (pack) is written under a temporary
// name and renamed over the target when complete; a directory is written whole beside the
// target and then put in its place. False when any step fails (logged): the old archive at
// the path, if any, is left as it was and no half-written archive remains.
bool writeArchiveSafely(SerializationArchive &archive, const UString &path, bool pack, bool pretty);

// Serialize into a new archive and write it to path (a zip when pack, indented XML when
// pretty); true only when both succeeded.
bool saveImagePack(const BattleUnitImagePack &imagePack, const UString &path, bool pack, bool pretty);
bool saveTileset(const BattleMapTileset &tileset, const UString &path, bool pack, bool pretty);
bool saveAnimationPack(const BattleUnitAnimationPack &animationPack, const UString &path, bool pack, bool pretty);
bool saveSector(const BattleMapSectorTiles &tiles, const UString &path, bool pack, bool pretty);
// The whole state against an empty state (root "gamestate"), the same way.
bool saveGame(const GameState &state, const UString &path, bool pack, bool pretty);

// Writes path + "/modinfo.xml" (root "vantorel_modinfo", tab-indented), crash-safe. A failure
// logs the Warning "Failed to save ModInfo to \"{0}\"" with the file path and gives false.
bool writeInfo(const ModInfo &info, const UString &path);

// The stored-value equality of two packs (every serialized member compared).
bool sameStoredValue(const BattleUnitImagePack &a, const BattleUnitImagePack &b);
bool sameStoredValue(const BattleMapTileset &a, const BattleMapTileset &b);
bool sameStoredValue(const BattleUnitAnimationPack &a, const BattleUnitAnimationPack &b);
bool sameStoredValue(const BattleMapSectorTiles &a, const BattleMapSectorTiles &b);

} // namespace Vantorel
