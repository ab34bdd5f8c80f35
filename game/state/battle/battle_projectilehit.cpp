// Battle shots in flight and their impacts. The least design: each tick every shot moves, a shot
// whose last step met something is landed on it (a unit takes the hit through its damage rules,
// a map part through its own collision and damage rules, an item through the item's damage
// rules), then the shot ends with its doodad and sound; an explosive shot leaves its explosion
// through the battle's blasts.
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battle_projectilehit.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/doodad.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <utility>
#include <vector>

namespace Vantorel
{

void placeExplosion(GameState &state, Vec3<int> position, const StateRef<DamageType> &damageType, int power,
                    int depletionRate, const StateRef<Organisation> &ownerOrganisation,
                    const StateRef<BattleUnit> &ownerUnit)
{
	if (!state.current_battle || !damageType)
	{
		LogError("No explosion at {0}: no battle or no damage type", position);
		return;
	}
	state.current_battle->addExplosion(state, position, {}, damageType, power, depletionRate, ownerOrganisation,
	                                   ownerUnit);
}

void explodeShot(GameState &state, Battle &, const Projectile &projectile)
{
	const Vec3<int> tile{static_cast<int>(projectile.position.x), static_cast<int>(projectile.position.y),
	                     static_cast<int>(projectile.position.z)};
	const StateRef<Organisation> owner = projectile.firerUnit ? projectile.firerUnit->owner : StateRef<Organisation>{};
	placeExplosion(state, tile, projectile.damageType, projectile.damage, projectile.depletionRate, owner,
	               projectile.firerUnit);
}

namespace
{

// The two flags a landed shot hands to its end: whether its impact doodad shows and whether its
// impact sound plays.
struct ShotEnd
{
	bool playSound = true;
	bool displayDoodad = true;
};

// The thing met takes the shot (an explosive shot touches nothing here: its blast will), and says
// how the shot ends: a hit a unit's shield or a map part took whole shows nothing more.
ShotEnd landShot(GameState &state, Collision &collision)
{
	ShotEnd end;
	const auto &shot = *collision.projectile;
	const auto type = shot.damageType ? shot.damageType.getSp() : nullptr;
	if (type && type->explosive)
	{
		end.playSound = false;
		return end;
	}
	switch (collision.obj->getType())
	{
		case TileObject::Type::Ground:
		case TileObject::Type::LeftWall:
		case TileObject::Type::RightWall:
		case TileObject::Type::Feature:
		{
			const auto *facts = dynamic_cast<const BattleMapPartTileFacts *>(collision.obj.get());
			auto part = facts ? facts->getOwner() : nullptr;
			const bool taken = part && part->handleCollision(state, *collision.projectile);
			end.playSound = end.displayDoodad = !taken;
			return end;
		}
		case TileObject::Type::Unit:
		{
			const auto *facts = dynamic_cast<const BattleUnitTileFacts *>(collision.obj.get());
			auto unit = facts ? facts->getUnit() : nullptr;
			end.playSound = !(unit && handleCollision(state, *unit, collision));
			end.displayDoodad = false;
			return end;
		}
		case TileObject::Type::Item:
		{
			// Items lying on the map take a shot's damage through their own rules.
			const auto *facts = dynamic_cast<const BattleItemTileFacts *>(collision.obj.get());
			auto item = facts ? facts->getItem() : nullptr;
			if (item)
				applyItemDamage(state, *item, shot.damage, shot.damageType);
			return end;
		}
		default:
			LogError("Collision with non-collidable object");
			return end;
	}
}

Vec3<int> tileOf(Vec3<float> position)
{
	return {static_cast<int>(position.x), static_cast<int>(position.y), static_cast<int>(position.z)};
}

} // namespace

void Battle::updateProjectiles(GameState &state, unsigned int ticks)
{
	// Every shot moves first; a shot may leave the set while the others move.
	const std::vector<sp<Projectile>> moving(projectiles.begin(), projectiles.end());
	for (const auto &shot : moving)
	{
		if (projectiles.contains(shot))
			shot->update(state, ticks);
	}
	// Then each shot's last step is cast against the map; what it met takes it. The landed shots
	// end afterwards, in the set's (creation) order.
	std::vector<std::pair<sp<Projectile>, ShotEnd>> landed;
	const std::vector<sp<Projectile>> flying(projectiles.begin(), projectiles.end());
	for (const auto &shot : flying)
	{
		if (!projectiles.contains(shot))
			continue;
		// A shot in flight is an action every side notices: a turn does not end under fire.
		notifyAction(tileOf(shot->position));
		if (!map)
			continue;
		Collision collision = shot->checkProjectileCollision(*map);
		if (!collision || !collision.obj || !collision.projectile)
			continue;
		if (auto target = shot->trackedUnit ? shot->trackedUnit.getSp() : nullptr)
		{
			bool firerSeen = false;
			if (const auto &firer = shot->firerUnit)
			{
				const auto seen = visibleUnits.find(target->owner);
				firerSeen = firer->owner == target->owner ||
				            (seen != visibleUnits.end() && seen->second.contains(firer));
			}
			notifyUnderFire(state, *target, tileOf(shot->firerPosition), firerSeen);
		}
		landed.emplace_back(shot, landShot(state, collision));
	}
	for (const auto &[shot, end] : landed)
		shot->checkHit(state, end.displayDoodad, end.playSound, false);
}

void Battle::handleProjectileHit(GameState &state, sp<Projectile> projectile, bool displayDoodad, bool playSound,
                                 bool)
{
	if (!projectile || !projectiles.contains(projectile))
		return;
	if (displayDoodad && projectile->doodadType)
		placeDoodad(projectile->doodadType, projectile->position);
	if (playSound && projectile->impactSfx)
		state.playSample(projectile->impactSfx, projectile->position, 1.0f);
	const auto type = projectile->damageType ? projectile->damageType.getSp() : nullptr;
	if (type && type->explosive)
		explodeShot(state, *this, *projectile);
	projectiles.erase(projectile);
}

} // namespace Vantorel
