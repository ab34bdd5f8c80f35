/*
 * Applies cheats to a running game in two ways. Ammunition and the multipliers are settings: begin
 * copies the options into the controls, scrolling changes only the text beside a bar, and finish
 * writes the controls back. The buttons act on the game state at once through buttonClicked. The
 * multipliers table ties each scroll bar to its range and option, and begin, updateMultiplierText
 * and finish all walk it, so a new multiplier needs a row there besides its controls in the form.
 */
#include "game/ui/general/cheatoptions.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/optionfields.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Vantorel
{

namespace
{
// Ids paired with the control class expected for each. The methods below look controls up by the
// same strings, so a renamed id must change in both places.
constexpr FormControlId cheatOptionsControls[] = {
    controlId<Label>("TEXT_FUNDS"),
    controlId<CheckBox>("CHECKBOX_INFINITE_AMMO"),
    controlId<ScrollBar>("DAMAGE_INFLICTED_MULT"),
    controlId<Label>("TEXT_DAMAGE_INFLICTED_MULT"),
    controlId<ScrollBar>("DAMAGE_RECEIVED_MULT"),
    controlId<Label>("TEXT_DAMAGE_RECEIVED_MULT"),
    controlId<ScrollBar>("HOSTILES_MULT"),
    controlId<Label>("TEXT_HOSTILES_MULT"),
    controlId<ScrollBar>("STAT_GROWTH_MULT"),
    controlId<Label>("TEXT_STAT_GROWTH_MULT"),
    controlId<ScrollBar>("MODIFY_FUNDS"),
    controlId<Label>("TEXT_MODIFY_FUNDS"),
    controlId<TextButton>("BUTTON_OK"),
    controlId<TextButton>("BUTTON_GIVE_ALL_RESEARCH"),
    controlId<TextButton>("BUTTON_ORGS_FRIENDLY"),
    controlId<TextButton>("BUTTON_ORGS_HOSTILE"),
    controlId<TextButton>("BUTTON_ORGS_UTOPIA"),
    controlId<TextButton>("BUTTON_ORGS_CHAOS"),
    controlId<TextButton>("BUTTON_MODIFY_FUNDS"),
    controlId<TextButton>("BUTTON_SET_TIME_BEFORE_MIDNIGHT"),
    controlId<TextButton>("BUTTON_FAST_FORWARD_END_WEEK"),
    controlId<TextButton>("BUTTON_FAST_FORWARD_END_MONTH"),
    controlId<TextButton>("BUTTON_FAST_FORWARD_DAY"),
    controlId<TextButton>("BUTTON_FAST_FORWARD_WEEK"),
};
constexpr FormIdTable cheatOptionsTable{"cheatoptions", cheatOptionsControls};

struct Multiplier
{
	// Also yields the label's id: updateMultiplierText puts "TEXT_" in front, so HOSTILES_MULT
	// needs a label TEXT_HOSTILES_MULT.
	const char *scrollBar;
	MultiplierRange range;
	ConfigOptionFloat *option;
};
const Multiplier multipliers[] = {
    {"DAMAGE_INFLICTED_MULT", {0.0f, 5.0f}, &Options::damageInflictedMultiplierOption},
    {"DAMAGE_RECEIVED_MULT", {0.0f, 5.0f}, &Options::damageReceivedMultiplierOption},
    {"HOSTILES_MULT", {0.5f, 3.0f}, &Options::hostilesMultiplierOption},
    {"STAT_GROWTH_MULT", {0.0f, 99.5f}, &Options::statGrowthMultiplierOption},
};

// The full range of a relation: a change by it ends at the range's end from anywhere, without
// the infinities that would make NaN of any arithmetic before the clamp.
constexpr float FullRelationChange = 200.0f;
} // namespace

const FormIdTable &cheatOptionsFormIds() { return cheatOptionsTable; }

unsigned ticksToBeforeMidnight(const GameClock &clock, unsigned targetMonthDay)
{
	// At 22:00:00 on the target day itself this is the ticks of 1 h 59 min 59 s, or 7199 seconds.
	return GameClock::ticksBetween(clock.getMonthDay(), clock.getHours(), clock.getMinutes(), clock.getSeconds(),
	                               targetMonthDay, 23, 59, 59);
}

bool moveClockBeforeMidnight(GameClock &clock, unsigned targetMonthDay)
{
	const unsigned ticks = ticksToBeforeMidnight(clock, targetMonthDay);
	// Already at 23:59:59, or past the target day: leaving here also keeps any flags that are
	// already set.
	if (ticks == 0)
		return false;
	clock.addTicks(ticks);
	// Has to follow addTicks: cleared earlier, the flags raised by the jump itself would remain
	// set.
	clock.clearFlags();
	return true;
}

CheatOptions::CheatOptions(std::shared_ptr<GameState> state) : DialogStage("cheatoptions"), state(std::move(state))
{
}

CheatOptions::~CheatOptions() = default;

void CheatOptions::refreshFunds()
{
	if (menuform && state)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
}

void CheatOptions::begin()
{
	if (!menuform)
		return;
	refreshFunds();
	if (auto box = menuform->findControlTyped<CheckBox>("CHECKBOX_INFINITE_AMMO"))
		box->setChecked(Options::infiniteAmmoOption.get());
	for (const auto &m : multipliers)
	{
		if (auto bar = menuform->findControlTyped<ScrollBar>(m.scrollBar))
			bar->setValue(multiplierToPosition(m.option->get(), m.range, bar->getMinimum(), bar->getMaximum()));
		// Reads the bar just set and not the option, so the label shows the value finish would
		// store.
		updateMultiplierText(m.scrollBar);
	}
	// This bar has no option behind it; it keeps the value it already has and only its label is
	// filled in.
	if (auto bar = menuform->findControlTyped<ScrollBar>("MODIFY_FUNDS"))
		if (auto label = menuform->findControlTyped<Label>("TEXT_MODIFY_FUNDS"))
			label->setText(fundsChangeText(bar->getValue()));
}

// Needs a loaded form, which begin checks for before calling. An id outside the table changes
// nothing.
void CheatOptions::updateMultiplierText(const char *scrollBarId)
{
	for (const auto &m : multipliers)
	{
		// Wrapping one side in a UString compares the characters; two plain const char pointers
		// would compare addresses.
		if (UString(scrollBarId) != m.scrollBar)
			continue;
		auto bar = menuform->findControlTyped<ScrollBar>(m.scrollBar);
		auto label = menuform->findControlTyped<Label>(UString("TEXT_") + m.scrollBar);
		if (bar && label)
			label->setText(multiplierText(
			    positionToMultiplier(bar->getValue(), m.range, bar->getMinimum(), bar->getMaximum())));
		return;
	}
}

void CheatOptions::finish()
{
	if (!menuform)
		return;
	if (auto box = menuform->findControlTyped<CheckBox>("CHECKBOX_INFINITE_AMMO"))
		Options::infiniteAmmoOption.set(box->isChecked());
	// A bar missing from the form leaves its option as it was. The value is stored under the
	// option's key after the same conversion the label uses.
	for (const auto &m : multipliers)
		if (auto bar = menuform->findControlTyped<ScrollBar>(m.scrollBar))
			config().set(m.option->getKey(),
			             positionToMultiplier(bar->getValue(), m.range, bar->getMinimum(), bar->getMaximum()));
}

void CheatOptions::eventOccurred(Event *e)
{
	// Passes the event to the form and handles closing; true means that e is null or already dealt
	// with, so nothing below may read it.
	if (dialogEventDone(e))
		return;
	const UString clicked = clickedButtonId(e);
	if (!clicked.empty())
		buttonClicked(clicked);
	if (auto *change = formEventOfType(e, FormEventType::ScrollBarChange))
		scrollBarChanged(change->forms().RaisedBy);
}

void CheatOptions::scrollBarChanged(const std::shared_ptr<Control> &raisedBy)
{
	auto bar = std::dynamic_pointer_cast<ScrollBar>(raisedBy);
	if (!bar)
	{
		LogError("Failed to cast \"{0}\" control to ScrollBar", raisedBy->Name);
		return;
	}
	// The funds bar has no row in multipliers, so updateMultiplierText would ignore it.
	if (bar->Name == "MODIFY_FUNDS")
	{
		if (auto label = menuform->findControlTyped<Label>("TEXT_MODIFY_FUNDS"))
			label->setText(fundsChangeText(bar->getValue()));
		return;
	}
	updateMultiplierText(bar->Name.c_str());
}

void CheatOptions::buttonClicked(const UString &id)
{
	if (!state)
		return;
	GameState &game = *state;
	auto player = game.getPlayer();
	// With everyPair false each organisation changes its relation to the player only; with true
	// the loops nest, so 3 organisations get 9 calls, the one of each to itself included.
	auto relations = [&game](bool everyPair, float change) {
		for (const auto &[orgId, org] : game.organisations)
		{
			if (!everyPair)
			{
				org->adjustRelationTo(game, game.getPlayer(), change, false);
				continue;
			}
			for (const auto &[otherId, other] : game.organisations)
				org->adjustRelationTo(game, StateRef<Organisation>(&game, otherId), change, false);
		}
	};
	if (id == "BUTTON_GIVE_ALL_RESEARCH")
	{
		for (const auto &[topicId, topic] : game.research.topics)
		{
			LogWarning("Topic \"{0}\"", topicId);
			if (topic->isComplete())
				LogWarning("Topic \"{0}\" already complete", topicId);
			else
			{
				topic->forceComplete();
				LogWarning("Topic \"{0}\" marked as complete", topicId);
			}
		}
		game.research.sortTopicList();
	}
	else if (id == "BUTTON_ORGS_FRIENDLY")
		relations(false, FullRelationChange);
	else if (id == "BUTTON_ORGS_HOSTILE")
		relations(false, -FullRelationChange);
	else if (id == "BUTTON_ORGS_UTOPIA")
		relations(true, FullRelationChange);
	else if (id == "BUTTON_ORGS_CHAOS")
		relations(true, -FullRelationChange);
	else if (id == "BUTTON_MODIFY_FUNDS")
	{
		auto bar = menuform->findControlTyped<ScrollBar>("MODIFY_FUNDS");
		if (bar && player)
		{
			// Saturating: a cheat must not wrap the balance around.
			const int64_t balance = static_cast<int64_t>(player->balance) + static_cast<int64_t>(bar->getValue()) * 1000;
			// The bar counts thousands: a value of 10 on a balance of 2,147,480,000 gives
			// 2,147,490,000, which is cut to 2,147,483,647 where int has 32 bits. The sum is done
			// in 64 bits so that it can exceed int before the clamp.
			player->balance = static_cast<int>(std::clamp<int64_t>(balance, std::numeric_limits<int>::min(),
			                                                       std::numeric_limits<int>::max()));
		}
		refreshFunds();
	}
	else if (id == "BUTTON_SET_TIME_BEFORE_MIDNIGHT")
		moveClockBeforeMidnight(game.gameTime, game.gameTime.getMonthDay());
	else if (id == "BUTTON_FAST_FORWARD_END_WEEK")
		// The week's last day: its first lies behind and would never move the clock.
		moveClockBeforeMidnight(game.gameTime, game.gameTime.getLastDayOfWeekDay());
	else if (id == "BUTTON_FAST_FORWARD_END_MONTH")
		moveClockBeforeMidnight(game.gameTime, game.gameTime.getLastDayOfCurrentMonth());
	else if (id == "BUTTON_FAST_FORWARD_DAY")
	{
		// Unlike moveClockBeforeMidnight this does not clear the flags, so those raised by the
		// added day stay set.
		game.gameTime.addTicks(GameClock::TICKS_PER_DAY);
		LogWarning("Scheduling end of day");
	}
	else if (id == "BUTTON_FAST_FORWARD_WEEK")
	{
		game.gameTime.addTicks(GameClock::TICKS_PER_WEEK);
		LogWarning("Scheduling end of week");
	}
}

} // namespace Vantorel
