// The tool-side writers of the battle packs (the game only reads them): this unit instantiates
// the stored form of the pack classes.
#include "tools/extractors/writers/packwriters.h"
#include "framework/atomicfile.h"
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_serialize.h"
#include <atomic>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Vantorel
{

namespace stdfs = std::filesystem;

namespace
{

// Writes value below a new root of the archive and turns each expected failure into a logged
// false: a null archive, a root that cannot be made, or a std::exception thrown on the way. T must
// be default constructible, as serializeOut also gets a fresh T as its reference.
template <typename T> bool serializeRoot(const T &value, SerializationArchive *archive, const char *rootName)
{
	if (!archive)
	{
		LogError("Serialization failed: \"{0}\"", UString("no archive to write ") + rootName + " into");
		return false;
	}
	try
	{
		SerializationNode *root = archive->newRoot("", rootName);
		if (!root)
		{
			LogError("Serialization failed: \"{0}\"", UString("no ") + rootName + " root");
			return false;
		}
		const T reference{};
		serializeOut(root, value, reference);
	}
	catch (const std::exception &e)
	{
		LogError("Serialization failed: \"{0}\"", e.what());
		return false;
	}
	return true;
}

template <typename T> bool savePack(const T &value, const char *rootName, const UString &path, bool pack, bool pretty)
{
	auto archive = SerializationArchive::createArchive();
	// A null archive is caught in serializeRoot, so the dereference below is reached only with a
	// real one.
	if (!serializeRoot(value, archive.get(), rootName))
		return false;
	return writeArchiveSafely(*archive, path, pack, pretty);
}

// A name beside the target that no other writer of this process uses.
stdfs::path siblingName(const stdfs::path &target, const char *kind)
{
	// For target maps/a, kind "new", process 123 and count 0 the name is maps/.a.new-123-0. The
	// process id separates running programs and the atomic counter separates calls. Staying in the
	// target's directory keeps the later renames within one directory, as a rename cannot move
	// data between file systems.
	static std::atomic<unsigned> counter{0};
	return target.parent_path() /
	       ("." + target.filename().string() + "." + kind + "-" + std::to_string(::getpid()) + "-" +
	        std::to_string(counter++));
}

} // namespace

// With pack set the result is a single zip file, otherwise a directory. The directory is written
// under a staging name and swapped in by renames, so a failed write leaves the old target as it
// was.
bool writeArchiveSafely(SerializationArchive &archive, const UString &path, bool pack, bool pretty)
{
	const stdfs::path target(path);
	// Catches an empty path and one ending in a slash, such as "maps/", which would give the
	// sibling names nothing to build on.
	if (target.filename().empty())
	{
		LogError("Failed to write archive \"{0}\": no file name", path);
		return false;
	}
	if (pack)
	{
		// The zip writer builds the file under a temporary name and renames it when complete.
		if (!archive.write(path, true, pretty))
		{
			LogError("Failed to write archive \"{0}\"", path);
			return false;
		}
		return true;
	}
	std::error_code ec;
	// A bare name has no parent, and there is nothing to create then.
	if (!target.parent_path().empty())
		stdfs::create_directories(target.parent_path(), ec);
	const stdfs::path staging = siblingName(target, "new");
	if (!archive.write(staging.string(), false, pretty))
	{
		stdfs::remove_all(staging, ec);
		LogError("Failed to write archive \"{0}\"", path);
		return false;
	}
	// The complete new directory takes the place of the old one; the old one is removed only
	// once the new one is there.
	const stdfs::path old = siblingName(target, "old");
	// Looks at the link itself, not at what it points to, so a dangling symbolic link also counts
	// as present and is moved aside.
	const bool hadOld = stdfs::exists(stdfs::symlink_status(target, ec));
	if (hadOld)
	{
		// The old directory has to move away first, because a rename cannot replace a directory
		// that still has entries.
		stdfs::rename(target, old, ec);
		if (ec)
		{
			// Logged before the clean-up, since remove_all overwrites ec and the message would be
			// lost.
			LogError("Failed to write archive \"{0}\": {1}", path, ec.message());
			stdfs::remove_all(staging, ec);
			return false;
		}
	}
	stdfs::rename(staging, target, ec);
	if (ec)
	{
		LogError("Failed to write archive \"{0}\": {1}", path, ec.message());
		// A separate code for the clean-up. The old target, if there was one, is moved back under
		// its name before the staging copy is removed.
		std::error_code ignored;
		if (hadOld)
			stdfs::rename(old, target, ignored);
		stdfs::remove_all(staging, ignored);
		return false;
	}
	// The new directory is already in place, so the outcome of this removal does not change the
	// result.
	if (hadOld)
		stdfs::remove_all(old, ec);
	return true;
}

// The serialize overloads only fill the caller's archive and write no file. Their root names must
// stay equal to those the save functions below pass to savePack, or the same type would be stored
// under two different roots.
bool serialize(const BattleUnitImagePack &pack, SerializationArchive *archive)
{
	return serializeRoot(pack, archive, "imagepack");
}
bool serialize(const BattleMapTileset &tileset, SerializationArchive *archive)
{
	return serializeRoot(tileset, archive, "tileset");
}
bool serialize(const BattleUnitAnimationPack &pack, SerializationArchive *archive)
{
	return serializeRoot(pack, archive, "animationpack");
}
bool serialize(const BattleMapSectorTiles &tiles, SerializationArchive *archive)
{
	return serializeRoot(tiles, archive, "mapsector");
}

bool saveImagePack(const BattleUnitImagePack &imagePack, const UString &path, bool pack, bool pretty)
{
	return savePack(imagePack, "imagepack", path, pack, pretty);
}
bool saveTileset(const BattleMapTileset &tileset, const UString &path, bool pack, bool pretty)
{
	return savePack(tileset, "tileset", path, pack, pretty);
}
bool saveAnimationPack(const BattleUnitAnimationPack &animationPack, const UString &path, bool pack, bool pretty)
{
	return savePack(animationPack, "animationpack", path, pack, pretty);
}
bool saveSector(const BattleMapSectorTiles &tiles, const UString &path, bool pack, bool pretty)
{
	return savePack(tiles, "mapsector", path, pack, pretty);
}

// The state brings its own serialize, so serializeRoot is not used; when it returns false, nothing
// is written and nothing is logged here.
bool saveGame(const GameState &state, const UString &path, bool pack, bool pretty)
{
	auto archive = SerializationArchive::createArchive();
	if (!state.serialize(archive.get()))
		return false;
	return writeArchiveSafely(*archive, path, pack, pretty);
}

// These overloads compare through the type's Codec, the form used for storing, and not through an
// operator== of the class.
bool sameStoredValue(const BattleUnitImagePack &a, const BattleUnitImagePack &b)
{
	return Codec<BattleUnitImagePack>::equal(a, b);
}
bool sameStoredValue(const BattleMapTileset &a, const BattleMapTileset &b)
{
	return Codec<BattleMapTileset>::equal(a, b);
}
bool sameStoredValue(const BattleUnitAnimationPack &a, const BattleUnitAnimationPack &b)
{
	return Codec<BattleUnitAnimationPack>::equal(a, b);
}
bool sameStoredValue(const BattleMapSectorTiles &a, const BattleMapSectorTiles &b)
{
	return Codec<BattleMapSectorTiles>::equal(a, b);
}

} // namespace Vantorel
