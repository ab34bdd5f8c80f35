#include "game/state/savemanager.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace fs = std::filesystem;

namespace Vantorel
{

const UString saveFileExtension = ".save";

namespace
{
// (The temporary names of a save add about 60 bytes, and the zip writer its own suffix on top,
// so the stem stays well below the file system's 255-byte limit.)
constexpr size_t maxSaveFileNameBytes = 180;
constexpr int tempNameAttempts = 5;
// Hidden names of an interrupted save of "<file>": ".<file>.partial-<id>" (a new save being
// written, or the old one after the swap) and ".<file>.old-<id>" (the old one set aside).
constexpr const char *partialTag = ".partial-";
constexpr const char *oldTag = ".old-";

int64_t secondsNow()
{
	return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
	    .count();
}

UString randomUuid()
{
	static thread_local std::mt19937_64 generator{std::random_device{}() ^
	                                              static_cast<uint64_t>(std::chrono::steady_clock::now()
	                                                                        .time_since_epoch()
	                                                                        .count())};
	unsigned char bytes[16];
	for (int i = 0; i < 16; i += 8)
	{
		const uint64_t value = generator();
		std::memcpy(bytes + i, &value, 8);
	}
	bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
	bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
	static const char digits[] = "0123456789abcdef";
	UString text;
	for (int i = 0; i < 16; i++)
	{
		if (i == 4 || i == 6 || i == 8 || i == 10)
			text += '-';
		text += digits[bytes[i] >> 4];
		text += digits[bytes[i] & 0xf];
	}
	return text;
}

bool isReservedDeviceName(const UString &name)
{
	UString stem = name.substr(0, name.find('.'));
	while (!stem.empty() && stem.back() == ' ')
		stem.pop_back();
	std::transform(stem.begin(), stem.end(), stem.begin(),
	               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
		return true;
	return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
	       stem[3] >= '1' && stem[3] <= '9';
}

// Flushes one file or directory entry to disk. Errors of file systems that cannot flush
// (EINVAL, EROFS) are not failures.
bool flushEntry(const fs::path &path, bool directory, std::error_code &ec)
{
	const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
	if (fd < 0)
	{
		ec = std::error_code(errno, std::generic_category());
		return false;
	}
	const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
	if (!synced)
		ec = std::error_code(errno, std::generic_category());
	::close(fd);
	return synced;
}

// Flushes a file, or a directory with everything below it, to disk.
bool syncPath(const fs::path &path, std::error_code &ec)
{
	const auto status = fs::symlink_status(path, ec);
	if (ec)
		return false;
	const bool directory = fs::is_directory(status);
	if (directory)
	{
		for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
			if (!syncPath(it->path(), ec))
				return false;
		if (ec)
			return false;
	}
	else if (!fs::is_regular_file(status))
		return true;
	return flushEntry(path, directory, ec);
}

// Makes renames in the directory durable; a failure only means they may not be yet.
bool syncDirectory(const fs::path &directory)
{
	std::error_code ignored;
	return flushEntry(directory, true, ignored);
}

// Swaps two existing paths in one step; false (errno set) where the system cannot.
bool exchangePaths(const fs::path &a, const fs::path &b)
{
#if defined(__linux__) && defined(SYS_renameat2)
	constexpr unsigned int renameExchange = 1u << 1;
	return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), renameExchange) == 0;
#else
	(void)a;
	(void)b;
	errno = ENOSYS;
	return false;
#endif
}

bool pathExists(const fs::path &path, std::error_code &ec)
{
	const auto status = fs::symlink_status(path, ec);
	if (ec == std::errc::no_such_file_or_directory || status.type() == fs::file_type::not_found)
	{
		ec.clear();
		return false;
	}
	return !ec;
}

void removeQuietly(const fs::path &path)
{
	std::error_code ignored;
	fs::remove_all(path, ignored);
}

// True when text is a name randomUuid() makes: 8-4-4-4-12 lowercase hexadecimal digits.
bool isGeneratedId(std::string_view text)
{
	if (text.size() != 36)
		return false;
	for (size_t i = 0; i < text.size(); i++)
	{
		const char c = text[i];
		if (i == 8 || i == 13 || i == 18 || i == 23)
		{
			if (c != '-')
				return false;
		}
		else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
			return false;
	}
	return true;
}

// True when name is a hidden name this file's saves give their temporaries: "." + fileName +
// tag + a generated id, with or without the zip writer's own suffix ("." and six letters or
// digits) of a zip it was writing when interrupted. The names of other saves whose file names
// merely begin with this one's never match.
bool isLeftoverOf(std::string_view name, const UString &fileName, const char *tag)
{
	const std::string_view tagText(tag);
	if (name.size() < 1 + fileName.size() + tagText.size() || name[0] != '.' ||
	    name.substr(1, fileName.size()) != fileName || name.substr(1 + fileName.size(), tagText.size()) != tagText)
		return false;
	std::string_view rest = name.substr(1 + fileName.size() + tagText.size());
	if (rest.size() == 36 + 7 && rest[36] == '.')
	{
		const std::string_view suffix = rest.substr(37);
		if (!std::all_of(suffix.begin(), suffix.end(), [](char c) {
			    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
		    }))
			return false;
		rest = rest.substr(0, 36);
	}
	return isGeneratedId(rest);
}

// Puts back a set-aside old save (the first of olds) when an interrupted save left none under
// its name; true when it did. The one put back is taken out of olds.
bool restoreSetAside(std::vector<fs::path> &olds, const fs::path &target)
{
	std::error_code statusError;
	if (olds.empty() || pathExists(target, statusError) || statusError)
		return false;
	std::sort(olds.begin(), olds.end());
	for (auto it = olds.begin(); it != olds.end(); ++it)
	{
		// The zip writer's own temporaries are never whole saves.
		if (it->filename().string().size() != ("." + target.filename().string() + oldTag).size() + 36)
			continue;
		std::error_code renameError;
		fs::rename(*it, target, renameError);
		if (renameError)
			continue;
		LogWarning("Restored the save \"{0}\" left aside by an interrupted save", target.string());
		olds.erase(it);
		syncDirectory(target.parent_path().empty() ? fs::path(".") : target.parent_path());
		return true;
	}
	return false;
}

// Puts a set-aside old save back when an interrupted save left none under its name, then
// removes what interrupted saves of this file left behind.
void cleanLeftovers(const fs::path &parent, const UString &fileName, const fs::path &target)
{
	std::vector<fs::path> partials, olds;
	std::error_code ec;
	for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
	{
		const UString name = it->path().filename().string();
		if (isLeftoverOf(name, fileName, partialTag))
			partials.push_back(it->path());
		else if (isLeftoverOf(name, fileName, oldTag))
			olds.push_back(it->path());
	}
	restoreSetAside(olds, target);
	for (const auto &path : partials)
		removeQuietly(path);
	for (const auto &path : olds)
		removeQuietly(path);
}

// Puts back every save of the directory that an interrupted save left only under its set-aside
// name. Nothing else is removed: a save in progress keeps its temporaries.
void restoreSetAsideSaves(const fs::path &directory)
{
	std::map<UString, std::vector<fs::path>> olds;
	std::error_code ec;
	for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
	{
		const UString name = it->path().filename().string();
		const size_t tag = name.rfind(oldTag);
		if (name.empty() || name[0] != '.' || tag == UString::npos || tag <= 1)
			continue;
		const UString fileName = name.substr(1, tag - 1);
		if (fileName.size() <= saveFileExtension.size() ||
		    fileName.compare(fileName.size() - saveFileExtension.size(), saveFileExtension.size(),
		                     saveFileExtension) != 0)
			continue;
		if (isLeftoverOf(name, fileName, oldTag))
			olds[fileName].push_back(it->path());
	}
	for (auto &[fileName, paths] : olds)
		restoreSetAside(paths, directory / fileName);
}

// Runs the state's start-up step after a load, for states that have one.
template <typename State> void initStateWhenPresent(State &state)
{
	if constexpr (requires { state.initState(); })
		state.initState();
}

bool failSave(const fs::path &temporary, const UString &reason)
{
	if (!temporary.empty())
		removeQuietly(temporary);
	LogError("Unable to save game: \"{0}\"", reason);
	return false;
}

fs::path normalisedAbsolute(const fs::path &path)
{
	std::error_code ec;
	fs::path absolute = fs::absolute(path, ec);
	if (ec)
		absolute = path;
	absolute = absolute.lexically_normal();
	if (!absolute.has_filename() && absolute.has_parent_path() && absolute != absolute.root_path())
		absolute = absolute.parent_path();
	return absolute;
}
} // namespace

