/*
 * Checks agent body types and agent types as the extractor builds them from the fixture's tables.
 * Two extraction results, one per kind, are built on first use and then shared read-only, so the
 * tests that read them can run in any order. Expected values come from three places: literal rows
 * in the tests, raw record fields read from the fixture, and a manifest that says which record
 * holds a given edge case. Tests that need other input, such as slices that do not load, a longer
 * type table or a missing portrait index, run an extraction of their own and leave the shared
 * results alone.
 */
#include "framework/image.h"
#include "framework/sample.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equipmentlayout.h"
#include "battle_extraction.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// The extraction runs on the first call and later calls return the same object. The released
// pointer is kept for the whole process, so references into its state stay valid in any test. If
// the run throws, the static stays unset and the next call tries again.
const BattleExtraction &bodies()
{
	static const BattleExtraction *result =
	    runBattleExtraction([](InitialGameStateExtractor &x, GameState &s) { x.extractAgentBodyTypes(s); }).release();
	return *result;
}

// A second run with its own state, apart from bodies(). Tests on this result compare references
// such as bodyType by id and never follow them, so they do not need the referenced body or pack to
// be present here.
const BattleExtraction &types()
{
	static const BattleExtraction *result =
	    runBattleExtraction([](InitialGameStateExtractor &x, GameState &s) { x.extractAgentTypes(s); }).release();
	return *result;
}

// Takes the name without its prefix: "GREY" looks up AGENTBODYTYPE_GREY. A missing object throws
// with its name, so the test fails with a readable message instead of dereferencing null.
const AgentBodyType &body(const std::string &name)
{
	const auto b = bodies().state.agent_body_types.findObject("AGENTBODYTYPE_" + name);
	if (!b)
		throw std::runtime_error("no body type " + name);
	return *b;
}

// Goes through the name table, so tests can speak of record numbers while the state is keyed by
// id. The number must be a valid index into that table.
std::string typeId(int i) { return "AGENTTYPE_" + toIdString(manifestName("cityp", "agent_type_names", i)); }
// Finds a type by record number. Two records whose names gave the same id would resolve to one
// object here.
const AgentType &type(int i)
{
	const auto t = types().state.agent_types.findObject(typeId(i));
	if (!t)
		throw std::runtime_error("no agent type " + typeId(i));
	return *t;
}
// Returns the record number the manifest stores for a named edge case, so tests need not hard-code
// it. An unknown key throws from at().
int edge(const std::string &which) { return std::stoi(fixtureManifest().at("cityp.agent_type.edge." + which)); }

// The agent type record's fields in the manifest's order.
enum TypeField
{
	// The enumerators count up from 0 and are used directly as positions in a record. Inserting or
	// swapping one makes the names after it read other columns, and the compiler will not notice.
	Score,
	SpeedMin,
	SpeedRange,
	HealthMin,
	HealthRange,
	StaminaMin,
	StaminaRange,
	ReactionsMin,
	ReactionsRange,
	StrengthMin,
	StrengthRange,
	BraveryMin,
	BraveryRange,
	PsiEnergyMin,
	PsiEnergyRange,
	PsiAttackMin,
	PsiAttackRange,
	PsiDefenceMin,
	PsiDefenceRange,
	InaccuracyMin,
	InaccuracyRange,
	BiochemMin,
	BiochemRange,
	PhysicsMin,
	PhysicsRange,
	EngineeringMin,
	EngineeringRange,
	InventoryFlag,
	ArmorHelmet,
	ArmorBody,
	ArmorRightArm,
	ArmorLeftArm,
	ArmorLegs,
	BuiltInSet,
	DamageModifierIndex,
	AlienPortrait,
};
// at() checks the range, so a record with too few columns throws instead of yielding a stray
// value.
long field(int i, TypeField f) { return recordFields("cityp", "agent_type_data", i).at(f); }

// Empty levels are skipped, so a position in the result equals a level only when there is no gap
// below it. Callers that care about the bottom level test slices[0] themselves.
std::vector<std::string> slicePaths(const VoxelMap &map)
{
	std::vector<std::string> out;
	for (const auto &s : map.slices)
		if (s)
			out.push_back(s->path);
	return out;
}
// Builds the path under which a slice is requested; the index is the part after the last colon, so
// slice(5) ends in ":5".
std::string slice(int index)
{
	return "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab:" + std::to_string(index);
}

} // namespace

// --- Body types ---

