/*
 * Checks how battle state is saved, loaded, looked up and released. Writing compares an object
 * with a reference and stores only the differences, while reading fills an object that already
 * exists and leaves alone what the text doesn't mention. The archive tests build on this with
 * whole battles, whose units and scanners go into documents of their own. The later tests reach
 * battle objects by id through the game state's current battle, so one must be set before a lookup
 * can succeed. They also cover the links between units and agents, which have to be cut when
 * either a unit is destroyed or its battle is freed.
 */
#include "framework/serialization/serialize.h"
#include "game/state/battle/ai_test_values.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/doodad.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/support/perturbation.h"
#include "game/state/support/stored_codecs.h"
#include "game/state/vehicles/schema_helpers.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

namespace fs = std::filesystem;
using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(BattleSchema, Battle)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleResultScore)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleDoor)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleExplosion)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleHazard)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleItem)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleScanner)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleCommonImageList)
VANTOREL_PERTURBATION_TEST(BattleSchema, BattleCommonSampleList)

TEST(BattleSchema, ScoreDifferingInOneCounterWritesThatCounterAlone)
{
	Battle battle;
	battle.score.friendlyFire = -3;
	// The reference is a default battle like the first, so every other field is equal and leaves
	// no trace in the text, not even an empty element.
	Battle reference;
	EXPECT_EQ(written(battle, reference), "<v><score><friendlyFire>-3</friendlyFire></score></v>");
}

TEST(BattleSchema, MissingModeKeepsTheModeHeld)
{
	Battle battle;
	battle.mode = Battle::Mode::TurnBased;
	// The text names only the turn. A reader that reset missing fields to a default could lose the
	// mode set above; the second read shows that a mode which is named does replace it.
	readInto("<v><currentTurn>4</currentTurn></v>", battle);
	EXPECT_EQ(battle.mode, Battle::Mode::TurnBased);
	EXPECT_EQ(battle.currentTurn, 4u);
	readInto("<v><mode>RealTime</mode></v>", battle);
	EXPECT_EQ(battle.mode, Battle::Mode::RealTime);
}

TEST(BattleSchema, UnknownModeNameIsRefusedAndKeepsTheMode)
{
	Battle battle;
	battle.mode = Battle::Mode::TurnBased;
	TestSupport::MemoryArchive archive;
	// The XML itself is well formed and only the mode's name is unknown. Asserting the parse apart
	// from the read makes sure that the exception comes from reading the value.
	ASSERT_TRUE(archive.parse("v.xml", "<v><mode>Paused</mode></v>"));
	EXPECT_THROW(serializeIn(nullptr, archive.getRoot("", "v"), battle), SerializationException);
	EXPECT_EQ(battle.mode, Battle::Mode::TurnBased);
}

TEST(BattleSchema, ExplosionSetsOfTilePairsRoundTrip)
{
	BattleExplosion explosion;
	// Index 0 stays empty on purpose: if empty sets were dropped when writing, the filled one
	// would come back at index 0 and the size would be 1.
	explosion.locationsToExpand.resize(2);
	explosion.locationsToExpand[1].insert({{1, 2, 3}, {0, 1}});
	// Shares its first tile with the pair above and differs only in the second part, so the set
	// must keep both.
	explosion.locationsToExpand[1].insert({{1, 2, 3}, {1, 0}});
	explosion.locationsToDamage.insert({{4, 4, 1}, 30});
	explosion.locationsToDamage.insert({{0, 4, 1}, 10});
	const sp<BattleExplosion> back = roundTrip(explosion);
	EXPECT_TRUE(*back == explosion);
	ASSERT_EQ(back->locationsToExpand.size(), 2u);
	EXPECT_EQ(back->locationsToExpand[1].size(), 2u);
	// The entry with x = 0 was inserted last but sorts ahead of the one with x = 4, so the first
	// element read back carries 10.
	EXPECT_EQ(back->locationsToDamage.begin()->second, 10);
}

