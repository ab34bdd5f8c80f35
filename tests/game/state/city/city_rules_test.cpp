/*
 * Checks rules of the city's state classes directly on objects in memory, without building a map
 * or writing a document. The first tests pin identifier prefixes, lookup messages, the defaults of
 * new objects and the walk mode of tiles. The research tests share a fixture that owns a GameState
 * with three topics, and they build dependencies whose references resolve through that state.
 * Progress written into a topic therefore shows at once in the facilities and pages that depend on
 * it. Where a message is part of the rule, a LogCapture is made before the call that should log
 * it.
 */
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/codexium.h"
#include "game/state/city/doodad.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/scenery.h"
#include "game/state/city/ufo.h"
#include "game/state/gamestate.h"
#include "game/state/support/identity_check.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::expectIdentity;
using TestSupport::LogCapture;

// Each call passes the prefix, the type name, the text for an identifier that is not found, and a
// function that returns the container holding the type. The return type "auto &" matters: without
// it the lambda would hand back a copy of the container and not the one inside the state. Four
// types pass nullptr in place of a not-found text.
TEST(CityRulesTest, IdentifiedTypesHaveTheirPrefixesNamesAndHomes)
{
	expectIdentity<Organisation>("ORG_", "Organisation", "No organisation matching ID \"{0}\"",
	                             [](GameState &s) -> auto & { return s.organisations; });
	expectIdentity<City>("CITYMAP_", "City", "No citymap matching ID \"{0}\"",
	                     [](GameState &s) -> auto & { return s.cities; });
	expectIdentity<Building>("BUILDING_", "Building", "No building type matching ID \"{0}\"",
	                         [](GameState &s) -> auto & { return s.buildings; });
	expectIdentity<BuildingFunction>("BUILDINGFUNCTION_", "BuildingFunction",
	                                 "No building_function matching ID \"{0}\"",
	                                 [](GameState &s) -> auto & { return s.building_functions; });
	expectIdentity<SceneryTileType>("CITYTILE_", "SceneryTileType", "No scenery tile type matching ID \"{0}\"",
	                                [](GameState &s) -> auto & { return s.scenery_tile_types; });
	expectIdentity<DoodadType>("DOODAD_", "DoodadType", "No doodad type matching ID \"{0}\"",
	                           [](GameState &s) -> auto & { return s.doodad_types; });
	expectIdentity<Base>("BASE_", "Base", "No baseas matching ID \"{0}\"",
	                     [](GameState &s) -> auto & { return s.player_bases; });
	expectIdentity<BaseLayout>("BASELAYOUT_", "BaseLayout", "No base layout type matching ID \"{0}\"",
	                           [](GameState &s) -> auto & { return s.base_layouts; });
	expectIdentity<FacilityType>("FACILITYTYPE_", "FacilityType", "No facility type matching ID \"{0}\"",
	                             [](GameState &s) -> auto & { return s.facility_types; });
	// Labs and research topics sit one level deeper than the other containers, inside the state's
	// research member.
	expectIdentity<Lab>("LAB_", "Lab", "No lab matching ID \"{0}\"",
	                    [](GameState &s) -> auto & { return s.research.labs; });
	expectIdentity<ResearchTopic>("RESEARCH_", "ResearchTopic", "No research topic matching ID \"{0}\"",
	                              [](GameState &s) -> auto & { return s.research.topics; });
	expectIdentity<CodexiumEntry>("CODEXENTRY_", "CodexiumEntry", "No Codexium entry matching ID \"{0}\"",
	                              [](GameState &s) -> auto & { return s.codexium_entries; });
	expectIdentity<CodexiumCategory>("CODEXCATEGORY_", "CodexiumCategory", nullptr,
	                                 [](GameState &s) -> auto & { return s.codexium; });
	expectIdentity<UFOMissionPreference>("UFO_MISSION_PREFERENCE_", "UFOMissionPreference", nullptr,
	                                     [](GameState &s) -> auto & { return s.ufo_mission_preference; });
	expectIdentity<UFOGrowth>("UFO_GROWTH_", "UFOGrowth", nullptr,
	                          [](GameState &s) -> auto & { return s.ufo_growth_lists; });
	expectIdentity<UFOIncursion>("UFO_INCURSION_", "UFOIncursion", nullptr,
	                             [](GameState &s) -> auto & { return s.ufo_incursions; });
}

