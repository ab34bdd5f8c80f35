#pragma once

#include "framework/vec.h"
#include "game/state/stateobject.h"
#include "game/ui/base/basestage.h"
#include <functional>
#include <memory>
#include <vector>

namespace Vantorel
{

class CodexiumCategory;
class Control;
class CodexiumEntry;
class FacilityType;
class Graphic;
struct FormIdTable;

// The ids the base screen takes from its form "basescreen".
const FormIdTable &baseScreenFormIds();

// The screens the base screen opens that live elsewhere, handed in by whoever makes it; an empty
// one leaves its button doing nothing (logged once per press).
struct BaseScreenLinks
{
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> buyAndSell;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> transfer;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> alienContainment;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> agentEquipment;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> vehicleEquipment;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>, std::shared_ptr<CodexiumCategory>,
	                                     std::shared_ptr<CodexiumEntry>)>
	    codexium;
};

// What a message box about a refused build says: its title and text (untranslated); empty
// for a result that gets no box (NoError and anything unknown).
struct BuildRefusal
{
	UString title;
	UString text;
};
BuildRefusal buildRefusalMessage(int buildError);

// The grid cell under a pointer offset from the grid's top-left corner (32 pixels a cell), or
// (-1, -1) outside the 8 x 8 grid.
Vec2<int> baseGridCell(Vec2<int> offset);

// The base screen: the current base's grid, building by dragging a type from the facility
// list onto it, demolishing with a question, the panel about what lies under the pointer, the
// base's name, the city minimap and the buttons to the base's other screens.
class BaseScreen : public BaseStage
{
  public:
	// The game's current base must resolve for the screen to show anything.
	explicit BaseScreen(std::shared_ptr<GameState> state, BaseScreenLinks links = {});
	~BaseScreen() override;

	void begin() override;
	void pause() override {}
	void resume() override;
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }
	void changeBase(std::shared_ptr<Base> newBase) override;

	Vec2<int> getSelection() const { return selection; }
	bool isDragging() const { return dragging; }
	const StateRef<FacilityType> &getDragFacility() const { return dragFacility; }
	std::shared_ptr<Facility> getSelectedFacility() const { return selectedFacility; }

  private:
	Vec2<int> selection = {-1, -1};
	Vec2<int> mousePosition = {0, 0};
	std::shared_ptr<Facility> selectedFacility;
	StateRef<FacilityType> dragFacility;
	bool dragging = false;
	std::shared_ptr<Graphic> baseView;
	std::shared_ptr<Graphic> selectedGraphic;
	std::shared_ptr<Label> selectedText;
	std::vector<std::shared_ptr<Label>> statsLabels;
	std::vector<std::shared_ptr<Label>> statsValues;
	BaseScreenLinks links;
	bool controlsBound = false;

	void bindControls();
	void openLinked(const std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> &make, const char *what);
	void openAlienContainment();
	void build();
	void demolish();
	void openCodexium(const std::shared_ptr<Control> &raisedBy);
	void refreshPanel();
};

// The base screen for the game's current base, as the city screen opens it.
std::shared_ptr<Stage> makeBaseScreen(std::shared_ptr<GameState> state);
// The same after making the base current; an empty base keeps the current one.
std::shared_ptr<Stage> makeBaseScreen(std::shared_ptr<GameState> state, std::shared_ptr<Base> base);

} // namespace Vantorel