// A battle with two units and a scanner, the units and scanners in documents of their own.
class BattleArchiveTest : public ::testing::Test
{
  protected:
	// Each call builds a separate battle with equal content and no shared objects, so one result
	// can be changed while another serves as its reference.
	static sp<Battle> makeBattle()
	{
		auto battle = std::make_shared<Battle>();
		battle->size = {10, 12, 3};
		battle->mode = Battle::Mode::TurnBased;
		for (const char *id : {"BATTLEUNIT_1", "BATTLEUNIT_2"})
		{
			auto unit = std::make_shared<BattleUnit>();
			unit->id = id;
			unit->position = {1.5f, 2.5f, 0.0f};
			unit->aiList.aiList.push_back(std::make_shared<UnitAIVanilla>());
			unit->missions.push_back(std::make_unique<BattleUnitMission>());
			unit->missions.back()->type = BattleUnitMission::Type::Turn;
			battle->units[id] = unit;
		}
		// The references made here have no game state and can't be resolved; they carry just the
		// id, which is all that writing and comparing them needs.
		battle->units["BATTLEUNIT_2"]->targetUnit = StateRef<BattleUnit>(nullptr, UString("BATTLEUNIT_1"));
		auto scanner = std::make_shared<BattleScanner>();
		scanner->movementTicks = {0, 3, 9};
		scanner->holder = StateRef<BattleUnit>(nullptr, UString("BATTLEUNIT_1"));
		battle->scanners["BATTLESCANNER_0"] = scanner;
		return battle;
	}

	// Returns bare file names from all folder levels, so the tests don't depend on where in the
	// tree a document lies. The order of a directory walk is unspecified, hence the searches by
	// std::find.
	static std::vector<std::string> fileNamesBelow(const fs::path &root)
	{
		std::vector<std::string> names;
		for (const auto &entry : fs::recursive_directory_iterator(root))
		{
			if (entry.is_regular_file())
				names.push_back(entry.path().filename().string());
		}
		return names;
	}

	TestSupport::TempDir dir;
};

TEST_F(BattleArchiveTest, UnitsAndScannersAreDocumentsOfTheirOwnAndReadBackEqual)
{
	const sp<Battle> battle = makeBattle();
	auto archive = SerializationArchive::createArchive();
	// Against a default battle, everything makeBattle sets to another value counts as a difference
	// and is written.
	const Battle reference;
	serializeOut(archive->newRoot("", "battle"), *battle, reference);
	const fs::path target = dir / "save";
	ASSERT_TRUE(archive->write(target.string(), false));

	const std::vector<std::string> names = fileNamesBelow(target);
	EXPECT_NE(std::find(names.begin(), names.end(), "units.xml"), names.end()) << ::testing::PrintToString(names);
	EXPECT_NE(std::find(names.begin(), names.end(), "scanners.xml"), names.end()) << ::testing::PrintToString(names);

	// Opens the saved files as a new archive, so what is compared below has really been through
	// the disk.
	auto reading = SerializationArchive::readArchive(target.string());
	ASSERT_NE(reading, nullptr);
	Battle loaded;
	serializeIn(nullptr, reading->getRoot("", "battle"), loaded);
	EXPECT_TRUE(loaded == *battle);
	// The sizes are asserted before the entries are used: operator[] on a missing id would insert
	// a null pointer, and following it would crash the test.
	ASSERT_EQ(loaded.units.size(), 2u);
	EXPECT_EQ(loaded.units["BATTLEUNIT_2"]->targetUnit.id, "BATTLEUNIT_1");
	ASSERT_EQ(loaded.units["BATTLEUNIT_1"]->missions.size(), 1u);
	EXPECT_EQ(loaded.units["BATTLEUNIT_1"]->missions.front()->type, BattleUnitMission::Type::Turn);
	ASSERT_EQ(loaded.scanners.size(), 1u);
	EXPECT_EQ(loaded.scanners["BATTLESCANNER_0"]->movementTicks, (std::vector<int>{0, 3, 9}));
}

