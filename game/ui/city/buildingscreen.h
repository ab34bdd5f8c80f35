#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the building screen takes from "city/building".
const FormIdTable &buildingScreenFormIds();

class Building;
class GameState;

enum class BuildingMissionKind
{
	Raid,
	// Search the building for aliens.
	Exterminate,
};

// What a raid or a search of a building comes to. Without `startsBattle` the title and text
// (untranslated) are the message that refuses or reports it.
struct BuildingMissionOutcome
{
	bool startsBattle = false;
	bool raid = false;
	StateRef<Organisation> opponent;
	UString title;
	UString text;
};

// Decides a raid or search of the building with or without agents selected, first match:
// destroyed, closed by an unresearched access topic, no agents, a search of a building not
// owned by the aliens (a battle against the aliens when its crew holds one, else the owner's
// relation to the player drops by 5 + difficulty and the report says how it changed), else a
// raid against the owner (none on the player's own building; with raidHostileAction the
// owner's relation first drops to the lowest). A building without an owner is refused as
// destroyed is not: it is reported as holding no hostile forces.
BuildingMissionOutcome decideBuildingMission(GameState &state, Building &building, BuildingMissionKind kind,
                                             bool agentsSelected, bool raidHostileAction);

// The dialog of a building that is not one of the player's bases: its name, owner, function
// and the player's funds; leave, equip, raid or search.
class BuildingScreen : public CityDialog
{
  public:
	// A null building gives a dialog that only closes.
	BuildingScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building, CityDialogHooks hooks = {});
	~BuildingScreen() override;

	// Embeds the assignment pane bound to the building (none for a null building).
	void begin() override;

	const std::shared_ptr<Building> &getBuilding() const { return building; }

  private:
	std::shared_ptr<Building> building;
	CityDialogHooks hooks;

	void buttonClicked(const UString &id) override;
	void mission(BuildingMissionKind kind);
};

// What the city screen calls when the player clicks a building that is not a base of theirs.
std::shared_ptr<Stage> makeBuildingScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building,
                                          CityDialogHooks hooks = {});

// Starts a battle from a request through the hooks, or reports in a message box that none can
// be started: shared by the building dialogs.
void startCityBattle(const CityDialogHooks &hooks, const std::shared_ptr<GameState> &state, CityBattleRequest request);

} // namespace Vantorel
