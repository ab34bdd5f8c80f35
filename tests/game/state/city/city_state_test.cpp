/*
 * Tests a live city: how it is set up from its parts, how a tick moves through scenery, shots and
 * doodads, and what the hourly, daily and weekly loops change. Cities are drawn as text, one
 * string per level with rows split by line breaks, and are then altered before or after their map
 * is made. Behaviour outside a test's subject is replaced through the table returned by cityHooks,
 * which the fixture resets afterwards. The replacement functions report through globals, so the
 * update tests clear the record before each run. In a tick shots fly first, collisions are cast
 * next, and hits are then handled in the order the shots were made.
 */
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "support/city_text.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::cityFromText;
using TestSupport::CityTextOptions;
using TestSupport::LogCapture;
using TestSupport::TextCity;

// Puts the program's hooks back after a test.
class HookedCity : public ::testing::Test
{
  protected:
	// The hook table is shared by the whole program, so a replacement left in it would reach later
	// tests. Googletest runs TearDown even when an ASSERT has ended the test early.
	void TearDown() override { cityHooks() = defaultCityHooks(); }
};

// Keeps cityFromText from setting the city up, so that a test can change parts or buildings first
// and then call initCity itself.
CityTextOptions noMap()
{
	CityTextOptions options;
	options.initCity = false;
	return options;
}

// The drawing has three columns, two rows and two levels, hence a map of {3,2,2}. A destroyed part
// stays in the list but gets no tile object.
TEST_F(HookedCity, InitCityPlacesEveryStandingPartAndRefusesASecondMap)
{
	auto c = cityFromText({"###\n###", "#.#\n..."}, noMap());
	c.partAt({2, 0, 1})->destroyed = true;
	c.city->initCity(*c.state);
	ASSERT_TRUE(c.city->map);
	EXPECT_EQ(c.city->map->size, (Vec3<int>{3, 2, 2}));
	EXPECT_TRUE(c.partAt({0, 0, 1})->tileObject);
	EXPECT_FALSE(c.partAt({2, 0, 1})->tileObject);
	EXPECT_EQ(c.partAt({0, 0, 1})->city.id, "CITYMAP_HUMAN");
	// The address is compared after the second call, which shows that the map was left in place
	// and not replaced by an equal one.
	TileMap *first = c.city->map.get();
	LogCapture log;
	c.city->initCity(*c.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called on city with existing map"));
	EXPECT_EQ(c.city->map.get(), first);
	// No building has workforce: the average wage is 0 and 500 stand unemployed.
	EXPECT_EQ(c.city->averageWage, 0);
	EXPECT_EQ(c.city->populationUnemployed, 500);
}

// The owner is set on the building, and initCity fills in the list on the organisation's side.
// Building B is not given this owner, so the list has one entry.
TEST_F(HookedCity, InitCityListsEachBuildingWithItsOwner)
{
	auto c = cityFromText({"####\n####", "AA.B\nAA.B"}, noMap());
	auto owner = std::make_shared<Organisation>();
	c.state->organisations["ORG_OWNER"] = owner;
	c.building('A')->owner = StateRef<Organisation>(c.state.get(), "ORG_OWNER");
	c.city->initCity(*c.state);
	ASSERT_EQ(owner->buildings.size(), 1u);
	EXPECT_EQ(owner->buildings.front().id, "BUILDING_A");
}

// The drawing gives A six parts on level 1. Leaving out the destroyed {1,0,1} and the falling
// {2,1,1} makes four.
TEST_F(HookedCity, InitCityListsOnlyTheBuildingPartsThatStand)
{
	// A loaded building must match the live one, which drops a part when it falls or dies.
	auto c = cityFromText({"####\n####", "AAA.\nAAA."}, noMap());
	c.partAt({1, 0, 1})->destroyed = true;
	c.partAt({2, 1, 1})->falling = true;
	c.city->initCity(*c.state);
	auto a = c.building('A');
	ASSERT_TRUE(a);
	EXPECT_EQ(a->buildingParts, (std::set<Vec3<int>>{{0, 0, 1}, {2, 0, 1}, {0, 1, 1}, {1, 1, 1}}));
}

TEST_F(HookedCity, ABuildingWithTwoRoadTerminalsTakesTheLaterOneAsCarEntrance)
{
	// Building A holds two road terminals joined to each other, one row apart.
	auto c = cityFromText({"#####\n#####\n#####\n#####", "AAAAA\nAr.=A\nAr..A\nAAAAA"}, noMap());
	LogCapture log;
	c.city->initCity(*c.state);
	auto a = c.building('A');
	ASSERT_TRUE(a);
	// The one pad is the "=" at column 3 of row 1. The terminals are the two "r" at {1,1,1} and
	// {1,2,1}; the later one wins, and the crew quarters follow it.
	EXPECT_EQ(a->landingPadLocations, (std::set<Vec3<int>>{{3, 1, 1}}));
	EXPECT_EQ(a->carEntranceLocation, (Vec3<int>{1, 2, 1}));
	EXPECT_EQ(a->crewQuarters, (Vec3<int>{1, 2, 1}));
	// Counted and not merely searched for, because two terminals must give exactly one warning.
	size_t warnings = 0;
	for (const auto &r : log.records())
		warnings += r.text.find("Building has multiple car entrances? BUILDING_A") != std::string::npos ? 1 : 0;
	EXPECT_EQ(warnings, 1u);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Building BUILDING_A has 1 landing pads:"));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Car: {1,2,1}"));
}

