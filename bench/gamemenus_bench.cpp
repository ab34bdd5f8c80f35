// Opening the message log with 1,000 and 10,000 messages (it builds three labels a row, so the
// time should grow linearly: about 10x), against building the same bare labels; and listing 200
// saved games in the save menu, against the save manager's listing alone (a plain directory
// walk and manifest parse). Aims: 10,000 messages and 200 saves each under 0.5 s.
// Needs an X display (Xvfb); prints the ratios at the end.
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/savemanager.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/savemenu.h"
#include "ratio_report.h"
#include "support/screen_harness.h"
#include "support/tempdir.h"
#include <filesystem>
#include <memory>
#include <string>

using namespace Vantorel;

namespace
{

// Made on the first call and shared by the benchmarks that need the forms. It is held by a plain
// pointer and never deleted, so its teardown does not run among the static destructors at exit.
TestSupport::ScreenHarness &harness()
{
	static auto *h = new TestSupport::ScreenHarness();
	return *h;
}

// The contents depend only on the index, so two benchmarks given the same count work on identical
// messages. Message 3 has the long text and location {3, 3, 1}; message 4 has the short text and
// {-1, -1, -1}.
std::shared_ptr<GameState> stateWithMessages(int count)
{
	auto state = std::make_shared<GameState>();
	for (int i = 0; i < count; i++)
	{
		EventMessage m;
		m.text = "Message number " + std::to_string(i) + (i % 3 == 0 ? " with a text long enough for two lines" : "");
		m.location = i % 2 ? Vec3<int>{i, i, 1} : Vec3<int>{-1, -1, -1};
		state->messages.push_back(m);
	}
	return state;
}

void BM_MessageLogOpen(benchmark::State &st)
{
	// Called for its side effect: the first call builds the harness, which must happen before the
	// timed loop or its start-up would count as opening the log.
	harness();
	auto state = stateWithMessages(static_cast<int>(st.range(0)));
	for (auto _ : st)
	{
		// The log goes out of scope at the end of each pass, so the time covers destroying it as
		// well as building it.
		auto log = std::make_shared<MessageLogScreen>(state, nullptr);
		benchmark::DoNotOptimize(log);
	}
}
BENCHMARK(BM_MessageLogOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BareMessageLabels(benchmark::State &st)
{
	harness();
	// The harness has to exist before the font is asked for. The lookup stays outside the loop, so
	// only making the rows and labels is timed.
	auto font = ui().getFont("smalfont");
	auto state = stateWithMessages(static_cast<int>(st.range(0)));
	for (auto _ : st)
	{
		std::vector<std::shared_ptr<Control>> rows;
		for (const auto &m : state->messages)
		{
			auto row = std::make_shared<Control>();
			row->createChild<Label>(m.time.getShortDateString(), font);
			row->createChild<Label>(m.time.getTimeString(), font);
			row->createChild<Label>(m.text, font);
			rows.push_back(row);
		}
		benchmark::DoNotOptimize(rows);
	}
}
BENCHMARK(BM_BareMessageLabels)->Arg(10000)->Unit(benchmark::kMillisecond);

const std::filesystem::path &saveDirectory()
{
	// The lambda runs once, on the first call, and the pointer keeps the directory object alive
	// for the whole run, so both save benchmarks list the same 200 files.
	static TestSupport::TempDir *dir = [] {
		auto *d = new TestSupport::TempDir();
		for (int i = 0; i < 200; i++)
		{
			auto archive = SerializationArchive::createArchive();
			// Each archive holds a manifest and no game state, which is enough for listing but not
			// for loading. Save 3 gets the date 1800000003 and 3,000,000 ticks, so no two saves
			// share a name or a date.
			auto *root = archive->newRoot("", "save_manifest");
			root->addNode("name", "Save " + std::to_string(i));
			root->addNode("difficulty", "Regular");
			root->addNode("save_date")->setValueInt64(1800000000 + i);
			root->addNode("game_ticks")->setValueUInt64(static_cast<uint64_t>(i) * 1000000);
			archive->write((d->path() / ("save" + std::to_string(i) + ".save")).string(), true, false);
		}
		return d;
	}();
	return dir->path();
}

void BM_SaveMenuList(benchmark::State &st)
{
	harness();
	const SaveManager manager(saveDirectory().string());
	for (auto _ : st)
	{
		auto menu = std::make_shared<SaveMenu>(0, nullptr, manager);
		// Timed together with the constructor, so the figure covers the menu from creation until
		// it has begun.
		menu->begin();
		benchmark::DoNotOptimize(menu);
	}
}
BENCHMARK(BM_SaveMenuList)->Unit(benchmark::kMillisecond);

void BM_SaveManagerList(benchmark::State &st)
{
	const SaveManager manager(saveDirectory().string());
	for (auto _ : st)
		benchmark::DoNotOptimize(manager.getSaveList());
}
BENCHMARK(BM_SaveManagerList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	// The names must match the registered ones in full: a benchmark with an argument carries it
	// after a slash, while the two save benchmarks take none and have no suffix.
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_MessageLogOpen/10000", "BM_MessageLogOpen/1000"},
	                             {"BM_MessageLogOpen/10000", "BM_BareMessageLabels/10000"},
	                             {"BM_SaveMenuList", "BM_SaveManagerList"}});
}