UString saveFileNameFor(const UString &name)
{
	UString result;
	result.reserve(name.size());
	for (const char ch : name)
	{
		const unsigned char c = static_cast<unsigned char>(ch);
		const bool refused = c < 0x20 || c == 0x7f || std::strchr("/\\:<>\"|?*", ch) != nullptr;
		result += refused ? '_' : ch;
	}
	if (!result.empty() && result.front() == '.')
		result.front() = '_';
	if (result.size() > maxSaveFileNameBytes)
	{
		size_t cut = maxSaveFileNameBytes;
		// Never cut a UTF-8 sequence: back up to the start of the character at the cut.
		while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xc0) == 0x80)
			cut--;
		result.resize(cut);
	}
	// Trailing blanks and dots vanish on some file systems; keep the name as stored.
	if (!result.empty() && (result.back() == '.' || result.back() == ' '))
		result.back() = '_';
	if (isReservedDeviceName(result))
		result = "_" + result;
	return result;
}

bool writeArchiveWithBackup(SerializationArchive *archive, const UString &path, bool pack, bool pretty)
{
	if (!archive)
		return failSave({}, "no archive to write");
	const fs::path target(path);
	const UString fileName = target.filename().string();
	if (fileName.empty() || fileName == "." || fileName == "..")
		return failSave({}, "invalid save path " + path);
	const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
	try
	{
		cleanLeftovers(parent, fileName, target);

		fs::path temporary;
		for (int attempt = 0; attempt < tempNameAttempts && temporary.empty(); attempt++)
		{
			const fs::path candidate = parent / ("." + fileName + partialTag + randomUuid());
			std::error_code ec;
			if (!pathExists(candidate, ec) && !ec)
				temporary = candidate;
		}
		if (temporary.empty())
		{
			LogError("Unable to create temporary file at \"{0}\"", path);
			return false;
		}

		if (!archive->write(temporary.string(), pack, pretty))
			return failSave(temporary, "failed to write " + temporary.string());
		std::error_code ec;
		if (!syncPath(temporary, ec))
			return failSave(temporary, "failed to flush " + temporary.string() + ": " + ec.message());

		const bool exists = pathExists(target, ec);
		if (ec)
			return failSave(temporary, path + ": " + ec.message());
		if (!exists || (pack && fs::is_regular_file(fs::symlink_status(target, ec))))
		{
			// A new save, or a zip over a zip: one rename puts it in place.
			if (::rename(temporary.c_str(), target.c_str()) != 0)
				return failSave(temporary, path + ": " + std::strerror(errno));
			syncDirectory(parent);
			return true;
		}
		if (exchangePaths(temporary, target))
		{
			// The new save is in place; the old one now lies under the temporary name.
			syncDirectory(parent);
			removeQuietly(temporary);
			syncDirectory(parent);
			return true;
		}
		// No atomic swap here: set the old save aside, put the new one in place, and bring the
		// old one back on failure (an interruption between the two renames is mended when the
		// save list is read, or by the next save of this file).
		const fs::path aside = parent / ("." + fileName + oldTag + randomUuid());
		if (::rename(target.c_str(), aside.c_str()) != 0)
			return failSave(temporary, path + ": " + std::strerror(errno));
		if (::rename(temporary.c_str(), target.c_str()) != 0)
		{
			const int error = errno;
			::rename(aside.c_str(), target.c_str());
			return failSave(temporary, path + ": " + std::strerror(error));
		}
		syncDirectory(parent);
		removeQuietly(aside);
		syncDirectory(parent);
		return true;
	}
	catch (const std::exception &e)
	{
		LogError("Unable to save game: \"{0}\"", e.what());
		return false;
	}
}

