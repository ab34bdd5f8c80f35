/*
 * Checks how unit animation entries are cut from frame tables and gathered into packs. The first
 * group of tests feeds getAnimationEntry small hand-built tables whose image numbers encode frame
 * and part, so a result shows which source frame it came from; it also makes up and joins entries
 * directly. The second group extracts whole packs through the shared battle extractor and compares
 * them with fixed numbers or with values worked out from the synthetic CD's manifest. Packs are
 * extracted on first use and cached by name, so the tests need no order among themselves.
 */
#include "battle_pack_extraction.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "tools/extractors/animation_tables.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;
using namespace AnimationTables;
using Part = BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart;
using W = ItemWieldMode;
using H = HandState;
using M = MovementState;
using B = BodyState;

namespace
{

// Sequences of 6 (animation 0), 4 (animation 1) and 3 (animation 2) frames in every direction;
// frame j of a sequence draws part p with image 100 j + p at offset (2, -1) in part order.
Tables smallTables()
{
	// The direction table gets eight entries per animation, all naming the same sequence record,
	// while uf runs on across the animations: the sequences start at frame records 0, 6 and 10,
	// and the table ends after 13. The tests with shortened tables count on these starts.
	Tables t;
	const int lengths[] = {6, 4, 3};
	int uf = 0;
	for (int a = 0; a < 3; a++)
	{
		for (int d = 0; d < 8; d++)
			t.ad.push_back(static_cast<uint16_t>(a));
		t.ua.push_back({static_cast<uint16_t>(uf), static_cast<uint8_t>(lengths[a])});
		for (int j = 0; j < lengths[a]; j++, uf++)
		{
			// The image number uses j, which restarts with each sequence, and not uf. The first
			// frame of every animation therefore draws images 0 to 6, and a body image tells the
			// place within a sequence, not within the whole table.
			UFRecord r;
			for (int p = 0; p < 7; p++)
			{
				r.parts[static_cast<size_t>(p)] = {static_cast<int16_t>(100 * j + p), 2, -1};
				r.drawOrder[static_cast<size_t>(p)] = static_cast<uint8_t>(p);
			}
			t.uf.push_back(r);
		}
	}
	return t;
}

// The source frame of each frame, by the body image.
std::vector<int> sourceFrames(const BattleUnitAnimationPack::AnimationEntry &e)
{
	// The body is part 1, so frame 3 draws it with image 301, and (301 - 1) / 100 gives 3. This
	// decoding fits only entries cut from smallTables().
	std::vector<int> out;
	for (const auto &f : e.frames)
		out.push_back((f.unit_image_parts.at(Part::Body).index - 1) / 100);
	return out;
}

// Gives the offset as the entry stores it, which is the table's offset with both signs turned: (2,
// -1) without displacement comes back as (-2, 1). A frame without a body makes at() throw.
Vec2<float> bodyOffset(const BattleUnitAnimationPack::AnimationEntry::Frame &f)
{
	return f.unit_image_parts.at(Part::Body).offset;
}

// Extracts a pack on the first call for its name and hands out the cached one afterwards. The
// reference stays valid because the static cache keeps the pack alive. A name missing from the
// path list throws from at(); the slot is still empty then, so a later call tries again.
const BattleUnitAnimationPack &packOf(const std::string &name)
{
	static std::map<std::string, std::shared_ptr<BattleUnitAnimationPack>> cache;
	auto &slot = cache[name];
	if (!slot)
	{
		// This state ends with the block while the pack lives on in the cache, so tests must read
		// what the pack itself holds and not follow a reference back into the state.
		GameState state;
		auto &x = BattleExtractor::instance().extractor;
		slot = x.extractAnimationPack(state, InitialGameStateExtractor::unitAnimationPackPaths().at(name), name);
		if (!slot)
			throw std::runtime_error("no pack " + name);
	}
	return *slot;
}

// The eight neighbours of a tile, without (0, 0). Looping over this list instead of over a
// result's own keys makes a facing that was left out show up as a failure.
const std::vector<Vec2<int>> facings{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

} // namespace

TEST(AnimationEntries, SourceFramesTaken)
{
	const Tables t = smallTables();
	struct Case
	{
		const char *what;
		int animation;
		EntryOptions o;
		std::vector<int> frames;
	};
	// Starts from default options, so a row states just the fields it is about and the rest keep
	// their defaults.
	auto opts = [](auto f) {
		EntryOptions o;
		f(o);
		return o;
	};
	// The same field, frame, is an exclusive end with untilFrame and a start without it: "until 5"
	// takes 0 to 4, "from 5" takes the 6 - 5 = 1 frame left. Held frames come on top of the
	// sequence, 6 + 3 = 9. A start at the end of the sequence (3 of 3) gives an entry with no
	// frames, not a null one.
	const Case cases[] = {
	    {"until 5", 0, opts([](EntryOptions &o) { o.untilFrame = true, o.frame = 5; }), {0, 1, 2, 3, 4}},
	    {"until 5 single", 0, opts([](EntryOptions &o) { o.untilFrame = true, o.frame = 5, o.singleFrame = true; }), {0}},
	    {"from 5", 0, opts([](EntryOptions &o) { o.frame = 5; }), {5}},
	    {"from 2", 0, opts([](EntryOptions &o) { o.frame = 2; }), {2, 3, 4, 5}},
	    {"reverse", 1, opts([](EntryOptions &o) { o.reverse = true; }), {3, 2, 1, 0}},
	    {"double", 2, opts([](EntryOptions &o) { o.doubleFrames = true; }), {0, 0, 1, 1, 2, 2}},
	    {"hold 3", 0, opts([](EntryOptions &o) { o.holdLastFrames = 3; }), {0, 1, 2, 3, 4, 5, 5, 5, 5}},
	    {"from past the end", 2, opts([](EntryOptions &o) { o.frame = 3; }), {}},
	};
	for (const auto &c : cases)
	{
		auto e = getAnimationEntry(t, c.animation, {1, 0}, c.o);
		// The entry is dereferenced below, so a null one has to end the test here.
		ASSERT_TRUE(e) << c.what;
		EXPECT_EQ(sourceFrames(*e), c.frames) << c.what;
		EXPECT_EQ(e->frame_count, static_cast<int>(c.frames.size())) << c.what;
		EXPECT_EQ(e->units_per_100_frames, 100) << c.what;
	}
	// Held frames are copies of the last.
	EntryOptions hold;
	hold.holdLastFrames = 3;
	auto held = getAnimationEntry(t, 0, {1, 0}, hold);
	// Index 5 is the last source frame and 8 the last of the three copies. The loop above compares
	// body images only, so this covers the draw order.
	EXPECT_EQ(held->frames[5].unit_image_draw_order, held->frames[8].unit_image_draw_order);
}

TEST(AnimationEntries, WeaponHiddenAndOverlay)
{
	const Tables t = smallTables();
	EntryOptions o;
	// Hiding the weapon has to remove it in two places, the part map and the draw order, which
	// then holds 6 of the 7 parts. A draw order that still named the weapon would point at a part
	// the map lacks.
	o.hideWeapon = true;
	o.isOverlay = true;
	o.unitsPer100Frames = 300;
	auto e = getAnimationEntry(t, 0, {0, 1}, o);
	ASSERT_TRUE(e);
	EXPECT_TRUE(e->is_overlay);
	EXPECT_EQ(e->units_per_100_frames, 300);
	for (const auto &f : e->frames)
	{
		EXPECT_EQ(f.unit_image_parts.count(Part::Weapon), 0u);
		EXPECT_EQ(std::count(f.unit_image_draw_order.begin(), f.unit_image_draw_order.end(), Part::Weapon), 0);
		EXPECT_EQ(f.unit_image_draw_order.size(), 6u);
	}
}

TEST(AnimationEntries, DisplacementsBetweenStartAndEnd)
{
	const Tables t = smallTables();
	struct Case
	{
		int animation;
		EntryOptions o;
		std::vector<Vec2<int>> displacements;
	};
	auto opts = [](Vec2<int> start, Vec2<int> end, int frame, bool single) {
		EntryOptions o;
		o.startOffset = start, o.endOffset = end, o.frame = frame, o.singleFrame = single;
		return o;
	};
	// The displacement runs from start to end over the frames taken. In the third row start and
	// end are equal, yet the middle frames are one off: with four frames -28 * 2 / 3 truncates to
	// -18 and -28 * 1 / 3 to -9, together -27. The last row skips two of six frames and gives the
	// same four values, so the steps count taken frames, not source frames. A single frame sits
	// halfway: 6 / 2 = 3 and 3 / 2 = 1.
	const Case cases[] = {{2, opts({0, 0}, {6, 3}, 0, false), {{0, 0}, {3, 1}, {6, 3}}},
	                      {2, opts({6, 3}, {0, 0}, 0, true), {{3, 1}}},
	                      {1, opts({-28, -46}, {-28, -46}, 0, false), {{-28, -46}, {-27, -45}, {-27, -45}, {-28, -46}}},
	                      {0, opts({-28, -46}, {-28, -46}, 2, false), {{-28, -46}, {-27, -45}, {-27, -45}, {-28, -46}}}};
	for (const auto &c : cases)
	{
		auto e = getAnimationEntry(t, c.animation, {1, 1}, c.o);
		ASSERT_TRUE(e);
		ASSERT_EQ(e->frames.size(), c.displacements.size());
		for (size_t k = 0; k < c.displacements.size(); k++)
		{
			// A part offset (2, -1) moved by the displacement is stored negated.
			const Vec2<float> expected{static_cast<float>(-(2 + c.displacements[k].x)),
			                           static_cast<float>(-(-1 + c.displacements[k].y))};
			EXPECT_EQ(bodyOffset(e->frames[k]), expected) << c.animation << " frame " << k;
		}
	}
	// One step along x is (6, 3) on screen and one along y is (-6, 3). The diagonal (-1, -1) is
	// the negated sum of the two, (0, -6).
	EXPECT_EQ(facingScreenOffset({1, 0}), (Vec2<int>{6, 3}));
	EXPECT_EQ(facingScreenOffset({0, 1}), (Vec2<int>{-6, 3}));
	EXPECT_EQ(facingScreenOffset({-1, -1}), (Vec2<int>{0, -6}));
}

TEST(AnimationEntries, BadIndicesAndPartValues)
{
	Tables t = smallTables();
	// Parts run from 0 to 6, so 7 is the first value out of range. It costs frame 1 a single place
	// in its draw order; the frame itself and its neighbours stay whole.
	t.uf[1].drawOrder[3] = 7;
	std::shared_ptr<BattleUnitAnimationPack::AnimationEntry> e;
	auto log = captured([&] { e = getAnimationEntry(t, 0, {1, 0}); });
	ASSERT_TRUE(e);
	EXPECT_TRUE(logged(log, LogLevel::Error, "Impossible part index 7 found in UF located at entry 0 offset 3"));
	EXPECT_EQ(e->frames[1].unit_image_draw_order.size(), 6u);
	EXPECT_EQ(e->frames[0].unit_image_draw_order.size(), 7u);

	// Indices past a table: one Error, no entry.
	Tables shortUF = smallTables();
	// Eight frame records cut animation 1, which needs records 6 to 9, in the middle, and leave
	// animation 2, which starts at 10, wholly outside. Both have to fail, with no shortened entry
	// returned.
	shortUF.uf.resize(8);
	Tables badUA = smallTables();
	// Entry 8 * 1 + 2 is direction 2 of animation 1, the one facing (1, 0) reads. It now names
	// sequence record 9 where the table has three.
	badUA.ad[8 * 1 + 2] = 9;
	const std::pair<const Tables *, int> cases[] = {{&t, 3}, {&t, -1}, {&shortUF, 1}, {&badUA, 1}, {&shortUF, 2}};
	for (const auto &c : cases)
	{
		const Tables *tables = c.first;
		const int animation = c.second;
		// The variable still holds the result of the call before, so it is assigned anew in each
		// round; the check below then sees this row's null.
		log = captured([&] { e = getAnimationEntry(*tables, animation, {1, 0}); });
		EXPECT_FALSE(e) << animation;
		EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto &r) { return r.level == LogLevel::Error; }), 1)
		    << animation;
	}
	Tables empty;
	EXPECT_FALSE(getAnimationEntry(empty, 0, {0, 1}));
}

