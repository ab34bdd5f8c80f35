// Fire, smoke and gas on the battle map: their pulses, effects, spreading and end.
#include "game/state/battle/battlehazard.h"
#include "framework/logger.h"
#include "framework/rng.h"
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
constexpr unsigned int ticksPerPulse = 288;
// A fire burning up ages backwards; once its age is 10 or less its power turns negative and the
// age climbs again, towards the end at 130.
constexpr unsigned int fireEndAge = 130;
constexpr unsigned int fireTurnAge = 10;
constexpr int spreadChancePercent = 10;

// What blocks a hazard's step in one of the ten directions: (offset from its tile, kind).
std::vector<std::pair<Vec3<int>, Kind>> hazardBlockRows(Vec3<int> d)
{
	// A tile carries the LeftWall on its low x side and the RightWall on its low y side, so a step
	// to a lower coordinate tests the hazard's own tile and a step to a higher one the tile
	// entered. Ground works the same way along z.
	if (d == Vec3<int>{0, 0, 1})
		return {{{0, 0, 1}, Kind::Ground}};
	if (d == Vec3<int>{0, 0, -1})
		return {{{0, 0, 0}, Kind::Ground}};
	if (d == Vec3<int>{0, -1, 0})
		return {{{0, 0, 0}, Kind::RightWall}};
	if (d == Vec3<int>{0, 1, 0})
		return {{{0, 1, 0}, Kind::RightWall}};
	if (d == Vec3<int>{-1, 0, 0})
		return {{{0, 0, 0}, Kind::LeftWall}};
	if (d == Vec3<int>{1, 0, 0})
		return {{{1, 0, 0}, Kind::LeftWall}};
	// A diagonal step tests the features of the two tiles beside the corner and the four walls
	// that meet at it. expand takes the strongest, so one blocked way round is enough to stop the
	// hazard.
	if (d == Vec3<int>{-1, -1, 0})
		return {{{-1, 0, 0}, Kind::Feature}, {{0, -1, 0}, Kind::Feature}, {{-1, 0, 0}, Kind::RightWall},
		        {{0, -1, 0}, Kind::LeftWall}, {{0, 0, 0}, Kind::RightWall},  {{0, 0, 0}, Kind::LeftWall}};
	if (d == Vec3<int>{1, -1, 0})
		return {{{1, 0, 0}, Kind::Feature},   {{0, -1, 0}, Kind::Feature}, {{0, 0, 0}, Kind::RightWall},
		        {{1, -1, 0}, Kind::LeftWall}, {{1, 0, 0}, Kind::RightWall}, {{1, 0, 0}, Kind::LeftWall}};
	if (d == Vec3<int>{1, 1, 0})
		return {{{0, 1, 0}, Kind::Feature},  {{1, 0, 0}, Kind::Feature},   {{0, 1, 0}, Kind::RightWall},
		        {{1, 0, 0}, Kind::LeftWall}, {{1, 1, 0}, Kind::RightWall}, {{1, 1, 0}, Kind::LeftWall}};
	if (d == Vec3<int>{-1, 1, 0})
		return {{{-1, 0, 0}, Kind::Feature},   {{0, 1, 0}, Kind::Feature},  {{-1, 1, 0}, Kind::RightWall},
		        {{0, 0, 0}, Kind::LeftWall}, {{0, 1, 0}, Kind::RightWall}, {{0, 1, 0}, Kind::LeftWall}};
	return {};
}

Vec3<int> tileOf(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

StateRef<DamageType> smokeType(GameState &state) { return StateRef<DamageType>{&state, UString{"DAMAGETYPE_SMOKE"}}; }

// The lifetime of smoke's hazard type; 0 (with an error) when the rules have no smoke.
unsigned int smokeLifetime(GameState &state)
{
	const auto smoke = smokeType(state);
	if (!smoke || !smoke->hazardType)
	{
		LogError("No smoke damage type with a hazard type");
		return 0;
	}
	return smoke->hazardType->getLifetime(state);
}

} // namespace

