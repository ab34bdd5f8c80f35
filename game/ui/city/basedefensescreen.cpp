/*
 * Shows the notice of an attack on a base and turns its closing button into the start of a battle.
 * The base is kept as a state reference and tested when used, since it may be gone by the time the
 * player goes on. If it still stands, a request naming its building and the attacker is handed to
 * startCityBattle with the hooks the screen was opened with.
 */
#include "game/ui/city/basedefensescreen.h"
#include "forms/form.h"
#include "framework/framework.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/gamestate.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId defenseControls[] = {
    controlId<Label>("BASE_NAME"),
    controlId<Control>("BUTTON_EQUIPAGENT"),
    controlId<Control>("BUTTON_QUIT"),
};
constexpr FormIdTable defenseTable{"city/basedefense", defenseControls};
} // namespace

const FormIdTable &baseDefenseScreenFormIds() { return defenseTable; }

BaseDefenseScreen::BaseDefenseScreen(std::shared_ptr<GameState> state, StateRef<Base> base,
                                     StateRef<Organisation> attacker, CityDialogHooks hooks)
    : CityDialog("city/basedefense", std::move(state), "BUTTON_QUIT"), base(std::move(base)),
      attacker(std::move(attacker)), hooks(std::move(hooks))
{
}

BaseDefenseScreen::~BaseDefenseScreen() = default;

// A base that no longer resolves leaves the name blank.
void BaseDefenseScreen::begin() { setLabel("BASE_NAME", base ? base->name : UString()); }

void BaseDefenseScreen::startBaseDefense()
{
	if (started)
		return;
	started = true;
	// started is already set here, so a missing base uses up the one attempt too.
	if (!base || !base->building)
	{
		// Nothing is left to defend: the notice closes and the box says why over the city.
		pop();
		showMessage("Battle Unavailable", "The attacked base is gone.");
		return;
	}
	CityBattleRequest request;
	request.opponent = attacker;
	request.building = base->building;
	request.raid = false;
	startCityBattle(hooks, state, std::move(request));
}

void BaseDefenseScreen::buttonClicked(const UString &id)
{
	// For equipping, an empty agent reference is passed, so no agent is named; a missing hook or a
	// null screen makes that button do nothing.
	if (id == "BUTTON_QUIT")
		startBaseDefense();
	else if (id == "BUTTON_EQUIPAGENT" && hooks.agentEquipment)
		if (auto screen = hooks.agentEquipment(state, StateRef<Agent>()))
			Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, screen));
}

std::shared_ptr<Stage> makeBaseDefenseScreen(std::shared_ptr<GameState> state, StateRef<Base> base,
                                             StateRef<Organisation> attacker, CityDialogHooks hooks)
{
	return std::make_shared<BaseDefenseScreen>(std::move(state), std::move(base), std::move(attacker),
	                                           std::move(hooks));
}

} // namespace Vantorel
