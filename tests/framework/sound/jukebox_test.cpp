/*
 * Drives the jukebox with a recording backend, so that a test can end tracks by hand and compare
 * the names set with the order it expects. play() sets the first track, and each finished track
 * makes the jukebox set the next until the list runs out. Playlist files are written to a
 * temporary data directory and take effect through loadPlaylists(), which has to come before a
 * named list is played. The last test swaps in the SDL backend, where worker threads end the
 * tracks.
 */
#include "framework/data_internal.h"
#include "framework/sound.h"
#include "framework/sound/jukebox.h"
#include "framework/sound/sdlraw_backend.h"
#include "support/audio.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace Vantorel
{

using namespace TestSupport;
using namespace std::chrono_literals;

namespace
{

// The numbers are a byte offset and a length: track 3 is "rawmusic:music.raw:1200:400". The
// 4000-byte file that SetUp() writes has room for tracks 0 to 9.
std::string trackName(int i) { return "rawmusic:music.raw:" + std::to_string(i * 400) + ":400"; }

std::vector<UString> trackNames(int count)
{
	std::vector<UString> names;
	for (int i = 0; i < count; i++)
		names.push_back(trackName(i));
	return names;
}

// Entries go in unescaped, so they must hold no XML special characters. The extra "other" element
// checks in passing that only playlist_entry elements become tracks, and another root name gives a
// file that should be refused.
std::string playlistXml(const std::vector<UString> &entries, const std::string &root = "vantorel_playlist")
{
	std::string xml = "<?xml version=\"1.0\"?>\n<" + root + ">\n";
	for (const auto &entry : entries)
		xml += "  <playlist_entry>" + entry + "</playlist_entry>\n";
	return xml + "  <other>not a track</other>\n</" + root + ">\n";
}

class JukeBoxTest : public ::testing::Test
{
  protected:
	// Members are destroyed in reverse order, so the data goes before the directory it reads and
	// the PhysFS session it needs.
	PhysfsSession physfs;
	TempDir dir;
	std::unique_ptr<DataImpl> data;
	RecordingSoundBackend backend;

	void SetUp() override { dir.write("data/music.raw", std::vector<unsigned char>(4000, 0)); }

	std::unique_ptr<JukeBox> makeJukebox(uint64_t seed = 1)
	{
		// The assignment destroys the DataImpl of an earlier call, so a jukebox made from that one
		// has to be gone first.
		data = std::make_unique<DataImpl>(std::vector<UString>{(dir / "data").string()},
		                                  DataRegistry::standard(), DataCacheSizes());
		return createJukebox(*data, backend, seed);
	}
	std::vector<std::string> tracksSet()
	{
		// The copy is made while the lock is held, so the caller can read it without the mutex.
		std::lock_guard<std::mutex> lock(backend.mutex);
		return backend.tracksSet;
	}
	// Ends the current track `count` times and returns the tracks set meanwhile.
	std::vector<std::string> advance(int count)
	{
		// With one track set so far and five ends, the result is elements 1 to 5 of the recorded
		// list.
		size_t before = tracksSet().size();
		for (int i = 0; i < count; i++)
			backend.finishTrack();
		// Each call returns a new vector, so one copy has to supply both iterators.
		auto all = tracksSet();
		return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
	}
};

} // namespace

TEST_F(JukeBoxTest, LoopAndOnceOrders)
{
	auto jukebox = makeJukebox();
	jukebox->play(trackNames(3), JukeBox::PlayMode::Loop);
	EXPECT_EQ(backend.playMusicCalls, 1);
	EXPECT_EQ(tracksSet(), (std::vector<std::string>{trackName(0)}));
	// Five ends after track 0 pass the end of the three-track list once: 1, 2, then back to 0, 1,
	// 2.
	EXPECT_EQ(advance(5), (std::vector<std::string>{trackName(1), trackName(2), trackName(0), trackName(1),
	                                                trackName(2)}));

	LogCapture capture;
	jukebox->play({trackName(4)}, JukeBox::PlayMode::Once);
	EXPECT_EQ(tracksSet().back(), trackName(4));
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Playing track 0 (" + trackName(4) + ")"));
	// The first end finishes the list, and the second checks that nothing starts afterwards.
	EXPECT_TRUE(advance(2).empty()) << "a one-track list in Once mode plays once";
	EXPECT_TRUE(capture.contains(LogLevel::Info, "End of jukebox playlist"));
}

TEST_F(JukeBoxTest, ShuffleVisitsEveryTrackOnceBeforeReshuffling)
{
	const int count = 6;
	auto orderFor = [&](uint64_t seed) {
		// Names left by an earlier seed would shift the rounds that are cut out by index below.
		backend.tracksSet.clear();
		auto jukebox = makeJukebox(seed);
		jukebox->play(trackNames(count), JukeBox::PlayMode::Shuffle);
		// play() has already set one track, so 17 ends make 18 names, which is three rounds of
		// six.
		advance(3 * count - 1);
		return tracksSet();
	};
	std::set<std::vector<std::string>> orders;
	for (uint64_t seed : {1u, 2u, 3u, 1700000000u})
	{
		SCOPED_TRACE(seed);
		auto order = orderFor(seed);
		// The round iterators below need all 18 elements, so a short order must end the test here.
		ASSERT_EQ(order.size(), 3u * count);
		for (int round = 0; round < 3; round++)
		{
			// Round 1 covers elements 6 to 11. A set drops duplicates, so six names left mean that
			// no track came twice.
			std::set<std::string> seen(order.begin() + round * count, order.begin() + (round + 1) * count);
			EXPECT_EQ(seen.size(), static_cast<size_t>(count)) << "round " << round;
		}
		EXPECT_EQ(orderFor(seed), order) << "the same seed gives the same order";
		orders.insert(order);
	}
	// Two seeds may happen to give the same order, so it is enough that the four do not all agree.
	EXPECT_GT(orders.size(), 1u) << "different seeds shuffle differently";
}

TEST_F(JukeBoxTest, PlaylistsRestartOnlyWhenAnotherIsAsked)
{
	dir.write("data/playlists/city.xml", playlistXml(trackNames(2)));
	dir.write("data/playlists/alien.xml", playlistXml({trackName(3)}));
	auto jukebox = makeJukebox();
	{
		LogCapture capture;
		jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Loop);
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "JukeBox::play() called without any playlists loaded"));
		EXPECT_EQ(backend.playMusicCalls, 0);
	}
	jukebox->loadPlaylists();
	jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Loop);
	EXPECT_EQ(backend.playMusicCalls, 1);
	EXPECT_EQ(tracksSet(), (std::vector<std::string>{trackName(0)}));
	// The new mode is passed over too, because the list asked for is the one already playing.
	jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Shuffle);
	EXPECT_EQ(backend.playMusicCalls, 1) << "the same playlist again leaves the music undisturbed";
	EXPECT_EQ(backend.stopMusicCalls, 0);

	jukebox->play(JukeBox::PlayList::Alien, JukeBox::PlayMode::Loop);
	EXPECT_EQ(backend.playMusicCalls, 2);
	EXPECT_EQ(tracksSet().back(), trackName(3));

	jukebox->play(JukeBox::PlayList::None, JukeBox::PlayMode::Loop);
	// The count is only 1 here, so the change from City to Alien replaced the music without a
	// stop.
	EXPECT_EQ(backend.stopMusicCalls, 1);
	jukebox->play(JukeBox::PlayList::Alien, JukeBox::PlayMode::Loop);
	EXPECT_EQ(backend.playMusicCalls, 3) << "after None the same playlist starts again";
	jukebox->stop();
	EXPECT_EQ(backend.stopMusicCalls, 2);
	jukebox->play(JukeBox::PlayList::Alien, JukeBox::PlayMode::Loop);
	EXPECT_EQ(backend.playMusicCalls, 4) << "after stop the same playlist starts again";
	jukebox.reset();
	EXPECT_EQ(backend.stopMusicCalls, 3) << "the jukebox stops the music when it goes";
}

