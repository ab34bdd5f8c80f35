// The agent sheet: the columns of its stat bars and the clamp of bad values (tables, no window),
// what it writes into the three forms for a sample agent, and a drawn bar read back under Xvfb.
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/textedit.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/agentsheet.h"
#include "support/logcapture.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

// The two colours handed to the bar. rowOf() tells columns apart by exact equality, so they must
// differ from each other and from Back.
const std::pair<Colour, Colour> Red{{155, 4, 4, 255}, {220, 68, 68, 255}};
// Not passed to createStatsBar(), so it has to equal the background the sheet paints by itself.
constexpr Colour Back{36, 36, 36, 255};

// The image must be an RGBImage and the point inside it: the cast is not checked, and a negative
// coordinate would turn into a huge unsigned one.
Colour pixelOf(const std::shared_ptr<Image> &image, int x, int y)
{
	auto rgb = std::dynamic_pointer_cast<RGBImage>(image);
	RGBImageLock lock(rgb, ImageLockUse::Read);
	return lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
}

// One row of a bar as letters: f first colour, s second, b background, t transparent.
std::string rowOf(const std::shared_ptr<Image> &image, int y)
{
	std::string out;
	for (unsigned x = 0; x < image->size.x; x++)
	{
		auto c = pixelOf(image, static_cast<int>(x), y);
		// The order matters little for opaque colours, but transparency is judged by alpha alone.
		// A '?' marks a colour outside the palette and so fails any comparison with an expected
		// row.
		out += c == Red.first ? 'f' : c == Red.second ? 's' : c == Back ? 'b' : c.a == 0 ? 't' : '?';
	}
	return out;
}

