#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <functional>

namespace Vantorel
{

// The end-of-turn question about a unit's remaining movement; OK and Cancel pop it and call
// their callback (an empty callback is skipped).
// (A first form: the box itself is still to come.)
class BattleTurnBasedConfirmBox : public Stage
{
  public:
	BattleTurnBasedConfirmBox(const UString &text, std::function<void()> callbackYes,
	                          std::function<void()> callbackNo);
	~BattleTurnBasedConfirmBox() override;

  private:
	std::function<void()> callbackYes;
	std::function<void()> callbackNo;
};

} // namespace Vantorel
