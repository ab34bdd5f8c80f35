#pragma once

#include "game/state/gameeventtype.h"

namespace Vantorel
{

// Whether a game event's message may be shown by the notification screen (when the player's
// option for the type is set). The message, when there is one, is always logged and put on the
// ticker first; what each type opens and the speed it sets are the city screen's event handler's.
bool cityEventOffersNotification(GameEventType type);

} // namespace Vantorel