// n must not be negative: cast to size_t it would ask for an enormous string.
std::string run(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// Width 88 and maximum 100 throughout. Initial 30 gives 88 * 30 / 100 = 26, drawn up to and
// including that column, so 27 in the first colour. Current 50 gives 44, its last column being 43,
// so 17 more in the second. Modified 40 gives 35, which ends the solid part there and leaves 36 to
// 42 hollow.
TEST(SheetsStatsBar, ColumnsFollowInitialModifiedAndCurrent)
{
	struct Case
	{
		// solidRow is expected in the middle of the bar, at y 3, and edgeRow at its top and
		// bottom, y 0 and 6. They differ when modified is short of current, as the hollow part
		// keeps its outline.
		int initial, current, modified;
		std::string solidRow, edgeRow;
	};
	const Case cases[] = {
	    {30, 50, 50, run('f', 27) + run('s', 17) + run('b', 44), run('f', 27) + run('s', 17) + run('b', 44)},
	    // Modified short of current: hollow from 36 to 42, the end column 43 solid.
	    {30, 50, 40, run('f', 27) + run('s', 9) + run('b', 7) + "s" + run('b', 44),
	     run('f', 27) + run('s', 17) + run('b', 44)},
	    // A full bar paints 87 of 88 columns; above the maximum draws as the maximum.
	    {100, 100, 100, run('f', 87) + "b", run('f', 87) + "b"},
	    {0, 150, 150, "s" + run('s', 86) + "b", run('s', 87) + "b"},
	    // A zero statistic of a maximum of 100: an empty bar, all background.
	    {0, 0, 0, run('b', 88), run('b', 88)},
	};
	for (const auto &c : cases)
	{
		auto bar = AgentSheet::createStatsBar(c.initial, c.current, c.modified, 100, Red, {88, 7});
		ASSERT_TRUE(bar);
		ASSERT_EQ(bar->size, Vec2<unsigned>(88, 7));
		const auto label = std::to_string(c.initial) + "/" + std::to_string(c.current) + "/" +
		                   std::to_string(c.modified);
		// An empty bar has no first column to correct, so it must skip the adjustment below, which
		// would put an 'f' where the background belongs.
		if (c.current == 0)
		{
			EXPECT_EQ(rowOf(bar, 3), c.solidRow) << label;
			continue;
		}
		// With initial 0 the first column is still x <= i: the first colour.
		auto solid = c.solidRow;
		auto edge = c.edgeRow;
		if (c.initial == 0)
			solid[0] = edge[0] = 'f';
		EXPECT_EQ(rowOf(bar, 3), solid) << label;
		EXPECT_EQ(rowOf(bar, 0), edge) << label;
		EXPECT_EQ(rowOf(bar, 6), edge) << label;
	}
}

// Negative values become 0 and an initial value above the current one is lowered to it. Modified
// may stay above current: in the last case it remains 10 while current becomes 0.
TEST(SheetsStatsBar, BadValuesFromSavesAreClampedAndDrawn)
{
	struct Case
	{
		int initial, current, modified;
		StatsBarValues expected;
	};
	const Case cases[] = {
	    {30, 50, 40, {30, 50, 40, false}},
	    {30, 50, -9001, {30, 50, 0, true}},
	    {60, 50, 50, {50, 50, 50, true}},
	    {-5, -1, 10, {0, 0, 10, true}},
	};
	for (const auto &c : cases)
	{
		auto v = clampStatsBarValues(c.initial, c.current, c.modified);
		EXPECT_EQ(v.initialValue, c.expected.initialValue);
		EXPECT_EQ(v.currentValue, c.expected.currentValue);
		EXPECT_EQ(v.modifiedValue, c.expected.modifiedValue);
		EXPECT_EQ(v.clamped, c.expected.clamped);
	}
	// Starts after the table has run, so the warning found below comes from drawing a bar and not
	// from the direct clamp calls.
	TestSupport::LogCapture log;
	// Modified is clamped to 0, which still paints column 0. Columns 1 to 42 are hollow, 43 closes
	// the bar and 44 are background: 1 + 42 + 1 + 44 = 88.
	auto wounded = AgentSheet::createStatsBar(30, 50, -9001, 100, Red, {88, 7});
	ASSERT_TRUE(wounded);
	EXPECT_EQ(rowOf(wounded, 3), "f" + run('b', 42) + "s" + run('b', 44)) << "hollow from column 1";
	EXPECT_TRUE(log.contains(LogLevel::Warning, "clamped"));
	// With a maximum of 0 there is no scale to divide by. The picture still exists but stays
	// transparent, unlike a zero statistic of a real maximum, which gets the background.
	auto nothing = AgentSheet::createStatsBar(0, 0, 0, 0, Red, {88, 7});
	ASSERT_TRUE(nothing);
	EXPECT_EQ(rowOf(nothing, 3), run('t', 88)) << "all zero with no maximum: transparent";
	auto noMaximum = AgentSheet::createStatsBar(10, 20, 20, 0, Red, {88, 7});
	ASSERT_TRUE(noMaximum);
	EXPECT_EQ(rowOf(noMaximum, 3), run('t', 88));
	// A height of 2 or a width of 0 leaves no room for a bar and gives a null pointer, so callers
	// must check the result.
	EXPECT_FALSE(AgentSheet::createStatsBar(10, 20, 20, 100, Red, {88, 2}));
	EXPECT_FALSE(AgentSheet::createStatsBar(10, 20, 20, 100, Red, {0, 7}));
}

// The table agrees with (speed + 4) / 8 * 8 in whole numbers: 11 gives 15 / 8 = 1, so 8, and 12
// gives 16 / 8 = 2, so 16. Halves go up, and -7 ends at 0.
TEST(SheetsSpeed, DisplayValueRoundsToEights)
{
	const std::pair<int, int> cases[] = {{0, 0}, {3, 0}, {4, 8}, {11, 8}, {12, 16}, {19, 16}, {43, 40}, {46, 48},
	                                     {50, 48}, {-7, 0}};
	for (auto [speed, shown] : cases)
		EXPECT_EQ(agentDisplaySpeedValue(speed), shown) << speed;
}

// The three forms with the ids the sheet fills.
struct SheetForms
{
	std::shared_ptr<Form> profile = std::make_shared<Form>();
	std::shared_ptr<Form> stats = std::make_shared<Form>();
	std::shared_ptr<Form> history = std::make_shared<Form>();

	// The form owns the new control; the returned pointer is a convenience. The id goes into Name,
	// which is what findControl() looks for.
	template <typename T> std::shared_ptr<T> add(const std::shared_ptr<Form> &form, const UString &id)
	{
		auto c = form->createChild<T>();
		c->Name = id;
		return c;
	}
	SheetForms()
	{
		add<TextEdit>(profile, "AGENT_NAME");
		add<Graphic>(profile, "SELECTED_PORTRAIT");
		add<Graphic>(profile, "SELECTED_RANK");
		// Ten statistics, numbered from 1: a label for the name and a graphic for the bar.
		for (int n = 1; n <= 10; n++)
		{
			add<Label>(stats, "LABEL_" + std::to_string(n));
			add<Graphic>(stats, "VALUE_" + std::to_string(n));
		}
		for (auto id : {"LABEL_DAYS_IN_SERVICE", "VALUE_DAYS_IN_SERVICE", "LABEL_MISSION_COUNT",
		                "VALUE_MISSION_COUNT", "LABEL_KILL_COUNT", "VALUE_KILL_COUNT"})
			add<Label>(history, id);
		for (int k = 1; k <= 5; k++)
			add<Graphic>(history, "MEDAL_" + std::to_string(k));
	}
	// Gives null for an unknown id or a control of another type. The tests mostly dereference the
	// result at once, so the id and T must match what the constructor added.
	template <typename T> std::shared_ptr<T> in(const std::shared_ptr<Form> &form, const UString &id)
	{
		return std::dynamic_pointer_cast<T>(form->findControl(id));
	}
};

// An agent whose numbers are picked to be recognised in the sheet. The agent is declared after the
// state its type refers to, so it is destroyed first.
struct SampleAgent
{
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::shared_ptr<Image> photo = std::make_shared<RGBImage>(Vec2<unsigned>{4, 4}, Colour(1, 2, 3, 255));
	std::vector<std::shared_ptr<Image>> ranks;
	Agent agent;
	SampleAgent()
	{
		// Seven icons, one for each index 0 to 6. Tests compare them by pointer; Captain is
		// expected to pick index 4.
		for (int r = 0; r < 7; r++)
			ranks.push_back(std::make_shared<RGBImage>(Vec2<unsigned>{2, 2}, Colour(10, 10, static_cast<uint8_t>(r), 255)));
		auto type = std::make_shared<AgentType>();
		type->displayRank = true;
		// The photo is the first picture of the pair and the one the profile shows. Gender and
		// index must match the agent's below.
		type->portraits[AgentType::Gender::Female][2] = AgentPicture{photo, nullptr};
		state->agent_types["AGENTTYPE_SOLDIER"] = type;
		agent.type = StateRef<AgentType>(state.get(), "AGENTTYPE_SOLDIER");
		agent.name = "Ada Strand";
		agent.gender = AgentType::Gender::Female;
		agent.portrait = 2;
		agent.rank = Rank::Captain;
		// The same 30, 50 and 40 as the hollow case of the bar test, so the same row of letters is
		// expected.
		agent.initial_stats.health = 30;
		agent.current_stats.health = 50;
		agent.modified_stats.health = 40;
		// Stamina is shown divided by 20: 600 of 800 appears as 30/40.
		agent.initial_stats.stamina = 600;
		agent.current_stats.stamina = 800;
		agent.modified_stats.stamina = 600;
		// Both 46 and 50 round to 48, so the tooltip reads 48/48 although the values differ.
		agent.initial_stats.speed = 43;
		agent.current_stats.speed = 50;
		agent.modified_stats.speed = 46;
		// Shown in place of speed in row 4 when display() is told the game is turn-based.
		agent.initial_stats.time_units = 40;
		agent.current_stats.time_units = 60;
		agent.modified_stats.time_units = 55;
	}
};

TEST(SheetsAgent, FillsProfileStatsAndHistory)
{
	SheetForms f;
	SampleAgent s;
	AgentSheet sheet(s.state, f.profile, f.stats, f.history);
	sheet.display(s.agent, s.ranks, false);

	EXPECT_EQ(f.in<TextEdit>(f.profile, "AGENT_NAME")->getText(), "Ada Strand");
	EXPECT_EQ(f.in<Graphic>(f.profile, "SELECTED_PORTRAIT")->getImage(), s.photo);
	auto rank = f.in<Graphic>(f.profile, "SELECTED_RANK");
	EXPECT_EQ(rank->getImage(), s.ranks[4]);
	EXPECT_EQ(rank->ToolTipText, s.agent.getRankName());

	const char *labels[] = {"Health", "Accuracy", "Reactions", "Speed", "Stamina", "Bravery", "Strength",
	                        "Psi-energy", "Psi-attack", "Psi-defence"};
	for (int n = 1; n <= 10; n++)
		EXPECT_EQ(f.in<Label>(f.stats, "LABEL_" + std::to_string(n))->getText(), labels[n - 1]) << n;
	auto health = f.in<Graphic>(f.stats, "VALUE_1");
	EXPECT_EQ(health->ToolTipText, "Health: 40/50");
	// Matches the table for a maximum of 100: solid to column 35, hollow to 42, closed at 43.
	EXPECT_EQ(rowOf(health->getImage(), 3), run('f', 27) + run('s', 9) + run('b', 7) + "s" + run('b', 44));
	EXPECT_EQ(f.in<Graphic>(f.stats, "VALUE_4")->ToolTipText, "Speed^ 48/48");
	EXPECT_EQ(f.in<Graphic>(f.stats, "VALUE_5")->ToolTipText, "Stamina: 30/40");
	// A zero statistic still gets a full-sized picture, so the panel shows an empty bar and not a
	// gap.
	EXPECT_EQ(f.in<Graphic>(f.stats, "VALUE_9")->getImage()->size, Vec2<unsigned>(88, 7));
	EXPECT_EQ(rowOf(f.in<Graphic>(f.stats, "VALUE_9")->getImage(), 3), run('b', 88)) << "psi-attack 0: empty";

	EXPECT_EQ(f.in<Label>(f.history, "LABEL_DAYS_IN_SERVICE")->getText(), "Days In Service");
	EXPECT_EQ(f.in<Label>(f.history, "VALUE_MISSION_COUNT")->getText(), "0");
	EXPECT_EQ(f.in<Label>(f.history, "VALUE_KILL_COUNT")->getText(), "0");
	for (int k = 1; k <= 5; k++)
		EXPECT_FALSE(f.in<Graphic>(f.history, "MEDAL_" + std::to_string(k))->Visible) << "tier 0";

	// Turn-based: row 4 shows time units with the colon form.
	sheet.display(s.agent, s.ranks, true);
	EXPECT_EQ(f.in<Label>(f.stats, "LABEL_4")->getText(), "Time Units");
	EXPECT_EQ(f.in<Graphic>(f.stats, "VALUE_4")->ToolTipText, "Time Units: 55/60");
}

TEST(SheetsAgent, MissingDataShowsNoImageAndTwoFormSheetLeavesHistoryAlone)
{
	SheetForms f;
	SampleAgent s;
	// The type is shared through the state, so this changes it for every agent of the type, not
	// for this one alone.
	s.agent.type->displayRank = false;
	// A marker: if the sheet made from two forms wrote to the history, this text would be gone.
	f.in<Label>(f.history, "VALUE_KILL_COUNT")->setText("untouched");
	AgentSheet sheet(f.profile, f.stats);
	sheet.display(s.agent, s.ranks, false);
	auto rank = f.in<Graphic>(f.profile, "SELECTED_RANK");
	EXPECT_FALSE(rank->getImage());
	// Hiding the icon does not remove the rank's name from the tooltip.
	EXPECT_EQ(rank->ToolTipText, s.agent.getRankName());
	EXPECT_EQ(f.in<Label>(f.history, "VALUE_KILL_COUNT")->getText(), "untouched");

	// A portrait index the type lacks and a rank past the icons: no images, no crash.
	TestSupport::LogCapture log;
	// Switched on again, so that the missing icon now comes from the empty list and not from the
	// flag.
	s.agent.type->displayRank = true;
	s.agent.portrait = 9;
	// The list has no entries, so Captain's index lies past its end.
	sheet.display(s.agent, {}, false);
	EXPECT_FALSE(f.in<Graphic>(f.profile, "SELECTED_PORTRAIT")->getImage());
	EXPECT_FALSE(rank->getImage());
	EXPECT_TRUE(log.contains(LogLevel::Warning, "no portrait"));

	// A stats form without LABEL_3: clearing it logs the sheets' message, the rest is still filled.
	auto partial = std::make_shared<Form>();
	// The single control of this form. Looking up the others fails and is logged, and that must
	// not stop the row that does exist from being filled.
	auto l1 = partial->createChild<Label>();
	l1->Name = "LABEL_1";
	AgentSheet(f.profile, partial).display(s.agent, s.ranks, false);
	EXPECT_EQ(l1->getText(), "Health");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to find UI control matching \"LABEL_3\""));
}

