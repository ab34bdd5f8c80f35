#pragma once

#include "framework/rect.h"
#include "framework/stage.h"
#include <memory>
#include <optional>

namespace Vantorel
{

class Building;
class Form;
class GameState;
class Graphic;
struct FormIdTable;

// The ids the purchase screen takes from its form "city/basebuy".
const FormIdTable &baseBuyScreenFormIds();

// The price of a building as a base: 2000 a tile over at most 8 x 8 tiles of its bounds; a side
// whose far corner lies before its near one counts 0.
int baseBuyPrice(const Rect<int> &bounds);
// The base index a new base takes: the next one above the game's index (a negative one read as
// 0) whose "BASE_" id is still free, so that no base is ever replaced; none when no number up
// to the end of int is free (the purchase is refused then).
std::optional<int> nextFreeBaseIndex(const GameState &state);

// The offer of one building as a new base: its layout, price, the funds and the city minimap;
// buying it charges the player, takes the building from its owner, re-homes or removes the
// seller's people and vehicles there, adds the base and shows the city again. The player keeps
// at most eight bases: a ninth purchase is refused with a box.
class BaseBuyScreen : public Stage
{
  public:
	BaseBuyScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building);
	~BaseBuyScreen() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	std::shared_ptr<Form> getForm() const { return form; }
	int getPrice() const { return price; }

  private:
	std::shared_ptr<Form> form;
	std::shared_ptr<Graphic> baseView;
	int price = 0;
	std::shared_ptr<GameState> state;
	std::shared_ptr<Building> building;
	bool bought = false;

	void buy();
	void refuse(const char *title, const char *text);
};

} // namespace Vantorel
