/*
 * Shows one agent on forms that the caller loaded: display empties the stat labels, then fills the
 * profile form, the stat rows and, if there is one, the history form. Controls are looked up by
 * name on each call. The stat rows use numbered names such as LABEL_3 and VALUE_3, so the order of
 * the row table decides which control a stat lands in. A stat is read from the agent's initial,
 * current and modified sets and becomes a bar picture drawn pixel by pixel. No agent is kept
 * between calls, so a later change to it shows after the next display.
 */
#include "game/ui/components/agentsheet.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/textedit.h"
#include "framework/format.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/sheetgrid.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr Colour BarBackground{36, 36, 36, 255};
// The value at which a bar is full, also for speed, time units and the divided stamina.
constexpr int StatMaximum = 100;
constexpr Vec2<int> StatBarSize{88, 7};
constexpr int MedalCount = 5;

// One row of the stats form: its label, the three values shown and its colours.
struct StatRow
{
	const char *label;
	// One member pointer is applied to initial_stats, current_stats and modified_stats alike, so
	// the three values of a row come from the same field.
	int AgentStats::*stat;
	std::pair<Colour, Colour> colours;
};

// In these pairs the first colour fills a bar up to the initial value, the second the part beyond
// it.
const std::pair<Colour, Colour> HealthColours{{155, 4, 4, 255}, {220, 68, 68, 255}};
const std::pair<Colour, Colour> AimColours{{252, 176, 0, 255}, {255, 240, 64, 255}};
const std::pair<Colour, Colour> MoveColours{{12, 156, 56, 255}, {76, 220, 120, 255}};
const std::pair<Colour, Colour> BraveryColours{{0, 128, 164, 255}, {100, 192, 228, 255}};
const std::pair<Colour, Colour> StrengthColours{{140, 136, 136, 255}, {204, 200, 200, 255}};
const std::pair<Colour, Colour> PsiColours{{192, 56, 144, 255}, {255, 120, 208, 255}};

// Rows 1 to 10; row 4 is chosen by the mode, row 5 is shown divided by 20.
const StatRow StatRows[] = {
    {"Health", &AgentStats::health, HealthColours},
    {"Accuracy", &AgentStats::accuracy, AimColours},
    {"Reactions", &AgentStats::reactions, AimColours},
    {"Speed", &AgentStats::speed, MoveColours},
    {"Stamina", &AgentStats::stamina, MoveColours},
    {"Bravery", &AgentStats::bravery, BraveryColours},
    {"Strength", &AgentStats::strength, StrengthColours},
    {"Psi-energy", &AgentStats::psi_energy, PsiColours},
    {"Psi-attack", &AgentStats::psi_attack, PsiColours},
    {"Psi-defence", &AgentStats::psi_defence, PsiColours},
};
// Integer division drops the remainder: a stamina of 1200 is shown as 60, and so is 1219.
constexpr int StaminaDivisor = 20;

// Turns a value into a pixel column: 50 of 100 on 88 pixels gives 44, while 100 of 100 gives 88
// and is held to 87, the last column. Clamping happens on the float, so a huge value cannot
// overflow the conversion to int. The maximum must be above 0, which createStatsBar checks first.
int toColumn(int value, int maximum, int width)
{
	const float scaled = static_cast<float>(value) / static_cast<float>(maximum) * static_cast<float>(width);
	const float column = std::clamp(scaled, 0.0f, static_cast<float>(width - 1));
	return static_cast<int>(column);
}
} // namespace

int agentDisplaySpeedValue(int speed) { return speed <= 0 ? 0 : ((speed + 4) / 8) * 8; }

// Negatives are raised first, then the initial value is cut to the current one: 40/30/35 becomes
// 30/30/35. A modified value above the current one is left alone, since drawing stops at the
// current column anyway.
StatsBarValues clampStatsBarValues(int initialValue, int currentValue, int modifiedValue)
{
	StatsBarValues v{std::max(initialValue, 0), std::max(currentValue, 0), std::max(modifiedValue, 0), false};
	v.initialValue = std::min(v.initialValue, v.currentValue);
	v.clamped = v.initialValue != initialValue || v.currentValue != currentValue || v.modifiedValue != modifiedValue;
	return v;
}

