/*
 * Turns pack identifiers into file names by cutting off the length of the prefix that
 * StateObjectTraits gives for the pack type, so the names follow any change to that prefix.
 */
#include "game/state/battle/battleunit_packnames.h"
#include "framework/logger.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include <string_view>

namespace Vantorel
{

namespace
{

UString nameAfterPrefix(const UString &id, std::string_view prefix, std::string_view typeName)
{
	// Equal length is refused too, as no name would be left.
	if (id.size() <= prefix.size())
	{
		LogError("Invalid {0} ID {1}", std::string(typeName), id);
		return {};
	}
	// With a prefix of 5 characters, an identifier of 8 gives its last 3.
	return id.substr(prefix.size());
}

} // namespace

UString getImagePackNameFromID(const UString &id)
{
	return nameAfterPrefix(id, StateObjectTraits<BattleUnitImagePack>::prefix,
	                       StateObjectTraits<BattleUnitImagePack>::typeName);
}

UString getAnimationPackNameFromID(const UString &id)
{
	return nameAfterPrefix(id, StateObjectTraits<BattleUnitAnimationPack>::prefix,
	                       StateObjectTraits<BattleUnitAnimationPack>::typeName);
}

} // namespace Vantorel
