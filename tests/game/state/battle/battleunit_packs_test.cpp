// Unit image and animation packs load from zip files named by paths of the virtual file system;
// a pack that is not there or is no archive is refused with its own message.
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_load.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include "support/serialization_archives.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel
{
namespace
{

using Pack = BattleUnitAnimationPack;
using TestSupport::LogCapture;

// One kind of pack: how it loads, the document its zip holds, what that document sets, and
// the message of a pack that does not open.
struct PackKind
{
	// Becomes the suffix of the test names, so it must be unique and made of letters, digits or
	// underscores.
	std::string name;
	// Returns whether the pack loaded and writes what was read into `loaded` as text, so one set
	// of tests can compare both kinds of pack.
	std::function<bool(const GameState &, const FileSystem &, const UString &, std::string &loaded)> load;
	// The documents of its zip, the pack's own first.
	std::vector<std::pair<std::string, std::string>> documents;
	std::string expectedLoaded;
	// Without the path, which the test appends in quotes.
	std::string openMessage;
};

// std::to_string prints floats with six decimals, hence the expected "2.000000,-3.000000".
bool loadImage(const GameState &state, const FileSystem &fs, const UString &path, std::string &loaded)
{
	BattleUnitImagePack pack;
	const bool ok = loadImagePack(pack, state, fs, path);
	loaded = std::to_string(pack.image_offset.x) + "," + std::to_string(pack.image_offset.y);
	return ok;
}

// Looks up the one key and facing that the fixture's document sets. If either is missing, `loaded`
// stays "none", so a pack that opens but reads nothing fails the comparison.
bool loadAnimation(const GameState &state, const FileSystem &fs, const UString &path, std::string &loaded)
{
	Pack pack;
	const bool ok = loadAnimationPack(pack, state, fs, path);
	Pack::StandardKey key;
	key.itemWieldMode = ItemWieldMode::TwoHanded;
	key.handState = HandState::Aiming;
	key.movementState = MovementState::Running;
	key.bodyState = BodyState::Kneeling;
	loaded = "none";
	const auto facings = pack.standart_animations.find(key);
	if (facings != pack.standart_animations.end())
	{
		const auto entry = facings->second.find({1, -1});
		if (entry != facings->second.end() && entry->second)
			loaded = std::to_string(entry->second->frame_count) + "/" +
			         std::to_string(entry->second->units_per_100_frames);
	}
	return ok;
}

const std::vector<PackKind> &packKinds()
{
	// The include names plain standart_animations.xml, while the zip keeps that file under
	// animationpack/: the name is resolved inside the folder called after the pack's document.
	// Changing either path alone would break the load.
	static const std::vector<PackKind> kinds = {
	    {"image",
	     loadImage,
	     {{"imagepack.xml",
	       "<?xml version=\"1.0\"?><imagepack><image_offset><x>2</x><y>-3</y></image_offset></imagepack>"}},
	     "2.000000,-3.000000",
	     "Failed to open image pack"},
	    // The animation maps are documents of their own, included by the pack's.
	    {"animation",
	     loadAnimation,
	     {{"animationpack.xml", "<?xml version=\"1.0\"?><animationpack xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
	                            "<xi:include href=\"standart_animations.xml\"/></animationpack>"},
	      {"animationpack/standart_animations.xml",
	       "<?xml version=\"1.0\"?><standart_animations><entry><key>"
	       "<itemWieldMode>TwoHanded</itemWieldMode><handState>Aiming</handState>"
	       "<movementState>Running</movementState><bodyState>Kneeling</bodyState></key>"
	       "<value><entry><key><x>1</x><y>-1</y></key><value><frame_count>2</frame_count>"
	       "<units_per_100_frames>50</units_per_100_frames></value></entry></value></entry>"
	       "</standart_animations>"}},
	     "2/50",
	     "Failed to open animation pack"},
	};
	return kinds;
}

// Each test gets its own mounted directory and a fresh state, so files written by one test are not
// seen by another.
class UnitPackLoadTest : public ::testing::TestWithParam<PackKind>
{
  protected:
	TestSupport::MountedDir mounted;
	GameState state;
};

TEST_P(UnitPackLoadTest, PackInAZipLoads)
{
	const PackKind &kind = GetParam();
	std::vector<TestSupport::ZipFixtureEntry> entries;
	for (const auto &[name, text] : kind.documents)
		entries.push_back(TestSupport::zipEntry(name, text));
	// Written below the mounted directory, which is why the virtual path "units/pack.zip" finds
	// it.
	TestSupport::writeZipFile(mounted.dir() / "units/pack.zip", entries);
	LogCapture log;
	std::string loaded;
	EXPECT_TRUE(kind.load(state, mounted.fs(), "units/pack.zip", loaded));
	EXPECT_EQ(loaded, kind.expectedLoaded);
	// A load that returns true must also be silent: an error logged on the way fails the test.
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_P(UnitPackLoadTest, MissingPackGivesExactlyItsOpenMessage)
{
	const PackKind &kind = GetParam();
	LogCapture log;
	std::string loaded;
	EXPECT_FALSE(kind.load(state, mounted.fs(), "units/missing.zip", loaded));
	// The message carries the virtual path as it was given, since there is no host file to name.
	EXPECT_TRUE(log.contains(LogLevel::Error, kind.openMessage + " \"units/missing.zip\""));
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	// That message belongs to a file that exists but cannot be read as an archive.
	EXPECT_FALSE(log.containsText("Failed to read"));
}

// Here the path resolves, so the failure comes later, when the archive is read, and the message
// names the file on the host, not the virtual path.
TEST_P(UnitPackLoadTest, FileThatIsNoArchiveIsRefusedByItsHostPath)
{
	const PackKind &kind = GetParam();
	// Plain text with no zip structure, so opening it as an archive has to fail.
	mounted.write("units/junk.zip", {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
	LogCapture log;
	std::string loaded;
	EXPECT_FALSE(kind.load(state, mounted.fs(), "units/junk.zip", loaded));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to read \"" + (mounted.dir() / "units/junk.zip").string() + "\""));
	EXPECT_FALSE(log.containsText(kind.openMessage));
}

// Runs each test above once per kind and names it by the kind, such as PackInAZipLoads/image,
// instead of by a number.
INSTANTIATE_TEST_SUITE_P(Kinds, UnitPackLoadTest, ::testing::ValuesIn(packKinds()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace Vantorel
