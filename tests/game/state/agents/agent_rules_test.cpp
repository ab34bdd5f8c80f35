/*
 * Tests the lookup, equipment, damage and hazard rules that sit beside the agents themselves.
 * Small fixtures fill a game state with the records a rule reads, call it, and compare the result
 * and the captured log, since bad data is expected to give a defined fallback and an error instead
 * of a crash. Where a rule draws at random, the state's generator is seeded, copied or compared in
 * several tests, which fixes the number and order of draws as well as the result.
 */
#include "framework/format.h"
#include "framework/image.h"
#include "framework/rng.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentset.h"
#include "game/state/support/identity_check.h"
#include "support/logcapture.h"
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::expectIdentity;
using TestSupport::LogCapture;

TEST(AgentRulesTest, IdentifiedTypesHaveTheirPrefixesNamesAndHomes)
{
	// The arguments are the id prefix, the type's name, the message for an unknown id, or nullptr
	// where none is expected, and the map in the state that holds the type. The lambdas return
	// auto & so that the helper gets the map itself and not a copy.
	expectIdentity<AgentType>("AGENTTYPE_", "AgentType", "No agent_type matching ID \"{0}\"",
	                          [](GameState &s) -> auto & { return s.agent_types; });
	expectIdentity<AgentBodyType>("AGENTBODYTYPE_", "AgentBodyType", "No agent_body_type matching ID \"{0}\"",
	                              [](GameState &s) -> auto & { return s.agent_body_types; });
	expectIdentity<AgentEquipmentLayout>("AGENTEQUIPMENTLAYOUT_", "AgentEquipmentLayout", nullptr,
	                                     [](GameState &s) -> auto & { return s.agent_equipment_layouts; });
	expectIdentity<Agent>("AGENT_", "Agent", "No agent matching ID \"{0}\"",
	                      [](GameState &s) -> auto & { return s.agents; });
	expectIdentity<AEquipmentType>("AEQUIPMENTTYPE_", "AEquipmentType", "No aequipement type matching ID \"{0}\"",
	                               [](GameState &s) -> auto & { return s.agent_equipment; });
	expectIdentity<EquipmentSet>("EQUIPMENTSET_", "EquipmentSet", nullptr,
	                             [](GameState &s) -> auto & { return s.equipment_sets; });
	expectIdentity<DamageModifier>("DAMAGEMODIFIER_", "DamageModifier", nullptr,
	                               [](GameState &s) -> auto & { return s.damage_modifiers; });
	expectIdentity<DamageType>("DAMAGETYPE_", "DamageType", "No damage type type matching ID \"{0}\"",
	                           [](GameState &s) -> auto & { return s.damage_types; });
	expectIdentity<HazardType>("HAZARD_", "HazardType", "No hazard type matching ID \"{0}\"",
	                           [](GameState &s) -> auto & { return s.hazard_types; });
}

TEST(AgentRulesTest, AgentTypeIdOfAnUnknownObjectLogsItsPointerMessage)
{
	GameState state;
	auto stored = std::make_shared<AgentType>();
	state.agent_types["AGENTTYPE_A"] = stored;
	EXPECT_EQ(StateObject<AgentType>::getId(state, stored), "AGENTTYPE_A");

	LogCapture log;
	// An object with the same contents that was never stored: the search goes by pointer, so it
	// finds no id. The address differs from run to run, which is why the expected message is built
	// at run time.
	auto stray = std::make_shared<AgentType>();
	EXPECT_EQ(StateObject<AgentType>::getId(state, stray), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, formatRuntime("No agent_type matching pointer {0:p}",
	                                                        static_cast<const void *>(stray.get()))));
}

