#pragma once

#include "game/ui/base/transactionscreen.h"

namespace Vantorel
{

// Which live aliens each base keeps: the Aliens list only, between the current base and
// destruction (place 8). Closing refuses a base left with more aliens than its containment
// holds and shows that base; otherwise the destroyed aliens leave the bases' stores. No money
// moves.
class AlienContainmentScreen : public TransactionScreen
{
  public:
	AlienContainmentScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits = false);
	~AlienContainmentScreen() override;

	void closeScreen() override;
	void executeOrders() override;
};

} // namespace Vantorel