SaveManager::SaveManager(TaskRunner runner)
    : saveDirectory(Options::saveDirectoryOption.get()), runner(std::move(runner))
{
}

SaveManager::SaveManager(const UString &saveDirectory, TaskRunner runner)
    : saveDirectory(saveDirectory), runner(std::move(runner))
{
}

std::vector<SaveMetadata> SaveManager::getSaveList() const
{
	std::vector<SaveMetadata> saves;
	try
	{
		std::error_code ec;
		if (!fs::is_directory(saveDirectory, ec))
		{
			fs::create_directories(saveDirectory, ec);
			if (ec || !fs::is_directory(saveDirectory, ec))
			{
				LogWarning("Save directory \"{0}\" not found, and could not be created!", saveDirectory);
				return saves;
			}
		}
		restoreSetAsideSaves(fs::path(saveDirectory));
		std::vector<UString> paths;
		for (fs::directory_iterator it(saveDirectory), end; it != end; ++it)
		{
			if (it->path().extension() != saveFileExtension)
				continue;
			// Opening anything else could block (a FIFO) or read a device.
			std::error_code statusError;
			const auto status = it->status(statusError);
			if (statusError || !(fs::is_regular_file(status) || fs::is_directory(status)))
				continue;
			paths.push_back(saveDirectory + "/" + it->path().filename().string());
		}
		std::sort(paths.begin(), paths.end());
		for (const auto &path : paths)
		{
			auto archive = SerializationArchive::readArchive(path);
			if (!archive)
				continue;
			SaveMetadata metadata;
			if (metadata.deserializeManifest(archive.get(), path))
				saves.push_back(metadata);
			else
				saves.emplace_back("Unknown(Missing manifest)", path, "", 0, SaveType::Manual, 0);
		}
	}
	catch (const std::exception &e)
	{
		LogError("Error while enumerating directory: \"{0}\"", e.what());
	}
	std::stable_sort(saves.begin(), saves.end(), [](const SaveMetadata &a, const SaveMetadata &b) {
		return a.getCreationDate() > b.getCreationDate();
	});
	return saves;
}