// A solid block offers neither a pad nor a road, so both messages are expected and the quarters
// get a computed place. {2,1,2} is the middle of the 4 by 2 footprint, one level above the parts.
TEST_F(HookedCity, ABuildingWithoutPadsOrCarExitIsLoggedAndGetsFallbackQuarters)
{
	auto c = cityFromText({"####\n####", "BBBB\nBBBB"}, noMap());
	auto b = c.building('B');
	b->currentWorkforce = 10;
	b->maximumWorkforce = 25;
	b->currentWage = 105;
	b->function.id = "BUILDINGFUNCTION_SPACE_PORT";
	LogCapture log;
	c.city->initCity(*c.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Building BUILDING_B has no landing pads"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Building BUILDING_B has no car exit?"));
	EXPECT_EQ(b->crewQuarters, (Vec3<int>{2, 1, 2}));
	EXPECT_EQ(c.city->populationWorking, 10);
	// Agrees with the 500 of a city without workforce plus the 25 - 10 = 15 unfilled places. The
	// average wage of 10 agrees with 105 over 10 workers with the fraction dropped.
	EXPECT_EQ(c.city->populationUnemployed, 515);
	EXPECT_EQ(c.city->averageWage, 10);
	ASSERT_EQ(c.city->spaceports.size(), 1u);
	EXPECT_EQ(c.city->spaceports.front().id, "BUILDING_B");
}

// A support rule for the tests: a part stands on level 0 or on a standing part below it; with
// clinging it may also hold on to a standing orthogonal neighbour on its level.
bool standsOnWhatIsBelow(City &city, Scenery &part, bool clinging)
{
	const Vec3<int> p = part.initialPosition;
	if (p.z == 0)
		return true;
	// Says whether a tile holds a living scenery part other than the one being asked about, so
	// that a part cannot count as its own support. The validity check has to come first, since
	// neighbours of a part at the edge lie outside the map.
	const auto standing = [&](Vec3<int> q) {
		if (!city.map->tileIsValid(q))
			return false;
		for (const auto &o : city.map->getTile(q)->ownedObjects)
		{
			auto facts = std::dynamic_pointer_cast<TileObjectScenery>(o);
			if (facts && facts->getOwner() && facts->getOwner()->isAlive() && facts->getOwner().get() != &part)
				return true;
		}
		return false;
	};
	if (standing(p - Vec3<int>{0, 0, 1}))
		return true;
	if (!clinging)
		return false;
	// Looks at the four sides only; diagonal neighbours give no hold.
	for (const Vec3<int> d : {Vec3<int>{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}})
		if (standing(p + d))
			return true;
	return false;
}

// Rules out attachment, leaving standsOnWhatIsBelow as the one source of support in the link-up
// test.
bool attachesNowhere(City &, Scenery &) { return false; }

// Both hooks have to be set before the city is drawn, because cityFromText already runs the
// link-up. On level 2 the part at column 0 rests on the pillar, column 1 holds on to column 0, and
// column 4 has nothing below or beside it. A count of 0 ticks until collapse means that no fall is
// queued.
TEST_F(HookedCity, LinkUpSettlesSupportLevelByLevelAndLeavesTheUnsupportedToFall)
{
	cityHooks().sceneryFindSupport = standsOnWhatIsBelow;
	cityHooks().sceneryAttachToNeighbour = attachesNowhere;
	// Level 2: a part over a pillar, one clinging to it, and one hanging in the air.
	LogCapture log;
	auto c = cityFromText({"#....\n.....", "#....\n.....", "##..#\n....."});
	EXPECT_EQ(c.partAt({0, 0, 2})->ticksUntilCollapse, 0u);
	EXPECT_EQ(c.partAt({1, 0, 2})->ticksUntilCollapse, 0u);
	EXPECT_NE(c.partAt({4, 0, 2})->ticksUntilCollapse, 0u);
	EXPECT_TRUE(log.containsInOrder({{LogLevel::Warning, "Begun scenery link up!"},
	                                 {LogLevel::Warning, "Begun scenery link up cycle!"},
	                                 {LogLevel::Warning, "is UNLINKED"},
	                                 {LogLevel::Warning, "Attempting link up of unlinked parts"},
	                                 {LogLevel::Warning, "at {4,0,2} is going to fall"},
	                                 {LogLevel::Warning, "Link up finished!"}}));
	// The tile's city data is recomputed: a part about to fall is not present.
	EXPECT_EQ(c.city->map->getTile(4, 0, 2)->presentScenery, nullptr);
	EXPECT_EQ(c.city->map->getTile(1, 0, 2)->presentScenery, c.partAt({1, 0, 2}));
}

// What the replaced hooks saw during an update, in call order, together with the collisions they
// should report. A hit is stored as the shot, its doodad flag and its sound flag. The raw pointers
// serve as identities, so a test has to keep its shots alive while it compares them.
struct Recorded
{
	std::vector<Projectile *> flown;
	std::vector<std::tuple<Projectile *, bool, bool>> hits;
	std::vector<Scenery *> sceneryUpdated;
	std::map<Projectile *, CityCollision> collisions;
};
// Global because the hooks are free functions with no object of their own to write to.
Recorded recorded;