BattleHazard::BattleHazard(GameState &state, StateRef<DamageType> type, bool delayVisibility)
    : damageType(std::move(type))
{
	if (damageType)
		hazardType = damageType->hazardType;
	frame = randomBelow(state.rng, 3);
	frameChangeTicksAccumulated = randomBelow(state.rng, 289);
	if (delayVisibility && hazardType && hazardType->doodadType)
	{
		// Kept as int because a short doodad gives a negative number: lifetime 10 hides the hazard
		// for 24 ticks, lifetime 3 gives -4 and is clamped to 0.
		const int hidden = hazardType->doodadType->lifetime * 4 - 16;
		ticksUntilVisible = static_cast<unsigned int>(std::max(hidden, 0));
	}
}

bool BattleHazard::update(GameState &state, unsigned int ticks)
{
	ticksUntilVisible = ticksUntilVisible > ticks ? ticksUntilVisible - ticks : 0;
	const bool fire = hazardType && hazardType->fire;
	frameChangeTicksAccumulated += ticks;
	while (frameChangeTicksAccumulated > ticksPerPulse - 1)
	{
		frame++;
		frameChangeTicksAccumulated -= ticksPerPulse;
		frame %= fire ? 2 : 3;
	}
	// In turn-based mode only the animation runs here; the pulses come from updateTB.
	if (state.current_battle && state.current_battle->mode == Battle::Mode::TurnBased)
		return false;
	return updateInner(state, ticks);
}

// Two pulses for each call: effects fall on every other pulse, so a hazard that lasts through both
// acts once.
bool BattleHazard::updateTB(GameState &state) { return updateInner(state, 2 * ticksPerPulse); }

bool BattleHazard::updateInner(GameState &state, unsigned int ticks)
{
	const bool fire = hazardType && hazardType->fire;
	bool ended = false;
	nextUpdateTicksAccumulated += ticks;
	while (nextUpdateTicksAccumulated >= ticksPerPulse && !ended)
	{
		nextUpdateTicksAccumulated -= ticksPerPulse;
		if (fire)
		{
			// The sign of power is the fire's phase: positive burns up and lowers the age, zero or
			// negative dies down and raises it by 10. At age 14 and power 4 a pulse gives age 8,
			// turns power to -4 and moves it on to -5.
			if (power > 0)
			{
				// Saturating: the strongest fires (age below 6) turn rather than wrap and vanish.
				age = age > 6 ? age - 6 : 0;
				if (age <= fireTurnAge)
					power = -power;
			}
			else
				age += 10;
			power += power > 0 ? 1 : -1;
			// The remainder of a negative odd number is -1, so the test is against 0 rather than
			// for 1.
			if (power % 2 != 0)
			{
				applyEffect(state);
				if (age < fireEndAge)
					grow(state);
			}
			if (age >= fireEndAge)
				ended = true;
		}
		else
		{
			age++;
			if (age % 2 == 1)
			{
				applyEffect(state);
				updateTileVisionBlock(state);
				if (age < lifetime)
					grow(state);
			}
			if (age >= lifetime)
				ended = true;
		}
	}
	if (!ended)
		return false;
	// die leaves the hazard in the battle's hazards; the true result tells the caller that it has
	// ended.
	die(state, true);
	return true;
}

void BattleHazard::updateTileVisionBlock(GameState &state)
{
	if (!tileObject)
		return;
	Tile *tile = tileObject->getOwningTile();
	if (!tile)
		return;
	const bool smoke = damageType && damageType->effectType == DamageType::EffectType::Smoke;
	// The level drops by one as three pulses pass: lifetime 20 gives 5 at age 5 and 0 at age 18.
	const int level = smoke && lifetime > age ? static_cast<int>((lifetime - age) / 3) : 0;
	if (tile->setSmoke(level) && state.current_battle)
		state.current_battle->queueVisionRefresh(tileOf(position));
}