TEST(AgentRulesTest, ArmorSlotTypeFollowsTheBodyPart)
{
	const std::vector<std::pair<BodyPart, EquipmentSlotType>> cases = {
	    {BodyPart::Body, EquipmentSlotType::ArmorBody},         {BodyPart::Legs, EquipmentSlotType::ArmorLegs},
	    {BodyPart::Helmet, EquipmentSlotType::ArmorHelmet},     {BodyPart::LeftArm, EquipmentSlotType::ArmorLeftHand},
	    {BodyPart::RightArm, EquipmentSlotType::ArmorRightHand}};
	LogCapture log;
	for (const auto &[part, slot] : cases)
		EXPECT_EQ(AgentType::getArmorSlotType(part), slot) << static_cast<int>(part);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);

	// The value 9 lies outside the five parts above. It must land in the General slot with one
	// error and not be passed on as an armour slot.
	EXPECT_EQ(AgentType::getArmorSlotType(static_cast<BodyPart>(9)), EquipmentSlotType::General);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unknown body part?"));
}

TEST(AgentRulesTest, FirstAllowedStatePrefersStandingThenFlyingThenKneelingThenProne)
{
	struct Case
	{
		std::set<BodyState> allowed;
		BodyState expected;
		size_t errors;
	};
	// The order in which states are listed here does not matter, as a std::set sorts them. The
	// last two rows allow none of the four searched states, and Prone is then returned with an
	// error.
	const std::vector<Case> cases = {
	    {{BodyState::Kneeling, BodyState::Flying}, BodyState::Flying, 0},
	    {{BodyState::Prone, BodyState::Standing, BodyState::Flying}, BodyState::Standing, 0},
	    {{BodyState::Prone, BodyState::Kneeling}, BodyState::Kneeling, 0},
	    {{BodyState::Prone, BodyState::Dead}, BodyState::Prone, 0},
	    {{}, BodyState::Prone, 1},
	    {{BodyState::Jumping, BodyState::Throwing, BodyState::Downed}, BodyState::Prone, 1},
	};
	for (const auto &c : cases)
	{
		AgentBodyType body;
		body.allowed_body_states = c.allowed;
		LogCapture log;
		EXPECT_EQ(body.getFirstAllowedState(), c.expected) << c.allowed.size();
		EXPECT_EQ(log.count(LogLevel::Error), c.errors);
		if (c.errors)
		{
			EXPECT_TRUE(log.contains(LogLevel::Error, "Body type cannot Stand, Fly, Kneel or go Prone! WTF!?"));
		}
	}
}

TEST(AgentRulesTest, DestroyReleasesTheItemsAndTheCachedObjects)
{
	GameState state;
	auto type = std::make_shared<AgentType>();
	state.agent_types["AGENTTYPE_A"] = type;
	auto agent = std::make_shared<Agent>();
	// Built from the object, so the reference holds the pointer as well as the id. destroy drops
	// the pointer and keeps the id, so the agent still says which type it had.
	agent->type = StateRef<AgentType>(&state, type);
	auto item = std::make_shared<AEquipment>();
	agent->equipment.push_back(item);
	// The item now has three owners: the list, the hand and this test. A use count of 1 at the end
	// proves that destroy let go of both of the agent's.
	agent->rightHandItem = item;
	agent->missions.emplace_back();
	agent->destroy();
	EXPECT_TRUE(agent->equipment.empty());
	EXPECT_EQ(agent->rightHandItem, nullptr);
	EXPECT_TRUE(agent->missions.empty());
	EXPECT_EQ(agent->type.obj, nullptr);
	EXPECT_EQ(agent->type.id, "AGENTTYPE_A");
	EXPECT_EQ(item.use_count(), 1);
}

TEST(AgentEquipmentRulesTest, RangesAndFireRate)
{
	struct Case
	{
		int range;
		int tiles;
		int div16;
	};
	// A tile is 24 units and the other measure 16, both cut towards zero: 23 gives 0 and 1, and
	// -24 / 16 = -1.5 gives -1.
	for (const Case c : {Case{0, 0, 0}, Case{23, 0, 1}, Case{24, 1, 1}, Case{480, 20, 30}, Case{-24, -1, -1}})
	{
		AEquipmentType type;
		type.range = c.range;
		EXPECT_EQ(type.getRangeInTiles(), c.tiles) << c.range;
		EXPECT_EQ(type.getRangeDiv16(), c.div16) << c.range;
	}
	struct Rate
	{
		int delay;
		float perSecond;
	};
	// The rate is 144 / delay, so 36 gives 4 and 5 gives 28.8. A delay of zero or less gives 0,
	// which avoids the division by zero.
	for (const Rate r : {Rate{36, 4.0f}, Rate{144, 1.0f}, Rate{1, 144.0f}, Rate{5, 28.8f}, Rate{0, 0.0f}, Rate{-3, 0.0f}})
	{
		AEquipmentType type;
		type.fire_delay = r.delay;
		EXPECT_FLOAT_EQ(type.getRoundsPerSecond(), r.perSecond) << r.delay;
	}
}

