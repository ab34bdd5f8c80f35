// The battle's ground: placing explosions and hazards, the motion scanners' notices, the disabled
// building, and the per-tick steps of the map parts, explosions and hazards.
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/city/doodad.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantorel
{

namespace
{

// The motion scanner's grid: 38 columns × 39 rows around the holder; a movement marks its cell
// with the longest trace.
constexpr int scannerColumns = 38;
constexpr int scannerRows = 39;
constexpr int scannerTrace = 288;
// The doodad of a blast's own tile when neither the caller nor the damage type names one: the
// middle one of the doodads its spreading places around it (none when the rules lack it).
constexpr const char *defaultExplosionDoodad = "DOODAD_BATTLE_EXPLOSION_11";

// The last hazard lying on the tile; none when no hazard does.
sp<BattleHazard> hazardOn(const Tile &tile)
{
	sp<BattleHazard> found;
	for (const auto &object : tile.ownedObjects)
		if (object->getType() == TileObject::Type::Hazard)
			if (auto hazard = std::static_pointer_cast<TileObjectBattleHazard>(object)->getHazard())
				found = hazard;
	return found;
}

} // namespace

sp<BattleExplosion> Battle::addExplosion(GameState &state, Vec3<int> position, const StateRef<DoodadType> &doodadType,
                                         const StateRef<DamageType> &damageType, int power, int depletionRate,
                                         const StateRef<Organisation> &ownerOrganisation,
                                         const StateRef<BattleUnit> &ownerUnit)
{
	if (!damageType)
	{
		LogError("An explosion at {0} {1} {2} without a damage type is not made", position.x, position.y, position.z);
		return {};
	}
	if (map && !map->tileIsValid(position))
	{
		LogError("An explosion at {0} {1} {2} lies off the map: not made", position.x, position.y, position.z);
		return {};
	}
	auto explosion = std::make_shared<BattleExplosion>(position, damageType, power, depletionRate, false,
	                                                   ownerOrganisation, ownerUnit);
	// The one named, else the damage type's, else the centre piece of the blast's own doodads.
	StateRef<DoodadType> doodad = doodadType;
	if (!doodad)
		doodad = damageType->explosionDoodad;
	if (!doodad && state.doodad_types.contains(UString{defaultExplosionDoodad}))
		doodad = StateRef<DoodadType>{&state, UString{defaultExplosionDoodad}};
	if (doodad)
		placeDoodad(doodad, Vec3<float>{position} + Vec3<float>{0.5f, 0.5f, 0.5f});
	explosions.insert(explosion);
	return explosion;
}

sp<BattleHazard> Battle::placeHazard(GameState &state, const StateRef<Organisation> &ownerOrganisation,
                                     const StateRef<BattleUnit> &ownerUnit, const StateRef<DamageType> &damageType,
                                     Vec3<int> position, int ttl, int power, int initialAgeDivisor,
                                     bool delayVisibility)
{
	if (!damageType || !damageType->hazardType)
	{
		LogError("A hazard at {0} {1} {2} needs a damage type with a hazard type: none placed", position.x, position.y,
		         position.z);
		return {};
	}
	const bool fire = damageType->hazardType->fire;
	auto hazard = std::make_shared<BattleHazard>(state, damageType, delayVisibility);
	hazard->ownerOrganisation = ownerOrganisation;
	hazard->ownerUnit = ownerUnit;
	hazard->position = Vec3<float>{position} + Vec3<float>{0.5f, 0.5f, 0.5f};
	const unsigned int life = static_cast<unsigned int>(std::max(ttl, 0));
	if (fire)
	{
		hazard->lifetime = 0;
		// Clamped to a fire's life: a long ttl does not wrap into a fire that ends at once.
		hazard->age = static_cast<unsigned int>(std::clamp(100 - static_cast<int64_t>(ttl) * 6, int64_t{0}, int64_t{130}));
		hazard->power = 1 + static_cast<int>(randomBelow(state.rng, 2));
	}
	else
	{
		// A divisor below 1 would divide by zero: such a hazard starts young.
		const unsigned int divisor = static_cast<unsigned int>(std::max(initialAgeDivisor, 1));
		hazard->lifetime = life;
		hazard->age = life * (divisor - 1) / divisor;
		hazard->power = power;
	}
	if (map)
	{
		Tile *tile = map->getTile(position);
		if (!tile)
			return {};
		const float h = tile->height * 40.0f;
		if (fire ? h < 1.0f : h > 38.0f)
			return {};
		if (auto existing = hazardOn(*tile))
		{
			const bool existingFire = existing->hazardType && existing->hazardType->fire;
			if (fire && existingFire)
				return {};
			if (existingFire)
				LogWarning("Ensure we are not putting out a fire that is attached to a feature!");
			existing->dieAndRemove(state, false);
		}
		map->addObjectToMap(hazard);
		hazard->updateTileVisionBlock(state);
	}
	hazards.insert(hazard);
	return hazard;
}

void Battle::notifyScanners(Vec3<int> position)
{
	for (auto &[id, scanner] : scanners)
	{
		if (!scanner)
			continue;
		const int column = position.x - scanner->lastPosition.x + scannerColumns / 2;
		const int row = position.y - scanner->lastPosition.y + scannerRows / 2;
		if (column < 0 || column >= scannerColumns || row < 0 || row >= scannerRows)
			continue;
		if (scanner->movementTicks.size() != static_cast<size_t>(scannerColumns * scannerRows))
			scanner->movementTicks.assign(scannerColumns * scannerRows, 0);
		scanner->movementTicks[row * scannerColumns + column] = scannerTrace;
		scanner->version++;
	}
}

StateRef<BattleScanner> Battle::addScanner(GameState &state, AEquipment &item)
{
	if (item.battleScanner && scanners.count(item.battleScanner.id))
		return item.battleScanner;
	auto scanner = std::make_shared<BattleScanner>();
	scanner->holder = item.ownerUnit;
	if (item.ownerUnit)
	{
		const Vec3<float> p = item.ownerUnit->position;
		scanner->lastPosition = {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)};
	}
	scanner->movementTicks.assign(scannerColumns * scannerRows, 0);
	const UString id = BattleScanner::generateObjectID(state);
	scanners[id] = scanner;
	item.battleScanner = StateRef<BattleScanner>{&state, id};
	return item.battleScanner;
}