TEST(AnimationEntries, MadeUpAndCombined)
{
	// With 1 as the fourth argument the shadow keeps image 48 in both frames while the body moves
	// on from 48 to 49. With 0, as in the next entry, no shadow is drawn at all.
	auto e = makeUpAnimationEntry(48, 2, 48, 1, 1, {0, 0}, 100);
	ASSERT_EQ(e->frames.size(), 2u);
	for (int k = 0; k < 2; k++)
	{
		const auto &f = e->frames[static_cast<size_t>(k)];
		EXPECT_EQ(f.unit_image_draw_order, (std::list<Part>{Part::Shadow, Part::Body}));
		EXPECT_EQ(f.unit_image_parts.at(Part::Shadow).index, 48);
		EXPECT_EQ(f.unit_image_parts.at(Part::Body).index, 48 + k);
	}
	auto noShadow = makeUpAnimationEntry(48, 2, 48, 0, 1, {3, -2}, 100);
	EXPECT_EQ(noShadow->frames[0].unit_image_draw_order, std::list<Part>{Part::Body});
	EXPECT_EQ(bodyOffset(noShadow->frames[0]), (Vec2<float>{-3, 2}));

	// The two entries differ in their overlay flag. Joining them logs an Error but still returns 6
	// + 7 = 13 frames, with the flag off and a speed of 0 although both inputs have 100. The first
	// image of the second entry, 10, then follows at index 6. The last check makes sure that the
	// input was not extended in place.
	auto six = makeUpAnimationEntry(0, 6, 0, 0, 1, {0, 0}, 100);
	auto seven = makeUpAnimationEntry(10, 7, 0, 0, 1, {0, 0}, 100);
	std::shared_ptr<BattleUnitAnimationPack::AnimationEntry> both;
	seven->is_overlay = true;
	auto log = captured([&] { both = combineAnimationEntries(six, seven); });
	EXPECT_EQ(both->frames.size(), 13u);
	EXPECT_EQ(both->frame_count, 13);
	EXPECT_EQ(both->units_per_100_frames, 0);
	EXPECT_FALSE(both->is_overlay);
	EXPECT_EQ(both->frames[6].unit_image_parts.at(Part::Body).index, 10);
	EXPECT_TRUE(logged(log, LogLevel::Error, "Incompatible entries: one is overlay, other isn't!"));
	EXPECT_EQ(six->frames.size(), 6u);
}

