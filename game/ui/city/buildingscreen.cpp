/*
 * Shows the dialog of a city building and turns its raid and search buttons into either a message
 * or a battle. A click goes from buttonClicked to mission, which collects the selected units and
 * asks decideBuildingMission for an outcome. A refusal or report goes to showMessage; a battle is
 * packed into a CityBattleRequest and passed to startCityBattle, which leaves the city screens.
 * The equipment buttons use the same selection but go through the hooks of the dialog.
 */
#include "game/ui/city/buildingscreen.h"
#include "forms/form.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/messagebox.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId buildingControls[] = {
    controlId<Label>("TEXT_FUNDS"),         controlId<Label>("TEXT_BUILDING_NAME"),
    controlId<Label>("TEXT_OWNER_NAME"),    controlId<Label>("TEXT_BUILDING_FUNCTION"),
    controlId<Graphic>("AGENT_ASSIGNMENT"), controlId<Control>("BUTTON_QUIT"),
    controlId<Control>("BUTTON_EQUIPAGENT"), controlId<Control>("BUTTON_EQUIPVEHICLE"),
    controlId<Control>("BUTTON_RAID"),      controlId<Control>("BUTTON_EXTERMINATE"),
};
constexpr FormIdTable buildingTable{"city/building", buildingControls};

const char *const noAgentsTitle = "No Agents Selected";
const char *const noAgentsText = "You need to select the agents you want to become active within the building.";

// Leaves startsBattle false and the opponent empty, which is how callers tell a message from a
// battle. The texts stay untranslated because showMessage translates them.
BuildingMissionOutcome message(const char *title, const char *text)
{
	BuildingMissionOutcome outcome;
	outcome.title = title;
	outcome.text = text;
	return outcome;
}
} // namespace

const FormIdTable &buildingScreenFormIds() { return buildingTable; }

// Besides deciding, this can lower the owner's relation to the player, so call it once per attempt
// and not to preview a result. The early returns for a destroyed building, a closed entrance or
// missing agents come before any such change.
BuildingMissionOutcome decideBuildingMission(GameState &state, Building &building, BuildingMissionKind kind,
                                             bool agentsSelected, bool raidHostileAction)
{
	if (!building.isAlive())
		return message("No Entrance", "Cannot raid as building destroyed");
	// A building without an access topic is open from the start; one with a topic stays closed
	// until that topic is complete.
	if (building.accessTopic && !building.accessTopic->isComplete())
		return message("No Entrance", "Our Agents are unable to find an entrance to this building. Our "
		                              "Scientists back at HQ must complete their research.");
	if (!agentsSelected)
		return message(noAgentsTitle, noAgentsText);
	const auto player = state.getPlayer();
	const auto aliens = state.getAliens();
	auto owner = building.owner;
	// A search of a building the aliens own skips this block and is handled as a raid on its owner
	// below, without looking at the crew.
	if (kind == BuildingMissionKind::Exterminate && owner != aliens)
	{
		// The first crew entry with a count of at least 1 decides for battle. Entries left at 0 do
		// not count as a find.
		for (const auto &[type, count] : building.current_crew)
			if (count >= 1)
			{
				BuildingMissionOutcome battle;
				battle.startsBattle = true;
				battle.raid = false;
				battle.opponent = aliens;
				return battle;
			}
		auto outcome = message("No Hostile Forces Discovered", "You have not found any Aliens in this building.");
		if (owner && owner != player)
		{
			// The relation category is taken before and after the penalty, so the report names a
			// new attitude only when a boundary was crossed. With a difficulty value of 2 the
			// relation drops by 7; if the category stays the same, the text just says the owner is
			// less favorably disposed.
			const auto before = owner->isRelatedTo(player);
			owner->adjustRelationTo(state, player, -(5.0f + static_cast<float>(state.difficulty)), false);
			const auto after = owner->isRelatedTo(player);
			using R = Organisation::Relation;
			if (before != after && after == R::Unfriendly)
				outcome.text = "You have not found any Aliens in this building. As a consequence of your unwelcome "
				               "intrusion the owner of the building has now become unfriendly towards Ordaxis.";
			else if (before != after && after == R::Hostile)
				outcome.text = "You have not found any Aliens in this building. As a consequence of your unwelcome "
				               "intrusion the owner of the building has now become hostile towards Ordaxis.";
			else
				outcome.text = "You have not found any Aliens in this building. As a consequence of your unwelcome "
				               "intrusion the owner of the building is less favorably disposed towards Ordaxis.";
		}
		return outcome;
	}
	// Reached by raids and by searches of alien buildings. A building without an owner ends here
	// too, so the owner is known to be set and not the player below.
	if (!owner || owner == player)
		return message("No Hostile Forces Discovered", "You have not found any hostile forces in this building.");
	// Applied only when the outcome is a raid, so a refused attempt costs no relation.
	if (raidHostileAction)
		owner->adjustRelationTo(state, player, -200.0f, false);
	BuildingMissionOutcome raid;
	raid.startsBattle = true;
	raid.raid = true;
	raid.opponent = owner;
	return raid;
}

