/*
 * Turns an AI decision into readable text; the name lookups are qualified because plain getName
 * would find the member itself.
 */
#include "game/state/battle/ai/aidecision.h"
#include "framework/strings.h"
#include "game/state/battle/ai/aidecision_checks.h"

namespace Vantorel
{

UString AIDecision::getName() const
{
	const UString actionText = action ? Vantorel::getName(*action) : UString("NULL");
	const UString movementText = movement ? Vantorel::getName(*movement) : UString("NULL");
	return format("Action: [{0}] Movement: [{1}]", actionText, movementText);
}

} // namespace Vantorel
