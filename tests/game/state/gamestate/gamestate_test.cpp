/*
 * Fills game states in memory, saves them to a directory archive in a temporary folder and checks
 * both the documents produced and the state read back from them. SavedState carries most of that
 * path: it serializes, writes and rereads in its constructor, and a test then looks at single
 * nodes, at the raw text or hands the folder to loadGame. Saving works by difference, so a member
 * equal to the reference leaves no node, and several tests rest on that absence. Other tests write
 * their documents by hand to reach damaged or odd input, and the last one checks that a destroyed
 * state releases objects that point at each other.
 */
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_all.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::TempDir;
namespace fs = std::filesystem;

// Creates the parent folders first because an output stream does not, and a section such as
// gamestate/vehicle_types.xml lies one level down. Binary mode keeps the line ends exactly as
// given, and an existing file is replaced.
void writeFile(const fs::path &path, const std::string &text)
{
	fs::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << text;
}

// Writes the state against the reference into a directory archive and opens it again.
class SavedState
{
  public:
	// Runs all three steps even when one fails and keeps the results in ok and written, so a test
	// can still look at an archive whose serialization reported an error. Without a reference the
	// one-argument serialize is used, which compares with a fresh state.
	SavedState(const GameState &state, const GameState *reference = nullptr)
	{
		auto archive = SerializationArchive::createArchive();
		ok = reference ? state.serialize(archive.get(), *reference) : state.serialize(archive.get());
		written = archive->write(dir.path().string(), false, true);
		reread = SerializationArchive::readArchive(dir.path().string());
	}
	// Gives null both when the folder could not be reread and when the archive has no such root,
	// so tests check it before going on. The SavedState has to stay in scope while its nodes are
	// in use.
	SerializationNode *root() { return reread ? reread->getRoot("", "gamestate") : nullptr; }
	std::string document() { return TestSupport::readFileText(dir.path() / "gamestate.xml"); }
	fs::path path() const { return dir.path(); }

	// Declared before reread, so it is destroyed after it: the archive is gone before the folder
	// object is.
	TempDir dir;
	bool ok = false;
	bool written = false;
	std::unique_ptr<SerializationArchive> reread;
};

// Every document of a state written against a fresh state, by archive path.
std::map<std::string, std::string> savedDocuments(const GameState &state)
{
	SavedState saved(state);
	// Keys are relative to the archive folder, as in "gamestate.xml". Each save has its own
	// temporary folder, and absolute paths would make two equal states compare as different.
	std::map<std::string, std::string> documents;
	for (const auto &entry : fs::recursive_directory_iterator(saved.path()))
	{
		if (entry.is_regular_file())
			documents[fs::relative(entry.path(), saved.path()).string()] = TestSupport::readFileText(entry.path());
	}
	return documents;
}