TEST(AnimationPacks, HumanoidPackHas182EntriesPerFacing)
{
	const auto &p = packOf("unit");
	std::map<Vec2<int>, int> standart, body, hand;
	for (const auto &[key, byFacing] : p.standart_animations)
	{
		// With nothing wielded, the hands can only be at ease; any other pair would be a key no
		// animation row should produce.
		EXPECT_FALSE(key.itemWieldMode == W::None && key.handState != H::AtEase);
		for (const auto &[facing, e] : byFacing)
			standart[facing]++;
	}
	for (const auto &[key, byFacing] : p.body_state_animations)
		for (const auto &[facing, e] : byFacing)
			body[facing]++;
	for (const auto &[key, byFacing] : p.hand_state_animations)
		for (const auto &[facing, e] : byFacing)
			hand[facing]++;
	// The three kinds add up to 91 + 51 + 40 = 182. Counting per facing keeps a surplus in one
	// direction from hiding a gap in another.
	for (const auto &f : facings)
	{
		EXPECT_EQ(standart[f], 91) << f.x << "," << f.y;
		EXPECT_EQ(body[f], 51) << f.x << "," << f.y;
		EXPECT_EQ(hand[f], 40) << f.x << "," << f.y;
	}
	EXPECT_TRUE(p.alt_fire_animations.empty());
	EXPECT_FALSE(p.hasAlternativeFiringAnimations);
}

