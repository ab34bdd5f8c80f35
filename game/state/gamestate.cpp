#include "game/state/gamestate.h"
#include "framework/logger.h"
#include "game/state/gamestate_all.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate_hooks.h"
#include "game/state/city/vehicle_release.h"
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace Vantorel
{

int64_t CampaignScore::getTotal() const
{
	return static_cast<int64_t>(tacticalMissions) + researchCompleted + alienIncidents +
	       craftShotDownUFO + craftShotDownOrdaxis + incursions + cityDamage;
}

GameState::GameState() : player(this) {}

namespace
{

// The battle still open when the world goes is finished and left first, so that its results
// reach the city side; then its units let go of each other.
template <typename B> void closeOpenBattle(GameState &state, sp<B> battle)
{
	if constexpr (requires(B &b) {
		              b.finishBattle(state);
		              b.exitBattle(state);
	              })
	{
		// Nothing may escape a destructor: a failing hand-back is logged and the teardown goes on.
		runGuarded("Battle hand-back", "current battle", [&] {
			battle->finishBattle(state);
			battle->exitBattle(state);
		});
	}
	if constexpr (requires(B &b) { b.units; })
	{
		for (auto &[id, unit] : battle->units)
		{
			if (unit)
				unit->destroy();
		}
	}
}

} // namespace

GameState::~GameState()
{
	if (current_battle)
		closeOpenBattle(*this, current_battle);
	for (auto &[id, agent] : agents)
	{
		if (agent)
			agent->destroy();
	}
	// Loaded tilesets' part types name each other.
	for (auto &[id, type] : battle_map_part_types)
	{
		if (type)
			type->destroy();
	}
	for (auto &[id, vehicle] : vehicles)
	{
		if (vehicle)
			releaseVehicle(*this, *vehicle);
	}
	for (auto &[id, base] : player_bases)
	{
		if (!base)
			continue;
		for (auto &facility : base->facilities)
		{
			if (!facility)
				continue;
			if (facility->lab)
			{
				facility->lab->assigned_agents.clear();
				facility->lab->current_project.clear();
			}
			facility->lab.clear();
		}
		base->building.clear();
	}
	for (auto &[id, organisation] : organisations)
	{
		if (organisation)
			organisation->current_relations.clear();
	}
	for (auto &[id, tileType] : scenery_tile_types)
	{
		if (tileType)
			tileType->damagedTile.clear();
	}
	for (auto &[id, building] : buildings)
	{
		if (!building)
			continue;
		building->city.clear();
		building->function.clear();
		building->owner.clear();
		building->base_layout.clear();
		building->base.clear();
		building->battle_map.clear();
		building->accessTopic.clear();
		building->preset_crew.clear();
		building->current_crew.clear();
		building->currentVehicles.clear();
		building->currentAgents.clear();
		building->researchUnlock.clear();
		building->cargo.clear();
	}
	// Topics that depend on each other (or run in a lab) hold each other through their resolved
	// references.
	for (auto &[id, topic] : research.topics)
	{
		if (!topic)
			continue;
		topic->current_lab.clear();
		for (auto &dependency : topic->dependencies.research)
			dependency.topics.clear();
	}
	// A battle that could not be left still holds its units; drop it before the maps.
	current_battle.reset();
}

GameHost::~GameHost() = default;

void GameState::queueEvent(std::unique_ptr<GameEvent> event)
{
	if (host && event)
		host->queueEvent(std::move(event));
}

void GameState::playSample(const sp<Sample> &sample, Vec3<float> position, float gain)
{
	if (host && sample)
		host->playSample(sample, position, gain);
}

uint64_t GameState::getNextObjectId(const UString &prefix)
{
	std::lock_guard<std::mutex> lock(objectIdMutex);
	return objectIdCount[prefix]++;
}

UString nextObjectIdText(GameState &state, const UString &prefix)
{
	return std::to_string(state.getNextObjectId(prefix));
}

bool reportLookupMiss(std::string_view typeName, const UString &id)
{
	static std::mutex mutex;
	static std::set<std::pair<std::string, UString>> reported;
	static bool full = false;
	bool justFilled = false;
	{
		std::pair<std::string, UString> key{std::string(typeName), id};
		std::lock_guard<std::mutex> lock(mutex);
		if (reported.count(key))
			return false;
		if (reported.size() < maxReportedLookupMisses)
		{
			reported.insert(std::move(key));
			return true;
		}
		justFilled = !full;
		full = true;
	}
	// Logged outside the lock: a log handler may itself look something up.
	if (justFilled)
		LogError("More than {0} identifiers were not found: further misses are not logged",
		         maxReportedLookupMisses);
	return false;
}

} // namespace Vantorel
