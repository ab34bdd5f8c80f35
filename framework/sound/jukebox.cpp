/*
 * Turns lists of track names into loaded tracks and feeds them to the sound backend one at a time.
 * A playlist request resolves to names read earlier from XML, the names are loaded, and the first
 * track is handed over before playback starts. From then on the backend calls progressTrack
 * whenever it wants the next one. The list, position and mode are shared with that callback and
 * guarded by listMutex, and loadPlaylists has to run before a playlist can be chosen by its enum
 * value.
 */
#include "framework/sound/jukebox.h"
#include "framework/data.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include <limits>
#include <map>
#include <mutex>
#include <pugixml.hpp>

namespace Vantorel
{

namespace
{

class JukeBoxImpl final : public JukeBox
{
  public:
	// Without a backend (start-up found none that works) the jukebox keeps its lists and
	// plays nothing.
	JukeBoxImpl(Data &data, SoundBackend *backend, uint64_t seed) : data(data), backend(backend)
	{
		rng.s0 = splitMix64Next(seed);
		rng.s1 = splitMix64Next(rng.s0 ^ seed);
	}
	// The backend holds `this` as callback data, so the music has to be stopped before the members
	// go away.
	~JukeBoxImpl() override { stop(); }

	void play(const std::vector<UString> &tracks, PlayMode newMode) override;
	void play(PlayList list, PlayMode newMode) override;
	void stop() override;
	void loadPlaylists() override;

	// The backend's finished callback: hands it the next track, if any.
	static void progressTrack(void *jukebox);

  private:
	void shuffle();

