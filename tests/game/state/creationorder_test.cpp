/*
 * Checks that sets of game objects are walked in the order the objects were made, whatever their
 * addresses and the order of insertion. Objects get a tag with their place in the making order,
 * are inserted in a scrambled order, and the tags read back from the set must come out ascending.
 * An arena that hands out falling addresses makes an ordering by pointer give the reverse result
 * and so fail. The same check covers battles, cities, read-back copies, the flat set and the tile
 * object set.
 */
#include "game/state/battle/battle.h"
#include "game/state/battle/battleexplosion.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/city/city.h"
#include "game/state/city/projectile.h"
#include "game/state/creationorder.h"
#include "game/state/support/schema_text.h"
#include "game/state/support/stored_codecs.h"
#include "game/state/tilemap/tile.h"
#include "support/tilemap_objects.h"
#include <gtest/gtest.h>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace Vantorel
{
namespace
{

// Memory handed out from the top of a buffer downwards: each object made later lies at a lower
// address than the one before it, the opposite of what an address order would walk first.
struct DownwardArena
{
	alignas(std::max_align_t) std::array<std::byte, 1 << 17> bytes{};
	// Offset of the lowest byte handed out so far. It starts at the end, 131072, and only falls,
	// so the arena must outlive every object placed in it.
	size_t top = bytes.size();
};

template <typename T> struct DownwardAllocator
{
	using value_type = T;
	DownwardArena *arena;
	explicit DownwardAllocator(DownwardArena &a) : arena(&a) {}
	// std::allocate_shared rebinds the allocator to its own block type, which holds the object and
	// the reference counts together. The rebound copy has to go on using the same arena.
	template <typename U> DownwardAllocator(const DownwardAllocator<U> &other) : arena(other.arena) {}
	T *allocate(size_t n)
	{
		const size_t size = n * sizeof(T);
		// Checked before the subtraction below, since size_t would wrap round to a huge offset
		// instead of going negative.
		if (size > arena->top)
			throw std::bad_alloc();
		// Rounding down keeps each block aligned and clear of the one above it. With 16-byte
		// alignment, a request for 100 bytes at 131072 gives 130972, rounded down to 130960.
		arena->top = (arena->top - size) & ~(alignof(std::max_align_t) - 1);
		return reinterpret_cast<T *>(arena->bytes.data() + arena->top);
	}
	// Single blocks are not given back; the memory goes when the arena does.
	void deallocate(T *, size_t) {}
	template <typename U> bool operator==(const DownwardAllocator<U> &other) const { return arena == other.arena; }
};

// Each kind's tag: a stored number the test sets to the object's place in the making order.
int &tag(Projectile &p) { return p.damage; }
int &tag(BattleExplosion &e) { return e.power; }
int &tag(BattleHazard &h) { return h.power; }

// insertOrder and makingOrder must each hold every number from 0 to objectCount - 1 once, so a
// change here means changing both.
constexpr int objectCount = 6;
// The order objects are inserted in (neither the making order nor its reverse).
constexpr std::array<int, objectCount> insertOrder{3, 0, 5, 1, 4, 2};

// objectCount objects tagged 0.. in the making order, from the arena (addresses falling) or the
// ordinary heap.
template <typename T> std::vector<sp<T>> makeTagged(DownwardArena *arena)
{
	std::vector<sp<T>> made;
	for (int i = 0; i < objectCount; i++)
	{
		auto object = arena ? std::allocate_shared<T>(DownwardAllocator<T>(*arena)) : std::make_shared<T>();
		tag(*object) = i;
		// This copies the pointer and not the object. Copying the object would make a new one with
		// a later creation number.
		made.push_back(object);
	}
	return made;
}

// The tags of a creation-ordered set (either kind) in its walking order.
template <typename S> std::vector<int> tagsOf(const S &set)
{
	std::vector<int> tags;
	for (const auto &object : set)
		tags.push_back(tag(*object));
	return tags;
}

template <typename S, typename T> void fill(S &set, const std::vector<sp<T>> &made)
{
	// The scrambled order keeps a set that merely remembers insertion order from passing.
	for (int i : insertOrder)
		set.insert(made[static_cast<size_t>(i)]);
}

const std::vector<int> makingOrder{0, 1, 2, 3, 4, 5};

// A battle whose shots, explosions and hazards come from the arena when given one.
struct TaggedBattle
{
	explicit TaggedBattle(DownwardArena *arena)
	{
		// The vector from makeTagged is a temporary, so after this the set is the only owner of
		// its objects. The three kinds share the arena one after another.
		fill(battle.projectiles, makeTagged<Projectile>(arena));
		fill(battle.explosions, makeTagged<BattleExplosion>(arena));
		fill(battle.hazards, makeTagged<BattleHazard>(arena));
	}
	Battle battle;
};

TEST(CreationOrder, ShotsExplosionsAndHazardsAreWalkedInTheOrderTheyWereMadeWhereverTheyLie)
{
	DownwardArena arena;
	TaggedBattle fromArena(&arena);
	TaggedBattle fromHeap(nullptr);
	// The fixture works: the arena's objects lie in falling address order.
	std::vector<const Projectile *> addresses;
	for (const auto &p : fromArena.battle.projectiles)
		addresses.push_back(p.get());
	// The walk follows the making order, so each address must lie below the one before. This also
	// fails if the set sorts by address, before the tags are compared.
	for (size_t i = 1; i < addresses.size(); i++)
		ASSERT_LT(addresses[i], addresses[i - 1]);

	for (const auto *world : {&fromArena, &fromHeap})
	{
		EXPECT_EQ(tagsOf(world->battle.projectiles), makingOrder);
		EXPECT_EQ(tagsOf(world->battle.explosions), makingOrder);
		EXPECT_EQ(tagsOf(world->battle.hazards), makingOrder);
	}
}

TEST(CreationOrder, ACopyIsANewObjectMadeLaterAndAssignmentKeepsThePlace)
{
	auto first = std::make_shared<Projectile>();
	auto second = std::make_shared<Projectile>();
	// Copying draws a fresh, later number instead of taking over that of first.
	auto copy = std::make_shared<Projectile>(*first);
	EXPECT_LT(first->creationSequence.get(), second->creationSequence.get());
	EXPECT_LT(second->creationSequence.get(), copy->creationSequence.get());
	// Assignment changes the contents of second but not its number. A changing number would leave
	// an object at the wrong place in any set already holding it.
	const uint64_t before = second->creationSequence.get();
	*second = *first;
	EXPECT_EQ(second->creationSequence.get(), before);

	// The set tells objects apart by their creation number. Had copy shared the number of first,
	// one of them would be refused and the size would be 2.
	CreationOrderedSet<Projectile> set{copy, second, first};
	ASSERT_EQ(set.size(), 3u) << "a copy must not be taken for the object it was copied from";
	EXPECT_EQ(std::vector<sp<Projectile>>(set.begin(), set.end()), (std::vector<sp<Projectile>>{first, second, copy}));
	// A null pointer sorts before every object and is not less than itself, as a strict weak
	// ordering requires.
	EXPECT_FALSE(CreationOrder()(sp<Projectile>(), sp<Projectile>()));
	EXPECT_TRUE(CreationOrder()(sp<Projectile>(), first));
	EXPECT_FALSE(CreationOrder()(first, sp<Projectile>()));
}

TEST(CreationOrder, ABattleAndACityReadBackWalkTheirObjectsInTheOrderTheyWereStored)
{
	DownwardArena arena;
	TaggedBattle world(&arena);
	auto battle = TestSupport::roundTrip(world.battle, "v");
	ASSERT_TRUE(battle);
	// Reading makes new objects, so tags are compared here instead of pointers.
	EXPECT_EQ(tagsOf(battle->projectiles), makingOrder);
	EXPECT_EQ(tagsOf(battle->explosions), makingOrder);
	EXPECT_EQ(tagsOf(battle->hazards), makingOrder);

	City city;
	// These shots go below the battle's objects in the same arena, which has to hold all 24.
	fill(city.projectiles, makeTagged<Projectile>(&arena));
	auto readCity = TestSupport::roundTrip(city, "v");
	ASSERT_TRUE(readCity);
	EXPECT_EQ(tagsOf(readCity->projectiles), makingOrder);
}

TEST(CreationOrder, TheCitysFlatSetOfShotsHoldsWhatTheOrderedSetWouldInItsOrder)
{
	DownwardArena arena;
	const auto made = makeTagged<Projectile>(&arena);
	CreationOrderedFlatSet<Projectile> flat;
	CreationOrderedSet<Projectile> ordered;
	fill(flat, made);
	fill(ordered, made);
	EXPECT_EQ(tagsOf(flat), makingOrder);
	// Comparing the pointers shows that both sets hold the same objects, not just equal tags.
	EXPECT_EQ(std::vector<sp<Projectile>>(flat.begin(), flat.end()),
	          std::vector<sp<Projectile>>(ordered.begin(), ordered.end()));
	EXPECT_FALSE(flat.insert(made[2]).second) << "a shot is held once";
	EXPECT_EQ(flat.size(), made.size());

	// Only what may take a shot out of the set counts as a removal.
	const uint64_t before = flat.removals();
	// The new shot has the latest number and goes to the end, so the positions of the older ones
	// stay as they were.
	flat.insert(std::make_shared<Projectile>());
	EXPECT_EQ(flat.removals(), before);
	EXPECT_EQ(flat.erase(made[4]), 1u);
	EXPECT_FALSE(flat.contains(made[4]));
	EXPECT_EQ(flat.removals(), before + 1);
	EXPECT_EQ(flat.erase(made[4]), 0u);
	EXPECT_EQ(flat.erase(sp<Projectile>()), 0u);
	EXPECT_EQ(flat.removals(), before + 1) << "nothing was erased";
	// Only shot 4 is gone so far, so the shots before it have not moved and shot 3 is still at
	// index 3.
	EXPECT_EQ(flat.find(made[3]), std::next(flat.begin(), 3));
	flat.erase(flat.find(made[0]));
	EXPECT_EQ(flat.removals(), before + 2);
	// Shot 0 was erased through its iterator above, so the walk now starts at 1.
	EXPECT_EQ(tagsOf(CreationOrderedFlatSet<Projectile>(flat)).front(), 1);
	// The target goes on from its own count instead of taking over the count of the empty source.
	// Two erasures and this assignment make three.
	flat = CreationOrderedFlatSet<Projectile>{};
	EXPECT_EQ(flat.removals(), before + 3) << "an assignment may drop every shot";
	flat.clear();
	EXPECT_EQ(flat.removals(), before + 3) << "an empty set loses nothing";
	EXPECT_TRUE(flat.empty());
}

TEST(CreationOrder, TileObjectSetsWalkTheirObjectsInTheOrderTheyWereMade)
{
	auto map = TestSupport::battleTileMap({2, 2, 1});
	DownwardArena arena;
	std::vector<sp<TileObject>> made;
	for (int i = 0; i < objectCount; i++)
		made.push_back(std::allocate_shared<TestSupport::PlainObject>(
		    DownwardAllocator<TestSupport::PlainObject>(arena), *map, TileObject::Type::Feature,
		    Vec3<float>{1, 1, 1}, Vec3<float>{0.5f, 0.5f, 0.5f}));
	// Confirms that the arena placed the last object below the first, without which the order
	// check would prove nothing about addresses.
	ASSERT_LT(made.back().get(), made.front().get());

	TileObjectSet set;
	for (int i : insertOrder)
		EXPECT_TRUE(set.insert(made[static_cast<size_t>(i)]));
	EXPECT_FALSE(set.insert(made[2])) << "an object is held once";
	EXPECT_EQ(std::vector<sp<TileObject>>(set.begin(), set.end()), made);
	// Lookup and removal take the raw pointer, so a caller needs no shared owner for them.
	EXPECT_TRUE(set.contains(made[4].get()));
	EXPECT_EQ(set.erase(made[4].get()), 1u);
	EXPECT_FALSE(set.contains(made[4].get()));
	EXPECT_EQ(set.erase(made[4].get()), 0u);
	EXPECT_EQ(set.erase(nullptr), 0u);
	EXPECT_FALSE(set.contains(nullptr));
	// Takes object 4 out of the expected list as well, so the comparison shows that the rest kept
	// their order.
	made.erase(made.begin() + 4);
	EXPECT_EQ(std::vector<sp<TileObject>>(set.begin(), set.end()), made);
}

} // namespace
} // namespace Vantorel
