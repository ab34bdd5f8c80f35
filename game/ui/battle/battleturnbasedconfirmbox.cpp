#include "game/ui/battle/battleturnbasedconfirmbox.h"

namespace Vantorel
{

BattleTurnBasedConfirmBox::BattleTurnBasedConfirmBox(const UString &, std::function<void()> callbackYes,
                                                     std::function<void()> callbackNo)
    : callbackYes(std::move(callbackYes)), callbackNo(std::move(callbackNo))
{
}

BattleTurnBasedConfirmBox::~BattleTurnBasedConfirmBox() = default;

} // namespace Vantorel
