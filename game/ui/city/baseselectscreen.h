#pragma once

#include "framework/vec.h"
#include "game/state/stateobject.h"
#include "game/ui/tileview/citytileview.h"
#include <functional>
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the base site selection screen takes from "city/baseselect".
const FormIdTable &baseSelectScreenFormIds();

class Building;
class Form;
class GameState;

// A building that could hold a base of the player's is outlined: it has a base layout and is
// not the player's already.
bool isBaseSiteOutlined(const GameState &state, const Building &building);
// Only such a building that the government owns can be bought.
bool isBaseSitePurchasable(const GameState &state, const Building &building);
// The outline of a site between the screen corners of its bounds: 2 pixels larger on every side
// in the second half of the view's 50-frame cycle (frame 25 and on). Position and size.
std::pair<Vec2<float>, Vec2<float>> baseSiteOutline(Vec2<float> cornerA, Vec2<float> cornerB, int frame);

// Picking a building on the city map to buy as a new base: the city in the strategy view with
// the possible sites outlined in a pulse; a left click on a government building with a base
// layout opens the purchase screen over it.
class BaseSelectScreen : public CityTileView
{
  public:
	// Makes the purchase screen of a building (none: a click on a site reports that buying is
	// not available).
	using PurchaseScreenFn = std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>, StateRef<Building>)>;

	// A game without a current city map gives an empty map (logged).
	BaseSelectScreen(std::shared_ptr<GameState> state, Vec3<float> centerPos, PurchaseScreenFn purchaseScreen = {});
	~BaseSelectScreen() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	const std::shared_ptr<Form> &getForm() const { return menuform; }
	// The building a left click at the window position hits first, if it is scenery of one.
	StateRef<Building> buildingAt(Vec2<int> windowPosition) const;

  private:
	std::shared_ptr<Form> menuform;
	std::shared_ptr<GameState> state;
	PurchaseScreenFn purchaseScreen;

	void leftClick(Vec2<int> windowPosition);
};

std::shared_ptr<Stage> makeBaseSelectScreen(std::shared_ptr<GameState> state, Vec3<float> centerPos,
                                            BaseSelectScreen::PurchaseScreenFn purchaseScreen = {});

} // namespace Vantorel