void startCityBattle(const CityDialogHooks &hooks, const std::shared_ptr<GameState> &state, CityBattleRequest request)
{
	// A missing hook and a hook that returns null are treated alike: both end in the message box,
	// with the current screens kept.
	auto briefing = hooks.battle ? hooks.battle(state, std::move(request)) : nullptr;
	auto &fw = Framework::getInstance();
	if (!briefing)
	{
		LogError("No tactical battle can be started from the city");
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push,
		                              makeMessageBox(tr("Battle Unavailable"),
		                                             tr("The tactical battle cannot be started."), MessageBox::Ok)));
		return;
	}
	// Replaces the whole stack of stages, so the dialog that asked for the battle goes as well.
	fw.queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, briefing));
}

BuildingScreen::BuildingScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building,
                               CityDialogHooks hooks)
    : CityDialog("city/building", std::move(state), "BUTTON_QUIT"), building(std::move(building)),
      hooks(std::move(hooks))
{
	// Uses the member because the parameter has been moved from. A null building is accepted and
	// still gets the funds label.
	setBuildingLabels(this->building.get());
	if (this->building)
		setLabel("TEXT_BUILDING_NAME", this->building->name);
}

BuildingScreen::~BuildingScreen() = default;

void BuildingScreen::begin()
{
	if (building)
		embedAssignment(hooks, CityUnitPlace{StateRef<Building>(state.get(), building), {}, {}});
}

void BuildingScreen::buttonClicked(const UString &id)
{
	if (id == "BUTTON_QUIT")
	{
		pop();
		return;
	}
	// Checked after the quit button, so a dialog without a building can still be closed while its
	// other buttons do nothing.
	if (!building)
		return;
	const CityUnitPlace place{StateRef<Building>(state.get(), building), {}, {}};
	if (id == "BUTTON_EQUIPAGENT")
		openAgentEquipment(hooks, state, selectionAt(hooks, place));
	else if (id == "BUTTON_EQUIPVEHICLE")
		openVehicleEquipment(hooks, state, selectionAt(hooks, place));
	else if (id == "BUTTON_RAID")
		mission(BuildingMissionKind::Raid);
	else if (id == "BUTTON_EXTERMINATE")
		mission(BuildingMissionKind::Exterminate);
}

// Expects a building, which buttonClicked has checked. The selection is read at the click, so
// changes made in the pane since opening count.
void BuildingScreen::mission(BuildingMissionKind kind)
{
	const StateRef<Building> place(state.get(), building);
	const auto selection = selectionAt(hooks, CityUnitPlace{place, {}, {}});
	const auto outcome = decideBuildingMission(*state, *building, kind, !selection.agents.empty(),
	                                           Options::raidHostileActionOption.get());
	if (!outcome.startsBattle)
	{
		showMessage(outcome.title, outcome.text);
		return;
	}
	CityBattleRequest request;
	request.opponent = outcome.opponent;
	request.building = place;
	request.raid = outcome.raid;
	request.agents.assign(selection.agents.begin(), selection.agents.end());
	// May be empty: the decision above asks for agents but not for a vehicle.
	request.playerVehicle = selection.currentVehicle;
	startCityBattle(hooks, state, std::move(request));
}

std::shared_ptr<Stage> makeBuildingScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building,
                                          CityDialogHooks hooks)
{
	return std::make_shared<BuildingScreen>(std::move(state), std::move(building), std::move(hooks));
}

} // namespace Vantorel
