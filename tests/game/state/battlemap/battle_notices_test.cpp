// The battle's small services: the scatter of an aim point, the notice of an action to the sides
// that see it, doodads and items put on the map.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/city/doodad.h"
#include "game/state/shared/aequipment.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "support/battle_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

TEST(BattleNoticesTest, AimScatter)
{
	GameState state;
	const Vec3<float> from{24, 24, 20};
	{
		// A shot at its own position: unchanged, and nothing drawn.
		state.rng.seed(5);
		const auto before = state.rng;
		Vec3<float> target = from;
		Battle::accuracyAlgorithm(state, from, target, 10, true, false);
		EXPECT_EQ(target, from);
		EXPECT_EQ(state.rng(), Xorshift128Plus(before)());
	}
	{
		// Full accuracy without the distance term: no scatter.
		Vec3<float> target{240, 24, 20};
		Battle::accuracyAlgorithm(state, from, target, 100, false, false);
		EXPECT_EQ(target, (Vec3<float>{240, 24, 20}));
		Battle::accuracyAlgorithm(state, from, target, 150, false, true);
		EXPECT_EQ(target, (Vec3<float>{240, 24, 20}));
	}
	// With the distance term a perfect shot still scatters; flat scatter never changes z; the
	// same seed scatters the same way.
	for (bool flat : {false, true})
	{
		state.rng.seed(9);
		Vec3<float> a{240, 120, 60};
		Battle::accuracyAlgorithm(state, from, a, 100, true, flat);
		state.rng.seed(9);
		Vec3<float> b{240, 120, 60};
		Battle::accuracyAlgorithm(state, from, b, 100, true, flat);
		EXPECT_EQ(a, b);
		EXPECT_NE(a, (Vec3<float>{240, 120, 60}));
		if (flat)
		{
			EXPECT_EQ(a.z, 60.0f);
		}
	}
}

TEST(BattleNoticesTest, ActionsAreNoticedBySidesThatSeeThem)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	auto alien = std::make_shared<BattleUnit>();
	alien->id = "BATTLEUNIT_ALIEN";
	alien->owner = w.aliens;
	b.units[alien->id] = alien;
	const StateRef<BattleUnit> actor(w.state.get(), alien);
	b.ticksWithoutAction = 50;
	b.lastSeenActionLocation[w.player] = {1, 1, 1};
	// No location: only the idle count.
	b.notifyAction();
	EXPECT_EQ(b.ticksWithoutAction, 0u);
	EXPECT_EQ(b.lastSeenActionLocation[w.player], (Vec3<int>{1, 1, 1}));
	// An alien unseen by the player: the aliens note it, the player does not.
	b.ticksWithoutSeenAction[w.player] = 7;
	b.notifyAction({4, 4, 1}, actor);
	EXPECT_EQ(b.lastSeenActionLocation[w.player], (Vec3<int>{1, 1, 1}));
	EXPECT_EQ(b.ticksWithoutSeenAction[w.player], 7u);
	EXPECT_EQ(b.lastSeenActionLocation[w.aliens], (Vec3<int>{4, 4, 1}));
	// Seen, or without an actor: every side notes it.
	b.visibleUnits[w.player].insert(actor);
	b.notifyAction({5, 5, 1}, actor);
	EXPECT_EQ(b.lastSeenActionLocation[w.player], (Vec3<int>{5, 5, 1}));
	EXPECT_EQ(b.ticksWithoutSeenAction[w.player], 0u);
	b.notifyAction({6, 6, 1});
	EXPECT_EQ(b.lastSeenActionLocation[w.aliens], (Vec3<int>{6, 6, 1}));
	b.units.clear();
}

TEST(BattleNoticesTest, DoodadsAndItemsGoOnTheMap)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	auto type = std::make_shared<DoodadType>();
	type->lifetime = 3;
	w.state->doodad_types["DOODAD_TEST"] = type;
	auto doodad = b.placeDoodad(StateRef<DoodadType>(w.state.get(), UString{"DOODAD_TEST"}), {2.5f, 2.5f, 1.5f});
	ASSERT_TRUE(doodad);
	EXPECT_TRUE(doodad->tileObject);
	EXPECT_EQ(b.doodads.size(), 1u);

	auto equipment = std::make_shared<AEquipment>();
	auto item = b.addItem(equipment, {3.5f, 3.5f, 1.0f});
	ASSERT_TRUE(item);
	EXPECT_EQ(item->item, equipment);
	ASSERT_TRUE(item->tileObject);
	EXPECT_EQ(item->tileObject->getOwningTile()->position, (Vec3<int>{3, 3, 1}));
	EXPECT_EQ(b.items.size(), 1u);
	TestSupport::LogCapture log;
	EXPECT_FALSE(b.addItem(nullptr, {1, 1, 1}));
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	item->tileObject->removeFromMap();
	item->shadowObject->removeFromMap();
	doodad->tileObject->removeFromMap();
}

} // namespace
} // namespace Vantorel