// A state with a player organisation, another organisation and two research topics.
class ItemResearchTest : public ::testing::Test
{
  protected:
	GameState state;
	sp<ResearchTopic> done = std::make_shared<ResearchTopic>();
	sp<ResearchTopic> pending = std::make_shared<ResearchTopic>();
	StateRef<Organisation> player;
	StateRef<Organisation> other;

	void SetUp() override
	{
		state.organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state.organisations["ORG_OTHER"] = std::make_shared<Organisation>();
		state.player = "ORG_PLAYER";
		player = StateRef<Organisation>(&state, UString("ORG_PLAYER"));
		other = StateRef<Organisation>(&state, UString("ORG_OTHER"));
		done->type = ResearchTopic::Type::Physics;
		// A topic is complete when its progress reaches its man hours, here 10 of 10. The pending
		// topic gets no progress, and a test completes it by setting 10.
		done->man_hours = 10;
		done->man_hours_progress = 10;
		pending->type = ResearchTopic::Type::Physics;
		pending->man_hours = 10;
		state.research.topics["RESEARCH_DONE"] = done;
		state.research.topics["RESEARCH_PENDING"] = pending;
	}

	StateRef<ResearchTopic> topic(const char *id) { return StateRef<ResearchTopic>(&state, UString(id)); }
};

TEST_F(ItemResearchTest, OnlyThePlayerNeedsTheResearch)
{
	AEquipmentType type;
	type.research_dependency.type = ResearchDependency::Type::All;
	type.research_dependency.topics = {topic("RESEARCH_PENDING")};
	EXPECT_FALSE(type.canBeUsed(state, player));
	EXPECT_TRUE(type.canBeUsed(state, other));

	type.research_dependency.topics = {topic("RESEARCH_DONE")};
	EXPECT_TRUE(type.canBeUsed(state, player));

	type.research_dependency.topics.clear();
	EXPECT_TRUE(type.canBeUsed(state, player));
}

TEST_F(ItemResearchTest, TheItemsOwnTopicDecidesItsResearchState)
{
	AEquipmentType type;
	type.id = "AEQUIPMENTTYPE_GUN";
	type.research_dependency.type = ResearchDependency::Type::Any;
	type.research_dependency.topics = {topic("RESEARCH_DONE"), topic("RESEARCH_PENDING")};

	// No topic researches the item: the dependency (any one complete) decides.
	EXPECT_TRUE(type.checkResearchTopic());

	// The pending topic researches the item: it decides, whatever the others are.
	pending->itemId = "AEQUIPMENTTYPE_GUN";
	// The finished topic would satisfy the dependency by itself, yet the pending one names this
	// item and overrides it until its own hours are done.
	EXPECT_FALSE(type.checkResearchTopic());
	pending->man_hours_progress = 10;
	EXPECT_TRUE(type.checkResearchTopic());

	// An item without an id is never matched by topics without an item.
	AEquipmentType anonymous;
	anonymous.research_dependency.type = ResearchDependency::Type::All;
	anonymous.research_dependency.topics = {topic("RESEARCH_DONE")};
	EXPECT_TRUE(anonymous.checkResearchTopic());
}

// A state with three item types and a helper that makes equipment sets.
class EquipmentSetTest : public ::testing::Test
{
  protected:
	GameState state;
	sp<AEquipmentType> gun = std::make_shared<AEquipmentType>();
	sp<AEquipmentType> clip = std::make_shared<AEquipmentType>();
	sp<AEquipmentType> grenade = std::make_shared<AEquipmentType>();
	sp<AEquipmentType> medikit = std::make_shared<AEquipmentType>();