TEST_F(BattleArchiveTest, UnchangedUnitsAreNotWrittenAgain)
{
	const sp<Battle> battle = makeBattle();
	const sp<Battle> reference = makeBattle();
	// The only difference between the two battles, so only this unit may appear in the document.
	battle->units["BATTLEUNIT_2"]->stunDamage = 6;
	TestSupport::MemoryArchive archive;
	serializeOut(archive.newRoot("", "battle"), *battle, *reference);
	const std::string units = archive.print("battle/units.xml");
	EXPECT_NE(units.find("BATTLEUNIT_2"), std::string::npos) << units;
	// The closing tag limits the search to map keys. The bare id could also turn up as a value,
	// since BATTLEUNIT_2 has BATTLEUNIT_1 as its target.
	EXPECT_EQ(units.find("BATTLEUNIT_1</key>"), std::string::npos) << units;
	EXPECT_NE(units.find("<stunDamage>6</stunDamage>"), std::string::npos) << units;
}

TEST(BattleLookups, BattleObjectsAreFoundOnlyWhileABattleRuns)
{
	GameState state;
	{
		TestSupport::LogCapture log;
		// Without a running battle, a lookup gives null and doesn't fail on the missing battle.
		// The inner scope ends this log capture before the one further down begins.
		EXPECT_EQ(BattleUnit::get(state, "BATTLEUNIT_1"), nullptr);
		EXPECT_EQ(BattleScanner::get(state, "BATTLESCANNER_1"), nullptr);
		EXPECT_EQ(BattleDoor::get(state, "BATTLEDOOR_1"), nullptr);
	}
	state.current_battle = std::make_shared<Battle>();
	auto unit = std::make_shared<BattleUnit>();
	state.current_battle->units["BATTLEUNIT_1"] = unit;
	auto door = std::make_shared<BattleDoor>();
	state.current_battle->doors["BATTLEDOOR_1"] = door;
	auto scanner = std::make_shared<BattleScanner>();
	state.current_battle->scanners["BATTLESCANNER_1"] = scanner;
	EXPECT_EQ(BattleUnit::get(state, "BATTLEUNIT_1"), unit);
	EXPECT_EQ(BattleDoor::get(state, "BATTLEDOOR_1"), door);
	EXPECT_EQ(BattleScanner::get(state, "BATTLESCANNER_1"), scanner);
	// The unit's own id was never set, so the id returned has to come from the key it is stored
	// under.
	EXPECT_EQ(BattleUnit::getId(state, unit), "BATTLEUNIT_1");
	EXPECT_EQ(StateRef<BattleUnit>(&state, UString("BATTLEUNIT_1")).operator->(), unit.get());

	TestSupport::LogCapture log;
	// A battle is running now but has no such unit. The result is null again, and an error naming
	// the id is logged.
	EXPECT_EQ(BattleUnit::get(state, "BATTLEUNIT_9"), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "No battle unit matching ID \"BATTLEUNIT_9\""));
}

TEST(BattleLookups, PrefixesAndTypeNames)
{
	EXPECT_EQ(BattleUnit::getPrefix(), "BATTLEUNIT_");
	EXPECT_EQ(BattleDoor::getPrefix(), "BATTLEDOOR_");
	EXPECT_EQ(BattleScanner::getPrefix(), "BATTLESCANNER_");
	EXPECT_EQ(BattleUnitImagePack::getPrefix(), "BATTLEUNITIMAGEPACK_");
	EXPECT_EQ(BattleUnitAnimationPack::getPrefix(), "BATTLEUNITIANIMATIONPACK_");
	EXPECT_EQ(BattleUnitAnimationPack::getTypeName(), "BattleUnitAnimationPack");
}

