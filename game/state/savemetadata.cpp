/*
 * Turns the record behind one entry of the save list into a manifest document and back. Writing
 * takes the record's fields but stamps the date from the system clock, leaving the record's own
 * creation date as it was; reading fills a copy and replaces the record only once the whole
 * document has been read. Only the constructor that takes a game state looks at the game, for its
 * clock.
 */
#include "game/state/savemetadata.h"
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "version.h"
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <exception>

namespace Vantorel
{

namespace
{
constexpr const char *manifestName = "save_manifest";

int64_t secondsNow()
{
	return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
	    .count();
}

// C strtol with base 0 (decimal, "0x" hexadecimal, a leading 0 octal); out-of-range and
// malformed texts give 0, the value of a missing type.
int parseType(const UString &text)
{
	// strtol sets errno only on failure, so a value left by an earlier call would otherwise be
	// taken for an overflow here.
	errno = 0;
	char *end = nullptr;
	const long value = std::strtol(text.c_str(), &end, 0);
	// Where long has 64 bits, 4294967297 parses without error and would become 1 in the cast; the
	// range test gives 0 instead.
	if (errno != 0 || value < INT_MIN || value > INT_MAX)
		return 0;
	return static_cast<int>(value);
}
} // namespace

const std::map<SaveType, UString> &defaultSaveNames()
{
	static const std::map<SaveType, UString> names = {
	    {SaveType::Manual, "New saved game"}, {SaveType::Auto, "Autosave"}, {SaveType::Quick, "Quicksave"}};
	return names;
}

SaveMetadata::SaveMetadata(const UString &name, const UString &file, const UString &difficulty,
                           int64_t creationDate, SaveType type, uint64_t gameTicks)
    : name(name), file(file), difficulty(difficulty), creationDate(creationDate), type(type), gameTicks(gameTicks)
{
}

SaveMetadata::SaveMetadata(const UString &name, const UString &file, int64_t creationDate, SaveType type,
                           const std::shared_ptr<GameState> &state)
    : name(name), file(file), creationDate(creationDate), type(type),
      gameTicks(state ? state->gameTime.getTicks() : 0)
{
}

bool SaveMetadata::serializeManifest(SerializationArchive *archive) const
{
	if (!archive)
		return false;
	SerializationNode *root = archive->newRoot("", manifestName);
	if (!root)
		return false;
	root->addNode("name", name);
	root->addNode("difficulty", difficulty);
	root->addNode("save_date")->setValueInt64(secondsNow());
	root->addNode("game_ticks")->setValueUInt64(gameTicks);
	root->addNode("game_version", VANTOREL_VERSION);
	// A manual save leaves the element out; a reader starting from a default record, whose type is
	// Manual, gets the same type back.
	if (type != SaveType::Manual)
		root->addNode("type")->setValueInt(static_cast<int>(type));
	return true;
}

bool SaveMetadata::deserializeManifest(SerializationArchive *archive, const UString &saveFileName)
{
	if (!archive)
		return false;
	try
	{
		SerializationNode *root = archive->getRoot("", manifestName);
		if (!root)
			return false;
		SerializationNode *nameNode = root->getNode("name");
		if (!nameNode)
			return false;
		// Values go into a copy because an exception may strike halfway, after the name was taken;
		// the catch below then returns with the record still whole.
		SaveMetadata read = *this;
		read.name = nameNode->getValue();
		if (auto *node = root->getNode("difficulty"))
			read.difficulty = node->getValue();
		if (auto *node = root->getNode("save_date"))
			read.creationDate = node->getValueInt64();
		// Read whole: 32 bits would lose the date after about 345 game days.
		if (auto *node = root->getNode("game_ticks"))
			read.gameTicks = node->getValueUInt64();
		if (auto *node = root->getNode("type"))
		{
			const int type = parseType(node->getValue());
			// Tests the range before the cast: 2 becomes Quick, while 3 or -1 would give a value
			// without an enumerator.
			if (type < static_cast<int>(SaveType::Manual) || type > static_cast<int>(SaveType::Quick))
			{
				LogWarning("Unknown save type {0} in \"{1}\": read as a manual save", type, saveFileName);
				read.type = SaveType::Manual;
			}
			else
				read.type = static_cast<SaveType>(type);
		}
		read.file = saveFileName;
		*this = read;
		return true;
	}
	catch (const std::exception &e)
	{
		LogWarning("Unreadable save manifest in \"{0}\": \"{1}\"", saveFileName, e.what());
		return false;
	}
}

} // namespace Vantorel
