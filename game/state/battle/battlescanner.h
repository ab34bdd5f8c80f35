#pragma once

#include "framework/vec.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class BattleUnit;

// The state of one motion scanner in a battle: movement seen per tile and who holds it. Held in
// the current battle's "scanners". Constructed with nothing seen, zero counters and no holder.
class BattleScanner : public StateObject<BattleScanner>
{
  public:
	std::vector<int> movementTicks;
	uint64_t version = 0;
	unsigned int updateTicksAccumulated = 0;
	Vec3<int> lastPosition{0, 0, 0};
	StateRef<BattleUnit> holder;

	static constexpr std::string_view schemaName = "BattleScanner";
	template <typename S = BattleScanner> static constexpr auto serializedMembers()
	{
		return std::tuple{member("movementTicks", &S::movementTicks), member("version", &S::version),
		                  member("updateTicksAccumulated", &S::updateTicksAccumulated),
		                  member("lastPosition", &S::lastPosition), member("holder", &S::holder)};
	}
};

template <> struct StateObjectTraits<BattleScanner>
{
	static constexpr std::string_view prefix = "BATTLESCANNER_";
	static constexpr std::string_view typeName = "BattleScanner";
	static constexpr std::string_view lookupMessage = "No scanner type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The current battle's "scanners"; null without a battle.
	static const StateRefMap<BattleScanner> *holder(const GameState &state);
};

} // namespace Vantorel