TEST(BattleLookups, DestroyedUnitLetsGoOfWhatItHolds)
{
	auto a = std::make_shared<BattleUnit>();
	auto b = std::make_shared<BattleUnit>();
	GameState state;
	state.current_battle = std::make_shared<Battle>();
	state.current_battle->units["BATTLEUNIT_A"] = a;
	state.current_battle->units["BATTLEUNIT_B"] = b;
	a->targetUnit = StateRef<BattleUnit>(&state, b);
	a->visibleUnits.insert(StateRef<BattleUnit>(&state, b));
	a->missions.push_back(std::make_unique<BattleUnitMission>());
	a->aiList.aiList.push_back(std::make_shared<UnitAIDefault>());
	// The test and the battle's map both still hold the unit, so the fields checked below are
	// emptied by destroy itself and not by the object being freed.
	a->destroy();
	EXPECT_FALSE(a->targetUnit);
	EXPECT_TRUE(a->visibleUnits.empty());
	EXPECT_TRUE(a->missions.empty());
	EXPECT_TRUE(a->aiList.aiList.empty());
}

// A battle freed with its units leaves no agent pointing at them; an agent that has moved on to
// another unit keeps it.
TEST(BattleLookups, AFreedBattleLeavesNoAgentPointingAtItsUnits)
{
	GameState state;
	auto battle = std::make_shared<Battle>();
	// The battle now has two owners, the state and the local pointer. It is freed only once both
	// are reset at the end, and its units go with it.
	state.current_battle = battle;
	auto fought = std::make_shared<Agent>();
	auto movedOn = std::make_shared<Agent>();
	state.agents["AGENT_1"] = fought;
	state.agents["AGENT_2"] = movedOn;
	for (const char *id : {"BATTLEUNIT_1", "BATTLEUNIT_2"})
	{
		auto unit = std::make_shared<BattleUnit>();
		unit->id = id;
		battle->units[id] = unit;
	}
	battle->units["BATTLEUNIT_1"]->agent = StateRef<Agent>(&state, fought);
	battle->units["BATTLEUNIT_2"]->agent = StateRef<Agent>(&state, movedOn);
	fought->unit = StateRef<BattleUnit>(&state, UString("BATTLEUNIT_1"));
	// The battle's second unit still names this agent, but the agent names a different unit.
	// Freeing must compare the ids and clear only a link that points back to the unit being freed.
	movedOn->unit = StateRef<BattleUnit>(&state, UString("BATTLEUNIT_3"));
	state.current_battle.reset();
	battle.reset();
	// Compares the id alone, since following the reference would need a battle and none is left.
	// The agents themselves belong to the state and outlive it.
	EXPECT_TRUE(fought->unit.id.empty());
	EXPECT_EQ(movedOn->unit.id, "BATTLEUNIT_3");
}

TEST(BattleSkirmish, AnyItemCanBeUsedInASkirmish)
{
	GameState state;
	auto type = std::make_shared<AEquipmentType>();
	// The state has no such topic, so the requirement can't be met and the item is barred by the
	// normal rules.
	type->research_dependency.topics.insert(StateRef<ResearchTopic>(&state, UString("RESEARCH_UNKNOWN")));
	const StateRef<Organisation> player = state.getPlayer();
	state.current_battle = std::make_shared<Battle>();
	state.current_battle->skirmish = false;
	TestSupport::LogCapture log;
	const bool outsideSkirmish = type->canBeUsed(state, player);
	EXPECT_FALSE(outsideSkirmish);
	// Only the flag changes between the two calls, so it alone lifts the research requirement.
	state.current_battle->skirmish = true;
	EXPECT_TRUE(type->canBeUsed(state, player));
	state.current_battle.reset();
	// Having no battle at all must give the same answer as a battle that isn't a skirmish.
	EXPECT_EQ(type->canBeUsed(state, player), outsideSkirmish);
}

} // namespace
} // namespace Vantorel