// Covers the way back from an object to its key. A pointer that is in no container gives an empty
// identifier and an error naming the type, so callers have to expect an empty result.
TEST(CityRulesTest, PointerLookupsFindTheKeyOrLogTheTypesPointerMessage)
{
	GameState state;
	auto lab = std::make_shared<Lab>();
	state.research.labs["LAB_3"] = lab;
	EXPECT_EQ(StateObject<Lab>::getId(state, lab), "LAB_3");
	LogCapture log;
	auto stray = std::make_shared<Base>();
	EXPECT_EQ(StateObject<Base>::getId(state, stray), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, "No base matching pointer"));
	// Numbering starts at 0 although LAB_3 is already stored, so the counter does not follow the
	// keys in the map. It also advances on each of these calls without anything being stored under
	// the first result.
	EXPECT_EQ(StateObject<Lab>::generateObjectID(state), "LAB_0");
	EXPECT_EQ(StateObject<Lab>::generateObjectID(state), "LAB_1");
}

// These defaults are also what saving compares against, so changing one changes which values are
// left out of a saved document, not only how a new object behaves.
TEST(CityRulesTest, NewObjectsHoldTheirStoredDefaults)
{
	const Organisation organisation;
	EXPECT_EQ(organisation.tech_level, 1);
	EXPECT_EQ(organisation.average_guards, 1);
	EXPECT_EQ(organisation.balance, 0);
	EXPECT_FALSE(organisation.takenOver);
	EXPECT_EQ(organisation.icon, nullptr);

	const Organisation::RecurringMission mission;
	EXPECT_EQ(mission.time, 0u);
	EXPECT_EQ(mission.pattern.minIntervalRepeat, 0u);
	EXPECT_EQ(mission.pattern.maxAmount, 0u);
	EXPECT_TRUE(mission.pattern.allowedTypes.empty());
	EXPECT_EQ(mission.pattern.target, Organisation::MissionPattern::Target::Owned);
	EXPECT_TRUE(mission.pattern.relation.empty());
	EXPECT_EQ(Organisation::RaidMission{}.type, OrganisationRaid::Type::None);

	// The raid rules start with the timer at 0 and at most 5 vehicles per unauthorized raid; that
	// maximum is not one of the saved members.
	const OrganisationRaid raids;
	EXPECT_EQ(raids.nextRaidTimer, 0);
	EXPECT_EQ(raids.maxUnauthorizedVehicles, 5);
	EXPECT_TRUE(raids.attack_vehicle_types.empty());
	std::vector<std::string> saved;
	// The fold over the comma operator visits the tuple from left to right, so the names are
	// collected in the order in which the members are described.
	std::apply([&](const auto &...desc) { (saved.emplace_back(desc.name), ...); }, OrganisationRaid::serializedMembers());
	// Comparing the whole list catches a member that is added, dropped, renamed or moved. The
	// unauthorized vehicle maximum is absent from it, so its value of 5 comes from the class and
	// not from a save.
	EXPECT_EQ(saved, (std::vector<std::string>{"nextRaidTimer", "attack_vehicle_types", "neutral_low_manpower",
	                                           "neutral_normal", "neutral_high_manpower", "military_low_manpower",
	                                           "military_normal", "military_high_manpower"}));

	const FacilityType facility;
	EXPECT_EQ(facility.size, 1);
	EXPECT_EQ(facility.capacityType, FacilityType::Capacity::Nothing);
	// Any with no topics is the "nothing needed" state: such a dependency counts as satisfied,
	// which keeps a new facility visible.
	EXPECT_EQ(facility.dependency.type, ResearchDependency::Type::Any);
	EXPECT_TRUE(facility.dependency.topics.empty());

	const SceneryTileType tile;
	EXPECT_EQ(tile.minimap_colour, Colour(0, 0, 0, 255));
	EXPECT_EQ(tile.tile_type, SceneryTileType::TileType::General);
	EXPECT_EQ(tile.road_type, SceneryTileType::RoadType::StraightBend);
	EXPECT_EQ(tile.walk_mode, SceneryTileType::WalkMode::None);

	const ResearchTopic topic;
	EXPECT_EQ(topic.type, ResearchTopic::Type::BioChem);
	EXPECT_EQ(topic.required_lab_size, ResearchTopic::LabSize::Small);
	EXPECT_EQ(topic.item_type, ResearchTopic::ItemType::VehicleEquipment);

	const auto lab = std::make_shared<Lab>();
	EXPECT_EQ(lab->size, ResearchTopic::LabSize::Small);
	EXPECT_EQ(lab->type, ResearchTopic::Type::BioChem);
	EXPECT_TRUE(lab->current_project.id.empty());
	EXPECT_EQ(lab->manufacture_goal, 0u);

	EXPECT_EQ(CodexiumEntry{}.data_type, CodexiumEntry::Data::Nothing);
	EXPECT_EQ(Cargo{}.type, Cargo::Type::Agent);
	EXPECT_EQ(UFOIncursion{}.primaryMission, UFOIncursion::PrimaryMission::Infiltration);
}

