// Saves over an existing save are killed at random moments and made to fail (a full disk, an
// unwritable directory); afterwards the save must be whole under its name, old or new.
#include "game/state/gamestate_all.h"
#include "save_fixture.h"
#include "support/logcapture.h"
#include "support/world_generator.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace Vantorel::SaveTests
{
namespace
{

TestSupport::WorldSize worldOf(int agents)
{
	TestSupport::WorldSize size;
	size.agents = agents;
	size.vehicles = 100;
	size.citySize = {32, 32, 3};
	size.buildings = 30;
	size.organisations = 8;
	size.sceneryTileTypes = 60;
	size.researchTopics = 40;
	size.economyEntries = 40;
	size.messages = 60;
	return size;
}

// Two large worlds told apart by their difficulty and their number of agents.
struct Worlds
{
	std::shared_ptr<GameState> states[2];
	size_t agents[2] = {0, 0};
	Worlds()
	{
		for (int i = 0; i < 2; i++)
		{
			states[i] = TestSupport::buildSyntheticWorld(worldOf(1200 + 600 * i), static_cast<uint64_t>(i + 1));
			states[i]->difficulty = i + 1;
			agents[i] = states[i]->agents.size();
		}
	}
};

// Runs `body` in a child process and returns its exit code (-signal when killed). The child
// never returns into the test program. With killWhen, the child is killed once it holds (polled
// every 100 µs) or after killAfter, whichever comes first.
template <typename Body, typename Condition = bool (*)()>
int inChild(Body body, std::chrono::microseconds killAfter = std::chrono::microseconds(-1),
            Condition killWhen = nullptr)
{
	const pid_t pid = ::fork();
	if (pid == 0)
	{
		int code = 99;
		try
		{
			code = body();
		}
		catch (...)
		{
		}
		::_exit(code);
	}
	if (pid < 0)
		return -1000;
	if (killAfter.count() >= 0)
	{
		if constexpr (!std::is_pointer_v<Condition>)
		{
			const auto deadline = std::chrono::steady_clock::now() + killAfter;
			while (!killWhen() && std::chrono::steady_clock::now() < deadline)
				std::this_thread::sleep_for(std::chrono::microseconds(100));
		}
		else
		{
			std::this_thread::sleep_for(killAfter);
		}
		::kill(pid, SIGKILL);
	}
	int status = 0;
	::waitpid(pid, &status, 0);
	if (WIFEXITED(status))
		return WEXITSTATUS(status);
	return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

class SaveCrashTest : public SaveDirectoryTest, public ::testing::WithParamInterface<bool>
{
};

// Which of the two worlds the save at path holds: its index, or -1 when it is not listed
// under its name or does not load whole.
int savedWorld(const SaveManager &manager, const Worlds &worlds, const fs::path &path)
{
	const auto list = manager.getSaveList();
	if (list.size() != 1 || list[0].getName() != "Crash" || list[0].getFile() != path.string())
		return -1;
	auto state = std::make_shared<GameState>();
	if (!manager.loadGame(list[0], state).get())
		return -1;
	for (int i = 0; i < 2; i++)
		if (state->difficulty == i + 1 && state->agents.size() == worlds.agents[i])
			return i;
	return -1;
}

TEST_P(SaveCrashTest, AKilledSaveLeavesTheOldOrTheNewSaveWhole)
{
	setPack(GetParam());
	static const Worlds worlds;
	SaveManager manager;
	const fs::path path = saveDir / "Crash.save";
	const SaveMetadata metadata("Crash", path.string(), 0, SaveType::Manual, nullptr);
	ASSERT_TRUE(manager.saveGame(metadata, worlds.states[0]));

	// How long a whole save takes, so that the kills fall across it: the quickest of three, so
	// that one save slowed by a busy machine does not push the kills past the end of the others.
	auto saveTime = std::chrono::microseconds::max();
	for (int i = 0; i < 3; i++)
	{
		const auto start = std::chrono::steady_clock::now();
		ASSERT_EQ(inChild([&] { return manager.saveGame(metadata, worlds.states[1]) ? 0 : 1; }), 0);
		saveTime = std::min(saveTime, std::chrono::duration_cast<std::chrono::microseconds>(
		                                  std::chrono::steady_clock::now() - start));
	}
	ASSERT_EQ(savedWorld(manager, worlds, path), 1);

	std::mt19937 random(12345);
	std::uniform_int_distribution<long long> moment(0, saveTime.count() * 11 / 10);
	int killed = 0;
	// Kills that caught a save part way, leaving its hidden temporary beside the save.
	int interrupted = 0;
	// Every third run is killed the moment its temporary shows beside the save (on a busy machine
	// the random moments alone may all fall before the write begins); the others at a random moment.
	const auto writing = [&] { return entriesOf(saveDir).size() > 1; };
	for (int run = 0; run < 30; run++)
	{
		const int saving = run % 2;
		const auto save = [&] { return manager.saveGame(metadata, worlds.states[saving]) ? 0 : 1; };
		const int code = run % 3 == 2
		                     ? inChild(save, saveTime * 4 + std::chrono::seconds(1), writing)
		                     : inChild(save, std::chrono::microseconds(moment(random)));
		if (code != 0 && entriesOf(saveDir).size() > 1)
			interrupted++;
		const int found = savedWorld(manager, worlds, path);
		ASSERT_NE(found, -1) << "run " << run << " exit " << code;
		if (code == 0)
			EXPECT_EQ(found, saving) << "run " << run;
		else
			killed++;
	}
	// Most kills land during the write; a few may come after it ended.
	EXPECT_GT(killed, 10);
	EXPECT_GT(interrupted, 3);
	// A finished save cleans what the killed ones left.
	ASSERT_TRUE(manager.saveGame(metadata, worlds.states[0]));
	EXPECT_EQ(entriesOf(saveDir), std::vector<std::string>{"Crash.save"});
}

// A file-size limit stands for a full disk: writing fails part way; the old save stays byte for
// byte, the error is logged, and neither an overwrite nor a new save leaves anything behind.
TEST_P(SaveCrashTest, AFullDiskLeavesTheOldSaveAndNothingHalfWritten)
{
	setPack(GetParam());
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Slot", markedState(1)));
	const auto before = snapshotOf(saveDir / "Slot.save");
	auto big = TestSupport::buildSyntheticWorld(worldOf(800), 3);

	const int code = inChild([&] {
		std::signal(SIGXFSZ, SIG_IGN);
		const rlimit limit{64 * 1024, 64 * 1024};
		if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
			return 10;
		TestSupport::LogCapture log;
		if (manager.overrideGame(*manager.findSaveGame("Slot"), "Slot", big))
			return 11;
		if (manager.newSaveGame("Fresh", big))
			return 12;
		return log.contains(LogLevel::Error, "Unable to save game") ? 0 : 13;
	});
	EXPECT_EQ(code, 0);
	EXPECT_EQ(snapshotOf(saveDir / "Slot.save"), before);
	EXPECT_EQ(entriesOf(saveDir), std::vector<std::string>{"Slot.save"});
	EXPECT_EQ(manager.getSaveList().size(), 1u);
}

// A directory the game may read but not write: every save is refused and logged, the old save
// stays byte for byte.
TEST_P(SaveCrashTest, AnUnwritableDirectoryLeavesTheOldSave)
{
	setPack(GetParam());
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Slot", markedState(1)));
	const auto before = snapshotOf(saveDir / "Slot.save");
	fs::permissions(temp.path(), fs::perms(0755));
	fs::permissions(saveDir, fs::perms(0555));
	if (fs::is_directory(saveDir / "Slot.save"))
	{
		for (const auto &entry : fs::recursive_directory_iterator(saveDir / "Slot.save",
		                                                           fs::directory_options::skip_permission_denied))
			fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
	}

	const int code = inChild([&] {
		// The superuser may write anywhere: do it as an ordinary user.
		if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
			return 10;
		TestSupport::LogCapture log;
		if (manager.overrideGame(*manager.findSaveGame("Slot"), "Slot", markedState(2)))
			return 11;
		if (manager.newSaveGame("Fresh", markedState(3)))
			return 12;
		if (manager.deleteGame(std::make_shared<SaveMetadata>(*manager.findSaveGame("Slot"))))
			return 14;
		return log.contains(LogLevel::Error, "Unable to save game") ? 0 : 13;
	});
	fs::permissions(saveDir, fs::perms(0755));
	EXPECT_EQ(code, 0);
	EXPECT_EQ(snapshotOf(saveDir / "Slot.save"), before);
	EXPECT_EQ(entriesOf(saveDir), std::vector<std::string>{"Slot.save"});
}

// A directory the game may not even search: finding a free name fails with a logged error
// instead of throwing, no save is made, and the list is empty.
TEST_F(SaveDirectoryTest, ADirectoryThatCannotBeSearchedRefusesSavesWithoutThrowing)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Slot", markedState(1)));
	const auto before = snapshotOf(saveDir / "Slot.save");
	fs::permissions(temp.path(), fs::perms(0755));
	fs::permissions(saveDir, fs::perms::none);

	const int code = inChild([&] {
		if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
			return 10;
		TestSupport::LogCapture log;
		UString path;
		try
		{
			if (manager.findFreePath(path, "Other"))
				return 11;
			if (manager.newSaveGame("Other", markedState(2)))
				return 12;
			if (!manager.getSaveList().empty())
				return 13;
		}
		catch (...)
		{
			return 14;
		}
		return log.contains(LogLevel::Error, "Unable to save game") ? 0 : 15;
	});
	fs::permissions(saveDir, fs::perms(0755));
	EXPECT_EQ(code, 0);
	EXPECT_EQ(snapshotOf(saveDir / "Slot.save"), before);
	EXPECT_EQ(entriesOf(saveDir), std::vector<std::string>{"Slot.save"});
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveCrashTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Zip" : "Directory"; });

} // namespace
} // namespace Vantorel::SaveTests
