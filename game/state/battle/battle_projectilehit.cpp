// Battle shots in flight and their impacts. The least design: each tick every shot moves, a shot
// whose last step met something is landed on it (a unit takes the hit through its damage rules,
// a map part through the part's damage seam below, an item through the item's damage rules),
// then the shot ends with its doodad and sound; an explosive shot leaves its explosion through
// the explosion seam below.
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

bool landShot(GameState &state, Collision &collision)
{
	if (!collision.obj || !collision.projectile)
		return false;
	const auto &shot = *collision.projectile;
	switch (collision.obj->getType())
	{
		case TileObject::Type::Unit:
		{
			const auto *facts = dynamic_cast<const BattleUnitTileFacts *>(collision.obj.get());
			auto unit = facts ? facts->getUnit() : nullptr;
			// A personal shield that took the whole hit makes its own show: no doodad.
			return unit && handleCollision(state, *unit, collision);
		}
		case TileObject::Type::Ground:
		case TileObject::Type::LeftWall:
		case TileObject::Type::RightWall:
		case TileObject::Type::Feature:
		{
			const auto *facts = dynamic_cast<const BattleMapPartTileFacts *>(collision.obj.get());
			auto part = facts ? facts->getOwner() : nullptr;
			if (part)
				part->handleCollision(state, *collision.projectile);
			return false;
		}
		case TileObject::Type::Item:
		{
			const auto *facts = dynamic_cast<const BattleItemTileFacts *>(collision.obj.get());
			auto item = facts ? facts->getItem() : nullptr;
			if (item)
				applyItemDamage(state, *item, shot.damage, shot.damageType);
			return false;
		}
		default:
			return false;
	}
}

void Battle::updateProjectiles(GameState &state, unsigned int ticks)
{
	// A shot may land, and leave the set, while the others move.
	const std::vector<sp<Projectile>> shots(projectiles.begin(), projectiles.end());
	for (const auto &shot : shots)
	{
		if (!projectiles.contains(shot))
			continue;
		shot->update(state, ticks);
		if (!projectiles.contains(shot))
			continue;
		// A shot in flight is an action every side notices: a turn does not end under fire.
		notifyAction({static_cast<int>(shot->position.x), static_cast<int>(shot->position.y),
		              static_cast<int>(shot->position.z)});
		if (!map)
			continue;
		Collision collision = shot->checkProjectileCollision(*map);
		if (!collision)
			continue;
		const bool absorbed = landShot(state, collision);
		shot->checkHit(state, !absorbed, true, false);
	}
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