void BattleHazard::applyEffect(GameState &state)
{
	if (!tileObject || !damageType)
		return;
	Tile *tile = tileObject->getOwningTile();
	if (!tile)
		return;
	const auto effect = damageType->effectType;
	const auto block = damageType->blockType;
	forEachObjectStillOn(*tile, [&](const sp<TileObject> &object) {
		const auto t = object->getType();
		if (isMapPartObject(t))
		{
			auto part = mapPartOf(object);
			if (!part)
				return;
			if (effect == DamageType::EffectType::Fire)
			{
				// A dying fire flares up again when applyBurning returns true. The age test stops
				// a fire that turned down in this same pulse, at age 10 or less, from turning
				// straight back, and the sign test keeps a second burning part from undoing the
				// flip.
				if (part->applyBurning(state, static_cast<int>(age)) && power < 0 && age > fireTurnAge)
					power = -power;
			}
			else if (block != DamageType::BlockType::Psionic && block != DamageType::BlockType::Gas)
				part->applyDamage(state, power, damageType);
		}
		else if (t == TileObject::Type::Item)
		{
			if (effect != DamageType::EffectType::Fire)
				return;
			if (auto item = itemOf(object))
				applyItemDamage(state, *item, 5, damageType);
		}
		else if (t == TileObject::Type::Unit)
		{
			if (auto unit = unitOf(object))
				hurtUnitInTile(state, *unit, tileOf(position), power, damageType, DamageSource::Hazard, {});
		}
	});
}

void BattleHazard::grow(GameState &state)
{
	Battle *battle = state.current_battle.get();
	if (!battle || !battle->map)
		return;
	const TileMap &map = *battle->map;
	const Vec3<int> p = tileOf(position);
	std::vector<Vec3<int>> flat, vertical;
	// The nine tiles include the hazard's own, and the fixed order favours low x, then low y, when
	// only the first taker counts.
	for (int x = p.x - 1; x <= p.x + 1; x++)
		for (int y = p.y - 1; y <= p.y + 1; y++)
			flat.push_back({x, y, p.z});
	vertical = {{p.x, p.y, p.z - 1}, {p.x, p.y, p.z}, {p.x, p.y, p.z + 1}};
	const auto firstThatTakes = [&](const std::vector<Vec3<int>> &targets, unsigned int ttl, bool fireSmoke) {
		for (const auto &to : targets)
			if (expand(state, map, to, ttl, fireSmoke))
				return true;
		return false;
	};
	if (hazardType && hazardType->fire)
	{
		// Fire tries each neighbour every time, while the smoke it gives off needs the 10 percent
		// roll and goes to one tile at most, above or below only when the flat tiles all refuse.
		for (const auto &to : flat)
			expand(state, map, to, 0, false);
		for (const auto &to : vertical)
			expand(state, map, to, 0, false);
		if (static_cast<int>(randomBelow(state.rng, 100)) < spreadChancePercent)
			if (!firstThatTakes(flat, 0, true))
				firstThatTakes(vertical, 0, true);
		return;
	}
	if (power == 0 || static_cast<int>(randomBelow(state.rng, 100)) >= spreadChancePercent)
		return;
	// The time left, against which expand weighs a hazard already there: lifetime 20 at age 5
	// gives 15.
	const unsigned int ttl = lifetime > age ? lifetime - age : 0;
	if (!firstThatTakes(flat, ttl, false))
		firstThatTakes(vertical, ttl, false);
}