AgentSheet::AgentSheet(std::shared_ptr<Form> profileForm, std::shared_ptr<Form> statsForm)
    : profileForm(std::move(profileForm)), statsForm(std::move(statsForm))
{
}

AgentSheet::AgentSheet(std::shared_ptr<GameState> state, std::shared_ptr<Form> profileForm,
                       std::shared_ptr<Form> statsForm, std::shared_ptr<Form> historyForm)
    : profileForm(std::move(profileForm)), historyForm(std::move(historyForm)), statsForm(std::move(statsForm)),
      state(std::move(state))
{
}

void AgentSheet::display(const Agent &agent, const std::vector<std::shared_ptr<Image>> &rankIcons, bool turnBased)
{
	// Has to come before displayStats, which writes its texts into the same labels.
	clear();
	displayNameAndRank(agent, rankIcons);
	displayStats(agent, turnBased);
	// displayHistory uses the form without a test of its own, so this check must stay.
	if (historyForm)
		displayHistory(agent);
}

void AgentSheet::clear()
{
	if (!statsForm)
		return;
	for (int n = 1; n <= 10; n++)
		clearSheetLabel(*statsForm, format("LABEL_{0}", n));
}

std::shared_ptr<Image> AgentSheet::createStatsBar(int initialValue, int currentValue, int modifiedValue,
                                                  int maxValue, const std::pair<Colour, Colour> &colours,
                                                  Vec2<int> imageSize)
{
	// Tested before the cast to unsigned, which would turn a negative size into a huge one. Three
	// rows are the least that leave an inner row between the two edge rows.
	if (imageSize.x <= 0 || imageSize.y <= 2)
	{
		LogError("Stats bar of size {0}x{1} refused", imageSize.x, imageSize.y);
		return nullptr;
	}
	const Vec2<unsigned> size{static_cast<unsigned>(imageSize.x), static_cast<unsigned>(imageSize.y)};
	// With no data at all, maximum included, the bar is transparent and nothing is logged. Three
	// zeros with a maximum above 0 go on and give a bar filled with BarBackground.
	if (initialValue == 0 && currentValue == 0 && modifiedValue == 0 && maxValue == 0)
		return std::make_shared<RGBImage>(size, Colour(0, 0, 0, 0));
	if (maxValue <= 0)
	{
		LogWarning("Stats bar with maximum {0} drawn empty", maxValue);
		return std::make_shared<RGBImage>(size, Colour(0, 0, 0, 0));
	}
	const auto v = clampStatsBarValues(initialValue, currentValue, modifiedValue);
	if (v.clamped)
		LogWarning("Stats bar values {0}/{1}/{2} clamped to {3}/{4}/{5}", initialValue, currentValue, modifiedValue,
		           v.initialValue, v.currentValue, v.modifiedValue);
	const int w = imageSize.x, h = imageSize.y;
	const int i = toColumn(v.initialValue, maxValue, w);
	const int c = toColumn(v.currentValue, maxValue, w);
	const int m = toColumn(v.modifiedValue, maxValue, w);
	auto image = std::make_shared<RGBImage>(size);
	RGBImageLock lock(image, ImageLockUse::Write);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
		{
			const bool edgeRow = y == 0 || y == h - 1;
			// Columns from c on are background. Before that, columns past m are emptied too,
			// except in the top and bottom rows and in column c - 1, which leaves an outline. With
			// i 30, m 40 and c 60, columns 0 to 30 are solid in the first colour, 31 to 40 solid
			// in the second, and 41 to 59 form the outline.
			const bool background = x >= c || (!edgeRow && x > m && x != c - 1);
			const Colour colour = background ? BarBackground : (x <= i ? colours.first : colours.second);
			lock.set({static_cast<unsigned>(x), static_cast<unsigned>(y)}, colour);
		}
	return image;
}