TEST(AgentBodyTypeExtraction, FifteenBodiesWithTheirHeightsAndStates)
{
	struct Row
	{
		const char *name;
		int maxHeight;
		bool large;
		// Compared as a whole map, so a state left out of a row must also be absent from the
		// extracted body. The egg, the chrysalis and the queen have no Dead entry, for example.
		std::map<BodyState, int> muzzle;
	};
	using B = BodyState;
	const Row rows[] = {
	    {"CIVILIAN", 32, false, {{B::Standing, 32}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"GREY", 24, false, {{B::Standing, 24}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"MULTIWORM_EGG", 18, false, {{B::Standing, 18}, {B::Downed, 8}}},
	    {"BRAINSUCKER", 10, false, {{B::Standing, 10}, {B::Jumping, 10}, {B::Throwing, 8}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"MULTIWORM", 16, false, {{B::Kneeling, 16}, {B::Prone, 16}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"HYPERWORM", 10, false, {{B::Standing, 10}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"CHRYSALIS", 20, false, {{B::Prone, 20}, {B::Downed, 8}}},
	    {"WALKING_HUMANOID", 32, false,
	     {{B::Standing, 32}, {B::Flying, 32}, {B::Kneeling, 22}, {B::Prone, 16}, {B::Jumping, 22}, {B::Throwing, 32},
	      {B::Downed, 8}, {B::Dead, 1}}},
	    {"FLYING_HUMANOID", 32, false,
	     {{B::Standing, 32}, {B::Flying, 32}, {B::Kneeling, 22}, {B::Prone, 16}, {B::Jumping, 22}, {B::Throwing, 32},
	      {B::Downed, 8}, {B::Dead, 1}}},
	    {"SPITTER", 32, false, {{B::Standing, 32}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"POPPER", 16, false, {{B::Standing, 16}, {B::Downed, 8}, {B::Dead, 1}}},
	    {"MEGASPAWN", 70, true, {{B::Standing, 70}, {B::Downed, 16}, {B::Dead, 1}}},
	    {"PSIMORPH", 70, true, {{B::Flying, 70}, {B::Downed, 16}, {B::Dead, 1}}},
	    {"QUEENSPAWN", 70, true, {{B::Standing, 70}, {B::Downed, 16}}},
	    {"MICRONOID", 8, false, {{B::Standing, 8}, {B::Downed, 8}, {B::Dead, 1}}},
	};
	// The loop below visits only the expected names, so this count is what catches an additional
	// body type.
	EXPECT_EQ(bodies().state.agent_body_types.size(), 15u);
	for (const Row &row : rows)
	{
		SCOPED_TRACE(row.name);
		const AgentBodyType &b = body(row.name);
		EXPECT_EQ(b.maxHeight, row.maxHeight);
		// Large exactly above 40.
		EXPECT_EQ(b.large, row.large);
		EXPECT_EQ(b.large, b.maxHeight > 40);
		EXPECT_EQ(b.muzzleZPosition, row.muzzle);
		// Shape height is the muzzle height plus 4, except for Downed, where the two are equal.
		// For the civilian, standing 32 gives 36, dead 1 gives 5 and downed 8 stays 8.
		for (const auto &[state, h] : row.muzzle)
			EXPECT_EQ(b.height.at(state), state == B::Downed ? h : h + 4);
		// Dead is allowed for each body in the table, even for those without a Dead muzzle entry.
		EXPECT_TRUE(b.allowed_body_states.count(B::Dead));
		EXPECT_TRUE(b.allowed_movement_states.count(MovementState::None));
	}
	// The walking humanoid carries a Flying shape without being allowed to fly.
	EXPECT_FALSE(body("WALKING_HUMANOID").allowed_body_states.count(B::Flying));
	EXPECT_TRUE(body("FLYING_HUMANOID").allowed_body_states.count(B::Flying));
	EXPECT_EQ(body("BRAINSUCKER").allowed_movement_states,
	          (std::set<MovementState>{MovementState::None, MovementState::Normal, MovementState::Running,
	                                   MovementState::Brainsuck}));
	EXPECT_EQ(body("HYPERWORM").allowed_fire_movement_states,
	          (std::set<MovementState>{MovementState::None, MovementState::Normal}));
	// Empty means that not even None is listed, unlike the hyperworm above.
	EXPECT_TRUE(body("POPPER").allowed_fire_movement_states.empty());
	// The table holds no large prone body and no large body of another slice.
	for (const auto &r : bodies().log)
		EXPECT_NE(r.level, LogLevel::Error) << r.text;
}

TEST(AgentBodyTypeExtraction, FacingsAreSetForTheChrysalisAndTheQueenOnly)
{
	// The outer vector's order and grouping count: the chrysalis has two sets of one facing each,
	// while the queen has a single set of five.
	EXPECT_EQ(body("CHRYSALIS").allowed_facing,
	          (std::vector<std::set<Vec2<int>>>{{Vec2<int>{0, 1}}, {Vec2<int>{-1, 0}}}));
	EXPECT_EQ(body("QUEENSPAWN").allowed_facing,
	          (std::vector<std::set<Vec2<int>>>{
	              {Vec2<int>{1, 0}, Vec2<int>{1, 1}, Vec2<int>{0, 1}, Vec2<int>{-1, 1}, Vec2<int>{-1, 0}}}));
	for (const auto &[id, b] : bodies().state.agent_body_types)
	{
		if (id != "AGENTBODYTYPE_CHRYSALIS" && id != "AGENTBODYTYPE_QUEENSPAWN")
		{
			EXPECT_TRUE(b->allowed_facing.empty()) << id;
		}
	}
}

TEST(AgentBodyTypeExtraction, OneTileBodiesHaveEightFacingsOfOneMap)
{
	const AgentBodyType &civilian = body("CIVILIAN");
	for (BodyState s : {BodyState::Standing, BodyState::Downed, BodyState::Dead})
	{
		SCOPED_TRACE(static_cast<int>(s));
		// Facings are keyed by direction offsets, so there are eight neighbours and {0, 0} is not
		// a key. Asserting the count also ensures that the loop below has something to visit.
		ASSERT_EQ(civilian.size.at(s).size(), 8u);
		EXPECT_FALSE(civilian.size.at(s).count({0, 0}));
		for (const auto &[facing, size] : civilian.size.at(s))
		{
			EXPECT_EQ(size, (Vec3<int>{1, 1, 1}));
			const auto &maps = civilian.voxelMaps.at(s).at(facing);
			// This has to be an ASSERT, because maps[0] is read right after it and a failed EXPECT
			// would carry on.
			ASSERT_EQ(maps.size(), 1u);
			EXPECT_EQ(maps[0]->size, (Vec3<int>{24, 24, 20}));
			// Slices up to height / 2: standing 36 -> 18, downed 8 -> 4, dead 5 -> 2.
			EXPECT_EQ(sliceCount(*maps[0]), civilian.height.at(s) / 2);
			// The civilian repeats one cross-section, index 5, on each filled level, so the
			// expected list is height / 2 copies of the same path.
			EXPECT_EQ(slicePaths(*maps[0]), std::vector<std::string>(civilian.height.at(s) / 2, slice(5)));
			// slicePaths() hides gaps, so the list above would look the same if filling began one
			// level higher. This pins the start to level 0.
			EXPECT_TRUE(maps[0]->slices[0]);
		}
	}
	// The loop derives its expected count from the extracted height. This literal would still fail
	// if height and slices were wrong together.
	EXPECT_EQ(sliceCount(*civilian.voxelMaps.at(BodyState::Standing).at({1, 0})[0]), 18);
}

TEST(AgentBodyTypeExtraction, ProneBodiesTakeTheProneTables)
{
	const AgentBodyType &humanoid = body("WALKING_HUMANOID");
	const auto &size = humanoid.size.at(BodyState::Prone);
	ASSERT_EQ(size.size(), 8u);
	// A prone body covers two tiles along its facing. A straight facing stretches x or y to 2,
	// while a diagonal stretches both and so needs 2 x 2 = 4 voxel maps.
	EXPECT_EQ(size.at({1, -1}), (Vec3<int>{2, 2, 1}));
	EXPECT_EQ(size.at({0, 1}), (Vec3<int>{1, 2, 1}));
	EXPECT_EQ(size.at({-1, 0}), (Vec3<int>{2, 1, 1}));
	const auto &maps = humanoid.voxelMaps.at(BodyState::Prone).at({1, -1});
	ASSERT_EQ(maps.size(), 4u);
	// Expected slice of each tile for the facing {1, -1}, in the order of the map list. The two
	// middle tiles share slice 102, so an exchange of those two would not show here.
	const int indices[] = {45, 102, 102, 25};
	for (size_t k = 0; k < 4; k++)
	{
		// Prone height 20: ten slices each.
		EXPECT_EQ(sliceCount(*maps[k]), 10);
		EXPECT_EQ(maps[k]->slices[0]->path, slice(indices[k]));
	}
	// The chrysalis has voxel maps for Prone (from the prone tables) and Downed only.
	const AgentBodyType &chrysalis = body("CHRYSALIS");
	// Collects the states that have voxel maps. Dead must not turn up, although it is among the
	// chrysalis's allowed body states.
	std::set<BodyState> states;
	for (const auto &[s, m] : chrysalis.voxelMaps)
		states.insert(s);
	EXPECT_EQ(states, (std::set<BodyState>{BodyState::Prone, BodyState::Downed}));
	EXPECT_EQ(chrysalis.voxelMaps.at(BodyState::Prone).at({1, 1})[1]->slices[0]->path, slice(55));
}

TEST(AgentBodyTypeExtraction, LargeBodiesFillEightMapsByLayer)
{
	const AgentBodyType &mega = body("MEGASPAWN");
	struct Case
	{
		BodyState state;
		int lower, upper;
	};
	// Standing 74: 20 below, 17 above; downed 16: 8 and none; dead 5: 2 and none.
	for (const Case c : {Case{BodyState::Standing, 20, 17}, Case{BodyState::Downed, 8, 0}, Case{BodyState::Dead, 2, 0}})
	{
		SCOPED_TRACE(static_cast<int>(c.state));
		ASSERT_EQ(mega.size.at(c.state).size(), 8u);
		for (const auto &[facing, size] : mega.size.at(c.state))
		{
			EXPECT_EQ(size, (Vec3<int>{2, 2, 2}));
			const auto &maps = mega.voxelMaps.at(c.state).at(facing);
			ASSERT_EQ(maps.size(), 8u);
			// Maps 0 to 3 form the lower layer and 4 to 7 the upper one, each map 20 levels high.
			// Standing height 74 gives 74 / 2 = 37 slices: 20 fill the lower maps and the
			// remaining 17 go on into the upper ones.
			for (size_t k = 0; k < 8; k++)
				EXPECT_EQ(sliceCount(*maps[k]), k < 4 ? c.lower : c.upper) << k;
		}
	}
	// The slices follow the facing, not the body's own index.
	EXPECT_EQ(mega.voxelMaps.at(BodyState::Standing).at({1, 0})[0]->slices[0]->path, slice(10));
	EXPECT_EQ(mega.voxelMaps.at(BodyState::Standing).at({-1, -1})[0]->slices[0]->path, slice(102));
}

TEST(AgentBodyTypeExtraction, EachSliceIsLoadedOnce)
{
	// voxelSlices lists the requests in the run. A set drops repeats, so the sizes agree only if
	// no index was requested twice.
	std::set<UString> distinct(bodies().voxelSlices.begin(), bodies().voxelSlices.end());
	EXPECT_EQ(distinct.size(), bodies().voxelSlices.size());
	// 3, 4, 5, 10, 19, 25, 35, 45, 55, 98 and 102 (large bodies take theirs by facing).
	EXPECT_EQ(distinct.size(), 11u);
}

TEST(AgentBodyTypeExtraction, SlicesThatDoNotLoadLeaveTheirLevelsEmpty)
{
	// A separate run, because the extra arguments make the slices fail to load and the shared
	// result has to keep its filled maps.
	const auto e = runBattleExtraction([](InitialGameStateExtractor &x, GameState &s) { x.extractAgentBodyTypes(s); },
	                                   {}, {0, 0});
	ASSERT_EQ(e->state.agent_body_types.size(), 15u);
	const auto &maps = e->state.agent_body_types.at("AGENTBODYTYPE_CIVILIAN")->voxelMaps.at(BodyState::Standing);
	ASSERT_EQ(maps.size(), 8u);
	for (const auto &[facing, list] : maps)
	{
		ASSERT_EQ(list.size(), 1u);
		// The map object is still created for each facing; only its levels stay empty. A failed
		// slice must not cost the body type its shape entries.
		EXPECT_EQ(sliceCount(*list[0]), 0);
	}
	// Each index is still asked for once.
	EXPECT_EQ(e->voxelSlices.size(), 11u);
}

// --- Agent types ---

TEST(AgentTypeExtraction, OnlyTheStaffTypesArePlayableWithThirtyPortraitsPerGender)
{
	// Records 1 to 46 give one type each and record 0 gives none, which is why the loops over
	// types start at 1.
	EXPECT_EQ(types().state.agent_types.size(), 46u);
	for (const auto &[id, t] : types().state.agent_types)
	{
		const bool staff = id == typeId(1) || id == typeId(2) || id == typeId(3);
		EXPECT_EQ(t->playable, staff) << id;
		EXPECT_EQ(t->availableAtTheGameStart, staff) << id;
		EXPECT_TRUE(t->allowsDirectControl) << id;
	}
	for (int i = 1; i <= 3; i++)
	{
		const AgentType &t = type(i);
		EXPECT_EQ(t.possible_genders, (std::set<AgentType::Gender>{AgentType::Gender::Male, AgentType::Gender::Female}));
		ASSERT_EQ(t.portraits.at(AgentType::Gender::Male).size(), 30u);
		ASSERT_EQ(t.portraits.at(AgentType::Gender::Female).size(), 30u);
		// The genders draw on different stretches of the picture list: male portrait 0 is picture
		// 35, while female portrait 29 is picture 29.
		EXPECT_EQ(pathOf(t.portraits.at(AgentType::Gender::Male).at(0).icon),
		          "PCK:ordaxis3/citydata/agntico.pck:ordaxis3/citydata/agntico.tab:35:ordaxis3/citydata/pal_01.dat");
		EXPECT_EQ(pathOf(t.portraits.at(AgentType::Gender::Female).at(29).photo),
		          "PCK:ordaxis3/citydata/photo.pck:ordaxis3/citydata/photo.tab:29:ordaxis3/citydata/pal_01.dat");
		EXPECT_EQ(t.gender_chance.at(AgentType::Gender::Female), 1.0f);
	}
	EXPECT_EQ(type(1).role, AgentType::Role::BioChemist);
	EXPECT_EQ(type(2).role, AgentType::Role::Engineer);
	EXPECT_EQ(type(3).role, AgentType::Role::Physicist);
}

TEST(AgentTypeExtraction, CiviliansAndAliensTakeTheirPortraitPictures)
{
	// The manifest entry is used as the index file's length in bytes. At four bytes per picture,
	// dividing by 4 gives the number of pictures, so 16 bytes would mean 4.
	const long smallPortraits = std::stol(fixtureManifest().at("file.ordaxis3/citydata/agntico.tab")) / 4;
	const long largePortraits = std::stol(fixtureManifest().at("file.ordaxis3/citydata/photo.tab")) / 4;
	const AgentType &robot = type(14);
	// Appearances and portraits are counted separately: this type has 4 looks but 5 portraits.
	EXPECT_EQ(robot.appearance_count, 4);
	ASSERT_EQ(robot.portraits.at(AgentType::Gender::Male).size(), 5u);
	EXPECT_EQ(pathOf(robot.portraits.at(AgentType::Gender::Male).at(4).icon),
	          "PCK:ordaxis3/citydata/agntico.pck:ordaxis3/citydata/agntico.tab:74:ordaxis3/citydata/pal_01.dat");
	// A picture past the large portraits has no photo.
	ASSERT_LE(largePortraits, 74);
	// The portrait itself is kept with its icon, and only the photo is missing, which shows as an
	// empty path.
	EXPECT_EQ(pathOf(robot.portraits.at(AgentType::Gender::Male).at(4).photo), "");
	EXPECT_EQ(type(15).bodyType.id, "AGENTBODYTYPE_GREY");
	EXPECT_EQ(pathOf(type(15).portraits.at(AgentType::Gender::Male).at(0).icon),
	          "PCK:ordaxis3/citydata/agntico.pck:ordaxis3/citydata/agntico.tab:65:ordaxis3/citydata/pal_01.dat");
	EXPECT_EQ(type(16).possible_genders, std::set<AgentType::Gender>{AgentType::Gender::Female});

	// An alien's one portrait is male portrait 0, picture 74 + its index: 3 gives 77.
	const int brainsucker = edge("portrait_index_3");
	// Confirms what the fixture holds before the test relies on 74 + 3, so a changed fixture fails
	// here and not with a puzzling path.
	ASSERT_EQ(field(brainsucker, AlienPortrait), 3);
	const auto &alien = type(brainsucker).portraits.at(AgentType::Gender::Male);
	ASSERT_EQ(alien.size(), 1u);
	EXPECT_EQ(pathOf(alien.at(0).icon),
	          "PCK:ordaxis3/citydata/agntico.pck:ordaxis3/citydata/agntico.tab:77:ordaxis3/citydata/pal_01.dat");

	// A picture past the small portraits is left out with an Error.
	const int past = edge("portrait_past");
	const long picture = 74 + field(past, AlienPortrait);
	// The case is only meaningful if the picture number lies beyond the last valid one. Equality
	// already counts, since pictures are numbered from 0.
	ASSERT_GE(picture, smallPortraits);
	const auto &pastPortraits = type(past).portraits;
	// Leaving the portrait out may show as no Male entry or as an empty list; both are accepted.
	EXPECT_TRUE(!pastPortraits.count(AgentType::Gender::Male) || pastPortraits.at(AgentType::Gender::Male).empty());
	// The gender stays possible even though its only portrait was dropped.
	EXPECT_EQ(type(past).possible_genders, std::set<AgentType::Gender>{AgentType::Gender::Male});
	// The whole text is matched and must occur exactly once, so a reworded message in the
	// extractor needs the same change here.
	EXPECT_EQ(types().logged(LogLevel::Error, "Portrait picture " + std::to_string(picture) + " of agent type " +
	                                             typeId(past) + " is past the " + std::to_string(smallPortraits) +
	                                             " small portraits - left out"),
	          1u);
}

TEST(AgentTypeExtraction, StatsArmourAndScoreComeFromTheRecord)
{
	for (int i = 1; i < 47; i++)
	{
		SCOPED_TRACE(i);
		const AgentType &t = type(i);
		const auto f = recordFields("cityp", "agent_type_data", i);
		const struct
		{
			// A pointer to member lets one loop check stats that follow the same rule: minimum is
			// low, maximum is low + spread. A low of 20 with a spread of 5 gives 20 to 25.
			int AgentStats::*member;
			long low, spread;
		} plain[] = {{&AgentStats::health, f[HealthMin], f[HealthRange]},
		             {&AgentStats::reactions, f[ReactionsMin], f[ReactionsRange]},
		             {&AgentStats::speed, f[SpeedMin], f[SpeedRange]},
		             {&AgentStats::stamina, f[StaminaMin], f[StaminaRange]},
		             {&AgentStats::strength, f[StrengthMin], f[StrengthRange]},
		             {&AgentStats::psi_energy, f[PsiEnergyMin], f[PsiEnergyRange]},
		             {&AgentStats::psi_attack, f[PsiAttackMin], f[PsiAttackRange]},
		             {&AgentStats::psi_defence, f[PsiDefenceMin], f[PsiDefenceRange]},
		             {&AgentStats::physics_skill, f[PhysicsMin], f[PhysicsRange]},
		             {&AgentStats::biochem_skill, f[BiochemMin], f[BiochemRange]},
		             {&AgentStats::engineering_skill, f[EngineeringMin], f[EngineeringRange]}};
		for (const auto &p : plain)
		{
			EXPECT_EQ(t.min_stats.*p.member, p.low);
			EXPECT_EQ(t.max_stats.*p.member, p.low + p.spread);
		}
		// The record stores inaccuracy, so the bounds swap over: the largest inaccuracy, minimum
		// plus range, yields the smallest accuracy.
		EXPECT_EQ(t.min_stats.accuracy, 100 - f[InaccuracyMin] - f[InaccuracyRange]);
		EXPECT_EQ(t.max_stats.accuracy, 100 - f[InaccuracyMin]);
		EXPECT_EQ(t.min_stats.bravery, 10 * f[BraveryMin]);
		EXPECT_EQ(t.max_stats.bravery, 10 * (f[BraveryMin] + f[BraveryRange]));
		// Time units and morale have no column in the record, so they are expected to stay 0.
		EXPECT_EQ(t.min_stats.time_units, 0);
		EXPECT_EQ(t.max_stats.morale, 0);
		// Whole-map equality also rules out entries for further body parts.
		EXPECT_EQ(t.armor, (std::map<BodyPart, int>{{BodyPart::Body, f[ArmorBody]},
		                                            {BodyPart::Helmet, f[ArmorHelmet]},
		                                            {BodyPart::LeftArm, f[ArmorLeftArm]},
		                                            {BodyPart::Legs, f[ArmorLegs]},
		                                            {BodyPart::RightArm, f[ArmorRightArm]}}));
		// The column is an index into the tactical table's modifier names, although the agent
		// record itself comes from the city data.
		EXPECT_EQ(t.damage_modifier.id,
		          "DAMAGEMODIFIER_" + toIdString(readSyntheticTactical()->damage_modifier_names->get(f[DamageModifierIndex])));
		EXPECT_EQ(t.score, f[Score]);
		EXPECT_EQ(t.name, manifestName("cityp", "agent_type_names", i));
	}
	// Inaccuracy 30 + 20 gives accuracy 50 to 70; bravery 2 + 5 gives 20 to 70.
	const AgentType &t = type(edge("stats"));
	// The loop repeats the extractor's arithmetic, so a shared mistake could pass there. These
	// literals are worked out by hand.
	EXPECT_EQ(t.min_stats.accuracy, 50);
	EXPECT_EQ(t.max_stats.accuracy, 70);
	EXPECT_EQ(t.min_stats.bravery, 20);
	EXPECT_EQ(t.max_stats.bravery, 70);
}

TEST(AgentTypeExtraction, LayoutsAndBuiltInWeapons)
{
	// Position 0 of a set is the right-hand weapon and position 1 the left. A value of -1 means
	// that hand has none.
	const auto builtIn = [](int record, int which) {
		return recordFields("tacp", "agent_equipment_set_built_in_data", record).at(which);
	};
	// Set entries come from the tactical data but index the city table's equipment names.
	const auto itemId = [](long entry) {
		return "AEQUIPMENTTYPE_" + toIdString(manifestName("cityp", "agent_equipment_names", entry));
	};
	for (int i = 1; i < 47; i++)
	{
		SCOPED_TRACE(i);
		const AgentType &t = type(i);
		const long flag = field(i, InventoryFlag), set = field(i, BuiltInSet);
		EXPECT_EQ(t.inventory, flag == 1);
		// FULL without weapons is the result for any flag other than 0. A flag of 2 therefore gets
		// the full layout although inventory is false, since only 1 turns inventory on.
		std::string layout = "FULL", right, left;
		if (flag == 0)
		{
			// This must come before the 0xFF test: the brainsucker gets its fixed weapon whatever
			// its set column says.
			if (typeId(i) == "AGENTTYPE_BRAINSUCKER")
				layout = "BUILTIN", right = "AEQUIPMENTTYPE_BRAINSUCKER_WEAPON";
			else if (set == 0xFF)
				layout = "NONE";
			else
			{
				layout = "BUILTIN";
				// An empty hand leaves the id empty but keeps the BUILTIN layout; only set 0xFF
				// leads to NONE.
				if (builtIn(set, 0) != -1)
					right = itemId(builtIn(set, 0));
				// The multiworm's left weapon is fixed too, while its right one still comes from
				// the set.
				if (typeId(i) == "AGENTTYPE_MULTIWORM")
					left = "AEQUIPMENTTYPE_MULTIWORM_BURST";
				else if (builtIn(set, 1) != -1)
					left = itemId(builtIn(set, 1));
			}
		}
		EXPECT_EQ(t.equipment_layout.id, "AGENTEQUIPMENTLAYOUT_" + layout);
		EXPECT_EQ(t.built_in_weapon_right.id, right);
		EXPECT_EQ(t.built_in_weapon_left.id, left);
	}
	// The cases the fixture holds.
	EXPECT_EQ(type(edge("inventory_flag_2")).equipment_layout.id, "AGENTEQUIPMENTLAYOUT_FULL");
	EXPECT_FALSE(type(edge("inventory_flag_2")).inventory);
	EXPECT_EQ(type(edge("built_in_empty")).equipment_layout.id, "AGENTEQUIPMENTLAYOUT_BUILTIN");
	EXPECT_TRUE(type(edge("built_in_empty")).built_in_weapon_right.id.empty());
	EXPECT_EQ(type(edge("built_in_none")).equipment_layout.id, "AGENTEQUIPMENTLAYOUT_NONE");
	EXPECT_EQ(type(35).equipment_layout.id, "AGENTEQUIPMENTLAYOUT_BUILTIN");
	EXPECT_EQ(type(36).built_in_weapon_left.id, "AEQUIPMENTTYPE_MULTIWORM_BURST");
	// The record does name a left weapon for type 36, so the burst checked above replaces an entry
	// and does not merely fill an empty hand.
	EXPECT_NE(builtIn(static_cast<int>(field(36, BuiltInSet)), 1), -1);
}

TEST(AgentTypeExtraction, TypeTableAndAlienValues)
{
	struct Row
	{
		int i;
		AIType ai;
		const char *body;
		int appearances;
	};
	const Row rows[] = {{1, AIType::Civilian, "CIVILIAN", 1},         {4, AIType::Group, "WALKING_HUMANOID", 1},
	                    {5, AIType::Civilian, "CIVILIAN", 1},         {11, AIType::Group, "WALKING_HUMANOID", 2},
	                    {14, AIType::Civilian, "CIVILIAN", 4},        {20, AIType::Civilian, "CIVILIAN", 1},
	                    {34, AIType::Loner, "MULTIWORM_EGG", 2},      {38, AIType::None, "CHRYSALIS", 2},
	                    {39, AIType::Group, "WALKING_HUMANOID", 1},   {40, AIType::Group, "FLYING_HUMANOID", 1},
	                    {43, AIType::Loner, "MEGASPAWN", 1},          {46, AIType::Loner, "MICRONOID", 1}};
	for (const Row &r : rows)
	{
		SCOPED_TRACE(r.i);
		EXPECT_EQ(type(r.i).aiType, r.ai);
		EXPECT_EQ(type(r.i).bodyType.id, std::string("AGENTBODYTYPE_") + r.body);
		EXPECT_EQ(type(r.i).appearance_count, r.appearances);
	}
	// Aliens: infiltration speed from record i - 34, growth as the alien table lists it.
	for (int i = 34; i <= 46; i++)
		EXPECT_EQ(type(i).infiltrationSpeed, recordFields("cityp", "agent_infiltration_speed_data", i - 34).at(0)) << i;
	// Type 20 lies before the alien range that starts at 34, so it has no infiltration record and
	// keeps 0.
	EXPECT_EQ(type(20).infiltrationSpeed, 0);
	const AgentType &chrysalis = type(38);
	EXPECT_EQ(chrysalis.growthChance, 12);
	// Flattens each option to its bound and target id. Read as cumulative bounds, 20, 60, 80 and
	// 100 give shares of 20, 40, 20 and 20.
	std::vector<std::pair<int, std::string>> growth;
	for (const auto &[bound, grown] : chrysalis.growthOptions)
		growth.emplace_back(bound, grown.first.id);
	EXPECT_EQ(growth, (std::vector<std::pair<int, std::string>>{{20, "AGENTTYPE_BRAINSUCKER"},
	                                                            {60, "AGENTTYPE_ANTHROPOD"},
	                                                            {80, "AGENTTYPE_SPITTER"},
	                                                            {100, "AGENTTYPE_POPPER"}}));
	// The inner pair also carries a number, which the flattening above drops; for type 36 it is 4.
	EXPECT_EQ(type(36).growthOptions.front().second.second, 4);
	EXPECT_EQ(type(35).growthInfiltration, 1);
	EXPECT_EQ(type(43).detectionWeight, 10);
	EXPECT_EQ(type(46).movementPercent, 30);
	EXPECT_TRUE(type(45).missionObjective);
	EXPECT_FALSE(type(44).missionObjective);
	EXPECT_EQ(type(42).spreadHazardDamageType.id, "DAMAGETYPE_SMOKE");
	EXPECT_EQ(type(42).spreadHazardTTLDivizor, 2);
}

TEST(AgentTypeExtraction, TypesPastTheTableGetTheDefaultSoldier)
{
	// A longer table: record 47 (a copy of record 20) with a name of its own.
	auto city = readSyntheticCity();
	// Record and name are paired by index, so both lists must grow together, and before the tables
	// are moved into the extractor.
	city->agent_type_data->readData.push_back(city->agent_type_data->readData.at(20));
	city->agent_type_names->readStrings.push_back("Extra Soldier");
	InitialGameStateExtractor extractor(std::move(city), readSyntheticTactical());
	// PhysicsFS keeps global state, so the session must exist before a path is added and last
	// until the unmount below.
	PhysfsSession physfs;
	RecordingData data;
	data.fs.addPath(fixtureManifest().at("cd"));
	// The extractor is given only the address, so data has to stay alive while the extraction
	// runs.
	extractor.resources = &data;
	GameState state;
	extractor.extractAgentTypes(state);
	// The search path is shared by the whole process. Taking the directory out again keeps it from
	// being visible to whatever runs next.
	PHYSFS_unmount(fixtureManifest().at("cd").c_str());
	const auto extra = state.agent_types.findObject("AGENTTYPE_EXTRA_SOLDIER");
	ASSERT_TRUE(extra);
	EXPECT_EQ(extra->role, AgentType::Role::Soldier);
	EXPECT_FALSE(extra->playable);
	EXPECT_EQ(extra->aiType, AIType::None);
	EXPECT_EQ(extra->possible_genders, (std::set<AgentType::Gender>{AgentType::Gender::Male, AgentType::Gender::Female}));
	EXPECT_EQ(extra->portraits.at(AgentType::Gender::Male).size(), 30u);
	EXPECT_EQ(extra->bodyType.id, "AGENTBODYTYPE_WALKING_HUMANOID");
	EXPECT_EQ(extra->appearance_count, 1);
	ASSERT_EQ(extra->animation_packs.size(), 1u);
	EXPECT_EQ(extra->animation_packs.front().id, "BATTLEUNITIANIMATIONPACK_unit");
	EXPECT_EQ(extra->shadow_pack.id, "BATTLEUNITIMAGEPACK_shadow");
	ASSERT_EQ(extra->image_packs.size(), 1u);
	// One appearance gives one entry, but the default soldier has no body part sprites, so the map
	// inside is empty.
	EXPECT_TRUE(extra->image_packs.front().empty());
	EXPECT_EQ(pathOf(extra->inventoryBackground), "ordaxis3/tacdata/equippic/generic.pcx");
	EXPECT_EQ(extra->damageSfx.at(AgentType::Gender::Male).size(), 3u);
	EXPECT_TRUE(extra->liveSpeciesItem.id.empty());
}

// --- Sprites and sounds ---

TEST(AgentTypeExtraction, PacksAndBackgroundsPerType)
{
	const AgentType &robot = type(14);
	// Packs are listed per appearance, so the four looks repeat the same animation pack four
	// times.
	ASSERT_EQ(robot.animation_packs.size(), 4u);
	for (const auto &pack : robot.animation_packs)
		EXPECT_EQ(pack.id, "BATTLEUNITIANIMATIONPACK_civ");
	ASSERT_EQ(robot.image_packs.size(), 4u);
	for (size_t k = 0; k < 4; k++)
	{
		// The robot's looks differ only in the helmet among the parts checked: the body is shared,
		// while look 0 takes robo1 and look 3 takes robo4.
		EXPECT_EQ(robot.image_packs[k].at(BodyPart::Body).id, "BATTLEUNITIMAGEPACK_robot");
		EXPECT_EQ(robot.image_packs[k].at(BodyPart::Helmet).id, "BATTLEUNITIMAGEPACK_robo" + std::to_string(k + 1));
	}
	const AgentType &gang = type(11);
	ASSERT_EQ(gang.image_packs.size(), 2u);
	// Look 0 uses the stem "gang" and look 1 "gang2"; the letter that follows selects the body
	// part, so legs are "b" in both.
	EXPECT_EQ(gang.image_packs[0].at(BodyPart::Legs).id, "BATTLEUNITIMAGEPACK_gangb");
	const std::pair<BodyPart, const char *> parts[] = {{BodyPart::Body, "a"},    {BodyPart::Legs, "b"},
	                                                   {BodyPart::Helmet, "c"},  {BodyPart::LeftArm, "d"},
	                                                   {BodyPart::RightArm, "e"}};
	for (const auto &[part, letter] : parts)
		EXPECT_EQ(gang.image_packs[1].at(part).id, std::string("BATTLEUNITIMAGEPACK_gang2") + letter);
	const AgentType &mega = type(43);
	ASSERT_EQ(mega.image_packs.size(), 1u);
	// A part without a sprite keeps its key with an empty id. That differs from the default
	// soldier, whose map has no keys at all.
	EXPECT_EQ(mega.image_packs[0].size(), 5u);
	EXPECT_TRUE(mega.image_packs[0].at(BodyPart::Helmet).id.empty());
	EXPECT_EQ(mega.shadow_pack.id, "BATTLEUNITIMAGEPACK_megas");
	EXPECT_EQ(type(45).image_packs[0].at(BodyPart::Legs).id, "BATTLEUNITIMAGEPACK_queenb");
	EXPECT_EQ(type(34).image_packs.size(), 2u);
	EXPECT_EQ(type(38).animation_packs.back().id, "BATTLEUNITIANIMATIONPACK_chrys2");
	for (int i : {34, 36, 38, 45, 46})
		EXPECT_TRUE(type(i).shadow_pack.id.empty()) << i;
	EXPECT_EQ(type(39).shadow_pack.id, "BATTLEUNITIMAGEPACK_shadow");
	EXPECT_EQ(pathOf(type(2).inventoryBackground), "ordaxis3/tacdata/equippic/scien.pcx");
	EXPECT_EQ(pathOf(type(20).inventoryBackground), "ordaxis3/tacdata/equippic/generic.pcx");
	EXPECT_EQ(pathOf(type(46).inventoryBackground), "ordaxis3/tacdata/equippic/agregate.pcx");
	// Covers each image requested in the shared run, not just the backgrounds of the types above.
	for (const auto &[path, lazy] : types().images)
		EXPECT_FALSE(lazy) << path;
}

TEST(AgentTypeExtraction, SoundsPerType)
{
	// Generic because sounds are held in containers of samples; the order is kept, which the
	// front() and back() checks below rely on.
	const auto paths = [](const auto &samples) {
		std::vector<std::string> out;
		for (const auto &s : samples)
			out.push_back(pathOf(s));
		return out;
	};
	const std::string aliens = "RAWSOUND:ordaxis3/rawsound/tactical/aliens/";
	const AgentType &queen = type(45);
	EXPECT_EQ(paths(queen.walkSfx), std::vector<std::string>{aliens + "movemnts/queenspn.raw:22050"});
	EXPECT_EQ(paths(queen.crySfx), std::vector<std::string>{aliens + "cries/queensp1.raw:22050"});
	EXPECT_EQ(paths(queen.dieSfx.at(AgentType::Gender::Male)),
	          std::vector<std::string>{aliens + "deaths/queensp2.raw:22050"});
	const AgentType &popper = type(42);
	EXPECT_EQ(popper.walkSfx.size(), 2u);
	EXPECT_EQ(popper.crySfx.size(), 2u);
	// The map itself is empty, so there is not even a Male key; calling at() on it would throw.
	EXPECT_TRUE(popper.dieSfx.empty());
	const AgentType &micronoid = type(46);
	EXPECT_TRUE(micronoid.walkSfx.empty() && micronoid.crySfx.empty() && micronoid.dieSfx.empty() &&
	            micronoid.damageSfx.empty());
	const AgentType &human = type(20);
	EXPECT_TRUE(human.walkSfx.empty() && human.crySfx.empty());
	// The three maps share one type, so pointers let a single loop check them: three male and two
	// female samples each.
	for (const auto *sounds : {&human.damageSfx, &human.fatalWoundSfx, &human.dieSfx})
	{
		EXPECT_EQ(sounds->at(AgentType::Gender::Male).size(), 3u);
		EXPECT_EQ(sounds->at(AgentType::Gender::Female).size(), 2u);
	}
	EXPECT_EQ(paths(human.damageSfx.at(AgentType::Gender::Female)).back(),
	          "RAWSOUND:ordaxis3/rawsound/extra/hpainf2.raw:22050");
	EXPECT_EQ(paths(human.dieSfx.at(AgentType::Gender::Male)).front(),
	          "RAWSOUND:ordaxis3/rawsound/extra/hdethm1.raw:22050");
}

// --- Species items, layouts and initial aliens ---

TEST(AgentTypeExtraction, SpeciesItemsForEachAlien)
{
	// Row i - 34 belongs to alien type i. Column 1 is the dead item's picture, column 2 the live
	// item's store space and column 3 the dead one's. Type 34, for example, has dead picture 18
	// and space 2 for both.
	const int icons[13][4] = {{4, 18, 2, 2}, {1, 15, 1, 1},  {6, 20, 5, 5},   {5, 19, 1, 1},   {2, 16, 2, 2},
	                          {0, 14, 1, 1}, {11, 24, 1, 1}, {12, 25, 1, 1},  {8, 21, 1, 1},   {3, 17, 12, 12},
	                          {9, 22, 5, 12}, {10, 23, 20, 20}, {13, 26, 1, 1}};
	size_t items = 0;
	for (int i = 34; i <= 46; i++)
	{
		SCOPED_TRACE(i);
		const std::string name = manifestName("cityp", "agent_type_names", i);
		const std::string stem = "AEQUIPMENTTYPE_" + toIdString(name);
		const auto live = types().state.agent_equipment.findObject(stem + "_ALIVE");
		const auto dead = types().state.agent_equipment.findObject(stem + "_DEAD");
		ASSERT_TRUE(live && dead);
		items += 2;
		EXPECT_EQ(live->name, "Live " + name);
		EXPECT_EQ(dead->name, "Dead " + name);
		// The item is found by its key in the state; its own id member is left empty.
		EXPECT_TRUE(live->id.empty());
		// The live item points to its dead counterpart, and the dead item ends the chain with an
		// empty reference.
		EXPECT_EQ(live->bioRemains.id, stem + "_DEAD");
		EXPECT_TRUE(dead->bioRemains.id.empty());
		EXPECT_EQ(live->score, field(i, Score));
		EXPECT_EQ(dead->score, 0);
		EXPECT_EQ(live->store_space, icons[i - 34][2]);
		EXPECT_EQ(dead->store_space, icons[i - 34][3]);
		EXPECT_EQ(live->type, AEquipmentType::Type::Loot);
		EXPECT_TRUE(dead->bioStorage);
		EXPECT_EQ(live->equipscreen_size, (Vec2<int>{6, 5}));
		EXPECT_EQ(pathOf(dead->equipscreen_sprite), "PCK:ordaxis3/citydata/contico.pck:ordaxis3/citydata/contico.tab:" +
		                                                std::to_string(icons[i - 34][1]) +
		                                                ":ordaxis3/citydata/research.pcx");
		EXPECT_EQ(type(i).liveSpeciesItem.id, stem + "_ALIVE");
		EXPECT_EQ(type(i).deadSpeciesItem.id, stem + "_DEAD");
	}
	// Thirteen aliens with two items each make 26. Equality shows that this extraction stores no
	// other equipment.
	EXPECT_EQ(types().state.agent_equipment.size(), items);
	// Type 33 is the last one before the aliens and has no species item.
	EXPECT_TRUE(type(33).liveSpeciesItem.id.empty());
}

TEST(AgentTypeExtraction, LayoutsAndInitialAliens)
{
	const auto &layouts = types().state.agent_equipment_layouts;
	ASSERT_EQ(layouts.size(), 3u);
	EXPECT_TRUE(layouts.at("AGENTEQUIPMENTLAYOUT_NONE")->slots.empty());
	const auto &builtIn = layouts.at("AGENTEQUIPMENTLAYOUT_BUILTIN")->slots;
	ASSERT_EQ(builtIn.size(), 2u);
	// The four numbers are two corners, so this slot is 1027 - 1024 = 3 cells wide and 11 - 6 = 5
	// high. The other slot starts at x 1028, one column further on.
	EXPECT_EQ(builtIn.front().bounds, (Rect<int>{1024, 6, 1027, 11}));
	EXPECT_EQ(builtIn.front().type, EquipmentSlotType::RightHand);
	EXPECT_EQ(builtIn.back().bounds.p0.x, 1028);
	const auto &full = layouts.at("AGENTEQUIPMENTLAYOUT_FULL")->slots;
	ASSERT_EQ(full.size(), 39u);
	EXPECT_EQ(full.back().bounds, (Rect<int>{15, 4, 16, 5}));
	EXPECT_EQ(full.back().type, EquipmentSlotType::General);
	// Slots are picked by position, so their order is part of what is tested; inserting one shifts
	// the checks for positions 3, 6 and 19.
	const auto fourth = std::next(full.begin(), 3);
	EXPECT_EQ(fourth->type, EquipmentSlotType::ArmorRightHand);
	EXPECT_EQ(fourth->align_x, AlignmentX::Right);
	EXPECT_EQ(std::next(full.begin(), 6)->align_y, AlignmentY::Top);
	// Positions 19 to 38 are 20 slots, which fits a grid of single cells 4 wide and 5 high, from
	// this one at {12, 0} to the last at {15, 4}.
	EXPECT_EQ(std::next(full.begin(), 19)->bounds, (Rect<int>{12, 0, 13, 1}));

	const auto &aliens = types().state.initial_aliens;
	ASSERT_EQ(aliens.size(), 5u);
	for (int d = 0; d <= 4; d++)
	{
		const auto &list = aliens.at(d);
		ASSERT_EQ(list.size(), 2u);
		EXPECT_EQ(list.front().first.id, "AGENTTYPE_BRAINSUCKER");
		EXPECT_EQ(list.back().first.id, "AGENTTYPE_ANTHROPOD");
		// Integer division raises the upper number on each second step: 0 and 1 give 2, 2 and 3
		// give 3, and 4 gives 4.
		EXPECT_EQ(list.front().second, (Vec2<int>{1, d / 2 + 2}));
	}
	EXPECT_EQ(aliens.at(4).front().second.y, 4);
}

TEST(AgentTypeExtraction, MissingPortraitIndexEndsTheOperation)
{
	// Each pass supplies one index file and withholds the other, so both failure paths are
	// exercised.
	for (const char *missing : {"agntico", "photo"})
	{
		SCOPED_TRACE(missing);
		TempDir root;
		const std::string other = std::string(missing) == "photo" ? "agntico" : "photo";
		// The directory must exist first, because opening an output file does not create its
		// parent directories.
		std::filesystem::create_directories(root / "ordaxis3/citydata");
		// The sized constructor is needed since a literal would end at its first zero byte. The
		// stream is a temporary, so the file is closed before the extraction reads it.
		std::ofstream(root / ("ordaxis3/citydata/" + other + ".tab"), std::ios::binary) << std::string(16, '\0');
		const auto e = runBattleExtraction([](InitialGameStateExtractor &x, GameState &s) { x.extractAgentTypes(s); },
		                                   root.path());
		// Nothing at all may be stored when either index is missing, so both must be checked
		// before the first object goes into the state.
		EXPECT_TRUE(e->state.agent_types.empty());
		EXPECT_TRUE(e->state.agent_equipment.empty());
		EXPECT_TRUE(e->state.agent_equipment_layouts.empty());
		EXPECT_TRUE(e->state.initial_aliens.empty());
		// The two messages are not worded alike: "Large" is capitalised and "small" is not. The
		// comparison is on the exact text.
		const std::string text = std::string(missing) == "photo"
		                             ? "Failed to open Large portrait TAB file \"ordaxis3/citydata/photo.tab\""
		                             : "Failed to open small portrait TAB file \"ordaxis3/citydata/agntico.tab\"";
		EXPECT_EQ(e->logged(LogLevel::Error, text), 1u);
	}
}

} // namespace Vantorel