std::optional<SaveMetadata> SaveManager::findSaveGame(const UString &name) const
{
	for (const auto &save : getSaveList())
		if (save.getName() == name)
			return save;
	return std::nullopt;
}

std::shared_future<bool> SaveManager::loadGame(const UString &path, std::shared_ptr<GameState> state) const
{
	auto ready = [&path](const char *reason) {
		LogError("Failed to load '{0}': \"{1}\"", path, reason);
		std::promise<bool> failed;
		failed.set_value(false);
		return failed.get_future().share();
	};
	if (!state)
		return ready("no game state to load into");
	// Never throws: whatever goes wrong is a failed load.
	auto task = [path, state]() noexcept -> bool {
		bool loaded = false;
		try
		{
			loaded = state->loadGame(path);
			if (loaded)
				initStateWhenPresent(*state);
		}
		catch (const std::exception &e)
		{
			LogError("Failed to load '{0}': \"{1}\"", path, e.what());
			return false;
		}
		catch (...)
		{
			LogError("Failed to load '{0}': \"{1}\"", path, "unknown error");
			return false;
		}
		if (!loaded)
			LogError("Failed to load '{0}'", path);
		return loaded;
	};
	if (!runner)
	{
		try
		{
			return std::async(std::launch::async, task).share();
		}
		catch (const std::exception &)
		{
			return ready("no thread to load on");
		}
	}
	// The promise is kept once: by the task, or with false when the runner drops the task unrun
	// (the last holder then goes away without it).
	struct Completion
	{
		UString path;
		std::promise<bool> promise;
		std::atomic<bool> kept{false};
		bool keep(bool value)
		{
			if (kept.exchange(true))
				return false;
			promise.set_value(value);
			return true;
		}
		~Completion()
		{
			if (keep(false))
				LogError("Failed to load '{0}': \"{1}\"", path, "the task runner dropped the load unrun");
		}
	};
	auto completion = std::make_shared<Completion>();
	completion->path = path;
	auto result = completion->promise.get_future().share();
	bool taken = false;
	try
	{
		taken = runner([completion, task]() { completion->keep(task()); });
	}
	catch (const std::exception &)
	{
		taken = false;
	}
	if (!taken)
	{
		LogError("Failed to load '{0}': \"{1}\"", path, "the task runner refused the load");
		completion->keep(false);
	}
	return result;
}

std::shared_future<bool> SaveManager::loadGame(const SaveMetadata &metadata, std::shared_ptr<GameState> state) const
{
	return loadGame(metadata.getFile(), std::move(state));
}

bool SaveManager::newSaveGame(const UString &name, std::shared_ptr<GameState> state) const
{
	UString path;
	if (!findFreePath(path, name))
		return false;
	const SaveMetadata metadata(name, path, secondsNow(), SaveType::Manual, state);
	return saveGame(metadata, state);
}

