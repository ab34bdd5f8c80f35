#include "game/state/battle/ai/aidecision.h"
#include "framework/strings.h"
#include "game/state/enumtable.h"

namespace Vantorel
{

UString AIDecision::getName() const
{
	const UString actionText = action ? UString(enumName(action->type).value_or("?")) : UString("NULL");
	const UString movementText = movement ? UString(enumName(movement->type).value_or("?")) : UString("NULL");
	return format("Action: [{0}] Movement: [{1}]", actionText, movementText);
}

} // namespace Vantorel