	void SetUp() override
	{
		state.agent_equipment["AEQUIPMENTTYPE_GUN"] = gun;
		state.agent_equipment["AEQUIPMENTTYPE_CLIP"] = clip;
		state.agent_equipment["AEQUIPMENTTYPE_GRENADE"] = grenade;
		state.agent_equipment["AEQUIPMENTTYPE_MEDIKIT"] = medikit;
	}

	StateRef<AEquipmentType> ref(const char *id) { return StateRef<AEquipmentType>(&state, UString(id)); }

	// Registers the set under its id and hands back the same object, so results can be compared by
	// pointer. A set serves a score from minScore up to maxScore - 1.
	sp<EquipmentSet> addSet(const char *id, EquipmentSet::Type type, int minScore, int maxScore)
	{
		auto set = std::make_shared<EquipmentSet>();
		set->type = type;
		set->min_score = minScore;
		set->max_score = maxScore;
		state.equipment_sets[id] = set;
		return set;
	}
};

TEST_F(EquipmentSetTest, SetsServeScoresFromMinimumUpToButExcludingMaximum)
{
	auto low = addSet("EQUIPMENTSET_A", EquipmentSet::Type::Human, 0, 100);
	auto high = addSet("EQUIPMENTSET_B", EquipmentSet::Type::Human, 100, 200);
	auto alien = addSet("EQUIPMENTSET_C", EquipmentSet::Type::Alien, 0, 1000);
	// Overlaps the first band; found later in identifier order, so never served.
	addSet("EQUIPMENTSET_D", EquipmentSet::Type::Human, 0, 50);

	struct Case
	{
		EquipmentSet::Type type;
		int score;
		sp<EquipmentSet> expected;
	};
	const std::vector<Case> cases = {
	    {EquipmentSet::Type::Human, 0, low},     {EquipmentSet::Type::Human, 99, low},
	    {EquipmentSet::Type::Human, 100, high},  {EquipmentSet::Type::Human, 199, high},
	    {EquipmentSet::Type::Alien, 150, alien}, {EquipmentSet::Type::Alien, 0, alien},
	};
	LogCapture log;
	for (const auto &c : cases)
		EXPECT_EQ(EquipmentSet::getForType(state, c.type, c.score), c.expected) << c.score;
	EXPECT_EQ(log.count(LogLevel::Error), 0u);

	for (const int score : {-1, 200})
	{
		LogCapture miss;
		EXPECT_EQ(EquipmentSet::getForType(state, EquipmentSet::Type::Human, score), nullptr);
		EXPECT_EQ(miss.count(LogLevel::Error), 1u);
		EXPECT_TRUE(miss.contains(LogLevel::Error, formatRuntime("No equipment set of type 0 matching score {0}", score)));
	}
}

TEST_F(EquipmentSetTest, WeaponRowGivesTheWeaponThenItsClips)
{
	struct Case
	{
		const char *clipId;
		int clipAmount;
		size_t clips;
	};
	// Clips follow when there is both a clip type and a positive amount: 3 gives three, 0 and -2
	// give none, and neither does an amount of 3 with an empty clip id.
	for (const Case c : {Case{"AEQUIPMENTTYPE_CLIP", 3, 3}, Case{"AEQUIPMENTTYPE_CLIP", 0, 0},
	                     Case{"AEQUIPMENTTYPE_CLIP", -2, 0}, Case{"", 3, 0}})
	{
		EquipmentSet set;
		set.weapons.push_back({ref("AEQUIPMENTTYPE_GUN"), ref(c.clipId), c.clipAmount});
		const auto list = set.generateEquipmentList(state);
		ASSERT_EQ(list.size(), 1 + c.clips) << c.clipId << " " << c.clipAmount;
		EXPECT_EQ(list.front(), gun);
		for (auto it = std::next(list.begin()); it != list.end(); ++it)
			EXPECT_EQ(*it, clip);
	}
}