// Unset positions are -1 on each axis because {0,0,0} is a real tile. Unset references must be
// testable as false without a lookup that logs.
TEST(CityRulesTest, NewBuildingsAndBasesHoldNoPositionAndUnboundReferences)
{
	// Made before the objects, so that a message from a constructor would be caught as well as one
	// from the tests below.
	LogCapture log;
	const auto building = std::make_shared<Building>();
	EXPECT_EQ(building->crewQuarters, Vec3<int>(-1, -1, -1));
	EXPECT_EQ(building->carEntranceLocation, Vec3<int>(-1, -1, -1));
	EXPECT_EQ(building->bounds, Rect<int>(0, 0, 0, 0));
	EXPECT_EQ(building->timeOfLastAttackEvent, 0u);
	EXPECT_FALSE(building->isPurchesable);
	EXPECT_FALSE(building->hasAliens());
	// A null state means the reference was not bound to any game state, which is a stronger
	// condition than merely testing false.
	for (const auto *ref : {&building->owner})
		EXPECT_EQ(ref->state, nullptr);
	EXPECT_FALSE(building->city);
	EXPECT_FALSE(building->function);
	EXPECT_FALSE(building->owner);
	EXPECT_FALSE(building->base_layout);
	EXPECT_FALSE(building->base);
	EXPECT_FALSE(building->accessTopic);
	// This works only because the object is owned by a shared pointer; on a Building placed on the
	// stack the standard library throws std::bad_weak_ptr.
	EXPECT_EQ(building->shared_from_this(), building);

	const auto base = std::make_shared<Base>();
	EXPECT_FALSE(base->building);
	EXPECT_EQ(base->building.state, nullptr);
	EXPECT_TRUE(base->corridors.empty());
	EXPECT_TRUE(base->selectedFacility.expired());
	EXPECT_EQ(base->shared_from_this(), base);

	const auto city = std::make_shared<City>();
	EXPECT_FALSE(city->cityViewSelectedOrganisation);
	EXPECT_EQ(city->shared_from_this(), city);
	EXPECT_TRUE(log.records().empty()) << "empty references test false without a message";
}

// The stored mode wins unless a road has None stored. Road with None gives Into and Road with Onto
// stays Onto, while a people tube with None stays None, so the fallback belongs to roads alone.
TEST(CityRulesTest, EffectiveWalkModeFallsBackToIntoForRoads)
{
	using TileType = SceneryTileType::TileType;
	using WalkMode = SceneryTileType::WalkMode;
	struct Case
	{
		TileType tile;
		WalkMode stored;
		WalkMode effective;
	};
	const Case cases[] = {
	    {TileType::Road, WalkMode::None, WalkMode::Into},      {TileType::Road, WalkMode::Onto, WalkMode::Onto},
	    {TileType::General, WalkMode::None, WalkMode::None},   {TileType::General, WalkMode::Into, WalkMode::Into},
	    {TileType::PeopleTube, WalkMode::None, WalkMode::None}, {TileType::CityWall, WalkMode::Onto, WalkMode::Onto},
	};
	for (const auto &c : cases)
	{
		SceneryTileType tile;
		tile.tile_type = c.tile;
		tile.walk_mode = c.stored;
		// The enum values are cast to numbers so that a failing row can be recognised in the
		// message.
		EXPECT_EQ(tile.getEffectiveKind(), c.effective)
		    << static_cast<int>(c.tile) << " stored " << static_cast<int>(c.stored);
	}
}

// A world with one complete topic, one in progress and one manufacture project.
class ResearchVisibilityTest : public ::testing::Test
{
  protected:
	// Progress against hours is 100 of 100 for DONE, 50 of 100 for HALF and 10 of 10 for MAKE. The
	// last has all its hours but is of type Engineering, which is what keeps it from counting as
	// complete.
	void SetUp() override
	{
		addTopic("RESEARCH_DONE", ResearchTopic::Type::Physics, 100, 100);
		addTopic("RESEARCH_HALF", ResearchTopic::Type::BioChem, 100, 50);
		addTopic("RESEARCH_MAKE", ResearchTopic::Type::Engineering, 10, 10);
	}
	// Stores the topic under its identifier, and a second call with the same identifier replaces
	// the first topic.
	void addTopic(const UString &id, ResearchTopic::Type type, unsigned int hours, unsigned int progress)
	{
		auto topic = std::make_shared<ResearchTopic>();
		topic->type = type;
		topic->man_hours = hours;
		topic->man_hours_progress = progress;
		state.research.topics[id] = topic;
	}
	// The references carry the address of the fixture's state and an identifier, and no topic has
	// to exist under that identifier. The tests use this to name RESEARCH_MISSING.
	ResearchDependency dependency(ResearchDependency::Type type, std::initializer_list<const char *> ids)
	{
		ResearchDependency result;
		result.type = type;
		for (const char *id : ids)
			result.topics.insert(StateRef<ResearchTopic>(&state, UString(id)));
		return result;
	}
	// Has to outlive each dependency built by the helper, since their references point into it.
	GameState state;
};