bool SaveManager::overrideGame(const SaveMetadata &oldMetadata, const UString &newName,
                               std::shared_ptr<GameState> state) const
{
	if (newName.empty())
	{
		LogError("Unable to save game: \"{0}\"", "empty save name");
		return false;
	}
	const SaveMetadata metadata(newName, oldMetadata.getFile(), secondsNow(), oldMetadata.getType(), state);
	if (!saveGame(metadata, state))
		return false;
	if (newName == oldMetadata.getName())
		return true;
	UString newPath;
	if (findFreePath(newPath, newName) && newPath != oldMetadata.getFile())
	{
		std::error_code ec;
		fs::rename(oldMetadata.getFile(), newPath, ec);
		if (ec)
			LogWarning("Error while removing renamed save: \"{0}\"", ec.message());
		else
			syncDirectory(fs::path(newPath).parent_path());
	}
	return true;
}

bool SaveManager::saveGame(const SaveMetadata &metadata, std::shared_ptr<GameState> state) const
{
	if (!state)
	{
		LogError("Unable to save game: \"{0}\"", "no game to save");
		return false;
	}
	if (!isSavePath(metadata.getFile()))
	{
		LogError("Unable to save game: \"{0}\"", "not a save in the save directory: " + metadata.getFile());
		return false;
	}
	const bool pack = Options::savePackOption.get();
	auto archive = SerializationArchive::createArchive();
	// Each section is rendered as soon as it is written, so the save holds one section's tree.
	archive->renderSectionsWhenWritten(true);
	if (!state->serialize(archive.get()) || !metadata.serializeManifest(archive.get()))
		return false;
	return writeArchiveWithBackup(archive.get(), metadata.getFile(), pack);
}

bool SaveManager::deleteGame(std::shared_ptr<SaveMetadata> metadata) const
{
	if (!metadata || !isSavePath(metadata->getFile()))
	{
		LogError("Unable to delete saved gane: \"{0}\"",
		         metadata ? "not a save in the save directory: " + metadata->getFile() : UString("no save"));
		return false;
	}
	std::error_code ec;
	const bool exists = pathExists(metadata->getFile(), ec);
	if (!ec && !exists)
	{
		LogWarning("Attempt to delete not existing file");
		return false;
	}
	if (!ec)
		fs::remove_all(metadata->getFile(), ec);
	if (ec)
	{
		LogError("Unable to delete saved gane: \"{0}\"", ec.message());
		return false;
	}
	syncDirectory(fs::path(metadata->getFile()).parent_path());
	return true;
}

bool SaveManager::findFreePath(UString &path, const UString &name) const
{
	const UString fileName = saveFileNameFor(name);
	if (fileName.empty())
	{
		LogError("Unable to save game: \"{0}\"", "empty save name");
		return false;
	}
	const UString candidate = saveDirectory + "/" + fileName + saveFileExtension;
	if (!isSavePath(candidate))
	{
		LogError("Unable to save game: \"{0}\"", "save name leaves the save directory: " + name);
		return false;
	}
	std::error_code ec;
	// A save directory that is there but is no directory (a plain file, say) takes no saves.
	const auto directoryStatus = fs::status(saveDirectory, ec);
	if (!ec && fs::exists(directoryStatus) && !fs::is_directory(directoryStatus))
	{
		LogError("Unable to save game: \"{0}\"", saveDirectory + ": not a directory");
		return false;
	}
	ec.clear();
	const bool exists = pathExists(candidate, ec);
	if (ec)
	{
		LogError("Unable to save game: \"{0}\"", candidate + ": " + ec.message());
		return false;
	}
	path = candidate;
	return !exists;
}

bool SaveManager::isSavePath(const UString &path) const
{
	const fs::path file = normalisedAbsolute(path);
	const UString name = file.filename().string();
	return name.size() > saveFileExtension.size() && file.extension() == saveFileExtension &&
	       file.parent_path() == normalisedAbsolute(saveDirectory);
}

bool GameState::saveGame(const UString &path, const GameState &reference, bool pack, bool pretty) const
{
	auto archive = SerializationArchive::createArchive();
	archive->renderSectionsWhenWritten(pretty);
	if (!serialize(archive.get(), reference))
		return false;
	// As saves are written: a fresh temporary swapped in whole, so nothing of what was there
	// before (a section document the state no longer has) survives.
	UString target = path;
	while (target.size() > 1 && target.back() == '/')
		target.pop_back();
	return writeArchiveWithBackup(archive.get(), target, pack, pretty);
}

} // namespace Vantorel