TEST(GameStateTest, FreshStateHoldsTheDefaults)
{
	const GameState state;
	EXPECT_EQ(state.baseIndex, 1);
	EXPECT_EQ(state.difficulty, 0);
	EXPECT_FALSE(state.fundingTerminated);
	EXPECT_FALSE(state.firstDetection);
	EXPECT_EQ(state.nextInvasion, 0u);
	EXPECT_EQ(state.eventFromBattle, GameEventType::None);
	// The number behind None is fixed here as well as the name, so a change in the numbering of
	// the enum shows up.
	EXPECT_EQ(static_cast<int>(state.eventFromBattle), 85);
	EXPECT_TRUE(state.eventFromBattleText.empty());
	EXPECT_EQ(state.gameTime.getTicks(), 0u);
	EXPECT_EQ(state.gameTimeBeforeBattle.getTicks(), 0u);
	// A new clock must not claim that a period has ended, or the first update would have period
	// work to do without any time having passed.
	EXPECT_FALSE(state.gameTime.isSecondPassed() || state.gameTime.isDayPassed());
	EXPECT_TRUE(state.objectIdCount.empty());
	EXPECT_EQ(state.previousWeekIncome, 0);
	EXPECT_EQ(state.micronoidRainChance, 0);
	EXPECT_EQ(state.totalScore.getTotal(), 0);
	EXPECT_EQ(state.weekScore.getTotal(), 0);
	EXPECT_TRUE(state.agentEquipmentTemplates.empty());
	EXPECT_EQ(state.organisation_raid_rules.nextRaidTimer, 0);
	EXPECT_FALSE(state.newGame);
	EXPECT_FALSE(state.skipTurboCalculations);
	// Every shared member is null; every map is empty.
	EXPECT_FALSE(state.current_battle);
	EXPECT_FALSE(state.city_common_image_list);
	EXPECT_FALSE(state.city_common_sample_list);
	EXPECT_FALSE(state.battle_common_image_list);
	EXPECT_FALSE(state.battle_common_sample_list);
	// All these maps share one expectation, so a failure says that some map is filled but not
	// which.
	EXPECT_TRUE(state.vehicle_types.empty() && state.organisations.empty() && state.cities.empty() &&
	            state.agents.empty() && state.vehicles.empty() && state.buildings.empty() &&
	            state.player_bases.empty() && state.research.topics.empty() &&
	            state.research.labs.empty() && state.economy.empty() && state.messages.empty());
	// `player` is bound to its state; the other references carry none.
	EXPECT_EQ(state.player.state, &state);
	// Bound but without an id: the reference knows where to look and names no organisation yet.
	EXPECT_TRUE(state.player.id.empty());
	EXPECT_EQ(state.aliens.state, nullptr);
	EXPECT_EQ(state.government.state, nullptr);
	EXPECT_EQ(state.civilian.state, nullptr);
	EXPECT_EQ(state.current_city.state, nullptr);
	EXPECT_EQ(state.current_base.state, nullptr);
	EXPECT_EQ(state.missionLocationBattleBuilding.state, nullptr);
}

TEST(GameStateTest, FreshStatesDrawTheSameRandomSequence)
{
	GameState a;
	GameState b;
	// Equality with a generator seeded with 0 fixes the starting point itself. The loop below then
	// compares 16 draws of two separate states, so neither may depend on the other or on anything
	// set up at run time.
	EXPECT_EQ(a.rng, Xorshift128Plus(0));
	for (int i = 0; i < 16; i++)
		EXPECT_EQ(a.rng(), b.rng());
}

// Each prefix has its own counter: the call returns the present count and then raises it, so the
// VEHICLE_ call in between leaves the AGENT_ numbers running 0, 1, 2.
TEST(GameStateTest, ObjectIdsCountPerPrefixFromZero)
{
	GameState state;
	EXPECT_EQ(state.getNextObjectId("AGENT_"), 0u);
	EXPECT_EQ(state.getNextObjectId("AGENT_"), 1u);
	EXPECT_EQ(state.getNextObjectId("VEHICLE_"), 0u);
	EXPECT_EQ(state.getNextObjectId("AGENT_"), 2u);
	// Generated ids draw from the same counters. Three AGENT_ numbers are taken by now, so the
	// next id ends in 3, while LAB_ has not been used and starts at 0.
	EXPECT_EQ(StateObject<Agent>::generateObjectID(state), "AGENT_3");
	EXPECT_EQ(StateObject<Lab>::generateObjectID(state), "LAB_0");
	// The map holds the next free number, not the last one given: after 0 to 3 it reads 4.
	EXPECT_EQ(state.objectIdCount.at("AGENT_"), 4u);
	EXPECT_EQ(state.objectIdCount.at("VEHICLE_"), 1u);
}