// Builds the answer for a shot that strikes the given object. The collision does not keep its shot
// alive, which the test with the vanished shot relies on.
CityCollision hit(sp<TileObject> object, Vec3<float> position, const sp<Projectile> &shot)
{
	CityCollision collision;
	collision.object = std::move(object);
	collision.position = position;
	collision.projectile = shot;
	return collision;
}

// Only notes the shot and leaves its position alone, so shots stay where a test put them.
void recordFlight(GameState &, Projectile &p, unsigned int) { recorded.flown.push_back(&p); }
// The entry stays in the map after it is returned, so a shot that survives an update would collide
// again in the next one.
std::optional<CityCollision> recordedCollision(GameState &, Projectile &p, TileMap &)
{
	auto it = recorded.collisions.find(&p);
	if (it == recorded.collisions.end())
		return std::nullopt;
	return it->second;
}
// Passes the call on to the default handler after recording it, so the shot really leaves the city
// and its map. The last flag is not passed on; false is given in its place.
void recordHit(GameState &state, const sp<Projectile> &p, bool doodad, bool sound, bool)
{
	recorded.hits.emplace_back(p.get(), doodad, sound);
	defaultCityHooks().projectileHit(state, p, doodad, sound, false);
}
// Clears the sound flag through the reference and reports the hit as dealt with. The hit recorded
// for such a shot then has neither doodad nor sound.
bool vehicleSilencesHit(GameState &, Vehicle &, const CityCollision &, bool &playSound)
{
	playSound = false;
	return true;
}
bool sceneryConsumesHit(GameState &, Scenery &, const CityCollision &) { return true; }
// Takes the place of the normal update, so a queued collapse does not run down here. A busy part
// stays busy until the test cancels it.
void recordSceneryUpdate(GameState &, Scenery &s, unsigned int) { recorded.sceneryUpdated.push_back(&s); }

// The city is a member and therefore built before SetUp runs, which means it is set up with the
// default hooks. Only the updates that follow use the recording ones.
class CityUpdate : public HookedCity
{
  protected:
	void SetUp() override
	{
		// Drops pointers recorded by an earlier test, whose shots and parts no longer exist.
		recorded = {};
		auto &hooks = cityHooks();
		hooks.projectileUpdate = recordFlight;
		hooks.projectileCollision = recordedCollision;
		hooks.projectileHit = recordHit;
		hooks.vehicleCollision = vehicleSilencesHit;
		hooks.sceneryCollision = sceneryConsumesHit;
		hooks.sceneryUpdate = recordSceneryUpdate;
	}
	// A shot has to be in two places: the city's set, from which updates fly it, and the map,
	// which gives it a tile object. Being last in creation order, it also comes last in the
	// update.
	sp<Projectile> addShot(Vec3<float> position)
	{
		auto p = std::make_shared<Projectile>();
		p->position = position;
		c.city->projectiles.insert(p);
		c.city->map->addObjectToMap(p);
		return p;
	}
	TextCity c = cityFromText({"#####\n#####", "#....\n....."});
};

// The drawing holds several parts but only the one with a queued collapse is visited, so idle
// scenery costs no call.
TEST_F(CityUpdate, ACityWithoutShotsDoodadsOrPortalsUpdatesOnlyBusyScenery)
{
	c.partAt({0, 0, 1})->queueCollapse(1);
	c.city->update(*c.state, 1);
	EXPECT_TRUE(recorded.flown.empty());
	EXPECT_TRUE(recorded.hits.empty());
	EXPECT_EQ(recorded.sceneryUpdated, (std::vector<Scenery *>{c.partAt({0, 0, 1}).get()}));
}

// The busy set holds positions in the scenery list and not pointers. A position has to be looked
// up when a part is marked, since parts can have moved since the last time.
TEST_F(CityUpdate, APartIsMarkedBusyAtItsCurrentPlaceInTheSceneryList)
{
	auto &parts = c.city->scenery;
	ASSERT_GE(parts.size(), 3u);
	const size_t last = parts.size() - 1;
	const sp<Scenery> first = parts.front();
	c.city->markSceneryActive(*first);
	EXPECT_EQ(c.city->activeScenery, (std::set<size_t>{0}));
	// The list changes (parts swap places, one is added): each is found where it is now.
	std::swap(parts.front(), parts.back());
	// The old position 0 now belongs to another part, so it is dropped before the moved part is
	// marked again.
	c.city->activeScenery.clear();
	c.city->markSceneryActive(*first);
	EXPECT_EQ(c.city->activeScenery, (std::set<size_t>{last}));
	auto added = std::make_shared<Scenery>();
	parts.push_back(added);
	c.city->markSceneryActive(*added);
	c.city->markSceneryActive(*parts.front());
	// Position last remains from the marking before, last + 1 is the added part, and 0 is
	// whichever part is now in front.
	EXPECT_EQ(c.city->activeScenery, (std::set<size_t>{0, last, last + 1}));
	// A part that is not the city's is ignored.
	Scenery stranger;
	c.city->markSceneryActive(stranger);
	EXPECT_EQ(c.city->activeScenery.size(), 3u);
	// Takes out the extra part, which was put in the list by hand and not set up with the city.
	parts.pop_back();
}

