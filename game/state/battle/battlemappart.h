#pragma once

#include "framework/vec.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/memberlist.h"
#include "game/state/shared/supportedmappart.h"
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
class Projectile;
class TileObjectBattleMapPart;

// One map part placed in a running battle, held by the battle as a shared object. It rests on its
// neighbours like the city's scenery and carries others in turn; it burns, breaks, collapses and
// falls. Constructed with every member zero, false or empty. The operations that take the game
// state reach the battle through its current battle and do nothing to the battle without one.
class BattleMapPart : public SupportedMapPart, public std::enable_shared_from_this<BattleMapPart>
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

	// ---- battlemappart_support.cpp: what holds the part up ----
	// The kind of the part's type (Ground without a type).
	BattleMapPartType::Type getKind() const;
	// The standing parts of the tiles and kinds in supportedParts (a new set each call).
	std::shared_ptr<std::set<SupportedMapPart *>> getSupportedParts() override;
	// No hard support any more; the countdown becomes delay + 4 and is returned.
	unsigned int queueCollapse(unsigned int delay = 0) override;
	void cancelCollapse() override;
	void clearSupportedParts() override;
	unsigned int getTicksUntilCollapse() const override;
	// Looks for a supporter among the neighbours (the flag is not used by battle parts) and
	// registers with the first one found; level 0 and floating parts always stand.
	bool findSupport(bool allowClinging) override;
	// The link-up's fallback: clings to a neighbour at fixed offsets; a part on the top level
	// always stands.
	bool attachToNeighbour(bool sameKindOnly, bool hardOnly);
	// Leaves the supported lists of the parts on the 27 tiles around.
	void detachFromSupporters() override;
	// The tile of the part's position (truncated); (-1,-1,-1) off the map.
	Vec3<int> getTilePosition() const override;
	TileMap *getMap() const override;
	UString getTypeId() const override;
	int getPartKind() const override;
	// "HARD" or "SOFT".
	UString getSupportLabel() const override;
	// No longer carries anything: the parts it held look again (or start to collapse) and the
	// items on its tile may start to fall.
	void ceaseSupportProvision();

	// ---- battlemappart_damage.cpp: damage, fire, collapse and falling ----
	// One battle tick: the collapse countdown, falling, the looping animation. Nothing off the map.
	void update(GameState &state, unsigned int ticks);
	// Falls for the ticks; on reaching another level lands on what it meets (hurting units),
	// leaves smoke, and on landing grows rubble or leaves some and dies.
	void updateFalling(GameState &state, unsigned int ticks);
	// Destroyed, damaged or (explosive) left to collapse; violently it may explode first.
	void die(GameState &state, bool explosive, bool violently);
	// Deals the damage (randomised unless explosive); above the constitution the part dies.
	// Always false (the shot is used up elsewhere). Nothing off the map or while falling.
	bool applyDamage(GameState &state, int power, const StateRef<DamageType> &damageType);
	// A projectile's hit: applyDamage with its damage; false.
	bool handleCollision(GameState &state, Projectile &projectile);
	// Whether fire of the power can (still) set the part burning; no random draw.
	bool canBurn(int power) const;
	// Fire reaches the part: true when it burns (and it dies once burnt out).
	bool applyBurning(GameState &state, int power);

	static constexpr std::string_view schemaName = "BattleMapPart";
	template <typename B = BattleMapPart> static constexpr auto serializedMembers()
	{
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
