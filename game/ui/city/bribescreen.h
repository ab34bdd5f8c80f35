#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the bribe screen and the diplomatic treaty screen take from their forms.
const FormIdTable &bribeScreenFormIds();
const FormIdTable &diplomaticTreatyScreenFormIds();

class GameState;
class Organisation;

// What the bribe screen shows of an organisation: its attitude to the player (translated), the
// offer (translated) and the price the bribe button pays; 0 when the organisation is allied
// already, under alien control or allied with the aliens (their sentences are the offer).
struct BribeOffer
{
	UString relation;
	UString offer;
	int price = 0;
};
BribeOffer bribeOffer(GameState &state, Organisation &organisation);

// Paying an organisation to raise its attitude to the player by one step; the bribe itself is
// the organisation's. The organisation is the one selected on the city screen when it opens.
class BribeScreen : public CityDialog
{
  public:
	explicit BribeScreen(std::shared_ptr<GameState> state);
	~BribeScreen() override;

	void begin() override;

	int getPrice() const { return price; }

  private:
	StateRef<Organisation> organisation;
	int price = 0;

	void updateInfo();
	void buttonClicked(const UString &id) override;
};

// An organisation's demand for compensation: paying (more than the price in hand) signs a treaty
// that restores relations and closes the screen; refusing closes it without a change.
class DiplomaticTreatyScreen : public CityDialog
{
  public:
	DiplomaticTreatyScreen(std::shared_ptr<GameState> state, StateRef<Organisation> organisation);
	~DiplomaticTreatyScreen() override;

	void begin() override;

	int getPrice() const { return price; }

  private:
	StateRef<Organisation> organisation;
	int price = 0;

	void buttonClicked(const UString &id) override;
};

std::shared_ptr<Stage> makeBribeScreen(std::shared_ptr<GameState> state);
// What the city screen opens on the event of an organisation's demand.
std::shared_ptr<Stage> makeDiplomaticTreatyScreen(std::shared_ptr<GameState> state, StateRef<Organisation> organisation);

} // namespace Vantorel