// A part whose collapse is queued while the tick walks the busy parts.
Scenery *queuedDuringWalk = nullptr;
// Queues the chosen part from inside the first update that calls it, then clears the pointer so
// that this happens once. A part is not made to queue itself.
void recordAndQueue(GameState &state, Scenery &s, unsigned int ticks)
{
	recordSceneryUpdate(state, s, ticks);
	if (queuedDuringWalk && queuedDuringWalk != &s)
		queuedDuringWalk->queueCollapse(0);
	queuedDuringWalk = nullptr;
}

// Positions are visited in rising order. While middle is updated, last is queued ahead of the walk
// and is reached in the same tick. In the second tick first is queued behind the walk, so it has
// to wait for the third, where all three appear.
TEST_F(CityUpdate, BusySceneryIsWalkedInSceneryOrderUntilItComesToRest)
{
	auto &parts = c.city->scenery;
	ASSERT_GE(parts.size(), 3u);
	Scenery *first = parts.front().get(), *middle = parts[1].get(), *last = parts.back().get();
	cityHooks().sceneryUpdate = recordAndQueue;

	// Queued during the walk: a later part is updated in the same tick, an earlier one from the next.
	middle->queueCollapse(1);
	queuedDuringWalk = last;
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.sceneryUpdated, (std::vector<Scenery *>{middle, last}));
	recorded.sceneryUpdated.clear();
	queuedDuringWalk = first;
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.sceneryUpdated, (std::vector<Scenery *>{middle, last}));
	recorded.sceneryUpdated.clear();
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.sceneryUpdated, (std::vector<Scenery *>{first, middle, last}));

	// At rest (collapse cancelled) a part is no longer walked, and leaves the busy list.
	first->cancelCollapse();
	middle->cancelCollapse();
	last->cancelCollapse();
	recorded.sceneryUpdated.clear();
	c.city->update(*c.state, 1);
	EXPECT_TRUE(recorded.sceneryUpdated.empty());
	EXPECT_TRUE(c.city->activeScenery.empty());

	// A loaded part with its fall going on is found again by the set-up's search.
	middle->falling = true;
	// The flag was written straight into the part, which does not mark it busy; the busy set was
	// empty after the tick before, so only this search can put the part back.
	c.city->findActiveScenery();
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.sceneryUpdated, (std::vector<Scenery *>{middle}));
}

// All four shots collide in one tick. Flights, hits and the flags of each hit are compared, and
// afterwards no shot is left in the city.
TEST_F(CityUpdate, HitsAreHandledInTheOrderTheShotsWereMadeAndEachShotOnce)
{
	auto a = addShot({1.5f, 1.5f, 1.5f});
	auto b = addShot({2.5f, 1.5f, 1.5f});
	auto v = addShot({3.5f, 1.5f, 1.5f});
	auto s = addShot({0.5f, 0.5f, 1.5f});
	// a and b hit each other; v hits a vehicle that silences it; s hits scenery.
	recorded.collisions[a.get()] = hit(b->tileObject, b->position, a);
	recorded.collisions[b.get()] = hit(a->tileObject, a->position, b);
	auto vehicle = std::make_shared<Vehicle>();
	vehicle->position = {3.5f, 1.5f, 1.5f};
	c.city->map->addObjectToMap(*c.state, vehicle);
	recorded.collisions[v.get()] = hit(vehicle->tileObject, vehicle->position, v);
	recorded.collisions[s.get()] = hit(c.partAt({0, 0, 1})->tileObject, {0.5f, 0.5f, 1.5f}, s);
	const std::vector<Projectile *> order{a.get(), b.get(), v.get(), s.get()};
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.flown, order);
	ASSERT_EQ(recorded.hits.size(), 4u);
	std::map<Projectile *, std::pair<bool, bool>> flags;
	for (size_t i = 0; i < 4; i++)
	{
		EXPECT_EQ(std::get<0>(recorded.hits[i]), order[i]);
		flags[std::get<0>(recorded.hits[i])] = {std::get<1>(recorded.hits[i]), std::get<2>(recorded.hits[i])};
	}
	// Shots that meet in the air get both doodad and sound. The vehicle and scenery hooks answer
	// true, and the shots that reached them get neither.
	EXPECT_EQ(flags[a.get()], std::pair(true, true));
	EXPECT_EQ(flags[b.get()], std::pair(true, true));
	EXPECT_EQ(flags[v.get()], std::pair(false, false));
	EXPECT_EQ(flags[s.get()], std::pair(false, false));
	EXPECT_TRUE(c.city->projectiles.empty());
	EXPECT_FALSE(a->tileObject);
	// The vehicle was put on the map by hand and is held only by this test, so it is taken off
	// again before its pointer goes.
	vehicle->removeFromMap(*c.state);
}

// A flight that takes a later shot out of the city and puts a new one in (as a hook may).
struct FlightChanges
{
	City *city = nullptr;
	sp<Projectile> ended;
	sp<Projectile> made;
};
FlightChanges flightChanges;
// Changes the city's shots while the update is in the middle of flying them. The set pointer is
// the trigger, and resetting it limits the change to the first flight.
void flightEndsAnother(GameState &, Projectile &p, unsigned int)
{
	recorded.flown.push_back(&p);
	if (!flightChanges.ended)
		return;
	flightChanges.city->projectiles.erase(flightChanges.ended);
	flightChanges.city->projectiles.insert(flightChanges.made);
	flightChanges.ended.reset();
}

