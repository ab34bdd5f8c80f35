#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the base defence screen takes from "city/basedefense".
const FormIdTable &baseDefenseScreenFormIds();

class Base;
class GameState;
class Organisation;

// The notice that a base of the player's is under attack: agents may be equipped first, and
// going on (the button or any of its keys) starts the defence battle; it cannot be declined.
class BaseDefenseScreen : public CityDialog
{
  public:
	BaseDefenseScreen(std::shared_ptr<GameState> state, StateRef<Base> base, StateRef<Organisation> attacker,
	                  CityDialogHooks hooks = {});
	~BaseDefenseScreen() override;

	void begin() override;

	// Starts the battle in the base's building against the attacker, the defenders chosen by
	// the battle; a base whose building is gone is reported instead. Only the first call of the
	// screen does anything (a second click in the frame of the first starts no second battle).
	void startBaseDefense();

  private:
	bool started = false;
	StateRef<Base> base;
	StateRef<Organisation> attacker;
	CityDialogHooks hooks;

	void buttonClicked(const UString &id) override;
};

// What the city screen opens on the DefendTheBase event.
std::shared_ptr<Stage> makeBaseDefenseScreen(std::shared_ptr<GameState> state, StateRef<Base> base,
                                             StateRef<Organisation> attacker, CityDialogHooks hooks = {});

} // namespace Vantorel
