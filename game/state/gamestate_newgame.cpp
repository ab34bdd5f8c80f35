// The first moment of a new campaign: seeding, the start clock, relations and timers drawn by
// difficulty, the cities' scenery, the hidden initial alien crew, the first week's economy and
// the first invasion. Every draw comes from the state's generator, in the order written here.
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/research.h"
#include "game/state/city/scenery.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <chrono>

namespace Vantorel
{

namespace
{

const UString humanCityId = "CITYMAP_HUMAN";

// Ticks before a building may first be searched for aliens, by difficulty 0 to 4.
constexpr unsigned int detectionLimits[5] = {604800, 691200, 734400, 820800, 950400};

constexpr uint32_t takeOverTimerLimit = 1080000;
constexpr uint64_t firstInvasionDelayMin = 5184000;
// The bound is exclusive: the extra delay is 0 to 1036800 ticks, so the first invasion falls
// 5184000 to 6220800 ticks after the start.
constexpr uint32_t firstInvasionDelaySpread = 1036801;
constexpr int maxAlienBuildingDraws = 100;

} // namespace

bool GameState::startGame()
{
	// Everything that can fail is checked before anything changes.
	if (difficulty < 0 || difficulty > 4)
	{
		LogError("Cannot start a new game at difficulty {0}", difficulty);
		return false;
	}
	auto humanCity = cities.findObject(humanCityId);
	if (!humanCity || humanCity->buildings.empty())
	{
		LogError("Cannot start a new game: the city {0} is missing or has no buildings", humanCityId);
		return false;
	}
	auto aliensEntry = initial_aliens.find(difficulty);
	if (aliensEntry == initial_aliens.end())
	{
		LogError("Cannot start a new game: no initial aliens for difficulty {0}", difficulty);
		return false;
	}
	for (const auto &[type, range] : aliensEntry->second)
	{
		// The range is half open: {2, 5} gives 2, 3 or 4 aliens and {3, 3} gives no number at all.
		// The crew draw further down uses range.y - 1 as its inclusive top, which needs range.y
		// above range.x.
		if (range.y <= range.x)
		{
			LogError("Cannot start a new game: initial aliens {0} have the empty range [{1}, {2})", type.id, range.x,
			         range.y);
			return false;
		}
	}

	if (Options::seedRngOption.get())
	{
		const int64_t seed =
		    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
		        .count();
		LogInfo("Seeding game RNG with {0}", seed);
		// Seeding has to come before the first draw below. The seed counts whole seconds, so two
		// starts within one second get the same seed; with the option off, the generator goes on
		// from its present state.
		rng = Xorshift128Plus(static_cast<uint64_t>(seed));
	}
	agentEquipmentTemplates.resize(10);

	for (auto &[id, organisation] : organisations)
	{
		if (!organisation)
			continue;
		// Drawn before the skip below, so the player and the civilians get a timer too.
		organisation->ticksTakeOverAttemptAccumulated = randBoundsExclusive<uint32_t>(rng, 0, takeOverTimerLimit);
		if (id == player.id || id == civilian.id)
			continue;
		const StateRef<Organisation> self(this, id);
		for (auto &[other, value] : organisation->current_relations)
		{
			// A relation of exactly 100 stays fixed: no shift, no jitter and no long-term copy.
			if (value == 100.0f || other.id == civilian.id)
				continue;
			if (difficulty > 0)
			{
				// Towards the player the shift is fixed: +5, 0, -5 and -10 for difficulty 1 to 4.
				// Other relations move away from zero, except that a negative one towards the
				// aliens is not shifted. At difficulty 4, -20 towards another organisation falls
				// to between -40 and -20, and the jitter below widens that to -50 to -10.
				if (other.id == player.id)
					value += static_cast<float>((2 - difficulty) * 5);
				else if (value >= 0)
					value += static_cast<float>(randBoundsInclusive<int32_t>(rng, 0, 3 * difficulty));
				else if (other.id != aliens.id)
					value -= static_cast<float>(randBoundsInclusive<int32_t>(rng, 0, 5 * difficulty));
			}
			value = std::clamp(value + static_cast<float>(randBoundsInclusive<int32_t>(rng, -10, 10)), -100.0f, 100.0f);
			organisation->long_term_relations[other] = value;
			if (other.id == player.id)
			{
				// The player's own entry was skipped above, so its view of this organisation is
				// set here, to the same value.
				if (auto playerOrg = organisations.findObject(player.id))
					playerOrg->current_relations[self] = value;
			}
		}
	}

	const unsigned int detectionLimit = detectionLimits[difficulty];
	for (auto &[cityId, city] : cities)
	{
		if (!city)
			continue;
		for (const auto &ref : city->buildings)
		{
			if (auto building = buildings.findObject(ref.id))
				building->ticksDetectionAttemptAccumulated = randBoundsExclusive<uint32_t>(rng, 0, detectionLimit);
		}
	}

	for (auto &[cityId, city] : cities)
	{
		if (!city)
			continue;
		for (const auto &[position, tileType] : city->initial_tiles)
		{
			auto scenery = std::make_shared<Scenery>();
			scenery->type = tileType;
			scenery->initialPosition = position;
			scenery->currentPosition = Vec3<float>{position};
			city->scenery.push_back(scenery);
		}
	}

	// The initial alien crew hides in a building whose owner is not against the player.
	const int buildingCount = static_cast<int>(humanCity->buildings.size());
	// Holds the latest draw: if 100 draws meet no relation of 0 or more, the last building drawn
	// is used, and this is null when that last id names no building.
	sp<Building> alienBuilding;
	for (int draw = 0; draw < maxAlienBuildingDraws; ++draw)
	{
		const auto index = randBoundsInclusive<int32_t>(rng, 0, buildingCount - 1);
		const auto &ref = *std::next(humanCity->buildings.begin(), index);
		alienBuilding = buildings.findObject(ref.id);
		if (!alienBuilding)
			continue;
		float relation = 0;
		if (auto owner = organisations.findObject(alienBuilding->owner.id))
			relation = owner->current_relations[player];
		if (relation >= 0)
			break;
	}
	if (alienBuilding)
	{
		for (const auto &[type, range] : aliensEntry->second)
			alienBuilding->current_crew[type] = randBoundsInclusive<int32_t>(rng, range.x, range.y - 1);
		// getValidStartingBaseBuildings passes over a building with this flag, so the aliens must
		// be placed before the player's base is picked.
		alienBuilding->hasInitialAliens = true;
	}
	else
		LogError("The initial aliens found no building in {0}", humanCityId);

	gameTime = GameClock(GameClock::NEW_GAME_TICKS);

	updateHumanCityEconomy();
	updateUfoGrowth();
	updateItemMarket();
	queueEvent(std::make_unique<GameEvent>(GameEventType::WeeklyReport));
	updateWeeklyFunding();

	// Makes initState build the road map and link the scenery instead of checking the road
	// network, and run the city economy twice more.
	newGame = true;
	firstDetection = true;
	nextInvasion = gameTime.getTicks() + firstInvasionDelayMin + randomBelow(rng, firstInvasionDelaySpread);
	return true;
}

StateRef<Building> GameState::pickStartingBaseBuilding()
{
	const auto valid = getValidStartingBaseBuildings();
	// The draw below needs at least one entry to choose from.
	if (valid.empty())
	{
		LogError("City map has no buildings with valid base layouts");
		return {};
	}
	return valid[randomBelow(rng, static_cast<uint32_t>(valid.size()))];
}

void GameState::setCurrentCity(StateRef<City> city)
{
	// The reference is stored even when it names no city; only the research unlock is then left
	// out. The parameter is moved from here, so the lookup reads current_city.
	current_city = std::move(city);
	auto resolved = cities.findObject(current_city.id);
	if (!resolved)
		return;
	for (const auto &topic : resolved->researchUnlock)
	{
		if (auto found = research.topics.findObject(topic.id))
			found->forceComplete();
	}
}

} // namespace Vantorel