TEST(GameStateTest, ObjectIdsAreUniqueAcrossThreads)
{
	GameState state;
	constexpr int threads = 8;
	constexpr int perThread = 500;
	// Sized before any thread starts, and each thread appends only to its own inner list. The
	// counter inside the state is therefore the one thing the threads compete for.
	std::vector<std::vector<uint64_t>> taken(threads);
	std::vector<std::thread> workers;
	for (int t = 0; t < threads; t++)
	{
		// The loop variable t is captured by copy because it moves on while the thread runs; by
		// reference, threads could write to each other's list.
		workers.emplace_back([&, t] {
			for (int i = 0; i < perThread; i++)
				taken[t].push_back(state.getNextObjectId("AGENT_"));
		});
	}
	for (auto &worker : workers)
		worker.join();
	std::set<uint64_t> all;
	for (const auto &list : taken)
		all.insert(list.begin(), list.end());
	// Both checks are needed: 8 * 500 = 4000 distinct numbers shows that none was given twice, and
	// a highest number of 3999 shows that none was skipped.
	EXPECT_EQ(all.size(), static_cast<size_t>(threads * perThread));
	EXPECT_EQ(*all.rbegin(), static_cast<uint64_t>(threads * perThread - 1));
}

TEST(GameStateTest, FreshStateWritesAnEmptyRoot)
{
	const GameState state;
	SavedState saved(state);
	ASSERT_TRUE(saved.ok);
	ASSERT_TRUE(saved.written);
	ASSERT_NE(saved.root(), nullptr);
	// The count below also depends on the form of the root: an empty element with a separate
	// closing tag would bring a third opening bracket.
	const std::string document = saved.document();
	// The declaration and the empty root element, nothing else.
	EXPECT_EQ(std::count(document.begin(), document.end(), '<'), 2) << document;
	EXPECT_NE(document.find("<gamestate"), std::string::npos) << document;
	// No section documents either.
	size_t files = 0;
	for (const auto &entry : fs::recursive_directory_iterator(saved.path()))
		files += entry.is_regular_file() ? 1 : 0;
	EXPECT_EQ(files, 1u);
}

TEST(GameStateTest, OnlyWhatDiffersIsWritten)
{
	GameState state;
	// Assigned on purpose although it equals the default: what counts is the value compared with
	// the reference, not whether the member was ever set.
	state.gameTime = GameClock(0);
	state.weekScore.cityDamage = 7;
	state.gameTimeBeforeBattle = GameClock(1234);
	SavedState saved(state);
	ASSERT_TRUE(saved.ok);
	SerializationNode *root = saved.root();
	ASSERT_NE(root, nullptr);
	// A clock equal to the reference writes nothing, not even an empty element.
	EXPECT_EQ(root->getNode("gameTime"), nullptr);
	SerializationNode *before = root->getNode("gameTimeBeforeBattle");
	ASSERT_NE(before, nullptr);
	ASSERT_NE(before->getNode("ticks"), nullptr);
	EXPECT_EQ(before->getNode("ticks")->getValueUInt64(), 1234u);
	// One counter that differs gives exactly that child.
	SerializationNode *week = root->getNode("weekScore");
	ASSERT_NE(week, nullptr);
	ASSERT_NE(week->getNode("cityDamage"), nullptr);
	EXPECT_EQ(week->getNode("cityDamage")->getValueInt(), 7);
	for (const char *other : {"tacticalMissions", "researchCompleted", "alienIncidents",
	                          "craftShotDownUFO", "craftShotDownOrdaxis", "incursions"})
		EXPECT_EQ(week->getNode(other), nullptr) << other;
	// Members left alone must be absent altogether, the whole totalScore section included.
	EXPECT_EQ(root->getNode("totalScore"), nullptr);
	EXPECT_EQ(root->getNode("baseIndex"), nullptr);
	EXPECT_EQ(root->getNode("eventFromBattle"), nullptr);
}

TEST(GameStateTest, WritingAgainstAReferenceGivesAPatch)
{
	GameState parent;
	parent.difficulty = 3;
	parent.baseIndex = 4;
	GameState child;
	child.difficulty = 3;
	child.baseIndex = 5;
	// Both states have difficulty 3, so only baseIndex, 5 against 4, ends up in the archive.
	SavedState saved(child, &parent);
	ASSERT_TRUE(saved.ok);
	SerializationNode *root = saved.root();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->getNode("difficulty"), nullptr);
	ASSERT_NE(root->getNode("baseIndex"), nullptr);
	EXPECT_EQ(root->getNode("baseIndex")->getValueInt(), 5);

	// Read over the parent, the patch gives the child.
	GameState loaded;
	// The starting state is given the parent's values by hand, because loading touches only what
	// the archive holds. Difficulty stays 3 since the patch has no node for it; a fresh state
	// would have kept its 0 instead.
	loaded.difficulty = 3;
	loaded.baseIndex = 4;
	ASSERT_TRUE(loaded.loadGame(saved.path().string()));
	EXPECT_EQ(loaded.difficulty, 3);
	EXPECT_EQ(loaded.baseIndex, 5);
}

