#include "framework/logger.h"
#include "framework/options.h"
#include "framework/serialization/serialize.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_load.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/unitstate.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Vantorel
{

namespace
{

// Reads the pack of the reference from its directory of the game data into the state's map,
// unless the map holds it already; a name that leaves the directory or a pack that does not read
// logs an error and loads nothing.
template <typename Pack>
void loadPackOnce(GameState &state, StateRefMap<Pack> &packs, const StateRef<Pack> &ref, const char *directory)
{
	if (ref.id.empty() || packs.count(ref.id))
		return;
	const std::string &id = ref.id;
	const std::string &prefix = Pack::getPrefix();
	const UString name = id.rfind(prefix, 0) == 0 ? UString{id.substr(prefix.size())} : ref.id;
	if (!BattleMap::isSafeDataName(name))
	{
		LogError("Pack name \"{0}\" leaves the {1} directory: not loaded", name, directory);
		return;
	}
	const UString virtualPath = UString{directory} + "/" + name;
	const UString path = state.host ? state.host->resolvePath(virtualPath) : virtualPath;
	auto archive = SerializationArchive::readArchive(path);
	auto pack = std::make_shared<Pack>();
	if (!archive || !deserialize(*pack, state, archive.get()))
	{
		LogError("Failed to load {0} pack \"{1}\" from \"{2}\"", Pack::getTypeName(), ref.id, path);
		return;
	}
	packs[ref.id] = pack;
}

} // namespace

void Battle::beginBattle(GameState &state, bool hotseat, StateRef<Organisation> opponent,
                         std::list<StateRef<Agent>> &playerAgents, const std::map<StateRef<AgentType>, int> *aliens,
                         const int *guards, const int *civilians, StateRef<Vehicle> playerCraft,
                         StateRef<Building> building)
{
	if (state.current_battle)
	{
		LogError("Battle::beginBattle called while another battle is in progress!");
		return;
	}
	auto battle =
	    BattleMap::createBattle(state, opponent, playerAgents, aliens, guards, civilians, playerCraft, building);
	if (!battle)
		return;
	battle->hotseat = hotseat;
	battle->locationOwner = building->owner;
	battle->buildingCanBeDisabled = !buildingDisabledNow(*battle);
	state.current_battle = battle;
}

void Battle::beginBattle(GameState &state, bool hotseat, StateRef<Organisation> opponent,
                         std::list<StateRef<Agent>> &playerAgents, const std::map<StateRef<AgentType>, int> *aliens,
                         StateRef<Vehicle> playerCraft, StateRef<Vehicle> targetCraft)
{
	if (state.current_battle)
	{
		LogError("Battle::beginBattle called while another battle is in progress!");
		return;
	}
	auto battle = BattleMap::createBattle(state, opponent, playerAgents, aliens, playerCraft, targetCraft);
	if (!battle)
		return;
	battle->locationOwner = targetCraft->owner;
	battle->hotseat = hotseat;
	state.current_battle = battle;
}

void Battle::enterBattle(GameState &state)
{
	auto battle = state.current_battle;
	if (!battle)
	{
		LogError("Battle::enterBattle called with no battle!");
		return;
	}
	if (battle->mode != Mode::TurnBased)
		battle->hotseat = false;
	battle->initialUnitSpawn(state);
	battle->initBattle(state, true);

	// The defender knows its own base.
	if (battle->mission_type == MissionType::BaseDefense)
	{
		if (auto it = battle->visibleTiles.find(battle->locationOwner); it != battle->visibleTiles.end())
			it->second.assign(it->second.size(), true);
		if (auto it = battle->visibleBlocks.find(battle->locationOwner); it != battle->visibleBlocks.end())
			it->second.assign(it->second.size(), true);
	}

	const bool autoReload = Options::autoReloadOption.get();
	for (const auto &[id, unit] : battle->units)
	{
		if (!unit)
			continue;
		unit->checkInitialFalling(state);
		if (autoReload)
			unit->prepareHandWeapons(state);
	}

	// The view opens on the player's first unit of the first squad that has one.
	sp<BattleUnit> first;
	if (auto it = battle->forces.find(state.getPlayer()); it != battle->forces.end())
		for (const auto &squad : it->second.squads)
			if (!squad.empty() && squad.front())
			{
				first = squad.front();
				break;
			}
	if (first)
	{
		battle->battleViewScreenCenter = first->position;
		// The view level counts from 1: a unit standing on a level's floor (z a whole number, as
		// on the ground) is shown on that level, not below the map.
		battle->battleViewZLevel =
		    std::clamp(static_cast<int>(std::floor(first->position.z)) + 1, 1, std::max(1, battle->size.z));
	}
	else
	{
		LogError("WTF, no player units found?");
		battle->battleViewScreenCenter = {static_cast<float>(battle->size.x / 2),
		                                  static_cast<float>(battle->size.y / 2),
		                                  static_cast<float>(battle->size.z / 2)};
		battle->battleViewZLevel = battle->size.z / 2 + 1;
	}
	battle->battleViewGroupMove = true;

	state.storeTimeBeforeBattle();
	for (auto &[cityId, city] : state.cities)
		if (city)
		{
			city->cityViewSelectedSoldiers.clear();
			city->cityViewSelectedOthers.clear();
		}
}

void Battle::abortMission(GameState &state)
{
	auto battle = state.current_battle;
	if (!battle)
	{
		LogError("Battle::abortMission called with no battle!");
		return;
	}
	const auto player = state.getPlayer();
	battle->killStrandedUnits(state, player, false);
	for (const auto &[id, unit] : battle->units)
		if (unit && unit->owner == player && !unit->isDead() && !unit->retreated)
			unit->retreat(state);
}

void Battle::loadResources(GameState &state)
{
	if (battle_map)
		battle_map->loadTilesets(state);
	for (const auto &[id, unit] : units)
	{
		if (!unit || !unit->agent)
			continue;
		const Agent &agent = *unit->agent;
		for (const auto part :
		     {BodyPart::Body, BodyPart::Legs, BodyPart::Helmet, BodyPart::LeftArm, BodyPart::RightArm})
			loadPackOnce(state, state.battle_unit_image_packs, agent.getImagePack(part), "imagepacks");
		if (agent.type)
			loadPackOnce(state, state.battle_unit_image_packs, agent.type->shadow_pack, "imagepacks");
		for (const auto &item : agent.equipment)
			if (item && item->type)
				loadPackOnce(state, state.battle_unit_image_packs, item->type->held_image_pack, "imagepacks");
	}
	for (const auto &[id, unit] : units)
		if (unit && unit->agent)
			loadPackOnce(state, state.battle_unit_animation_packs, unit->agent->getAnimationPack(), "animationpacks");
}

void Battle::unloadResources(GameState &state)
{
	BattleMap::unloadTilesets(state);
	state.battle_unit_image_packs.clear();
	state.battle_unit_animation_packs.clear();
	// The types' references hold the packs they resolved to: dropped, so that the packs go now
	// and the next battle's load gives the ones they name.
	for (const auto &[id, type] : state.agent_types)
	{
		if (!type)
			continue;
		type->shadow_pack.obj.reset();
		for (auto &packs : type->image_packs)
			for (auto &[part, pack] : packs)
				pack.obj.reset();
		for (auto &pack : type->animation_packs)
			pack.obj.reset();
	}
	for (const auto &[id, type] : state.agent_equipment)
		if (type)
		{
			type->held_image_pack.obj.reset();
			type->body_image_pack.obj.reset();
		}
	LogInfo("Unloaded all unit packs.");
}

sp<BattleUnit> Battle::addUnit(GameState &state, StateRef<Agent> agent)
{
	if (!agent)
	{
		LogError("No agent to make a battle unit for");
		return nullptr;
	}
	if (!agent->unit.id.empty() && units.count(agent->unit.id))
	{
		LogError("Agent \"{0}\" already has the unit \"{1}\"", agent.id, agent->unit.id);
		return nullptr;
	}
	// The unit stays off the map, with no tile object, even when the battle has its map: its
	// tile object is made where it is placed (the unit spawn, or the placement of a reinforcement).
	auto unit = std::make_shared<BattleUnit>();
	unit->id = BattleUnit::generateObjectID(state);
	unit->agent = agent;
	unit->owner = agent->owner;
	unit->squadNumber = -1;
	unit->position = {-1.0f, -1.0f, -1.0f};
	units[unit->id] = unit;
	// The battle may not be current yet (it is being generated): the reference holds the unit.
	agent->unit = StateRef<BattleUnit>(&state, unit->id);
	agent->unit.obj = unit;
	// What the agent carries is the unit's in the battle (its weapons fire from the unit).
	for (const auto &item : agent->equipment)
		if (item)
			item->ownerUnit = StateRef<BattleUnit>(&state, unit->id);
	return unit;
}

int BattleResultScore::getLeadershipBonus() const
{
	const int64_t bonus = (int64_t{combatRating} + friendlyFire + liveAlienCaptured) *
	                      (int64_t{3} * casualtyPenalty + 100) / 100;
	return static_cast<int>(std::clamp<int64_t>(bonus, INT32_MIN, INT32_MAX));
}

int BattleResultScore::getTotal() const
{
	const int64_t total = int64_t{getLeadershipBonus()} + combatRating + casualtyPenalty + liveAlienCaptured +
	                      equipmentCaptured + equipmentLost;
	return static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

UString BattleResultScore::getText() const
{
	const int total = getTotal();
	if (total > 500)
		return tr("Very Good");
	if (total > 200)
		return tr("Good");
	if (total > 0)
		return tr("OK");
	if (total >= -199)
		return tr("Poor");
	return tr("Very Poor");
}

} // namespace Vantorel