// The first flight removes the second shot and adds a new one. The second must not be flown even
// though it was there when the tick began. The new one does not fly either, but its collision is
// cast in the same tick, so it hits and is gone by the end.
TEST_F(CityUpdate, AShotEndedByAnotherFlightIsNotFlownAndOneMadeDuringTheFlightsIsCastAtOnce)
{
	auto first = addShot({1.5f, 1.5f, 1.5f});
	auto second = addShot({2.5f, 1.5f, 1.5f});
	auto third = addShot({3.5f, 1.5f, 1.5f});
	auto made = std::make_shared<Projectile>();
	made->position = {0.5f, 0.5f, 1.5f};
	// On the map from the start, but in the city's set only once the first flight has inserted it.
	c.city->map->addObjectToMap(made);
	flightChanges = {c.city.get(), second, made};
	cityHooks().projectileUpdate = flightEndsAnother;
	recorded.collisions[made.get()] = hit(c.partAt({0, 0, 1})->tileObject, made->position, made);
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.flown, (std::vector<Projectile *>{first.get(), third.get()}));
	ASSERT_EQ(recorded.hits.size(), 1u);
	EXPECT_EQ(std::get<0>(recorded.hits[0]), made.get());
	EXPECT_EQ(std::vector<sp<Projectile>>(c.city->projectiles.begin(), c.city->projectiles.end()),
	          (std::vector<sp<Projectile>>{first, third}));
	// Without a change, every shot flies again.
	recorded = {};
	c.city->update(*c.state, 1);
	EXPECT_EQ(recorded.flown, (std::vector<Projectile *>{first.get(), third.get()}));
	// The global would otherwise keep a pointer to this test's city and a share in the new shot.
	flightChanges = {};
	// Erasing the shot from the city's set left it on the map, so it still has a tile object to
	// remove.
	second->tileObject->removeFromMap();
}

TEST_F(CityUpdate, ACollisionWhoseShotIsGoneIsSkippedWithALog)
{
	auto a = addShot({1.5f, 1.5f, 1.5f});
	auto ghost = std::make_shared<Projectile>();
	// The collision is reported for shot a but names ghost as its projectile. Once ghost is
	// released below there is nothing left to handle, and a itself stays in the city for the
	// second half.
	recorded.collisions[a.get()] = hit(c.partAt({0, 0, 1})->tileObject, {0.5f, 0.5f, 1.5f}, ghost);
	ghost.reset();
	LogCapture log;
	c.city->update(*c.state, 1);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Skipping a collision whose projectile is gone"));
	EXPECT_TRUE(recorded.hits.empty());
	// An object of no collidable kind is logged, and the shot still lands.
	auto doodad = c.city->placeDoodad({}, {2.5f, 1.5f, 1.5f});
	// Replaces the earlier answer for the same shot. A doodad has a tile object but is no target,
	// so the update logs an error and still handles the shot's hit.
	recorded.collisions[a.get()] = hit(doodad->tileObject, doodad->position, a);
	LogCapture log2;
	c.city->update(*c.state, 1);
	EXPECT_TRUE(log2.contains(LogLevel::Error, "Collision with non-collidable object"));
	ASSERT_EQ(recorded.hits.size(), 1u);
}

// One row of the hourly repair test. The three vectors run in parallel, with one element per
// vehicle, and must have the same length. The capacity is not used when there is no base.
struct RepairCase
{
	const char *name;
	bool base;
	int capacity;
	std::vector<int> health;
	std::vector<bool> atHome;
	std::vector<int> expected;
};

// Read by the hook below each time it is called, so a row has to set it before its hourly loop
// runs.
int repairCapacity = 0;
int fixedCapacity(GameState &, Base &) { return repairCapacity; }