class SheetsScreenTest : public TestSupport::ScreenTest
{
};

TEST_F(SheetsScreenTest, DrawnHealthBarReadsBack)
{
	SheetForms f;
	SampleAgent s;
	AgentSheet(s.state, f.profile, f.stats, f.history).display(s.agent, s.ranks, false);
	auto bar = f.in<Graphic>(f.stats, "VALUE_1");
	// At the origin, so picture coordinates are the bar's own columns and rows. The health bar's
	// columns are: first colour to 26, second to 35, hollow to 42, end at 43.
	bar->Location = {0, 0};
	bar->Size = {88, 7};
	auto picture = harness->drawOffscreen(bar, {100, 10});
	ASSERT_TRUE(picture);
	EXPECT_EQ(pixelOf(picture, 10, 3), Red.first);
	EXPECT_EQ(pixelOf(picture, 30, 3), Red.second);
	EXPECT_EQ(pixelOf(picture, 40, 3), Back) << "hollow between modified and current";
	EXPECT_EQ(pixelOf(picture, 40, 0), Red.second) << "its top edge";
	EXPECT_EQ(pixelOf(picture, 43, 3), Red.second) << "the current value's column";
	EXPECT_EQ(pixelOf(picture, 60, 3), Back);
}

} // namespace
} // namespace Vantorel
