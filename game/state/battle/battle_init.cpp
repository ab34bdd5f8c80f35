// A generated or loaded battle made ready for its first tick: the runtime tables rebuilt, and on
// entry the map made playable and the battle started.
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battle_linkup.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/battle/losblockbox.h"
#include "game/state/city/doodad.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace Vantorel
{

namespace
{

// The strategy-view picture of every item on the map.
constexpr size_t itemStrategyImage = 480;
// Spreads of each fire when a battle is entered.
constexpr int initialFireSpreads = 3;
// How far apart two block centres may be for the player's blocks to see into the enemy's.
constexpr float spawnSightDistance = 20.0f;

Vec3<int> tileOf(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

const AgentBodyType *bodyOf(const Agent &agent)
{
	return agent.type && agent.type->bodyType ? agent.type->bodyType.operator->() : nullptr;
}

// The point a block's sight checks start from: the middle of its lowest level.
Vec3<float> blockCentre(const BattleMapSector::LineOfSightBlock &block)
{
	return {static_cast<float>(block.start.x + block.end.x) / 2.0f + 0.5f,
	        static_cast<float>(block.start.y + block.end.y) / 2.0f + 0.5f, static_cast<float>(block.start.z) + 0.5f};
}

// A unit that has a place on the map.
bool placedOnMap(const BattleUnit &unit, const TileMap &map)
{
	return !unit.retreated && !unit.destroyed && map.tileIsValid(tileOf(unit.position)) && unit.position.x >= 0.0f &&
	       unit.position.y >= 0.0f && unit.position.z >= 0.0f;
}

} // namespace

void Battle::initBattle(GameState &state, bool first)
{
	// A saved battle's size and blocks size the tables built below: a size no tile map can have
	// leaves the battle without tiles, and with nothing that would lie on them.
	if (!TileMap::sizeHoldsTiles(Vec3<int64_t>{size}))
	{
		LogError("Battle size {0} is not a map of 1 to {1} tiles: the battle is left without tiles, map parts, "
		         "items, hazards and line-of-sight blocks",
		         size, TileMap::maxTileCount);
		size = {0, 0, 0};
		map_parts.clear();
		items.clear();
		hazards.clear();
		losBlocks.clear();
	}
	capLosBlocks(losBlocks);

	common_image_list = state.battle_common_image_list;
	common_sample_list = state.battle_common_sample_list;

	loadResources(state);

	// Only a battle being entered moves the city's log aside: the log of a loaded battle is
	// the battle's own, written while it was fought.
	if (first && !state.messages.empty())
	{
		messagesKeptForCity.assign(state.messages.begin(), state.messages.end());
		state.messages.clear();
	}

	// Each door learns its parts again (a part it holds already is not listed twice).
	for (const auto &part : map_parts)
	{
		if (!part || part->door.id.empty())
			continue;
		const auto it = doors.find(part->door.id);
		if (it == doors.end() || !it->second)
			continue;
		auto &door = *it->second;
		const bool listed = std::any_of(door.mapParts.begin(), door.mapParts.end(),
		                                [&](const std::weak_ptr<BattleMapPart> &held) { return held.lock() == part; });
		if (!listed)
			door.mapParts.push_back(part);
		door.position = part->position;
	}

	// The shared pictures the items' and units' tile objects draw with (the units take their
	// sounds from the common sample list when they play them).
	if (common_image_list)
	{
		const auto &images = common_image_list->strategyImages;
		if (images && images->size() > itemStrategyImage)
			TileObjectBattleItem::setStrategySprite((*images)[itemStrategyImage]);
		else
		{
			LogError("The battle's strategy images hold {0} pictures: no item picture {1}", images ? images->size() : 0,
			         itemStrategyImage);
			TileObjectBattleItem::setStrategySprite(nullptr);
		}
		TileObjectBattleUnit::setStrategyIcons(images);
		TileObjectBattleUnit::setBurningDoodad(common_image_list->burningDoodad.getSp());
	}

	if (forces.empty())
	{
		// Each unit at its stored squad place, then each squad closed up in order.
		std::map<StateRef<Organisation>, std::array<std::array<sp<BattleUnit>, BattleForces::squadSize>,
		                                            BattleForces::squadCount>>
		    slots;
		for (const auto &org : participants)
			slots[org];
		std::vector<sp<BattleUnit>> misplaced;
		for (const auto &[id, unit] : units)
		{
			if (!unit || unit->squadNumber == -1)
				continue;
			const int squad = unit->squadNumber;
			const unsigned int position = unit->squadPosition;
			auto &squads = slots[unit->owner];
			if (squad < 0 || squad >= BattleForces::squadCount || position >= BattleForces::squadSize ||
			    squads[squad][position])
			{
				LogError("Unit {0} holds squad place {1}/{2}, which is not free: it goes to the end of the squad", id,
				         squad, position);
				misplaced.push_back(unit);
				continue;
			}
			squads[squad][position] = unit;
		}
		for (auto &[org, squads] : slots)
		{
			auto &sideForces = forces[org];
			for (int s = 0; s < BattleForces::squadCount; s++)
				for (const auto &unit : squads[s])
					if (unit)
					{
						unit->squadNumber = s;
						unit->squadPosition = static_cast<unsigned int>(sideForces.squads[s].size());
						sideForces.squads[s].push_back(unit);
					}
		}
		for (const auto &unit : misplaced)
		{
			const int squad = unit->squadNumber;
			unit->squadNumber = -1;
			if (squad >= 0 && squad < BattleForces::squadCount && forces[unit->owner].insert(squad, unit))
				continue;
			LogError("Unit {0} finds no room in squad {1}: it stays out of the squads", unit->id, squad);
		}
	}

	initMap();

	losBlockPatrolSums = patrolPrioritySums(losBlocks);

	tileToLosBlock = buildTileToLosBlock(losBlocks, size);

	for (const auto &hazard : hazards)
		if (hazard)
			hazard->updateTileVisionBlock(state);

	if (!first)
		return;

	initialMapPartRemoval(state);
	initialMapPartLinkUp();
	for (const auto &item : items)
		if (item)
			startFallingIfUnsupported(*item);
	for (const auto &[id, unit] : units)
		if (unit && unit->tileObject)
			unit->refreshUnitVision(state);
	updateLosBlocksForUnitKinds(*this, 0);
	// Each unit placed for the battle gets its AIs (a loaded battle keeps those it had).
	for (const auto &[id, unit] : units)
		if (unit && unit->aiList.aiList.empty())
			initUnitAIList(state, *unit);
	aiBlock.init(state);
	for (const auto &org : participants)
		aiBlock.beginTurnRoutine(state, org);
	for (const auto &org : participants)
		refreshLeadershipBonus(org);

	// The fires burning when the battle is entered spread three times; fires that spreading
	// makes, and hazards that leave meanwhile, do not.
	std::vector<sp<BattleHazard>> fires;
	for (const auto &hazard : hazards)
		if (hazard && hazard->damageType.id == "DAMAGETYPE_INCENDIARY")
			fires.push_back(hazard);
	for (const auto &fire : fires)
		for (int i = 0; i < initialFireSpreads && hazards.count(fire); i++)
			fire->grow(state);

	for (const auto &[id, unit] : units)
		if (unit)
			unit->updatePeriodicEffects(state);
	if (mode == Mode::TurnBased)
		beginTurn(state);
	checkMissionEnd(state, false, false);
}

void Battle::initMap()
{
	if (!map)
	{
		map = std::make_unique<TileMap>(size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
		// The tiles are worked out once, when everything lies on them.
		const bool suspended = map->updatesSuspended;
		map->updatesSuspended = true;
		for (const auto &part : map_parts)
		{
			if (!part || part->destroyed)
				continue;
			map->addObjectToMap(part);
			if (part->type && part->type->exit)
				exits.insert(tileOf(part->position));
		}
		for (const auto &hazard : hazards)
			if (hazard)
				map->addObjectToMap(hazard);
		for (const auto &item : items)
			if (item)
				map->addObjectToMap(item);
		map->updatesSuspended = suspended;
		map->updateAllBattlescapeParameters();
	}
	for (const auto &[id, unit] : units)
	{
		// A unit not placed yet (still at (-1, -1, -1)) joins the map once it has a place.
		if (!unit || !placedOnMap(*unit, *map))
			continue;
		if (unit->tileObject)
		{
			unit->tileObject->setPosition(unit->position);
			if (unit->shadowObject)
				unit->shadowObject->setPosition(unit->position);
			continue;
		}
		unit->tileObject = map->addObjectToMap(unit);
		if (!unit->tileObject)
			continue;
		unit->shadowObject = std::make_shared<TileObjectShadow>(*map, unit);
		unit->shadowObject->setPosition(unit->tileObject->getPosition());
	}
	for (const auto &projectile : projectiles)
		if (projectile && !projectile->tileObject)
			map->addObjectToMap(projectile);
	for (const auto &doodad : doodads)
		if (doodad && !doodad->tileObject)
			map->addObjectToMap(doodad);
}

bool Battle::initialMapCheck(GameState &state, std::list<StateRef<Agent>> agents)
{
	initMap();
	if (mission_type == MissionType::BaseDefense)
		return true;

	for (const auto &playerBlock : losBlocks)
	{
		if (!playerBlock || playerBlock->spawn_type != SpawnType::Player || playerBlock->spawn_priority == 0)
			continue;
		const Vec3<float> from = blockCentre(*playerBlock);
		for (const auto &enemyBlock : losBlocks)
		{
			if (!enemyBlock || enemyBlock->spawn_type != SpawnType::Enemy || enemyBlock->spawn_priority == 0 ||
			    enemyBlock->low_priority)
				continue;
			const Vec3<float> to = blockCentre(*enemyBlock);
			if (glm::distance(from, to) > spawnSightDistance)
				continue;
			if (map->findCollision(from, to, {.lineOfSight = true, .checkOnly = true}))
				continue;
			enemyBlock->low_priority = true;
			LogWarning("Los block center {0} visible from {1}", to, from);
		}
	}

	int64_t standable = 0;
	for (const auto &block : losBlocks)
	{
		if (!block || block->spawn_type != SpawnType::Enemy || block->low_priority)
			continue;
		for (int x = block->start.x; x < block->end.x; x++)
			for (int y = block->start.y; y < block->end.y; y++)
				for (int z = block->start.z; z < block->end.z; z++)
					if (const Tile *tile = map->getTile(x, y, z); tile && tile->getCanStand(false))
						standable++;
	}

	int64_t weight = 0;
	const auto player = state.getPlayer();
	const auto civilian = state.getCivilian();
	for (auto &agent : agents)
	{
		if (!agent || agent->owner == player || agent->owner == civilian)
			continue;
		const AgentBodyType *body = bodyOf(*agent);
		weight += body && body->large ? 4 : 1;
	}
	agents.clear();
	return weight == 0 || standable / weight > 3;
}

void Battle::initialMapPartLinkUp()
{
	if (!map)
	{
		LogError("The battle has no map to link up");
		return;
	}
	linkUpMapParts(*map, map_parts, LinkUpMethod::Worklist);
}

void Battle::initialMapPartRemoval(GameState &)
{
	if (!map)
		return;
	for (const auto &[id, unit] : units)
	{
		if (!unit || unit->retreated || unit->destroyed || !unit->agent)
			continue;
		const AgentBodyType *body = bodyOf(*unit->agent);
		if (!body || !body->large)
			continue;
		const Vec3<int> p = tileOf(unit->position);
		for (int x = p.x - 1; x <= p.x; x++)
			for (int y = p.y - 1; y <= p.y; y++)
			{
				const Vec3<int> above{x, y, p.z + 1};
				if (!map->tileIsValid(above))
					continue;
				Tile &tile = *map->getTile(above);
				if (!tile.solidGround)
					continue;
				const std::vector<sp<TileObject>> objects(tile.ownedObjects.begin(), tile.ownedObjects.end());
				for (const auto &object : objects)
				{
					if (object->getType() != TileObject::Type::Ground)
						continue;
					const auto part = mapPartOf(object);
					if (!part)
						continue;
					LogWarning("Removing MP {0} at {1} as it's blocking unit {2}", part->type.id,
					           object->getPosition(), id);
					part->destroyed = true;
					takeOffMap(*part);
				}
			}
	}
}

} // namespace Vantorel