	Data &data;
	SoundBackend *backend;
	// The track list and position are read by progressTrack on a refill worker (under the
	// backend's lock) while play may replace them on the main thread. The backend is only
	// called with this mutex released, so the two locks are never taken in both orders.
	std::mutex listMutex;
	uint32_t position = 0;
	std::vector<std::shared_ptr<MusicTrack>> trackList;
	PlayMode mode = PlayMode::Shuffle;
	PlayList currentPlaylist = PlayList::None;
	Xorshift128Plus rng;
	bool playlistsLoaded = false;
	std::map<PlayList, std::vector<UString>> playlists;
};

// Builds the permutation from the front: element i changes places with one drawn from 0..i, itself
// included. Lists of zero or one track skip the loop. Callers hold listMutex.
void JukeBoxImpl::shuffle()
{
	constexpr uint64_t maxValue = std::numeric_limits<uint64_t>::max();
	for (size_t i = 1; i < trackList.size(); i++)
	{
		uint64_t n = i + 1;
		uint64_t r;
		do
		{
			// Draws again when r falls in the last, incomplete group of n values, which would
			// favour small remainders. For n = 3 only the maximum itself is rejected, as 2^64 - 1
			// is a multiple of 3; for n = 2 every draw is accepted.
			r = rng();
		} while (!(r / n < maxValue / n || maxValue % n == n - 1));
		size_t j = static_cast<size_t>(r % n);
		if (j != i)
			std::swap(trackList[i], trackList[j]);
	}
}

void JukeBoxImpl::progressTrack(void *jukebox)
{
	auto &self = *static_cast<JukeBoxImpl *>(jukebox);
	std::shared_ptr<MusicTrack> next;
	{
		std::lock_guard<std::mutex> lock(self.listMutex);
		if (self.trackList.empty())
		{
			LogWarning("Trying to play empty jukebox");
			return;
		}
		if (self.position >= self.trackList.size())
		{
			LogInfo("End of jukebox playlist");
			return;
		}
		next = self.trackList[self.position];
		LogInfo("Playing track {0} ({1})", self.position, next->getName());
		self.position++;
		// Position already names the following track here. With three tracks, taking index 2 moves
		// it to 3: Loop and Shuffle return to 0, while Once leaves it at 3, so the next call ends
		// the playlist without setting a track. A reshuffle may put the track just taken first
		// again; `next` keeps its own reference and is not affected.
		if (self.position >= self.trackList.size())
		{
			switch (self.mode)
			{
				case PlayMode::Loop:
					self.position = 0;
					break;
				case PlayMode::Shuffle:
					self.position = 0;
					self.shuffle();
					break;
				case PlayMode::Once:
					break;
			}
		}
	}
	if (self.backend)
		self.backend->setTrack(next);
}

void JukeBoxImpl::play(const std::vector<UString> &tracks, PlayMode newMode)
{
	// Loaded before the lock: loading reads files and may take a while.
	std::vector<std::shared_ptr<MusicTrack>> loaded;
	for (const auto &trackName : tracks)
	{
		auto track = data.loadMusic(trackName);
		if (!track)
		{
			LogError("Failed to load music track \"{0}\" - skipping", trackName);
			continue;
		}
		loaded.push_back(track);
	}
	{
		std::lock_guard<std::mutex> lock(listMutex);
		trackList = std::move(loaded);
		position = 0;
		mode = newMode;
		if (mode == PlayMode::Shuffle)
			shuffle();
	}
	// Sets the first track before playMusic, because a backend may start filling its buffers at
	// once and needs a track by then. This also moves position on, so the first finished callback
	// gets the second track.
	progressTrack(this);
	if (backend)
		backend->playMusic(progressTrack, this);
}

void JukeBoxImpl::play(PlayList list, PlayMode newMode)
{
	if (!playlistsLoaded)
	{
		LogWarning("JukeBox::play() called without any playlists loaded");
		return;
	}
	// Asking for the current list again leaves the music running and ignores newMode. stop()
	// resets currentPlaylist, so the same list can be started afresh after it.
	if (list == currentPlaylist)
		return;
	currentPlaylist = list;
	if (list == PlayList::None)
	{
		stop();
		return;
	}
	auto found = playlists.find(list);
	play(found != playlists.end() ? found->second : std::vector<UString>{}, newMode);
}

void JukeBoxImpl::stop()
{
	currentPlaylist = PlayList::None;
	if (backend)
		backend->stopMusic();
}

void JukeBoxImpl::loadPlaylists()
{
	static const std::pair<PlayList, const char *> files[] = {
	    {PlayList::City, "playlists/city.xml"},
	    {PlayList::Tactical, "playlists/tactical.xml"},
	    {PlayList::Action, "playlists/action.xml"},
	    {PlayList::Alien, "playlists/alien.xml"},
	};
	// Loading again reads the files afresh instead of adding to what was read before.
	playlists.clear();
	for (const auto &[list, fileName] : files)
	{
		auto file = data.fs.open(fileName);
		if (!file)
		{
			LogWarning("Failed to open playlist file \"{0}\"", fileName);
			continue;
		}
		auto size = file.size();
		auto contents = file.readAll();
		if (!contents)
		{
			LogWarning("Failed to read playlist file \"{0}\"", fileName);
			continue;
		}
		pugi::xml_document doc;
		auto result = doc.load_buffer(contents.get(), static_cast<size_t>(size));
		if (!result)
		{
			LogWarning("Failed to parse playlist \"{0}\" - \"{1}\" at \"{2}\"", fileName,
			           result.description(), result.offset);
			continue;
		}
		auto root = doc.document_element();
		if (UString(root.name()) != "vantorel_playlist")
		{
			LogWarning("No root \"vantorel_playlist\" element in playlist file \"{0}\"", fileName);
			continue;
		}
		// The map entry is made only once the file has passed the checks above, so a list whose
		// file failed has none and plays as an empty one.
		auto &entries = playlists[list];
		for (auto entry = root.child("playlist_entry"); entry;
		     entry = entry.next_sibling("playlist_entry"))
			entries.push_back(entry.text().get());
	}
	// Set even if files were skipped: it records that loading was attempted, not that every list
	// has tracks.
	playlistsLoaded = true;
}

} // namespace

std::unique_ptr<JukeBox> createJukebox(Data &data, SoundBackend &backend, uint64_t seed)
{
	return std::make_unique<JukeBoxImpl>(data, &backend, seed);
}

std::unique_ptr<JukeBox> createJukebox(Data &data, SoundBackend *backend, uint64_t seed)
{
	if (!backend)
		LogWarning("No sound backend: the jukebox plays nothing");
	return std::make_unique<JukeBoxImpl>(data, backend, seed);
}

} // namespace Vantorel