TEST_F(JukeBoxTest, LoadingPlaylistsAgainReadsTheFilesAfresh)
{
	dir.write("data/playlists/city.xml", playlistXml(trackNames(2)));
	auto jukebox = makeJukebox();
	jukebox->loadPlaylists();
	jukebox->loadPlaylists();
	jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Once);
	// If the second load had added to the first, the list would hold four entries and three ends
	// would give tracks 1, 0, 1.
	EXPECT_EQ(advance(3), (std::vector<std::string>{trackName(1)})) << "each entry once";

	dir.write("data/playlists/city.xml", playlistXml({trackName(3)}));
	jukebox->loadPlaylists();
	// Asking for the list in progress changes nothing, so stop() makes sure the new City list is
	// started.
	jukebox->stop();
	jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Once);
	EXPECT_EQ(tracksSet().back(), trackName(3));
	EXPECT_TRUE(advance(2).empty());
}

TEST_F(JukeBoxTest, BrokenPlaylistFilesLeaveTheirListsEmpty)
{
	dir.write("data/playlists/city.xml", playlistXml({trackName(0), "ogg:missing.ogg", trackName(1)}));
	dir.write("data/playlists/tactical.xml", playlistXml({trackName(2)}, "playlist"));
	// The tags are never closed, so this one fails in the parser, while alien.xml is not written
	// at all and fails to open.
	dir.write("data/playlists/action.xml", "<vantorel_playlist><playlist_entry>");
	auto jukebox = makeJukebox();
	LogCapture capture;
	jukebox->loadPlaylists();
	EXPECT_TRUE(capture.contains(LogLevel::Warning,
	                             "No root \"vantorel_playlist\" element in playlist file \"playlists/tactical.xml\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to parse playlist \"playlists/action.xml\" - \""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to open playlist file \"playlists/alien.xml\""));

	jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Loop);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Failed to load music track \"ogg:missing.ogg\" - skipping"));
	// A track that can't be loaded costs only its own entry: City goes on from track 0 to 1 and
	// wraps back to 0.
	EXPECT_EQ(advance(2), (std::vector<std::string>{trackName(1), trackName(0)}));

	for (auto list : {JukeBox::PlayList::Tactical, JukeBox::PlayList::Action, JukeBox::PlayList::Alien})
	{
		// Without this the warning of the previous list would satisfy the check for the next.
		capture.clear();
		size_t before = tracksSet().size();
		jukebox->play(list, JukeBox::PlayMode::Shuffle);
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "Trying to play empty jukebox"));
		EXPECT_EQ(tracksSet().size(), before);
	}
}

