#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the alert screen takes from "city/alert".
const FormIdTable &alertScreenFormIds();

class Building;
class GameState;

// Sends the selected vehicles, then the selected agents not riding in a vehicle, to investigate
// the building (taxis as allowTaxi says); its pending investigator count becomes the number of
// units sent (a vehicle that refuses the mission is not counted; units that no longer resolve
// are skipped), replacing an earlier dispatch. Returns that number.
int sendInvestigators(GameState &state, Building &building, const CityUnitSelection &selection, bool allowTaxi);

// The alien incursion alert: the building's owner and function and the player's funds; the
// units picked anywhere in the city are sent to investigate the building.
class AlertScreen : public CityDialog
{
  public:
	// A null building gives a dialog that only closes.
	AlertScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building, CityDialogHooks hooks = {});
	~AlertScreen() override;

	// Embeds the assignment pane over the whole city (none for a null building).
	void begin() override;

	const std::shared_ptr<Building> &getBuilding() const { return building; }

  private:
	std::shared_ptr<Building> building;
	CityDialogHooks hooks;

	void buttonClicked(const UString &id) override;
	void otherEvent(Event *e) override;
};

// What the city screen opens on the AlienSpotted event.
std::shared_ptr<Stage> makeAlertScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building,
                                       CityDialogHooks hooks = {});

} // namespace Vantorel