// In the first row 5 points over three vehicles give 1 each, and the 2 left over go to the first
// two: 92, 92, 91. A vehicle whose home is elsewhere takes no share, so in the third row the other
// gets all 5. Without a base each vehicle at home gains 12, and 95 stops at the type's 100.
TEST_F(HookedCity, VehiclesParkedAtHomeAreRepairedHourly)
{
	const std::vector<RepairCase> cases{
	    {"capacity shared then the rest", true, 5, {90, 90, 90}, {true, true, true}, {92, 92, 91}},
	    {"capacity beyond the damage", true, 100, {99, 50}, {true, true}, {100, 100}},
	    {"only those at home", true, 5, {90, 90}, {false, true}, {90, 95}},
	    {"no base: 12 an hour", false, 0, {80, 95, 80}, {true, true, false}, {92, 100, 80}},
	};
	cityHooks().baseRepairCapacity = fixedCapacity;
	for (const auto &k : cases)
	{
		auto c = cityFromText({"##\n##", "HH\nHH"});
		GameState &state = *c.state;
		auto home = c.building('H');
		auto type = std::make_shared<VehicleType>();
		type->health = 100;
		state.vehicle_types["VEHICLETYPE_T"] = type;
		// Exists only to be the home of vehicles that are visiting.
		state.buildings["BUILDING_AWAY"] = std::make_shared<Building>();
		if (k.base)
		{
			state.player_bases["BASE_1"] = std::make_shared<Base>();
			home->base = StateRef<Base>(&state, "BASE_1");
		}
		repairCapacity = k.capacity;
		std::vector<sp<Vehicle>> vehicles;
		for (size_t i = 0; i < k.health.size(); i++)
		{
			// Each vehicle is created inside building H, so all are parked there and only the home
			// set below tells them apart.
			auto v = c.city->createVehicle(state, {&state, "VEHICLETYPE_T"}, {}, {&state, "BUILDING_H"});
			ASSERT_TRUE(v);
			v->health = k.health[i];
			v->homeBuilding = StateRef<Building>(&state, k.atHome[i] ? "BUILDING_H" : "BUILDING_AWAY");
			vehicles.push_back(v);
		}
		c.city->hourlyLoop(state);
		// currentVehicles is ordered by identifier, which is creation order here.
		for (size_t i = 0; i < vehicles.size(); i++)
			EXPECT_EQ(vehicles[i]->health, k.expected[i]) << k.name << " vehicle " << i;
	}
}

// Counts calls in place of repairing, so the test sees whether the daily loop asked for repairs at
// all.
int repairs = 0;
void countRepair(GameState &, City &, bool) { repairs++; }

// The human city comes first and brings the count to 1. That shows the hook is reached, and gives
// meaning to the alien city leaving the count unchanged.
TEST_F(HookedCity, TheAlienCityRepairsNothingDaily)
{
	cityHooks().repairScenery = countRepair;
	repairs = 0;
	auto human = cityFromText({"#"});
	human.city->dailyLoop(*human.state);
	EXPECT_EQ(repairs, 1);
	CityTextOptions alien;
	alien.cityId = "CITYMAP_ALIEN";
	auto other = cityFromText({"#"}, alien);
	other.city->dailyLoop(*other.state);
	EXPECT_EQ(repairs, 1);
}