// Gives many root members a value other than the default, since a default would not be written and
// so would prove nothing. The references used here name ids for which the state holds no objects,
// so saving and loading has to work from the id alone.
TEST(GameStateTest, RootMembersSurviveARoundTrip)
{
	GameState state;
	state.baseIndex = 3;
	state.difficulty = 2;
	state.fundingTerminated = true;
	state.firstDetection = true;
	// Too large for 32 bits, so a value cut short on the way would be noticed.
	state.nextInvasion = 123456789012345ull;
	state.previousWeekIncome = -500;
	state.micronoidRainChance = 12;
	state.totalScore.tacticalMissions = 4;
	state.totalScore.cityDamage = -3;
	state.objectIdCount["AGENT_"] = 17;
	state.objectIdCount["VEHICLE_"] = 3;
	state.rng.s0 = 0x0123456789abcdefull;
	// The top bit is set, which a signed 64-bit reading could not represent as a positive number.
	state.rng.s1 = 0xfedcba9876543210ull;
	state.gameTime = GameClock(GameClock::NEW_GAME_TICKS + 5);
	state.eventFromBattle = GameEventType::NoLOF;
	// The ampersand and the angle brackets have a meaning in XML and must be escaped on writing
	// and restored on reading.
	state.eventFromBattleText = "Returned & <done>";
	state.messages.push_back(EventMessage{GameClock(99), "Base attacked", Vec3<int>{1, 2, 3}});
	// A message with no text at a zero location still has to count as an entry, so that two
	// messages come back and not one.
	state.messages.push_back(EventMessage{GameClock(100), "", Vec3<int>{0, 0, 0}});
	state.weekly_rating_rules = {{10, 20}, {-5, 0}};
	state.initial_facilities["FACILITYTYPE_LAB"] = 2;
	state.initial_base_agent_equipment["AEQUIPMENTTYPE_PISTOL"] = 8;
	state.initial_vehicle_equipment.push_back({StateRef<VEquipmentType>(&state, "VEQUIPMENTTYPE_GUN"), 2});
	state.initial_vehicles.push_back({StateRef<VehicleType>(&state, "VEHICLETYPE_CAR"),
	                                  {StateRef<VEquipmentType>(&state, "VEQUIPMENTTYPE_GUN")}});
	state.initial_aliens[1].push_back({StateRef<AgentType>(&state, "AGENTTYPE_X"), Vec2<int>{1, 4}});
	state.current_city = StateRef<City>(&state, "CITYMAP_HUMAN");
	state.player = StateRef<Organisation>(&state, "ORG_PLAYER");
	EquipmentTemplate equipmentTemplate;
	equipmentTemplate.equipment.push_back(EquipmentTemplateItem{
	    Vec2<int>{2, 3}, StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_RIFLE"),
	    StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_CLIP")});
	// Ten slots with only the fifth filled: both the length of the list and the position of the
	// filled slot must survive, although the other nine hold nothing but defaults.
	state.agentEquipmentTemplates.resize(10);
	state.agentEquipmentTemplates[4] = equipmentTemplate;

	SavedState saved(state);
	ASSERT_TRUE(saved.ok);
	GameState loaded;
	ASSERT_TRUE(loaded.loadGame(saved.path().string()));
	// Written again, the loaded state gives the very same documents.
	EXPECT_EQ(savedDocuments(loaded), savedDocuments(state));
	// Equal documents alone would not reveal a member that is never written, since it would be
	// missing from both sets. The checks from here on look at the loaded values themselves.
	EXPECT_EQ(loaded.eventFromBattle, GameEventType::NoLOF);
	EXPECT_EQ(loaded.eventFromBattleText, "Returned & <done>");
	EXPECT_EQ(loaded.rng, state.rng);
	ASSERT_EQ(loaded.messages.size(), 2u);
	EXPECT_EQ(loaded.messages.front().text, "Base attacked");
	EXPECT_EQ(loaded.messages.front().location, (Vec3<int>{1, 2, 3}));
	EXPECT_EQ(loaded.messages.front().time.getTicks(), 99u);
	ASSERT_EQ(loaded.agentEquipmentTemplates.size(), 10u);
	ASSERT_EQ(loaded.agentEquipmentTemplates[4].equipment.size(), 1u);
	EXPECT_EQ(loaded.agentEquipmentTemplates[4].equipment.front().payloadType.id, "AEQUIPMENTTYPE_CLIP");
	// References read back are bound to the state that was filled.
	EXPECT_EQ(loaded.current_city.state, &loaded);
	EXPECT_EQ(loaded.player.id, "ORG_PLAYER");
}

// One spelling of the event name, whether the load accepts it, and the value the state holds
// afterwards. For a refused name that is the value set before the load.
struct EventNameCase
{
	const char *text;
	bool loads;
	GameEventType expected;
};

TEST(GameStateTest, EventFromBattleIsReadByName)
{
	// The match is exact: "nolof" is refused although "NoLOF" loads, and an empty element does not
	// stand for None.
	const EventNameCase cases[] = {
	    {"None", true, GameEventType::None},
	    {"NoLOF", true, GameEventType::NoLOF},
	    {"UfoSpotted", true, GameEventType::UfoSpotted},
	    {"GameLost", true, GameEventType::GameLost},
	    {"Bogus", false, GameEventType::WeeklyReport},
	    {"nolof", false, GameEventType::WeeklyReport},
	    {"", false, GameEventType::WeeklyReport},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		TempDir dir;
		writeFile(dir.path() / "gamestate.xml",
		          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gamestate><previousWeekIncome>2</previousWeekIncome>"
		                      "<eventFromBattle>") +
		              c.text + "</eventFromBattle></gamestate>\n");
		GameState state;
		// Preset to a value that none of the texts name, so a member left untouched can be told
		// apart from one reset to None.
		state.eventFromBattle = GameEventType::WeeklyReport;
		LogCapture log;
		EXPECT_EQ(state.loadGame(dir.path().string()), c.loads);
		EXPECT_EQ(state.eventFromBattle, c.expected);
		// Members read before the failure (earlier in schema order) stay.
		EXPECT_EQ(state.previousWeekIncome, 2);
		if (!c.loads)
		{
			EXPECT_TRUE(log.contains(LogLevel::Error, "Serialization failed"));
			EXPECT_TRUE(log.containsText("Invalid enum value for enum Vantorel::GameEventType"));
		}
	}
}

// Takes numbers that the serializer has no name for. The error is logged while saving, and the
// save is still inspected afterwards.
TEST(GameStateTest, UnnamedEventTypesAreNotWritten)
{
	for (const int value : {15, 67, 75})
	{
		SCOPED_TRACE(value);
		GameState state;
		state.eventFromBattle = static_cast<GameEventType>(value);
		state.difficulty = 1;
		LogCapture log;
		SavedState saved(state);
		EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid enum value for"));
		SerializationNode *root = saved.root();
		ASSERT_NE(root, nullptr);
		SerializationNode *node = root->getNode("eventFromBattle");
		// Either outcome is accepted, no node at all or a node without text, as long as no made-up
		// value is stored.
		if (node)
		{
			EXPECT_TRUE(node->getValue().empty());
		}
		// One member that cannot be written must not take the others with it.
		EXPECT_NE(root->getNode("difficulty"), nullptr);
	}
}

TEST(GameStateTest, AMissingRootLoadsAndChangesNothing)
{
	TempDir dir;
	writeFile(dir.path() / "other.xml", "<?xml version=\"1.0\"?>\n<other/>\n");
	GameState state;
	state.difficulty = 4;
	// An archive without a gamestate document counts as an empty patch: the load succeeds, the
	// difficulty set above stays 4 and baseIndex keeps its default of 1.
	ASSERT_TRUE(state.loadGame(dir.path().string()));
	EXPECT_EQ(state.difficulty, 4);
	EXPECT_EQ(state.baseIndex, 1);
	// The same rule one level below loadGame. The archive is a temporary that lives until the end
	// of the full expression, so the raw pointer is valid for the whole call.
	EXPECT_TRUE(state.deserialize(SerializationArchive::readArchive(dir.path().string()).get()));
}

// A "gamestate" document that is there but holds another root element is a damaged archive,
// not an empty one: the archive records it as unreadable and the load fails.
TEST(GameStateTest, AGamestateDocumentWithAnotherRootFailsTheLoad)
{
	TempDir dir;
	writeFile(dir.path() / "gamestate.xml", "<?xml version=\"1.0\"?>\n<savegame><difficulty>3</difficulty></savegame>\n");
	GameState state;
	LogCapture log;
	EXPECT_FALSE(state.loadGame(dir.path().string()));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Serialization failed"));
	// The 3 inside the foreign root must not reach the state, even though the element has a
	// familiar name.
	EXPECT_EQ(state.difficulty, 0);
}

TEST(GameStateTest, BrokenDocumentsFailTheLoad)
{
	// A complete root document that draws in a section. The include names just the file, while the
	// file itself is placed in the gamestate folder next to the root document.
	const std::string including = "<?xml version=\"1.0\"?>\n<gamestate><difficulty>3</difficulty>"
	                              "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"vehicle_types.xml\"/></gamestate>";
	// The flag says whether the section file is written. The last two cases share the same root
	// document, so they differ only in the section being cut off or not there at all, and both
	// must fail the whole load.
	const std::tuple<const char *, std::string, bool> cases[] = {
	    {"broken root document", "<?xml version=\"1.0\"?>\n<gamestate><difficulty>3</diff", true},
	    {"broken section", including, true},
	    {"included section absent", including, false},
	};
	for (const auto &[what, document, withSection] : cases)
	{
		SCOPED_TRACE(what);
		TempDir dir;
		writeFile(dir.path() / "gamestate.xml", document);
		if (withSection)
			writeFile(dir.path() / "gamestate" / "vehicle_types.xml", "<?xml version=\"1.0\"?>\n<vehicle_types><entry>");
		GameState state;
		LogCapture log;
		EXPECT_FALSE(state.loadGame(dir.path().string()));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Serialization failed"));
	}
}

TEST(GameStateTest, UnreadablePathsAndNullArchivesAreRefused)
{
	TempDir dir;
	GameState state;
	{
		LogCapture log;
		EXPECT_FALSE(state.loadGame((dir.path() / "missing.zip").string()));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to read"));
	}
	{
		// Each block has its own capture, so the count of two covers just the two null calls, one
		// error for each.
		LogCapture log;
		EXPECT_FALSE(state.deserialize(nullptr));
		EXPECT_FALSE(state.serialize(nullptr));
		EXPECT_EQ(log.count(LogLevel::Error), 2u);
	}
}

// Objects that would keep each other alive through resolved references.
TEST(GameStateTest, DestroyingAWorldFreesObjectsThatReferToEachOther)
{
	// Weak pointers watch the objects without keeping them alive, and they are declared outside
	// the block so that they can be asked after the state is gone.
	wp<Agent> agentWeak;
	wp<Vehicle> vehicleWeak, carriedWeak;
	wp<Base> baseWeak;
	wp<Building> buildingWeak;
	wp<Organisation> orgWeak, otherOrgWeak;
	wp<Lab> labWeak;
	wp<City> cityWeak;
	wp<SceneryTileType> tileWeak;
	{
		// Declared first in the block and so destroyed last. By then the other local pointers have
		// let go, and what still holds the objects is the state's maps and the objects themselves.
		auto state = std::make_shared<GameState>();
		GameState *s = state.get();
		auto org = std::make_shared<Organisation>();
		auto otherOrg = std::make_shared<Organisation>();
		auto city = std::make_shared<City>();
		auto building = std::make_shared<Building>();
		auto base = std::make_shared<Base>();
		auto vehicle = std::make_shared<Vehicle>();
		auto carried = std::make_shared<Vehicle>();
		auto agent = std::make_shared<Agent>();
		auto lab = std::make_shared<Lab>();
		auto facility = std::make_shared<Facility>();
		auto tile = std::make_shared<SceneryTileType>();
		s->organisations["ORG_A"] = org;
		s->organisations["ORG_B"] = otherOrg;
		s->cities["CITYMAP_HUMAN"] = city;
		s->buildings["BUILDING_1"] = building;
		s->player_bases["BASE_1"] = base;
		s->vehicles["VEHICLE_1"] = vehicle;
		s->vehicles["VEHICLE_2"] = carried;
		s->agents["AGENT_1"] = agent;
		s->research.labs["LAB_1"] = lab;
		s->scenery_tile_types["CITYTILE_1"] = tile;

		// Builds the reference from an id, then tests it, which makes it look its object up; an
		// unresolved reference could not form a cycle. The assertion leaves only the lambda when
		// it fails, not the test.
		const auto bind = [s](auto &ref, const char *id) {
			ref = std::decay_t<decltype(ref)>(s, UString(id));
			ASSERT_TRUE(ref);
		};
		bind(building->city, "CITYMAP_HUMAN");
		bind(building->owner, "ORG_A");
		bind(building->base, "BASE_1");
		building->currentVehicles.insert(StateRef<Vehicle>(s, vehicle));
		building->currentAgents.insert(StateRef<Agent>(s, agent));
		// Closes the first loop: the building refers to the base and the base to the building.
		bind(base->building, "BUILDING_1");
		// The facility has no id and no map of its own. It links the base to the lab, whose agent
		// leads back to the building through homeBuilding.
		facility->lab = StateRef<Lab>(s, lab);
		base->facilities.push_back(facility);
		lab->assigned_agents.push_back(StateRef<Agent>(s, agent));
		bind(vehicle->city, "CITYMAP_HUMAN");
		bind(vehicle->homeBuilding, "BUILDING_1");
		bind(vehicle->currentBuilding, "BUILDING_1");
		bind(vehicle->owner, "ORG_A");
		bind(vehicle->carriedVehicle, "VEHICLE_2");
		bind(carried->carriedByVehicle, "VEHICLE_1");
		vehicle->currentAgents.insert(StateRef<Agent>(s, agent));
		bind(agent->currentVehicle, "VEHICLE_1");
		bind(agent->homeBuilding, "BUILDING_1");
		bind(agent->owner, "ORG_A");
		bind(agent->lab_assigned, "LAB_1");
		// Here the references are map keys, so letting go of the two organisations means emptying
		// the relation maps as well.
		org->current_relations[StateRef<Organisation>(s, otherOrg)] = 10.0f;
		otherOrg->current_relations[StateRef<Organisation>(s, org)] = -10.0f;
		// The shortest loop possible, a tile that refers to itself.
		bind(tile->damagedTile, "CITYTILE_1");

		agentWeak = agent;
		vehicleWeak = vehicle;
		carriedWeak = carried;
		baseWeak = base;
		buildingWeak = building;
		orgWeak = org;
		otherOrgWeak = otherOrg;
		labWeak = lab;
		cityWeak = city;
		tileWeak = tile;
	}
	// An object still alive here would be held by a loop, since neither the state nor a local
	// pointer is left.
	EXPECT_TRUE(agentWeak.expired());
	EXPECT_TRUE(vehicleWeak.expired());
	EXPECT_TRUE(carriedWeak.expired());
	EXPECT_TRUE(baseWeak.expired());
	EXPECT_TRUE(buildingWeak.expired());
	EXPECT_TRUE(orgWeak.expired());
	EXPECT_TRUE(otherOrgWeak.expired());
	EXPECT_TRUE(labWeak.expired());
	EXPECT_TRUE(cityWeak.expired());
	EXPECT_TRUE(tileWeak.expired());
}

} // namespace
} // namespace Vantorel