// The jukebox over the SDL backend: tracks end on refill workers and the jukebox hands
// over the next one, while the main thread keeps replacing the list.
TEST_F(JukeBoxTest, NextTracksAreSetFromTheRefillWorkers)
{
	// SDL reads these variables when audio is initialised, so they are set before the backend is
	// created.
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", (dir / "stream.raw").c_str(), 1);
	auto created = getSDLRawBackendFactory(asyncTaskRunner())->create(10);
	ASSERT_TRUE(created);
	data = std::make_unique<DataImpl>(std::vector<UString>{(dir / "data").string()}, DataRegistry::standard(),
	                                  DataCacheSizes());
	auto jukebox = createJukebox(*data, *created, 7);
	LogCapture capture;
	for (int i = 0; i < 20; i++)
	{
		jukebox->play(trackNames(4), i % 2 ? JukeBox::PlayMode::Shuffle : JukeBox::PlayMode::Loop);
		std::this_thread::sleep_for(10ms);
	}
	// Tracks of 100 frames end at every refill: beyond the 20 tracks that play() set,
	// more were handed over by the workers.
	size_t handedOver = 0;
	for (const auto &record : capture.records())
		if (record.text.starts_with("Playing track "))
			handedOver++;
	// Twenty of the lines come from play() itself, so more than 25 means that the workers handed
	// over at least six.
	EXPECT_GT(handedOver, 25u);
	// The jukebox stops the music as it goes, so the backend has to outlive it.
	jukebox.reset();
	created.reset();
}

} // namespace Vantorel
