// An explosion spreading over the battle map: its expansion steps, what blocks it, the damage it
// deals and its end.
#include "game/state/battle/battleexplosion.h"
#include "framework/logger.h"
#include "framework/saturate.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Vantorel
{

namespace
{

using Kind = BattleMapPartType::Type;
constexpr int ticksPerExpansion = 8;

// One row of what blocks a step: the tile at an offset from the tile stepped from, and the kinds
// of map part on it that count.
struct BlockRow
{
	Vec3<int> offset;
	Kind kind;
	// Whether the row looks at the tile stepped into (a feature there weakens the spread but not
	// the damage dealt to that tile).
	bool onTarget;
};

// The rows of a step in one of the ten directions; empty for any other.
std::vector<BlockRow> explosionBlockRows(Vec3<int> d)
{
	const auto rows = [&](std::initializer_list<std::pair<Vec3<int>, Kind>> list) {
		std::vector<BlockRow> out;
		// Only a feature on the entered tile is marked; a ground or wall there still shields the
		// tile from damage.
		for (const auto &[offset, kind] : list)
			out.push_back({offset, kind, offset == d && kind == Kind::Feature});
		return out;
	};
	// Ground lies at the bottom of its tile, so a step up meets the ground of the tile above and a
	// step down meets the ground of the tile being left.
	if (d == Vec3<int>{0, 0, 1})
		return rows({{{0, 0, 1}, Kind::Ground}, {{0, 0, 1}, Kind::Feature}});
	if (d == Vec3<int>{0, 0, -1})
		return rows({{{0, 0, 0}, Kind::Ground}, {{0, 0, -1}, Kind::Feature}});
	// A right wall stands on its tile's lower y side and a left wall on its lower x side. Steps
	// towards lower coordinates therefore meet a wall of the tile being left, steps towards higher
	// ones a wall of the tile being entered.
	if (d == Vec3<int>{0, -1, 0})
		return rows({{{0, 0, 0}, Kind::RightWall}, {{0, -1, 0}, Kind::Feature}});
	if (d == Vec3<int>{0, 1, 0})
		return rows({{{0, 1, 0}, Kind::RightWall}, {{0, 1, 0}, Kind::Feature}});
	if (d == Vec3<int>{-1, 0, 0})
		return rows({{{0, 0, 0}, Kind::LeftWall}, {{-1, 0, 0}, Kind::Feature}});
	if (d == Vec3<int>{1, 0, 0})
		return rows({{{1, 0, 0}, Kind::LeftWall}, {{1, 0, 0}, Kind::Feature}});
	// A diagonal step lists the walls and features of both ways round the corner. expandInto takes
	// the largest of them, so one blocked way is enough to weaken the blast.
	if (d == Vec3<int>{-1, -1, 0})
		return rows({{{-1, -1, 0}, Kind::Feature},
		             {{-1, 0, 0}, Kind::Feature},
		             {{0, -1, 0}, Kind::Feature},
		             {{-1, 0, 0}, Kind::RightWall},
		             {{0, -1, 0}, Kind::LeftWall},
		             {{0, 0, 0}, Kind::RightWall},
		             {{0, 0, 0}, Kind::LeftWall}});
	if (d == Vec3<int>{1, -1, 0})
		return rows({{{1, -1, 0}, Kind::Feature},
		             {{1, 0, 0}, Kind::Feature},
		             {{0, -1, 0}, Kind::Feature},
		             {{0, 0, 0}, Kind::RightWall},
		             {{1, -1, 0}, Kind::LeftWall},
		             {{1, 0, 0}, Kind::RightWall},
		             {{1, 0, 0}, Kind::LeftWall}});
	if (d == Vec3<int>{1, 1, 0})
		return rows({{{1, 1, 0}, Kind::Feature},
		             {{0, 1, 0}, Kind::Feature},
		             {{1, 0, 0}, Kind::Feature},
		             {{0, 1, 0}, Kind::RightWall},
		             {{1, 0, 0}, Kind::LeftWall},
		             {{1, 1, 0}, Kind::RightWall},
		             {{1, 1, 0}, Kind::LeftWall}});
	if (d == Vec3<int>{-1, 1, 0})
		return rows({{{-1, 1, 0}, Kind::Feature},
		             {{-1, 0, 0}, Kind::Feature},
		             {{0, 1, 0}, Kind::Feature},
		             {{-1, 1, 0}, Kind::RightWall},
		             {{0, 0, 0}, Kind::LeftWall},
		             {{0, 1, 0}, Kind::RightWall},
		             {{0, 1, 0}, Kind::LeftWall}});
	return {};
}

int blockValue(const BattleMapPartType &type, DamageType::BlockType blockType)
{
	const auto it = type.block.find(blockType);
	return it == type.block.end() ? 0 : it->second;
}

// The largest block of the parts of a kind on a tile (0 for none or off the map).
int partBlock(const TileMap &map, Vec3<int> at, Kind kind, DamageType::BlockType blockType)
{
	const Tile *tile = map.getTile(at);
	if (!tile)
		return 0;
	int best = 0;
	for (const auto &object : tile->ownedObjects)
	{
		// The cast relies on the map part kinds having the same numbers as the matching tile
		// object types; the two enums must change together.
		if (object->getType() != static_cast<TileObject::Type>(kind))
			continue;
		auto part = mapPartOf(object);
		if (part && part->type)
			best = std::max(best, blockValue(*part->type, blockType));
	}
	return best;
}

// The offsets the blast spreads to along one axis from a tile at distance d of the origin: never
// back towards the origin's row or column.
std::vector<int> spreadOffsets(int d)
{
	// With the origin at x = 10, a tile at x = 12 has d = 2 and spreads to x = 12 and 13, never to
	// 11.
	if (d > 0)
		return {0, 1};
	if (d < 0)
		return {-1, 0};
	return {-1, 0, 1};
}

int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

BattleExplosion::BattleExplosion(Vec3<int> position, StateRef<DamageType> damageType, int power, int depletionRate,
                                 bool damageInTheEnd, StateRef<Organisation> ownerOrganisation,
                                 StateRef<BattleUnit> ownerUnit)
    : position(position), power(power), ticksUntilExpansion(ticksPerExpansion), locationsToExpand(3),
      locationsVisited{position}, damageInTheEnd(damageInTheEnd), damageType(std::move(damageType)),
      depletionRate(depletionRate), ownerUnit(std::move(ownerUnit)), ownerOrganisation(std::move(ownerOrganisation))
{
	// The origin starts in the set due first, with full power for both damage and spread. It
	// already counts as visited, so the blast cannot come back to it.
	locationsToExpand[0].insert({position, {power, power}});
}

void BattleExplosion::update(GameState &state, unsigned int ticks)
{
	ticksUntilExpansion -= static_cast<int>(ticks);
	// A long step catches up on several expansions: 20 ticks on a fresh explosion take the counter
	// from 8 to -12, and two expansions bring it back to 4.
	while (ticksUntilExpansion <= 0)
	{
		ticksUntilExpansion += ticksPerExpansion;
		expand(state);
		if (std::all_of(locationsToExpand.begin(), locationsToExpand.end(),
		                [](const auto &set) { return set.empty(); }))
		{
			// This may release the last reference to the explosion, so no member may be touched
			// afterwards.
			die(state);
			return;
		}
	}
}

void BattleExplosion::expand(GameState &state)
{
	Battle *battle = state.current_battle.get();
	if (!battle || !battle->map || !damageType)
	{
		// With nothing queued, update finds all sets empty and ends the explosion.
		for (auto &set : locationsToExpand)
			set.clear();
		return;
	}
	TileMap &map = *battle->map;
	battle->notifyAction(position);
	// A saved explosion may come back with fewer sets: the missing ones are empty.
	if (locationsToExpand.size() < 3)
		locationsToExpand.resize(3);
	// The position of a set in the list is its delay in sub-steps, and each expansion runs two of
	// them. A straight step costs 2 and is due one expansion later; a diagonal or vertical one
	// costs 3 and comes half an expansion after that.
	for (int sub = 0; sub < 2; sub++)
	{
		locationsToExpand.emplace_back();
		// A copy: expandInto adds to the later sets only, but the first is walked twice.
		const auto due = locationsToExpand.front();
		for (const auto &[p, powers] : due)
		{
			const int damagePower = powers.x, expansionPower = powers.y;
			// A hazard whose damage type has its own explosion doodad is placed at once, even when
			// damage waits for the end. damage() places the hazard of types without such a doodad,
			// so the two never both do it.
			if (damageType->hazardType && damageType->explosionDoodad)
				battle->placeHazard(state, ownerOrganisation, ownerUnit, damageType, p,
				                    static_cast<int>(damageType->hazardType->getLifetime(state)), damagePower, 1,
				                    true);
			if (damageInTheEnd)
				locationsToDamage.insert({p, damagePower});
			else
				damage(state, map, p, damagePower);
			// The offset 0 gives the tile itself, which expandInto turns away as already visited.
			for (const int dx : spreadOffsets(p.x - position.x))
				expandInto(state, map, p, p + Vec3<int>{dx, 0, 0}, expansionPower);
			for (const int dy : spreadOffsets(p.y - position.y))
				expandInto(state, map, p, p + Vec3<int>{0, dy, 0}, expansionPower);
		}
		// Diagonal and vertical steps wait until all due tiles have made their straight ones. The
		// first step to reach a tile settles its power, so merging the two loops would change the
		// shape of the blast.
		for (const auto &[p, powers] : due)
		{
			const int expansionPower = powers.y;
			expandInto(state, map, p, p + Vec3<int>{0, 0, -1}, expansionPower);
			expandInto(state, map, p, p + Vec3<int>{0, 0, 1}, expansionPower);
			for (const int dx : spreadOffsets(p.x - position.x))
				for (const int dy : spreadOffsets(p.y - position.y))
					expandInto(state, map, p, p + Vec3<int>{dx, dy, 0}, expansionPower);
		}
		// Dropping the front set moves the others one sub-step closer.
		locationsToExpand.erase(locationsToExpand.begin());
	}
}

void BattleExplosion::expandInto(GameState &state, TileMap &map, Vec3<int> from, Vec3<int> to, int power)
{
	// This comes before the tile is marked as visited, so a step too weak to be made leaves the
	// tile open to a stronger neighbour. With a depletion rate of 10 the spread needs a power of
	// at least 20.
	if (!map.tileIsValid(to) || power < int64_t{2} * depletionRate || !damageType)
		return;
	// Marked before the blocks are looked at: a tile that turns out to be shielded stays closed to
	// later steps from other sides.
	if (!locationsVisited.insert(to).second)
		return;
	const Vec3<int> d = to - from;
	const auto rows = explosionBlockRows(d);
	int fullBlock = 0, damageBlock = 0;
	for (const auto &row : rows)
	{
		// Block values count double against the power.
		const int block = 2 * partBlock(map, from + row.offset, row.kind, damageType->blockType);
		fullBlock = std::max(fullBlock, block);
		if (!row.onTarget)
			damageBlock = std::max(damageBlock, block);
	}
	// Gives 2 for a straight step and 3 for a diagonal or vertical one. It sets both the loss of
	// power and the delay: at a depletion rate of 10 the losses are 10 and 15.
	const int cost = 1 + (d.x != 0) + (d.y != 0) + (d.z != 0 ? 2 : 0);
	// In 64 bits: a depletion rate from the data near the int range must not wrap.
	const int newPower = saturatedInt(int64_t{power} - (int64_t{cost} * depletionRate) / 2);
	// From power 40 at rate 10, a straight step leaves 30. A feature of block 8 on the entered
	// tile takes 16 off the spread, leaving 14, but the tile still suffers 30; a wall of block 8
	// in between reduces both to 14.
	int damagePower = newPower - damageBlock;
	// Psionic blasts and gas do not fade with distance: a tile they reach at all gets the full
	// power of the explosion. A strong enough block still keeps them out.
	if (damagePower > 0 &&
	    (damageType->blockType == DamageType::BlockType::Psionic || damageType->blockType == DamageType::BlockType::Gas))
		damagePower = this->power;
	const int expansionPower = newPower - fullBlock;
	if (damagePower < 1)
		return;
	if (locationsToExpand.size() <= static_cast<size_t>(cost))
		locationsToExpand.resize(cost + 1);
	// expansionPower may be zero or less here: the tile is still due for its damage even if the
	// blast goes no further from it.
	locationsToExpand[cost].insert({to, {damagePower, expansionPower}});

	Battle *battle = state.current_battle.get();
	if (!battle)
		return;
	StateRef<DoodadType> doodad = damageType->explosionDoodad;
	if (!doodad)
	{
		const int dx = to.x - position.x, dy = to.y - position.y;
		int sx = sign(dx), sy = sign(dy);
		if (sx != 0 && sy != 0)
		{
			const float ax = static_cast<float>(std::abs(dx)), ay = static_cast<float>(std::abs(dy));
			// 0.414 is about the tangent of 22.5 degrees, so each of the eight directions covers
			// an equal sector. At dx = 5, dy = 2 the ratio 0.4 makes it straight and the name ends
			// in 21; at dx = 5, dy = 3 the ratio 0.6 keeps it diagonal, ending in 22. Tiles
			// straight above or below the origin end in 11.
			if (std::min(ax, ay) / std::max(ax, ay) < 0.414f)
			{
				if (ay < ax)
					sy = 0;
				else
					sx = 0;
			}
		}
		doodad = StateRef<DoodadType>{&state, format("DOODAD_BATTLE_EXPLOSION_{0}{1}", sx + 1, sy + 1)};
	}
	battle->placeDoodad(doodad, Vec3<float>{to} + Vec3<float>{0.5f, 0.5f, 0.5f});
}

void BattleExplosion::damage(GameState &state, TileMap &map, Vec3<int> p, int power)
{
	Battle *battle = state.current_battle.get();
	if (!battle || !damageType)
		return;
	if (damageType->hazardType && !damageType->explosionDoodad)
		battle->placeHazard(state, ownerOrganisation, ownerUnit, damageType, p,
		                    static_cast<int>(damageType->hazardType->getLifetime(state)), power, 1, false);
	else if (!damageType->hazardType)
	{
		// A damage type without a hazard of its own leaves smoke, provided the smoke type is known
		// and has one.
		const StateRef<DamageType> smoke{&state, UString{"DAMAGETYPE_SMOKE"}};
		if (smoke && smoke->hazardType)
			battle->placeHazard(state, ownerOrganisation, ownerUnit, smoke, p,
			                    static_cast<int>(smoke->hazardType->getLifetime(state)), power, 2, false);
	}
	// For these two the direct hit ends here: map parts, items and units on the tile take nothing
	// from this method beyond the hazard.
	if (damageType->blockType == DamageType::BlockType::Gas || damageType->blockType == DamageType::BlockType::Psionic)
		return;
	Tile *tile = map.getTile(p);
	if (!tile)
		return;
	forEachObjectStillOn(*tile, [&](const sp<TileObject> &object) {
		const auto t = object->getType();
		if (isMapPartObject(t))
		{
			if (damageType->effectType == DamageType::EffectType::Fire)
				return;
			if (auto part = mapPartOf(object))
				part->applyDamage(state, power, damageType);
		}
		else if (t == TileObject::Type::Item)
		{
			if (damageType->effectType != DamageType::EffectType::None)
				return;
			if (auto item = itemOf(object))
				applyItemDamage(state, *item, power, damageType);
		}
		else if (t == TileObject::Type::Unit)
		{
			auto unit = unitOf(object);
			if (!unit)
				return;
			const StateRef<BattleUnit> ref{&state, unit};
			// A unit is hurt once per explosion, however many affected tiles it occupies, and the
			// first tile handled decides the power. A unit without an id is skipped, as it could
			// not be told apart in the set.
			if (ref.id.empty() || !affectedUnits.insert(ref).second)
				return;
			hurtUnitInTile(state, *unit, p, power, damageType, DamageSource::Impact, ownerUnit);
		}
	});
}

void BattleExplosion::die(GameState &state)
{
	// Held here: the battle's set may hold the last reference.
	const auto self = shared_from_this();
	Battle *battle = state.current_battle.get();
	if (!battle)
		return;
	battle->explosions.erase(self);
	// Damage held back during the spread is dealt now, with the power each tile had when the blast
	// reached it.
	if (damageInTheEnd && battle->map)
		for (const auto &[p, power] : locationsToDamage)
			damage(state, *battle->map, p, power);
	if (!battle->map)
		return;
	// Covers shielded tiles too, since they were marked as visited. Resetting the counters makes
	// the hazards in the area count from the same moment; only the first hazard found on a tile is
	// reset.
	for (const auto &p : locationsVisited)
	{
		const Tile *tile = battle->map->getTile(p);
		if (!tile)
			continue;
		for (const auto &object : tile->ownedObjects)
			if (object->getType() == TileObject::Type::Hazard)
			{
				if (auto hazard = std::static_pointer_cast<TileObjectBattleHazard>(object)->getHazard())
					hazard->nextUpdateTicksAccumulated = 0;
				break;
			}
	}
}

} // namespace Vantorel