// Two numberings run side by side. Names count per type from 1, through numCreated, while
// identifiers in the state count from 0, so "Hoverbike 1" is VEHICLE_0.
TEST_F(HookedCity, NewVehiclesAreNumberedByTheirTypeAndRegistered)
{
	auto c = cityFromText({"##", "KK"});
	GameState &state = *c.state;
	auto type = std::make_shared<VehicleType>();
	type->name = "Hoverbike";
	type->health = 40;
	state.vehicle_types["VEHICLETYPE_HOVERBIKE"] = type;
	state.city_common_image_list = std::make_shared<CityCommonImageList>();
	state.city_common_image_list->strategyImages = std::make_shared<std::vector<sp<Image>>>();
	const StateRef<VehicleType> ref(&state, "VEHICLETYPE_HOVERBIKE");
	auto first = c.city->createVehicle(state, ref, {});
	auto second = c.city->placeVehicle(state, ref, {}, {&state, "BUILDING_K"});
	ASSERT_TRUE(first && second);
	EXPECT_EQ(first->name, "Hoverbike 1");
	EXPECT_EQ(second->name, "Hoverbike 2");
	EXPECT_EQ(type->numCreated, 2u);
	EXPECT_EQ(first->health, 40);
	EXPECT_EQ(first->city.id, "CITYMAP_HUMAN");
	// Compares pointers: the vehicle shares the state's image list and does not get a list of its
	// own.
	EXPECT_EQ(first->strategyImages, state.city_common_image_list->strategyImages);
	EXPECT_EQ(state.vehicles.at("VEHICLE_0"), first);
	EXPECT_EQ(state.vehicles.at("VEHICLE_1"), second);
	EXPECT_EQ(second->currentBuilding.id, "BUILDING_K");
	EXPECT_EQ(c.building('K')->currentVehicles.size(), 1u);
	// A vehicle placed in a building is listed there and has no tile object until it is on the
	// map.
	EXPECT_FALSE(second->tileObject);

	// A building of another city: nothing is made and the counter stays.
	auto elsewhere = std::make_shared<Building>();
	elsewhere->city = StateRef<City>(&state, "CITYMAP_ALIEN");
	state.buildings["BUILDING_ELSEWHERE"] = elsewhere;
	LogCapture log;
	// Both ways of making a vehicle have to refuse before the type's counter moves, or a refused
	// request would use up a number.
	EXPECT_FALSE(c.city->createVehicle(state, ref, {}, {&state, "BUILDING_ELSEWHERE"}));
	EXPECT_FALSE(c.city->placeVehicle(state, ref, {}, {&state, "BUILDING_ELSEWHERE"}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Adding vehicle to a building in a different city?"));
	EXPECT_EQ(type->numCreated, 2u);

	// Launched: on the map at the position, out of any building.
	auto launched = c.city->launchVehicle(state, ref, {}, {1.5f, 0.5f, 1.5f}, 1.0f);
	ASSERT_TRUE(launched && launched->tileObject);
	// The position {1.5,0.5,1.5} lies in tile {1,0,1}; the fractions only say where in the tile
	// the vehicle is.
	EXPECT_EQ(launched->tileObject->getOwningTile()->position, (Vec3<int>{1, 0, 1}));
	EXPECT_FLOAT_EQ(launched->facing, 1.0f);
	launched->removeFromMap(state);
}

// With two starting positions stored, those are used and none is drawn at random. Each portal
// opens half a tile further on every axis, so {3,4,5} becomes {3.5,4.5,5.5}.
TEST_F(HookedCity, TwoInitialPortalsOpenAtTheirTileCentres)
{
	auto c = cityFromText({"#"});
	c.city->initial_portals = {{0, 0, 0}, {3, 4, 5}};
	c.city->size = {10, 10, 10};
	// The map is swapped by hand because the drawn city is too small for the second portal, and
	// initCity refuses a city that already has a map.
	c.city->map = std::make_unique<TileMap>(c.city->size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	c.city->generatePortals(*c.state);
	ASSERT_EQ(c.city->portals.size(), 2u);
	EXPECT_EQ(c.city->portals[0]->position, (Vec3<float>{0.5f, 0.5f, 0.5f}));
	EXPECT_EQ(c.city->portals[1]->position, (Vec3<float>{3.5f, 4.5f, 5.5f}));
	EXPECT_EQ(c.city->portals[1]->type.id, "DOODAD_6_DIMENSION_GATE");
	const auto centre = c.city->cityViewScreenCenter;
	// The view is centred on the tile position of one of the portals, without the half-tile
	// offset. Either is accepted.
	EXPECT_TRUE(centre == (Vec3<float>{0, 0, 0}) || centre == (Vec3<float>{3, 4, 5}));
}

// A large city whose new map has had nothing added to it, so that only the portals and doodads a
// test places can be in the way.
TextCity openSky()
{
	auto c = cityFromText({"#"});
	c.city->size = {140, 140, 13};
	c.city->map = std::make_unique<TileMap>(c.city->size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	return c;
}

// The bounds are whole tiles plus the half that centres a portal: 20 to 120 on both sides, which
// keeps 20 tiles from each edge of 140, and levels 4 to 8. Fixed seeds make a failing run
// repeatable.
TEST_F(HookedCity, RandomPortalsOpenOnLevelsFourToEightInTheMiddleOfTheMap)
{
	for (uint64_t seed = 1; seed <= 5; seed++)
	{
		auto c = openSky();
		c.state->rng.seed(seed);
		c.city->generatePortals(*c.state);
		ASSERT_EQ(c.city->portals.size(), 3u);
		for (const auto &portal : c.city->portals)
		{
			const Vec3<float> p = portal->position;
			EXPECT_GE(p.z, 4.5f);
			EXPECT_LE(p.z, 8.5f);
			EXPECT_GE(p.x, 20.5f);
			EXPECT_LE(p.x, 120.5f);
			EXPECT_GE(p.y, 20.5f);
			EXPECT_LE(p.y, 120.5f);
			EXPECT_TRUE(portal->tileObject);
		}
	}
}

// The allowed step grows with the week number as 2 * week + 15. The first week gives 17, and nine
// weeks on the clock shows week 10 and gives 35.
TEST_F(HookedCity, PortalsMoveWeeklyFartherAsTheWeeksGoBy)
{
	// The clock's week numbers start at 1 in the first week of the campaign.
	for (const uint64_t weeksIn : {0u, 9u})
	{
		auto c = openSky();
		c.state->gameTime = GameClock(GameClock::TICKS_PER_WEEK * weeksIn + 1);
		const float range = 2.0f * static_cast<float>(c.state->gameTime.getWeek()) + 15.0f;
		EXPECT_EQ(range, weeksIn == 0 ? 17.0f : 35.0f);
		c.city->generatePortals(*c.state);
		for (int move = 0; move < 5; move++)
		{
			// Positions are copied before the loop runs, because the weekly move changes the
			// portal list itself.
			std::vector<Vec3<float>> before;
			for (const auto &p : c.city->portals)
				before.push_back(p->position);
			c.city->weeklyLoop(*c.state);
			ASSERT_EQ(c.city->portals.size(), 3u);
			// The last portal of the old list is moved first.
			for (size_t i = 0; i < 3; i++)
			{
				// The new list is in reverse order of the old one, so entry 0 is compared with the
				// old entry 2. Pairing equal indexes would measure the distance between two
				// different portals.
				const Vec3<float> from = before[2 - i];
				const Vec3<float> to = c.city->portals[i]->position;
				EXPECT_LE(std::abs(to.x - from.x), range);
				EXPECT_LE(std::abs(to.y - from.y), range);
			}
		}
		// Only the human city moves its portals.
		CityTextOptions alien;
		alien.cityId = "CITYMAP_ALIEN";
		auto a = cityFromText({"#"}, alien);
		a.city->size = {140, 140, 13};
		a.city->map = std::make_unique<TileMap>(a.city->size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
		a.city->generatePortals(*a.state);
		const auto kept = a.city->portals;
		a.city->weeklyLoop(*a.state);
		// Compares the portal pointers, so it would also notice portals that were replaced by new
		// ones.
		EXPECT_EQ(a.city->portals, kept);
	}
}

// The blockers probe how far the check reaches from {50,50,6}: 4 tiles along an axis, 4 tiles on a
// diagonal two levels down, 3 tiles along the other axis two levels up, and the tile itself.
TEST_F(HookedCity, APortalNeedsAClearBlockAroundIt)
{
	auto c = openSky();
	const Vec3<float> candidate{50, 50, 6};
	EXPECT_TRUE(c.city->portalPositionFree(candidate));
	const std::vector<Vec3<int>> blockers{{54, 50, 6}, {46, 46, 4}, {50, 53, 8}, {50, 50, 6}};
	for (const auto &b : blockers)
	{
		auto doodad = c.city->placeDoodad({}, Vec3<float>{b} + Vec3<float>{0.5f, 0.5f, 0.5f});
		EXPECT_FALSE(c.city->portalPositionFree(candidate)) << b.x << "," << b.y << "," << b.z;
		// Has to go before the next round, or this blocker would keep the answer false whatever
		// the next one does.
		doodad->remove(*c.state);
	}
	// Off the sampled axes and diagonals, or three levels away, nothing is in the way.
	auto doodad = c.city->placeDoodad({}, {52.5f, 51.5f, 6.5f});
	auto high = c.city->placeDoodad({}, {50.5f, 50.5f, 9.5f});
	// Both doodads stand during this check. The first is 2 by 1 tiles away, on neither an axis nor
	// a diagonal; the second is right above, but 9 - 6 = 3 levels up.
	EXPECT_TRUE(c.city->portalPositionFree(candidate));
	// Two tiles from the edge, a reach of four would leave the map, so the place is refused.
	EXPECT_FALSE(c.city->portalPositionFree({2, 2, 6}));
}

// A removed doodad leaves every list that holds it (each city's and the current battle's) and its
// tile object the map; removing it again changes nothing. Doodads that time out during the city's
// update leave the list on the way, and the others stay, in their order.
TEST_F(HookedCity, ARemovedDoodadLeavesEveryListOnce)
{
	auto c = openSky();
	auto other = std::make_shared<City>();
	c.state->cities["CITYMAP_OTHER"] = other;
	c.state->current_battle = std::make_shared<Battle>();
	auto &battleDoodads = c.state->current_battle->doodads;
	auto first = c.city->placeDoodad({}, {10.5f, 10.5f, 2.5f});
	auto gone = c.city->placeDoodad({}, {11.5f, 10.5f, 2.5f});
	auto last = c.city->placeDoodad({}, {12.5f, 10.5f, 2.5f});
	// The doodad sits in the middle of one list, at the front of another and at the end of the
	// third, so its removal cannot depend on its position.
	other->doodads = {gone, first};
	battleDoodads = {first, gone};
	ASSERT_TRUE(gone->tileObject);
	// Remembered beforehand, since the doodad loses its tile object and with it the way to this
	// tile.
	const auto owning = gone->tileObject->getOwningTile();
	ASSERT_TRUE(owning);
	// The second round repeats the removal on a doodad that is already gone and expects exactly
	// the same state.
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		gone->remove(*c.state);
		EXPECT_EQ(c.city->doodads, (std::list<sp<Doodad>>{first, last}));
		EXPECT_EQ(other->doodads, (std::list<sp<Doodad>>{first}));
		EXPECT_EQ(battleDoodads, (std::list<sp<Doodad>>{first}));
		EXPECT_FALSE(gone->tileObject);
		EXPECT_EQ(owning->ownedObjects.size(), 0u);
	}
	// Held only by the lists, a doodad that times out goes with its last holder.
	wp<Doodad> watch = first;
	first->temporary = last->temporary = true;
	first->lifetime = 1;
	last->lifetime = 100;
	first.reset();
	// Releases the battle's hold on the doodad. The reference battleDoodads must not be used from
	// here on.
	c.state->current_battle.reset();
	other->doodads.clear();
	// One tick brings both ages to 1. That uses up the first one's lifetime of 1, while the last
	// has 100 and stays. The city's list was the only holder left, so the weak pointer expires.
	c.city->update(*c.state, 1);
	EXPECT_EQ(c.city->doodads, (std::list<sp<Doodad>>{last}));
	EXPECT_TRUE(watch.expired());
	EXPECT_EQ(last->age, 1);
}

// The city has to undo its links to objects that outlive it: the building is still in the state
// and the shot is still held by the test.
TEST_F(HookedCity, TheDestructorLetsGoOfScenerySupportAndBuildings)
{
	auto c = cityFromText({"##", "QQ"});
	// Only a weak pointer is kept, so the test itself does not hold the part alive.
	wp<Scenery> part = c.partAt({0, 0, 1});
	auto q = c.building('Q');
	c.partAt({0, 0, 1})->supportedParts.insert({0, 0, 0});
	auto shot = std::make_shared<Projectile>();
	c.city->projectiles.insert(shot);
	c.city->map->addObjectToMap(shot);
	ASSERT_EQ(q->city.id, "CITYMAP_HUMAN");
	// The state's container and the test's own pointer both hold the city, so both have to let go
	// before the destructor runs.
	c.state->cities.clear();
	c.city.reset();
	EXPECT_TRUE(part.expired());
	// The building's reference is emptied, so it no longer names a city that has left the state.
	EXPECT_TRUE(q->city.id.empty());
	EXPECT_FALSE(shot->tileObject);
}

} // namespace
} // namespace Vantorel