TEST_F(EquipmentSetTest, HugeAmountsFromTheDataAreCappedWithAnError)
{
	EquipmentSet set;
	set.id = "EQUIPMENTSET_GREEDY";
	// The two rows ask for two thousand million clips and for 101 grenades, and both are cut to
	// 100. With the weapon that makes 1 + 100 + 100 = 201 items, and there is one error for each
	// row.
	set.weapons.push_back({ref("AEQUIPMENTTYPE_GUN"), ref("AEQUIPMENTTYPE_CLIP"), 2000000000});
	set.grenades.push_back({ref("AEQUIPMENTTYPE_GRENADE"), EquipmentSet::MaxItemAmount + 1});
	LogCapture log;
	const auto list = set.generateEquipmentList(state);
	ASSERT_EQ(list.size(), static_cast<size_t>(1 + 2 * EquipmentSet::MaxItemAmount));
	EXPECT_EQ(std::count(list.begin(), list.end(), clip), EquipmentSet::MaxItemAmount);
	EXPECT_EQ(std::count(list.begin(), list.end(), grenade), EquipmentSet::MaxItemAmount);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Equipment set \"EQUIPMENTSET_GREEDY\" gives 2000000000 of "
	                                          "\"AEQUIPMENTTYPE_CLIP\" - only 100 are handed out"));
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
	// The cap itself is no fault.
	EquipmentSet full;
	full.grenades.push_back({ref("AEQUIPMENTTYPE_GRENADE"), EquipmentSet::MaxItemAmount});
	LogCapture quiet;
	EXPECT_EQ(full.generateEquipmentList(state).size(), static_cast<size_t>(EquipmentSet::MaxItemAmount));
	EXPECT_EQ(quiet.count(LogLevel::Error), 0u);
}

TEST_F(EquipmentSetTest, GrenadesAndItemGroupsFollowTheWeapon)
{
	EquipmentSet set;
	set.weapons.push_back({ref("AEQUIPMENTTYPE_GUN"), ref("AEQUIPMENTTYPE_CLIP"), 1});
	set.grenades.push_back({ref("AEQUIPMENTTYPE_GRENADE"), 2});
	EquipmentSetItemGroup group;
	group.equipment = {ref("AEQUIPMENTTYPE_MEDIKIT"), ref("AEQUIPMENTTYPE_CLIP")};
	set.equipment.push_back(group);
	const auto list = set.generateEquipmentList(state);
	const std::vector<sp<AEquipmentType>> expected = {gun, clip, grenade, grenade, medikit, clip};
	EXPECT_EQ(std::vector<sp<AEquipmentType>>(list.begin(), list.end()), expected);
}

TEST_F(EquipmentSetTest, AnEmptySetGivesNothingAndDrawsNothing)
{
	EquipmentSet set;
	// An empty list must not use up a draw: an extra one would shift the draws that come after it.
	const Xorshift128Plus before = state.rng;
	EXPECT_TRUE(set.generateEquipmentList(state).empty());
	EXPECT_EQ(state.rng, before);
}

TEST_F(EquipmentSetTest, RowsAreDrawnWeaponsThenGrenadesThenGroups)
{
	EquipmentSet set;
	for (int i = 0; i < 5; i++)
	{
		// The rows are made so that the result tells which were drawn: odd rows differ from even
		// ones in the item, and row i gives i + 1 grenades and i + 1 group items.
		set.weapons.push_back({ref(i % 2 ? "AEQUIPMENTTYPE_GUN" : "AEQUIPMENTTYPE_CLIP"), {}, 0});
		set.grenades.push_back({ref(i % 2 ? "AEQUIPMENTTYPE_GRENADE" : "AEQUIPMENTTYPE_MEDIKIT"), i + 1});
		EquipmentSetItemGroup group;
		for (int n = 0; n <= i; n++)
			group.equipment.push_back(ref("AEQUIPMENTTYPE_MEDIKIT"));
		set.equipment.push_back(group);
	}
	for (uint64_t seed = 1; seed <= 20; seed++)
	{
		state.rng.seed(seed);
		// Copied after seeding and before the call, the replica makes the three draws in the
		// expected order. Equal generators afterwards mean that the function used up the same
		// draws. With g = 2 and e = 4, for example, the list has 1 + 3 + 5 = 9 items.
		Xorshift128Plus replica = state.rng;
		const int w = randBoundsExclusive<int32_t>(replica, 0, 5);
		const int g = randBoundsExclusive<int32_t>(replica, 0, 5);
		const int e = randBoundsExclusive<int32_t>(replica, 0, 5);
		const auto list = set.generateEquipmentList(state);
		EXPECT_EQ(state.rng, replica) << seed;
		ASSERT_EQ(list.size(), static_cast<size_t>(1 + (g + 1) + (e + 1))) << seed;
		EXPECT_EQ(list.front(), w % 2 ? gun : clip) << seed;
		EXPECT_EQ(*std::next(list.begin()), g % 2 ? grenade : medikit) << seed;
	}
}