bool buildingDisabledNow(const Battle &battle)
{
	for (const auto &[id, unit] : battle.units)
		if (unit && unit->owner == battle.locationOwner && !unit->isDead() && unit->agent && unit->agent->type &&
		    unit->agent->type->missionObjective)
			return false;
	for (const auto &part : battle.map_parts)
		if (part && !part->destroyed && part->type && part->type->missionObjective)
			return false;
	return true;
}

void Battle::notifyBuildingDisabled(GameState &state)
{
	if (!buildingCanBeDisabled || buildingDisabled || !buildingDisabledNow(*this))
		return;
	buildingDisabled = true;
	state.queueEvent(std::make_unique<GameEvent>(GameEventType::BuildingDisabled));
}

namespace
{

bool heldByDoor(const StateRefMap<BattleDoor> &doors, const sp<BattleMapPart> &part)
{
	for (const auto &[id, door] : doors)
		if (door)
			for (const auto &held : door->mapParts)
				if (held.lock() == part)
					return true;
	return false;
}

} // namespace

void Battle::updateMapParts(GameState &state, unsigned int ticks)
{
	if (map_parts.empty())
		return;
	// One walk: each part's tick, then out if it is destroyed. Rubble a fall adds goes to the end
	// of the list and has its first tick next time; a part destroyed by a later part's tick leaves
	// on the next walk.
	const auto last = std::prev(map_parts.end());
	for (auto it = map_parts.begin();;)
	{
		const bool atLast = it == last;
		const sp<BattleMapPart> &part = *it;
		if (part)
			part->update(state, ticks);
		if (!part || (part->destroyed && !heldByDoor(doors, part)))
		{
			if (part)
				takeOffMap(*part);
			it = map_parts.erase(it);
		}
		else
			++it;
		if (atLast)
			break;
	}
}

void Battle::pruneDestroyedMapParts()
{
	map_parts.remove_if([this](const sp<BattleMapPart> &part) {
		if (!part)
			return true;
		if (!part->destroyed || heldByDoor(doors, part))
			return false;
		takeOffMap(*part);
		return true;
	});
}

void Battle::updateExplosions(GameState &state, unsigned int ticks)
{
	const std::vector<sp<BattleExplosion>> current(explosions.begin(), explosions.end());
	for (const auto &explosion : current)
		if (explosion && explosions.count(explosion))
			explosion->update(state, ticks);
}

void Battle::updateHazards(GameState &state, unsigned int ticks, bool turnBased)
{
	const std::vector<sp<BattleHazard>> current(hazards.begin(), hazards.end());
	for (const auto &hazard : current)
	{
		// A hazard that an earlier one replaced this tick is gone already.
		if (!hazard || !hazards.count(hazard))
			continue;
		if (turnBased && hazard->ownerOrganisation != currentActiveOrganisation)
			continue;
		const bool ended = turnBased ? hazard->updateTB(state) : hazard->update(state, ticks);
		if (ended)
			hazards.erase(hazard);
	}
}

void Battle::updateVision(GameState &state)
{
	for (const auto &unit : takeUnitsForVisionRefresh())
		unit->refreshUnitVision(state);
}

void Battle::refreshVisionForAllUnits(GameState &state)
{
	std::vector<sp<BattleUnit>> conscious;
	for (const auto &[id, unit] : units)
		if (unit && unit->isConscious())
			conscious.push_back(unit);
	for (const auto &unit : conscious)
		unit->refreshUnitVision(state);
	tilesChangedForVision.clear();
}

} // namespace Vantorel
