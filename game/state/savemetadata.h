#pragma once

#include "framework/ustring.h"
#include <cstdint>
#include <map>
#include <memory>

namespace Vantorel
{

class GameState;
class SerializationArchive;

// How a saved game was made.
enum class SaveType : int
{
	Manual = 0,
	Auto = 1,
	Quick = 2
};

// The default save name of each type ("New saved game", "Autosave", "Quicksave").
const std::map<SaveType, UString> &defaultSaveNames();

// What the save list shows of a saved game, read from and written to its "save_manifest"
// document without loading the game itself.
class SaveMetadata
{
  public:
	// Empty texts and zeros.
	SaveMetadata() = default;
	// Every field as given.
	SaveMetadata(const UString &name, const UString &file, const UString &difficulty, int64_t creationDate,
	             SaveType type, uint64_t gameTicks);
	// A record for saving a game: empty difficulty, the ticks of the state's game clock (0
	// for a null state).
	SaveMetadata(const UString &name, const UString &file, int64_t creationDate, SaveType type,
	             const std::shared_ptr<GameState> &state);

	const UString &getName() const { return name; }
	const UString &getFile() const { return file; }
	const UString &getDifficulty() const { return difficulty; }
	int64_t getCreationDate() const { return creationDate; }
	SaveType getType() const { return type; }
	uint64_t getGameTicks() const { return gameTicks; }

	// Adds the "save_manifest" document (name, difficulty, the current time as "save_date",
	// "game_ticks", "game_version", and "type" unless the save is manual). False for a null
	// archive or when the document cannot be created.
	bool serializeManifest(SerializationArchive *archive) const;
	// Reads the "save_manifest" document and sets the file to `saveFileName`. False (this
	// record unchanged) for a null archive, a missing or unreadable document or one without
	// "name"; missing optional elements keep their values. A "type" outside 0-2 (or one that is
	// no number) reads as Manual, with a warning for one outside 0-2.
	bool deserializeManifest(SerializationArchive *archive, const UString &saveFileName);

  private:
	UString name;
	UString file;
	UString difficulty;
	int64_t creationDate = 0;
	SaveType type = SaveType::Manual;
	uint64_t gameTicks = 0;
};

} // namespace Vantorel