TEST(AnimationPacks, HumanoidEntriesFromTheTables)
{
	// From the manifest's layout: UA record i starts at UF 13 i with 10 + (i / 8) % 4 frames;
	// UF record j draws part p with image (j + p) % 500 at (p, -p).
	const auto ua = manifestGroups(battleCase("anim.unit.ua"))[0];
	const int stride = std::stoi(ua[0]), base = std::stoi(ua[1]), cycle = std::stoi(ua[2]);
	const int images = std::stoi(battleCase("anim.unit.uf"));
	// With base 10 and cycle 4, animation 41 has 10 + 41 % 4 = 11 frames, animation 9 has 11 and
	// animation 11 has 13.
	auto frameCount = [&](int animation) { return base + animation % cycle; };
	const auto &p = packOf("unit");
	const Vec2<int> f{1, 0};
	const int d = tableDirection(f);

	const auto &toThrow = *p.body_state_animations.at({W::OneHanded, H::AtEase, M::None, B::Standing, B::Throwing}).at(f);
	ASSERT_EQ(toThrow.frames.size(), 5u);
	// Each animation takes eight sequence records in a row, one per direction, and each record a
	// fixed stride of frame records. The body then adds 1 for its part number, and the image
	// number wraps at the manifest's image count.
	const int firstUF = stride * (41 * 8 + d);
	EXPECT_EQ(toThrow.frames[0].unit_image_parts.at(Part::Body).index, (firstUF + 1) % images);

	const auto &back = *p.body_state_animations.at({W::TwoHanded, H::AtEase, M::None, B::Throwing, B::Standing}).at(f);
	// The throw is split at frame 5: the way into the throw takes frames 0 to 4, the way back
	// takes the 11 - 5 = 6 left and holds the last of them three times more, 9 in all. That is why
	// frame taken - 1 and the very last frame show the same image.
	const size_t taken = static_cast<size_t>(frameCount(41) - 5);
	ASSERT_EQ(back.frames.size(), taken + 3);
	EXPECT_EQ(back.frames[0].unit_image_parts.at(Part::Body).index, (firstUF + 5 + 1) % images);
	for (const auto &frame : back.frames)
		EXPECT_EQ(frame.unit_image_parts.count(Part::Weapon), 0u);
	EXPECT_EQ(back.frames[taken - 1].unit_image_parts.at(Part::Body).index,
	          back.frames.back().unit_image_parts.at(Part::Body).index);

	// Kneeling to prone in facing (1, 0) moves from (6, 3) to (0, 0); prone to kneeling back.
	const auto &down = *p.body_state_animations.at({W::None, H::AtEase, M::None, B::Kneeling, B::Prone}).at(f);
	// The table puts the body at (1, -1). Moved by (6, 3) it is at (7, 2), which is stored as (-7,
	// -2); without displacement it is stored as (-1, 1).
	EXPECT_EQ(bodyOffset(down.frames.front()), (Vec2<float>{-(1 + 6), -(-1 + 3)}));
	EXPECT_EQ(bodyOffset(down.frames.back()), (Vec2<float>{-1, 1}));
	const auto &up = *p.body_state_animations.at({W::None, H::AtEase, M::None, B::Prone, B::Kneeling}).at(f);
	EXPECT_EQ(bodyOffset(up.frames.front()), (Vec2<float>{-1, 1}));
	EXPECT_EQ(bodyOffset(up.frames.back()), (Vec2<float>{-(1 + 6), -(-1 + 3)}));

	// Options of a few rows.
	const auto &walk = *p.standart_animations.at({W::None, H::AtEase, M::Normal, B::Standing}).at(f);
	EXPECT_EQ(walk.units_per_100_frames, 300);
	EXPECT_EQ(walk.frames.size(), static_cast<size_t>(frameCount(9)));
	const auto &aimWalk = *p.standart_animations.at({W::TwoHanded, H::Aiming, M::Normal, B::Standing}).at(f);
	EXPECT_TRUE(aimWalk.is_overlay);
	// A reversed sequence begins with its last source frame, so the expected image is the sequence
	// start plus the frame count less 1, plus 1 for the body part.
	const auto &reverse = *p.standart_animations.at({W::TwoHanded, H::AtEase, M::Reverse, B::Standing}).at(f);
	EXPECT_EQ(reverse.frames.front().unit_image_parts.at(Part::Body).index,
	          (stride * (11 * 8 + d) + frameCount(11) - 1 + 1) % images);
}