TEST_F(ResearchVisibilityTest, DependencyNeedsAnyOrAllOfItsTopicsComplete)
{
	using Type = ResearchDependency::Type;
	struct Case
	{
		Type type;
		// An initializer list refers to an array it does not own. These arrays live as long as the
		// cases table, so a Case must not be copied to somewhere that outlasts it.
		std::initializer_list<const char *> topics;
		bool satisfied;
	};
	// An empty list satisfies both types. With DONE and HALF, Any holds through DONE while All
	// fails through HALF. A missing topic counts as not complete: it spoils All, but Any still
	// succeeds when DONE comes after it.
	const Case cases[] = {
	    {Type::Any, {}, true},
	    {Type::All, {}, true},
	    {Type::Any, {"RESEARCH_DONE"}, true},
	    {Type::Any, {"RESEARCH_HALF"}, false},
	    {Type::Any, {"RESEARCH_DONE", "RESEARCH_HALF"}, true},
	    {Type::All, {"RESEARCH_DONE", "RESEARCH_HALF"}, false},
	    {Type::All, {"RESEARCH_DONE"}, true},
	    {Type::Any, {"RESEARCH_MAKE"}, false},
	    {Type::All, {"RESEARCH_DONE", "RESEARCH_MISSING"}, false},
	    {Type::Any, {"RESEARCH_MISSING", "RESEARCH_DONE"}, true},
	};
	for (const auto &c : cases)
	{
		// Captures what the rows with a missing topic may log; nothing is asserted about it.
		LogCapture log;
		const auto dep = dependency(c.type, c.topics);
		EXPECT_EQ(dep.satisfied(), c.satisfied) << static_cast<int>(c.type) << " over " << c.topics.size();
	}
}

// The only topic is complete, so both Any and All would answer true. The false can therefore come
// only from the type value that matches neither.
TEST_F(ResearchVisibilityTest, UnknownDependencyTypeIsLoggedAndNotSatisfied)
{
	LogCapture log;
	auto dep = dependency(ResearchDependency::Type::Any, {"RESEARCH_DONE"});
	dep.type = static_cast<ResearchDependency::Type>(7);
	EXPECT_FALSE(dep.satisfied());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unexpected ResearchDependency Type"));
}

// DONE and MAKE have both reached their hours, so the different answers come from the topic's type
// and not from its progress.
TEST_F(ResearchVisibilityTest, ManufactureProjectsAreNeverComplete)
{
	EXPECT_TRUE(state.research.topics["RESEARCH_DONE"]->isComplete());
	EXPECT_FALSE(state.research.topics["RESEARCH_HALF"]->isComplete());
	EXPECT_FALSE(state.research.topics["RESEARCH_MAKE"]->isComplete());
}

TEST_F(ResearchVisibilityTest, FacilitiesAndPagesShowOnceTheirResearchIsDone)
{
	FacilityType facility;
	EXPECT_TRUE(facility.isVisible()) << "no research needed";
	facility.dependency = dependency(ResearchDependency::Type::All, {"RESEARCH_DONE"});
	EXPECT_TRUE(facility.isVisible());
	// The dependency is still the satisfied one, so the flag alone hides the facility.
	facility.fixed = true;
	EXPECT_FALSE(facility.isVisible()) << "fixed facilities are never offered";
	// Has to be cleared again, or the next check would pass because of the flag and say nothing
	// about the unfinished topic.
	facility.fixed = false;
	facility.dependency = dependency(ResearchDependency::Type::All, {"RESEARCH_HALF"});
	EXPECT_FALSE(facility.isVisible());

	CodexiumEntry page;
	EXPECT_TRUE(page.isVisible());
	page.dependency = dependency(ResearchDependency::Type::Any, {"RESEARCH_HALF"});
	EXPECT_FALSE(page.isVisible());
	// Only the topic changes here, going from 50 to 100 of 100 hours. The page turns visible
	// without being touched, because its dependency is evaluated on each call and no result is
	// kept from the earlier one.
	state.research.topics["RESEARCH_HALF"]->man_hours_progress = 100;
	EXPECT_TRUE(page.isVisible());
}

} // namespace
} // namespace Vantorel