void AgentSheet::displayNameAndRank(const Agent &agent, const std::vector<std::shared_ptr<Image>> &rankIcons)
{
	if (!profileForm)
		return;
	if (auto name = profileForm->findControlTyped<TextEdit>("AGENT_NAME"))
		name->setText(agent.name);
	if (auto portrait = profileForm->findControlTyped<Graphic>("SELECTED_PORTRAIT"))
	{
		// Stays empty unless type, gender and portrait are all found. It is set on the control
		// even when empty, so the previous agent's picture does not remain.
		std::shared_ptr<Image> photo;
		if (agent.type)
		{
			const auto &portraits = agent.type->portraits;
			if (auto byGender = portraits.find(agent.gender); byGender != portraits.end())
				if (auto entry = byGender->second.find(agent.portrait); entry != byGender->second.end())
					photo = entry->second.photo;
		}
		if (!photo)
			LogWarning("Agent \"{0}\" has no portrait {1}", agent.name, agent.portrait);
		portrait->setImage(photo);
	}
	if (auto rank = profileForm->findControlTyped<Graphic>("SELECTED_RANK"))
	{
		// A negative rank becomes a huge index here and then fails the size test below.
		const auto index = static_cast<size_t>(agent.rank);
		const bool shown = agent.type && agent.type->displayRank;
		rank->setImage(shown && index < rankIcons.size() ? rankIcons[index] : nullptr);
		rank->ToolTipText = agent.getRankName();
	}
}

void AgentSheet::displayStats(const Agent &agent, bool turnBased)
{
	if (!statsForm)
		return;
	// Counts from 1 to match the control names. Rows 4 and 5 are recognised by this number, so
	// moving a row in StatRows means changing the tests below.
	int n = 0;
	for (const auto &row : StatRows)
	{
		n++;
		auto stat = row.stat;
		UString label = tr(row.label);
		UString separator = ": {0}/{1}";
		int divisor = 1;
		bool rounded = false;
		if (n == 4)
		{
			if (turnBased)
			{
				stat = &AgentStats::time_units;
				label = tr("Time Units");
			}
			else
			{
				separator = "^ {0}/{1}";
				rounded = true;
			}
		}
		if (n == 5)
			divisor = StaminaDivisor;
		// Rounds or divides all three sets in the same way, so the bar and its tooltip agree.
		auto shown = [&](const AgentStats &stats) {
			const int value = stats.*stat;
			return rounded ? agentDisplaySpeedValue(value) : value / divisor;
		};
		const int initial = shown(agent.initial_stats);
		const int current = shown(agent.current_stats);
		const int modified = shown(agent.modified_stats);
		if (auto labelControl = statsForm->findControlTyped<Label>(format("LABEL_{0}", n)))
			labelControl->setText(label);
		if (auto bar = statsForm->findControlTyped<Graphic>(format("VALUE_{0}", n)))
		{
			bar->setImage(createStatsBar(initial, current, modified, StatMaximum, row.colours, StatBarSize));
			bar->ToolTipText = label + formatRuntime(separator, modified, current);
		}
	}
}

void AgentSheet::displayHistory(const Agent &agent)
{
	auto setLabel = [this](const char *id, const UString &text) {
		if (auto label = historyForm->findControlTyped<Label>(id))
			label->setText(text);
	};
	setLabel("LABEL_DAYS_IN_SERVICE", tr("Days In Service"));
	// Days in service and medals need the game state. Without it the value is blank and no medal
	// shows, while missions and kills still appear.
	setLabel("VALUE_DAYS_IN_SERVICE", state ? format("{0}", agent.getDaysInService(*state)) : UString(""));
	setLabel("LABEL_MISSION_COUNT", tr("Missions"));
	setLabel("VALUE_MISSION_COUNT", format("{0}", agent.getMissionCount()));
	setLabel("LABEL_KILL_COUNT", tr("Kills"));
	setLabel("VALUE_KILL_COUNT", format("{0}", agent.getKills()));
	const int tier = state ? agent.getMedalTier(*state) : 0;
	// Sets visibility both ways: tier 3 shows medals 1 to 3 and hides 4 and 5, which an earlier
	// agent may have left visible.
	for (int k = 1; k <= MedalCount; k++)
		if (auto medal = historyForm->findControlTyped<Graphic>(format("MEDAL_{0}", k)))
			medal->setVisible(tier >= k);
}

} // namespace Vantorel