TEST(AnimationPacks, MadeUpPacks)
{
	EXPECT_TRUE(packOf("popper").standart_animations.size() == 5u);
	const auto &popperStand = *packOf("popper").standart_animations.at({W::None, H::AtEase, M::None, B::Standing}).at({1, 1});
	ASSERT_EQ(popperStand.frames.size(), 2u);
	EXPECT_EQ(popperStand.frames[0].unit_image_parts.at(Part::Shadow).index, 55);
	EXPECT_EQ(popperStand.frames[0].unit_image_parts.at(Part::Body).index, 62);
	EXPECT_EQ(popperStand.frames[1].unit_image_parts.at(Part::Body).index, 63);
	const auto &popperWalk = *packOf("popper").standart_animations.at({W::None, H::AtEase, M::Normal, B::Standing}).at({0, 1});
	ASSERT_EQ(popperWalk.frames.size(), 6u);
	EXPECT_EQ(popperWalk.frames[5].unit_image_parts.at(Part::Shadow).index, 5);
	EXPECT_EQ(popperWalk.units_per_100_frames, 400);

	// The single image of each facing is its sprite direction, so checking all eight catches two
	// directions that were swapped.
	for (const auto &f : facings)
	{
		const auto &gun = *packOf("gun").standart_animations.at({W::None, H::Firing, M::None, B::Standing}).at(f);
		ASSERT_EQ(gun.frames.size(), 1u);
		EXPECT_EQ(gun.frames[0].unit_image_parts.at(Part::Body).index, spriteDirection(f));
	}

	const auto &egg1 = *packOf("mwegg1").standart_animations.at({W::None, H::AtEase, M::None, B::Standing}).at({0, 1});
	ASSERT_EQ(egg1.frames.size(), 1u);
	EXPECT_EQ(egg1.frames[0].unit_image_draw_order, (std::list<Part>{Part::Body, Part::Helmet}));
	EXPECT_EQ(egg1.frames[0].unit_image_parts.at(Part::Body).index, 0);
	EXPECT_EQ(egg1.frames[0].unit_image_parts.at(Part::Helmet).index, 0);
	EXPECT_EQ(egg1.frames[0].unit_image_parts.at(Part::Helmet).offset, (Vec2<float>{0, 0}));
	const auto &egg2 = *packOf("mwegg2").standart_animations.at({W::None, H::AtEase, M::None, B::Standing}).at({1, 0});
	EXPECT_EQ(egg2.frames[0].unit_image_parts.at(Part::Body).index, 1);
	EXPECT_EQ(egg2.frames[0].unit_image_parts.at(Part::Helmet).index, 6);
	EXPECT_EQ(egg2.frames[0].unit_image_parts.at(Part::Helmet).offset, (Vec2<float>{12, -1}));

	const auto &queen = packOf("queen");
	const auto &queenStand = *queen.standart_animations.at({W::None, H::AtEase, M::None, B::Standing}).at({-1, 0});
	ASSERT_EQ(queenStand.frames.size(), 7u);
	// Legs and body run at their own pace: the legs go through seven images, 16 to 22, while the
	// body alternates between 0 and 1. Frame 3 pairs legs 19 with body 1.
	for (size_t k = 0; k < 7; k++)
	{
		EXPECT_EQ(queenStand.frames[k].unit_image_parts.at(Part::Legs).index, 16 + static_cast<int>(k));
		EXPECT_EQ(queenStand.frames[k].unit_image_parts.at(Part::Body).index, static_cast<int>(k % 2));
		EXPECT_EQ(queenStand.frames[k].unit_image_parts.at(Part::Legs).offset, (Vec2<float>{60, 42}));
	}
	// Uses count() since these facings are expected to be absent, for every key of the pack; at()
	// would throw instead.
	for (const auto &[key, byFacing] : queen.standart_animations)
		for (Vec2<int> missing : {Vec2<int>{0, -1}, Vec2<int>{1, -1}, Vec2<int>{-1, -1}})
			EXPECT_EQ(byFacing.count(missing), 0u);

	const auto &chrys = *packOf("chrys1").standart_animations.at({W::None, H::AtEase, M::None, B::Prone}).at({0, 1});
	ASSERT_EQ(chrys.frames.size(), 10u);
	// Five helmet images are played forwards and then backwards, which gives ten frames with image
	// 4 shown twice in the middle. The body stays on image 0 throughout.
	const int helmets[] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
	for (size_t k = 0; k < 10; k++)
	{
		EXPECT_EQ(chrys.frames[k].unit_image_parts.at(Part::Helmet).index, helmets[k]);
		EXPECT_EQ(chrys.frames[k].unit_image_parts.at(Part::Body).index, 0);
		EXPECT_EQ(bodyOffset(chrys.frames[k]), (Vec2<float>{17, 24}));
		EXPECT_EQ(chrys.frames[k].unit_image_parts.at(Part::Helmet).offset, (Vec2<float>{17, 28}));
	}
	EXPECT_EQ(packOf("chrys2").standart_animations.at({W::None, H::AtEase, M::None, B::Prone}).count({-1, 0}), 1u);
}