TEST_F(EquipmentSetTest, UnresolvableTypesAreLeftOut)
{
	EquipmentSet set;
	// A missing weapon does not take its clips with it: both clips are still given. The grenade
	// row yields nothing, and the group loses just the one entry.
	set.weapons.push_back({ref("AEQUIPMENTTYPE_GONE"), ref("AEQUIPMENTTYPE_CLIP"), 2});
	set.grenades.push_back({ref("AEQUIPMENTTYPE_GONE"), 2});
	EquipmentSetItemGroup group;
	group.equipment = {ref("AEQUIPMENTTYPE_GONE"), ref("AEQUIPMENTTYPE_MEDIKIT")};
	set.equipment.push_back(group);
	LogCapture log;
	const auto list = set.generateEquipmentList(state);
	const std::vector<sp<AEquipmentType>> expected = {clip, clip, medikit};
	EXPECT_EQ(std::vector<sp<AEquipmentType>>(list.begin(), list.end()), expected);
	EXPECT_GT(log.count(LogLevel::Error), 0u);
}

TEST(DamageRulesTest, DamageIsScaledByTheModifiersPercentage)
{
	GameState state;
	const StateRef<DamageModifier> human(&state, UString("DAMAGEMODIFIER_HUMAN"));
	DamageType type;
	struct Case
	{
		int percentage;
		int damage;
		int expected;
	};
	// The result is damage x percentage / 100, cut towards zero: 10 x 33 / 100 = 3.3 gives 3 and
	// -7 x 50 / 100 = -3.5 gives -3. Doubling INT_MAX or INT_MIN is held at that limit instead of
	// overflowing.
	const std::vector<Case> cases = {{150, 50, 75},  {100, 37, 37},  {0, 80, 0},
	                                 {33, 10, 3},    {50, -7, -3},   {200, INT_MAX, INT_MAX},
	                                 {200, INT_MIN, INT_MIN}};
	LogCapture log;
	for (const auto &c : cases)
	{
		type.modifiers[human] = c.percentage;
		EXPECT_EQ(type.dealDamage(c.damage, human), c.expected) << c.percentage << " " << c.damage;
	}
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST(DamageRulesTest, AModifierWithoutPercentageLeavesTheDamageAndLogs)
{
	GameState state;
	DamageType type;
	type.modifiers[StateRef<DamageModifier>(&state, UString("DAMAGEMODIFIER_HUMAN"))] = 150;
	LogCapture log;
	EXPECT_EQ(type.dealDamage(50, StateRef<DamageModifier>(&state, UString("DAMAGEMODIFIER_ANDROID"))), 50);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Do not know how to deal damage type to modifier DAMAGEMODIFIER_ANDROID!"));
}

TEST(HazardRulesTest, LifetimeIsDrawnBetweenTheDoubledBounds)
{
	GameState state;
	HazardType hazard;
	hazard.minLifetime = 10;
	hazard.maxLifetime = 10;
	const Xorshift128Plus before = state.rng;
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(hazard.getLifetime(state), 20u);
	EXPECT_EQ(state.rng, before);

	hazard.minLifetime = 3;
	hazard.maxLifetime = 7;
	// The bounds are doubled first and the draw is made afterwards, so 3 and 7 give 6 to 14 with
	// the odd values included, nine in all. Drawing first and doubling later would give just five.
	std::set<unsigned int> seen;
	for (int i = 0; i < 400; i++)
	{
		const unsigned int lifetime = hazard.getLifetime(state);
		EXPECT_GE(lifetime, 6u);
		EXPECT_LE(lifetime, 14u);
		seen.insert(lifetime);
	}
	EXPECT_EQ(seen.size(), 9u);

	// Bounds whose double does not fit are held at the largest value.
	hazard.minLifetime = 3000000000u;
	hazard.maxLifetime = 3000000000u;
	// Twice 3000000000 is 6000000000, above the UINT_MAX of 4294967295; plain unsigned arithmetic
	// would wrap to a much smaller lifetime.
	EXPECT_EQ(hazard.getLifetime(state), UINT_MAX);
}

TEST(HazardRulesTest, InvertedLifetimeBoundsAreTakenSwappedWithAnError)
{
	GameState state;
	HazardType hazard;
	hazard.minLifetime = 8;
	hazard.maxLifetime = 4;
	std::set<unsigned int> seen;
	for (int i = 0; i < 200; i++)
	{
		LogCapture log;
		unsigned int lifetime = 0;
		EXPECT_NO_THROW(lifetime = hazard.getLifetime(state));
		EXPECT_GE(lifetime, 8u);
		EXPECT_LE(lifetime, 16u);
		seen.insert(lifetime);
		EXPECT_TRUE(log.contains(LogLevel::Error,
		                         "Hazard type has a minimum lifetime 8 above its maximum 4 - taken the other way round"));
	}
	EXPECT_EQ(seen.size(), 9u);
}

// A hazard whose doodad type has a given number of frames, each frame its own image.
class HazardFrameTest : public ::testing::Test
{
  protected:
	GameState state;
	sp<DoodadType> doodad = std::make_shared<DoodadType>();
	std::vector<sp<Image>> images;
	HazardType hazard;

	void SetUp() override
	{
		state.doodad_types["DOODAD_SMOKE"] = doodad;
		hazard.doodadType = StateRef<DoodadType>(&state, UString("DOODAD_SMOKE"));
		hazard.maxLifetime = 10;
		setFrames(12);
	}

	// Keeps images and frames in step, so a position in one is the same position in the other.
	// Both are emptied first, which lets a test call it again with another count.
	void setFrames(int count)
	{
		images.clear();
		doodad->frames.clear();
		for (int i = 0; i < count; i++)
		{
			images.push_back(std::make_shared<RGBImage>(Vec2<unsigned int>{1, 1}));
			doodad->frames.push_back({images.back(), 1});
		}
	}

	// The index of the frame given, -1 for null, -2 for an image that is no frame.
	int frameIndex(unsigned int age, int offset)
	{
		const sp<Image> frame = hazard.getFrame(age, offset);
		if (!frame)
			return -1;
		for (size_t i = 0; i < images.size(); i++)
		{
			if (images[i] == frame)
				return static_cast<int>(i);
		}
		return -2;
	}
};

// The frame is age x 12 / 20 plus the offset, wrapped into 0 to 11. Age 19 gives 11.4, so 11, and
// an offset of 1 wraps it to 0; age 2 gives 1, and an offset of -3 makes -2, which wraps to 10. A
// plain % in C++ would leave that negative.
TEST_F(HazardFrameTest, OtherHazardsLoopOverTheirFramesUntilTwiceTheMaximumLifetime)
{
	struct Case
	{
		unsigned int age;
		int offset;
		int expected;
	};
	// 12 frames over 20 ticks.
	const std::vector<Case> cases = {{0, 0, 0},   {1, 0, 0},   {2, 0, 1},    {10, 0, 6},  {19, 0, 11},
	                                 {19, 1, 0},  {10, 7, 1},  {0, 25, 1},   {0, -1, 11}, {2, -3, 10},
	                                 {0, -13, 11}, {19, -12, 11}};
	LogCapture log;
	for (const auto &c : cases)
		EXPECT_EQ(frameIndex(c.age, c.offset), c.expected) << c.age << " " << c.offset;
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(HazardFrameTest, AnAgeAtTwiceTheMaximumLifetimeGivesNothing)
{
	// The limit itself is already too old. UINT_MAX is there because multiplying it by the frame
	// count would not fit 32 bits.
	for (const unsigned int age : {20u, 21u, UINT_MAX})
	{
		LogCapture log;
		EXPECT_EQ(frameIndex(age, 0), -1) << age;
		EXPECT_EQ(log.count(LogLevel::Error), 1u);
		EXPECT_TRUE(log.contains(LogLevel::Error, "Age must be lower than max lifetime"));
	}
	// With a maximum of 0 even age 0 is not below the limit, so the age error comes before any
	// division by the lifetime.
	hazard.maxLifetime = 0;
	LogCapture log;
	EXPECT_EQ(frameIndex(0, 0), -1);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Age must be lower than max lifetime"));
}

TEST_F(HazardFrameTest, InvertedLifetimeBoundsAnimateOverTheLargerOne)
{
	// A lifetime drawn from the swapped bounds may reach 2 * 20: every age below it has a frame.
	hazard.minLifetime = 20;
	hazard.maxLifetime = 10;
	LogCapture log;
	// 30 x 12 / 40 = 9: the span is twice the larger bound, whichever field holds it. With a span
	// of 2 x 10 = 20 ticks this age would have no frame.
	EXPECT_EQ(frameIndex(30, 0), 30 * 12 / 40);
	EXPECT_EQ(frameIndex(39, 0), 11);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	EXPECT_EQ(frameIndex(40, 0), -1);
}

TEST_F(HazardFrameTest, FiresWalkThroughTwelveStagesWithTheirAge)
{
	// A fire does not use the lifetime: ages 28 and 200 are past the 20 ticks of this hazard and
	// still give a frame.
	hazard.fire = true;
	struct Case
	{
		unsigned int age;
		int offset;
		int expected;
	};
	const std::vector<Case> cases = {
	    // Young fires (the rounded age is below 5) start at the first stage.
	    {0, 0, 0},
	    {2, 0, 0},
	    {3, 0, 0},
	    {12, 0, 0},
	    {13, 0, 1},
	    {28, 0, 2},
	    {200, 0, 11},
	    {UINT_MAX, 0, 11},
	    // An offset moves the stage up while the upper stage allows it.
	    {0, 1, 1},
	    {0, 2, 0},
	    {28, 2, 4},
	    {28, 3, 2},
	    // A negative offset wraps into the frames.
	    {28, -5, 9},
	    {0, -1, 11},
	};
	LogCapture log;
	// At age 28, stage 2 with offset 2 gives 4, while offset 3 gives 2 again, so an overshoot is
	// not clamped to the highest stage reached. Negative offsets wrap, 2 - 5 = -3 becoming 9.
	for (const auto &c : cases)
		EXPECT_EQ(frameIndex(c.age, c.offset), c.expected) << c.age << " " << c.offset;
	EXPECT_EQ(log.count(LogLevel::Error), 0u);

	// Fewer frames than stages: stage s shows frame n * s / 12.
	setFrames(4);
	// Age 28 is stage 2 and 4 x 2 / 12 gives frame 0; age 200 is stage 11 and 4 x 11 / 12 = 3.67
	// gives 3, the last frame.
	EXPECT_EQ(frameIndex(28, 0), 0);
	EXPECT_EQ(frameIndex(48, 0), 1);
	EXPECT_EQ(frameIndex(200, 0), 3);
}

TEST_F(HazardFrameTest, AHazardWithoutFramesGivesNothing)
{
	for (const bool fire : {false, true})
	{
		hazard.fire = fire;
		// Zero frames would mean a remainder by zero when the offset is wrapped, so this must be
		// caught first, for fires and other hazards alike. The two calls log one error each.
		setFrames(0);
		LogCapture log;
		EXPECT_EQ(frameIndex(5, 0), -1) << fire;
		EXPECT_EQ(frameIndex(5, -3), -1) << fire;
		EXPECT_EQ(log.count(LogLevel::Error), 2u);
		EXPECT_TRUE(log.containsText("DOODAD_SMOKE"));
	}

	// A doodad type that is not in the state, and then a cleared reference, must end in the same
	// null image.
	hazard.doodadType = StateRef<DoodadType>(&state, UString("DOODAD_GONE"));
	LogCapture log;
	EXPECT_EQ(frameIndex(5, 0), -1);
	EXPECT_TRUE(log.containsText("DOODAD_GONE"));
	hazard.doodadType.clear();
	EXPECT_EQ(frameIndex(5, 0), -1);
}

} // namespace
} // namespace Vantorel