bool BattleHazard::expand(GameState &state, const TileMap &map, Vec3<int> to, unsigned int ttl, bool fireSmoke)
{
	Battle *battle = state.current_battle.get();
	if (!battle || !map.tileIsValid(to) || !damageType)
		return false;
	const bool fire = hazardType && hazardType->fire;
	StateRef<DamageType> placed = damageType;
	if (fireSmoke)
	{
		placed = smokeType(state);
		if (!placed)
			return false;
		ttl = smokeLifetime(state);
	}
	const Tile *tile = map.getTile(to);
	sp<BattleHazard> existing;
	for (const auto &object : tile->ownedObjects)
		if (object->getType() == TileObject::Type::Hazard)
		{
			existing = std::static_pointer_cast<TileObjectBattleHazard>(object)->getHazard();
			if (existing)
				break;
		}
	bool refresh = false;
	if (existing)
	{
		// Only a fire meeting another damage type skips this block and goes on to replace what is
		// there. Smoke given off by a fire gives way to any hazard present, since fire is true for
		// it too. Otherwise a hazard of the same type is refreshed if it has less time left than
		// ttl.
		if (!fire || fireSmoke || existing->damageType.id == damageType.id)
		{
			if (fire || existing->damageType.id != damageType.id ||
			    (existing->lifetime > existing->age ? existing->lifetime - existing->age : 0) >= ttl)
				return false;
			refresh = true;
		}
	}
	const Vec3<int> d = to - tileOf(position);
	int c = 0;
	for (const auto &[offset, kind] : hazardBlockRows(d))
	{
		const Tile *blockTile = map.getTile(tileOf(position) + offset);
		if (!blockTile)
			continue;
		for (const auto &object : blockTile->ownedObjects)
		{
			// The cast needs both enums to give the map part kinds the same values.
			if (object->getType() != static_cast<TileObject::Type>(kind))
				continue;
			auto part = mapPartOf(object);
			if (!part || !part->type)
				continue;
			const auto it = part->type->block.find(placed->blockType);
			if (it != part->type->block.end())
				c = std::max(c, it->second);
		}
	}
	// Power must exceed the strongest block: 5 stops power 5 and lets 6 through. As c is at least
	// 0, a fire with zero or negative power does not spread, and 255 stops fire whatever its
	// power.
	if (c >= power || (fire && !fireSmoke && c == 255))
		return false;
	if (!fire || fireSmoke)
	{
		if (refresh)
		{
			if (fireSmoke)
			{
				LogError("Smoke from fire should never try to replace weaker hazards");
				return false;
			}
			// The existing hazard takes over this one's lifetime and age but keeps its own power.
			existing->lifetime = lifetime;
			existing->age = age;
			existing->ticksUntilVisible = 0;
			return true;
		}
		// A copy of this hazard lives as long as it and shares its age; smoke from a fire has
		// smoke's own lifetime.
		const unsigned int copyLifetime = fireSmoke ? ttl : lifetime;
		auto made = battle->placeHazard(state, ownerOrganisation, ownerUnit, placed, to,
		                                static_cast<int>(std::min<unsigned int>(copyLifetime, INT32_MAX)),
		                                fireSmoke ? 1 : power, fireSmoke ? 6 : 1, false);
		if (made && !fireSmoke)
			made->age = age;
		return true;
	}
	// The first ground or feature that still has its part decides: when it can burn, a new fire
	// takes the tile with a lifetime of its own. The result is true even when nothing caught.
	for (const auto &object : tile->ownedObjects)
	{
		const auto t = object->getType();
		if (t != TileObject::Type::Ground && t != TileObject::Type::Feature)
			continue;
		auto part = mapPartOf(object);
		if (!part)
			continue;
		if (part->canBurn(static_cast<int>(age)))
		{
			if (existing)
				existing->dieAndRemove(state, false);
			battle->placeHazard(state, ownerOrganisation, ownerUnit, damageType, to,
			                    static_cast<int>(hazardType->getLifetime(state)), 0, 1, false);
		}
		// Leaving at once also matters because the calls above may have changed the list being
		// walked.
		break;
	}
	return true;
}

void BattleHazard::die(GameState &state, bool leaveSmoke)
{
	// Held here: the battle's set may hold the last reference.
	const auto self = shared_from_this();
	if (tileObject)
	{
		auto object = tileObject;
		tileObject.reset();
		object->removeFromMap();
	}
	if (leaveSmoke && damageType && damageType->effectType == DamageType::EffectType::Fire && state.current_battle)
	{
		// The smoke takes its strength from the size of the fire's power, which is negative once
		// the fire has been dying down.
		const auto smoke = smokeType(state);
		if (smoke)
			state.current_battle->placeHazard(state, ownerOrganisation, ownerUnit, smoke, tileOf(position),
			                                  static_cast<int>(smokeLifetime(state)), std::abs(power), 6, true);
	}
}

void BattleHazard::dieAndRemove(GameState &state, bool leaveSmoke)
{
	// shared_from_this needs a hazard already owned by a shared pointer; self then keeps it alive
	// past the erase.
	const auto self = shared_from_this();
	die(state, leaveSmoke);
	if (state.current_battle)
		state.current_battle->hazards.erase(self);
}

} // namespace Vantorel
