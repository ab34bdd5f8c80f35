#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/startingbaselayout.h"
#include "game/ui/general/newgame.h"
#include <memory>
#include <optional>
#include <vector>

namespace Vantorel
{

struct FormIdTable;
// The ids the starting-base location screen and layout editor take from their forms.
const FormIdTable &startingBaseLocationFormIds();
const FormIdTable &startingBaseLayoutFormIds();


class Control;
class Facility;
class FacilityType;
class Form;
class GameState;
class Label;
class ListBox;
class TextButton;

// The grid cell (8 x 8 cells of 32 pixels) under a pointer offset from the grid's top-left
// corner; empty outside 0 to 255 on either axis.
std::optional<Vec2<int>> startingBaseGridCell(Vec2<int> offset);

// The base of the two optional starting-base screens: the form with its texts translated, a
// lock that ignores every event (cleared when the screen is on top again), and closing.
class StartingBaseScreen : public Stage
{
  public:
	// A missing form is logged; the screen then only answers Escape.
	explicit StartingBaseScreen(const UString &formId);
	~StartingBaseScreen() override;

	void resume() override;
	void eventOccurred(Event *e) override = 0;
	void update() override;
	void render() override;

	std::shared_ptr<Form> getForm() const { return menuform; }
	bool isLocked() const { return locked; }

  protected:
	std::shared_ptr<Form> menuform;
	bool locked = false;

	// Locks and pops the screen.
	void close();
	// Shows the two scroll buttons only when the list can scroll; kept so on every update, as
	// the list learns its range when it is laid out.
	void showScrollButtons(const std::shared_ptr<ListBox> &list, const UString &upId, const UString &downId);
	// The two scroll buttons step the list's scroll bar by one page back or on.
	void linkScrollButtons(const std::shared_ptr<ListBox> &list, const UString &upId, const UString &downId);

  private:
	std::weak_ptr<ListBox> scrolledList;
	UString scrollUpId, scrollDownId;
	void applyScrollButtonVisibility();
};

// Chooses the building of the first base among the valid ones, or "Random".
class StartingBaseLocationScreen : public StartingBaseScreen
{
  public:
	StartingBaseLocationScreen(std::shared_ptr<GameState> state, bool customLayout);
	~StartingBaseLocationScreen() override;

	void begin() override;
	void eventOccurred(Event *e) override;

	// The site "Random" gave with a custom layout (no building before the first use).
	const StartingBaseSite &getRandomSite() const { return randomSite; }

  private:
	std::shared_ptr<GameState> state;
	std::shared_ptr<ListBox> buildings;
	std::shared_ptr<Control> scrollUp;
	std::shared_ptr<Control> scrollDown;
	bool customLayout;
	StartingBaseSite randomSite;

	void proceed();
};

// Lays out the starting facilities on the building's grid by hand or automatically.
class StartingBaseEditor : public StartingBaseScreen
{
  public:
	StartingBaseEditor(std::shared_ptr<GameState> state, StartingBaseSite site, bool cameFromLocationScreen);
	~StartingBaseEditor() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void render() override;

	const StartingBaseLayout &getLayout() const { return *layout; }
	const UString &getSelectedFacility() const { return selectedId; }

  private:
	std::shared_ptr<GameState> state;
	StartingBaseSite site;
	std::unique_ptr<StartingBaseLayout> layout;
	bool cameFromLocationScreen;
	std::shared_ptr<Control> grid;
	std::shared_ptr<ListBox> roomList;
	std::shared_ptr<TextButton> startButton;
	std::shared_ptr<Label> statusLabel;
	UString selectedId;
	Vec2<int> lastMousePosition = {0, 0};
	std::vector<std::shared_ptr<Facility>> previewFacilities;

	void refresh();
	// Makes the facility type of the id the selected one (none for an empty id) and highlights its
	// row of the room list, or no row; an id without a row highlights none.
	void selectRoom(const UString &id);
	void setStatus(const UString &text);
	void start();
	void gridClick(Vec2<int> position, int button);
};

} // namespace Vantorel
