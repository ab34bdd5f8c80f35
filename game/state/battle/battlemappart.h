#pragma once

#include "framework/vec.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class BattleDoor;
class GameState;
class Organisation;
class TileObjectBattleMapPart;

// One map part placed in a running battle, held by the battle as a shared object. Constructed
// with every member zero, false or empty.
class BattleMapPart : public std::enable_shared_from_this<BattleMapPart>
{
  public:
	StateRef<BattleMapPartType> type;
	StateRef<BattleMapPartType> alternative_type;
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	unsigned int ticksUntilCollapse = 0;
	int burnTicksAccumulated = 0;
	bool damaged = false;
	bool falling = false;
	float fallingSpeed = 0.0f;
	bool destroyed = false;
	bool providesHardSupport = false;
	StateRef<BattleDoor> door;
	bool supportedItems = false;
	// Parts this one holds up, by tile position and layer; duplicates and order are kept.
	std::list<std::pair<Vec3<int>, BattleMapPartType::Type>> supportedParts;
	StateRef<Organisation> owner;

	// Not saved: ticks of the looping animation of a part without a door.
	int animationTicks = 0;
	// Not saved: the part's tile object; empty while the part is off the map.
	sp<TileObjectBattleMapPart> tileObject;

	// Neither falling nor destroyed, and no collapse pending.
	bool isAlive() const;
	// The frame to draw: a door part shows its door's frame (capped at its frames); other parts
	// animationTicks / 8 when the type is animated; −1 for none.
	int getAnimationFrame() const;
	// Moves the part and its tile object; without one logs "setPosition called on map part with
	// no tile object".
	void setPosition(Vec3<float> newPosition);
	// Leaves the part's door: the part takes its closed look and the door forgets it.
	void ceaseDoorFunction();

	static constexpr std::string_view schemaName = "BattleMapPart";
	static constexpr auto serializedMembers()
	{
		using B = BattleMapPart;
		return std::tuple{member("type", &B::type),
		                  member("alternative_type", &B::alternative_type),
		                  member("position", &B::position),
		                  member("ticksUntilCollapse", &B::ticksUntilCollapse),
		                  member("burnTicksAccumulated", &B::burnTicksAccumulated),
		                  member("damaged", &B::damaged),
		                  member("falling", &B::falling),
		                  member("fallingSpeed", &B::fallingSpeed),
		                  member("destroyed", &B::destroyed),
		                  member("providesHardSupport", &B::providesHardSupport),
		                  member("door", &B::door),
		                  member("supportedItems", &B::supportedItems),
		                  member("supportedParts", &B::supportedParts),
		                  member("owner", &B::owner)};
	}
};

} // namespace Vantorel