TEST(AnimationPacks, AlienPacksFromTables)
{
	EXPECT_TRUE(packOf("psi").useFiringAnimationForPsi);
	EXPECT_FALSE(packOf("psi").hasAlternativeFiringAnimations);
	const auto &mega = packOf("mega");
	EXPECT_TRUE(mega.hasAlternativeFiringAnimations);
	EXPECT_EQ(mega.alt_fire_animations.size(), 8u);
	for (const auto &[key, byFacing] : mega.alt_fire_animations)
		EXPECT_EQ(byFacing.size(), 8u);
	const auto &multi = packOf("multi");
	const auto &kneelDead = *multi.body_state_animations.at({W::None, H::AtEase, M::None, B::Kneeling, B::Dead}).at({0, 1});
	const auto &kneelProne = *multi.body_state_animations.at({W::None, H::AtEase, M::None, B::Kneeling, B::Prone}).at({0, 1});
	const auto &proneDead = *multi.body_state_animations.at({W::None, H::AtEase, M::None, B::Prone, B::Dead}).at({0, 1});
	// Dying while kneeling is the fall to prone followed by the death from prone. The speed of 0
	// is the one a joined entry has in the test of combined entries.
	EXPECT_EQ(kneelDead.frames.size(), kneelProne.frames.size() + proneDead.frames.size());
	EXPECT_EQ(kneelDead.units_per_100_frames, 0);
	// The return to kneeling ends at the facing's return offset (-12, 6), negated.
	const auto &back = *multi.body_state_animations.at({W::None, H::AtEase, M::None, B::Prone, B::Kneeling}).at({0, 1});
	EXPECT_EQ(bodyOffset(back.frames.back()), (Vec2<float>{12, -6}));
	// Every table-built kind has entries in all eight facings.
	for (const char *name : {"bsk", "civ", "hypr", "mega", "multi", "psi", "spitr"})
		EXPECT_EQ(packOf(name).standart_animations.begin()->second.size(), 8u) << name;
	EXPECT_EQ(packOf("bsk").standart_animations.at({W::None, H::AtEase, M::None, B::Throwing}).size(), 1u);

	// Psimorph and megaspawn entries sit at (-28, -46): in the first and last frame a part at
	// (x, y) in its table is stored at (28 - x, 46 - y); the CD's tables put the body at (1, -1).
	for (const char *name : {"psi", "mega"})
		for (const auto &[key, byFacing] : packOf(name).standart_animations)
			for (const auto &[facing, e] : byFacing)
			{
				ASSERT_FALSE(e->frames.empty()) << name;
				// The frames between are left out because rounding can shift them by one, as the
				// displacement rows with (-27, -45) show. A frame may also lack a body, hence the
				// count() before reading its offset.
				for (const auto *frame : {&e->frames.front(), &e->frames.back()})
				{
					if (frame->unit_image_parts.count(Part::Body))
					{
						EXPECT_EQ(bodyOffset(*frame), (Vec2<float>{27, 47})) << name;
					}
				}
			}
}

TEST(AnimationPacks, UnknownNameGivesAnEmptyPack)
{
	GameState state;
	// The name is matched by case: "unit" is a known pack, "Unit" is not. The result is a pack
	// without animations and with both flags off, not a null pointer, so callers can't tell an
	// unknown name by null.
	auto pack = BattleExtractor::instance().extractor.extractAnimationPack(state, "unit/anim", "Unit");
	ASSERT_TRUE(pack);
	EXPECT_TRUE(pack->standart_animations.empty());
	EXPECT_TRUE(pack->body_state_animations.empty());
	EXPECT_TRUE(pack->hand_state_animations.empty());
	EXPECT_TRUE(pack->alt_fire_animations.empty());
	EXPECT_FALSE(pack->hasAlternativeFiringAnimations || pack->useFiringAnimationForPsi);
	EXPECT_EQ(InitialGameStateExtractor::unitAnimationPackPaths().size(), 16u);
}

} // namespace Vantorel
