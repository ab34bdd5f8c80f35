#pragma once

#include "game/ui/base/transactionscreen.h"

namespace Vantorel
{

// Buying from the city's market and selling to it: new vehicles, agent and vehicle equipment,
// vehicle ammunition and the player's own vehicles, between the current base and the market
// (place 8). Closing checks the funds, each base's stores and the transport of what is
// bought; sales change the game state at once, purchases go to the makers, who charge the
// player and deliver later.
class BuyAndSellScreen : public TransactionScreen
{
  public:
	BuyAndSellScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits = false);
	~BuyAndSellScreen() override;

	// The base on the left and the market on the right, or the other way round without the
	// option "Vantorel.NewFeature.MarketOnRight".
	int getLeftIndex() override;
	int getRightIndex() override;
	// The totals, then the funds after the orders and the change.
	void updateOrderTotals(bool delayRefresh) override;
	void closeScreen() override;
	void executeOrders() override;
};

} // namespace Vantorel
