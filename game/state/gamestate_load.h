#pragma once

#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "framework/ustring.h"
#include "game/state/gamestate_serialize.h"
#include <exception>
#include <string>
#include <vector>

namespace Vantorel
{

class BattleMapSectorTiles;
class BattleMapTileset;
class BattleUnitAnimationPack;
class BattleUnitImagePack;
class FileSystem;
class GameState;

// The readers of the battle data packs, each from its own root of the archive (empty prefix):
// "mapsector", "tileset"; as deserializeRoot below.
bool deserialize(BattleMapSectorTiles &tiles, const GameState &state, SerializationArchive *archive);
bool deserialize(BattleMapTileset &tileset, const GameState &state, SerializationArchive *archive);
// "imagepack" and "animationpack", the same way.
bool deserialize(BattleUnitImagePack &pack, const GameState &state, SerializationArchive *archive);
bool deserialize(BattleUnitAnimationPack &pack, const GameState &state, SerializationArchive *archive);

// Reads the unit image pack at a path of the virtual file system over the pack: a file that
// does not open logs "Failed to open image pack \"{0}\"", an archive that cannot be read
// "Failed to read \"{0}\"" (its host path); both give false; else as deserialize.
bool loadImagePack(BattleUnitImagePack &pack, const GameState &state, const FileSystem &fs,
                   const UString &path);
// The same for a unit animation pack ("Failed to open animation pack \"{0}\"").
bool loadAnimationPack(BattleUnitAnimationPack &pack, const GameState &state, const FileSystem &fs,
                       const UString &path);

// Reads the root `rootName` (empty prefix) of the archive into `value` as a patch. A missing
// root reads nothing and gives true; a null archive, a bad value, an allocation failure or a
// document that was present but unreadable logs "Serialization failed: \"{0}\"" and gives
// false (what was read before stays).
template <typename T>
bool deserializeRoot(T &value, const GameState *state, SerializationArchive *archive,
                     const UString &rootName)
{
	if (!archive)
	{
		LogError("Serialization failed: \"{0}\"", "no archive to read " + rootName + " from");
		return false;
	}
	const size_t failedBefore = archive->getFailedDocuments().size();
	try
	{
		SerializationNode *root = archive->getRoot("", rootName);
		serializeIn(state, root, value);
	}
	catch (const std::exception &e)
	{
		// SerializationException and anything else (a bad allocation from hostile sizes).
		LogError("Serialization failed: \"{0}\"", e.what());
		return false;
	}
	const std::vector<UString> failed = archive->getFailedDocuments();
	if (failed.size() > failedBefore)
	{
		UString names;
		for (size_t i = failedBefore; i < failed.size(); i++)
		{
			if (!names.empty())
				names += ", ";
			names += failed[i];
		}
		LogError("Serialization failed: \"{0}\"", "unreadable document(s) " + names);
		return false;
	}
	return true;
}

} // namespace Vantorel
