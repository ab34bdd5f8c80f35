#pragma once

#include "framework/taskrunner.h"
#include "framework/ustring.h"
#include "game/state/savemetadata.h"
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace Vantorel
{

class GameState;
class SerializationArchive;

// The extension of every saved game ("x.save", a zip file or a directory).
extern const UString saveFileExtension;

// The file name (without the extension) a save of this name is stored under: "/", "\\",
// ":", the other characters some file systems refuse, control characters and a leading "."
// become "_", reserved device names ("CON", "LPT1", ...) get a leading "_", and the result is
// cut to at most 200 bytes on a character boundary. Empty for an empty name.
UString saveFileNameFor(const UString &name);

// Writes the archive to `path` (a zip when pack, else a directory of documents; indented when
// pretty) so that at every instant the old or the new save is whole under that path: it is
// written under a hidden temporary name beside it (never ending in ".save"), flushed to disk,
// then swapped in with one rename; nothing of the old one survives in the new one. Leftover
// temporaries of earlier interrupted saves of the same path (exactly its own generated names)
// are removed first. False, logged as "Unable to save game: ...", with the old save unchanged
// and nothing left behind, on any failure; a null archive gives false.
bool writeArchiveWithBackup(SerializationArchive *archive, const UString &path, bool pack, bool pretty = true);

// Lists, writes, loads, renames and deletes the player's saved games in one save directory.
// Listing, saving and deleting run on the caller's thread; loading runs on the task runner
// handed in (the framework's thread pool in the game), or on a thread of its own without one.
class SaveManager
{
  public:
	// Uses the directory of the option Game.Save.Directory (options must be parsed).
	explicit SaveManager(TaskRunner runner = {});
	// Uses the given directory.
	explicit SaveManager(const UString &saveDirectory, TaskRunner runner = {});

	const UString &getSaveDirectory() const { return saveDirectory; }

	// Every save in the directory, newest first; saves without a readable manifest are
	// listed last as "Unknown(Missing manifest)". A missing directory is created (a failure
	// logs a warning and gives an empty list); entries that are no archive, that do not end in
	// exactly ".save", that are neither a regular file nor a directory (never opened), and
	// file-system errors (logged) are skipped. A save that an interrupted save left only under
	// its set-aside name is put back first (with a warning).
	std::vector<SaveMetadata> getSaveList() const;
	// The first listed save whose name is exactly `name`, or empty.
	std::optional<SaveMetadata> findSaveGame(const UString &name) const;

	// Reads the save at `path` into the state on the task runner (or a thread of its own
	// without one). The future always comes to hold true or false, never an exception: true
	// only when the state loaded whole; false (with "Failed to load '{0}'" logged) leaves a
	// state the caller should discard. A null state, a runner that refuses the task or drops
	// it unrun, and no thread to be had give false.
	std::shared_future<bool> loadGame(const UString &path, std::shared_ptr<GameState> state) const;
	// The same for the metadata's file.
	std::shared_future<bool> loadGame(const SaveMetadata &metadata, std::shared_ptr<GameState> state) const;

	// A new manual save of that name; false (nothing written) when the name is empty, its
	// file is taken, or saving fails.
	bool newSaveGame(const UString &name, std::shared_ptr<GameState> state) const;
	// Replaces the old save with the state under a new name (its file renamed when the new
	// name's file is free; kept otherwise). False when saving fails (the old save unchanged).
	bool overrideGame(const SaveMetadata &oldMetadata, const UString &newName, std::shared_ptr<GameState> state) const;
	// Writes the state and the manifest to the metadata's file (Game.Save.Pack chooses a zip
	// or a directory). False for a null state, a file outside the save directory or not
	// ending in ".save", or a failed write (the old save unchanged).
	bool saveGame(const SaveMetadata &metadata, std::shared_ptr<GameState> state) const;
	// Removes the save's file or directory. False with a warning when nothing is there, with
	// an error on a file-system failure, and refused for a null record or a file outside the
	// save directory.
	bool deleteGame(std::shared_ptr<SaveMetadata> metadata) const;

	// Sets `path` to the save file of `name` and returns true when nothing exists there.
	// False with "Unable to save game: ..." logged for an empty name or when the directory
	// cannot be examined; never throws.
	bool findFreePath(UString &path, const UString &name) const;

  private:
	// True when path names an entry directly inside the save directory ending in ".save".
	bool isSavePath(const UString &path) const;

	UString saveDirectory;
	TaskRunner runner;
};

} // namespace Vantorel
