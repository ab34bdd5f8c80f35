#pragma once

#include "game/ui/general/dialogstage.h"
#include "game/state/stateobject.h"
#include <map>
#include <memory>

namespace Vantorel
{

class AgentType;
class Event;
class Form;
class GameState;
class Skirmish;
struct FormIdTable;

// The ids the force dialog takes from its form.
const FormIdTable &selectForcesFormIds();

// The alien rows of the force dialog: the slider, its count label and the alien type.
struct SelectForcesRow
{
	const char *slider;
	const char *label;
	const char *agentType;
};
extern const SelectForcesRow selectForcesAlienRows[12];
// The queen is a box, standing for one alien of this type.
extern const char *const selectForcesQueenType;

// What OK hands on: the aliens by type (empty, and customAliens false, for the default or for a
// choice of no alien at all), then guards and civilians with whether they are chosen.
struct SelectForcesChoice
{
	bool customAliens = false;
	std::map<StateRef<AgentType>, int> aliens;
	bool customGuards = false;
	int guards = 0;
	bool customCivilians = false;
	int civilians = 0;
};

// The force dialog over the skirmish screen: how many aliens of each type, guards and civilians
// fight, or each group at the location's default. OK hands the choice to the skirmish's
// goToBattle; Escape closes it and changes nothing.
class SelectForces : public DialogStage
{
  public:
	// Null aliens, guards or civilians: that group starts at its default; guards or civilians
	// of -1: the location has none, and their controls are hidden. A missing form is logged;
	// the dialog then only closes.
	SelectForces(std::shared_ptr<GameState> state, Skirmish &skirmish, std::map<StateRef<AgentType>, int> *aliens,
	             int *guards, int *civilians);
	~SelectForces() override;

	void resume() override;
	void eventOccurred(Event *e) override;

	// The choice the controls show (the hidden or covered ones are read too).
	SelectForcesChoice choice() const;

  private:
	void okClicked();

	Skirmish &skirmish;
	std::shared_ptr<GameState> state;
};

} // namespace Vantorel
