/*
 * Builds the animation packs of battle units, partly from three linked binary tables and partly
 * from image ranges written out in the code. parseAD, parseUA and parseUF turn raw bytes into
 * records, and getAnimationEntry follows an animation number and a facing through AD, UA and UF to
 * a list of frames. The makeUp functions produce the same kind of entry by counting image indices,
 * without tables. buildAnimationPack chooses a builder by pack name, and the builders file their
 * entries through Store under a state key and a facing. An index past a table's end gives a null
 * entry, which Store drops, so the pack then has a gap and the build goes on.
 */
#include "tools/extractors/animation_tables.h"
#include "framework/logger.h"
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace Vantorel::AnimationTables
{

namespace
{

using Frame = AnimationEntry::Frame;
using Part = Frame::UnitImagePart;
using W = ItemWieldMode;
using H = HandState;
using M = MovementState;
using B = BodyState;
using Opt = EntryOptions;

// Low byte first: bytes 34 12 (hex) give 0x1234. The caller must make sure that o + 1 is inside
// the span, as the loops of the parse functions do.
uint16_t u16At(std::span<const uint8_t> b, size_t o) { return static_cast<uint16_t>(b[o] | (b[o + 1] << 8)); }

// Both signs are turned before storing, so a position of (-28, -46) becomes an offset of (28, 46).
// Code that writes an offset into a frame directly, as buildMulti does, has to negate it itself.
Frame::PartFrame partImage(int index, int x, int y)
{
	return {index, {static_cast<float>(-x), static_cast<float>(-y)}};
}

// The order of calls is the draw order. A part added twice to a frame is listed twice, but both
// listings share the image and offset of the last call.
void addPart(Frame &f, Part p, int index, int x, int y)
{
	f.unit_image_draw_order.push_back(p);
	f.unit_image_parts[p] = partImage(index, x, y);
}

// Call this after the last frame is in: frame_count is taken from the list here, and frames added
// later would not be counted. The entry passed in is changed and returned, not copied.
std::shared_ptr<AnimationEntry> finish(std::shared_ptr<AnimationEntry> e, int units)
{
	e->frame_count = static_cast<int>(e->frames.size());
	e->units_per_100_frames = units;
	return e;
}

// The eight neighbours of a tile. {0, 0} is left out, since tableDirection and multiwormOffsets
// have no value for it and their at() would throw.
const std::vector<Vec2<int>> &facingsInOrder()
{
	static const std::vector<Vec2<int>> facings{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
	return facings;
}

// Three shifts for each facing. The second is relative to the first and is added to it; the third
// replaces the body's offset in the last frame of getting up.
const std::map<Vec2<int>, std::array<Vec2<int>, 3>> &multiwormOffsets()
{
	// prone, downed extra, return
	static const std::map<Vec2<int>, std::array<Vec2<int>, 3>> table{
	    {{0, -1}, {{{-14, -12}, {-11, 6}, {12, -6}}}},  {{1, -1}, {{{-14, -12}, {-23, 0}, {24, 0}}}},
	    {{1, 0}, {{{-10, -4}, {-14, -6}, {12, 6}}}},    {{1, 1}, {{{-24, -5}, {0, -11}, {0, 12}}}},
	    {{0, 1}, {{{-12, -6}, {12, -5}, {-12, 6}}}},    {{-1, 1}, {{{-32, -12}, {24, 0}, {-24, 0}}}},
	    {{-1, 0}, {{{-14, -5}, {12, 7}, {-12, -6}}}},   {{-1, -1}, {{{-24, -18}, {0, 13}, {0, -12}}}}};
	return table;
}

// Stores an entry (when there is one) under a key for a facing.
struct Store
{
	// Held by reference, so a Store must not outlive the pack it fills.
	BattleUnitAnimationPack &pack;
	Vec2<int> facing;

	// A second entry for the same key and facing replaces the first, so when two rows share a key
	// the later one wins. The other methods here work the same way.
	void standart(W w, H h, M m, B b, std::shared_ptr<AnimationEntry> e)
	{
		if (e)
			pack.standart_animations[{w, h, m, b}][facing] = std::move(e);
	}
	void body(W w, H h, M m, B from, B to, std::shared_ptr<AnimationEntry> e)
	{
		if (e)
			pack.body_state_animations[{w, h, m, from, to}][facing] = std::move(e);
	}
	void hand(W w, H from, H to, M m, B b, std::shared_ptr<AnimationEntry> e)
	{
		if (e)
			pack.hand_state_animations[{w, from, to, m, b}][facing] = std::move(e);
	}
	// The angle is part of the key, so entries for different angles stand side by side under the
	// same hand, movement and body state.
	void altFire(W w, H h, int angle, M m, B b, std::shared_ptr<AnimationEntry> e)
	{
		if (e)
			pack.alt_fire_animations[{w, h, angle, m, b}][facing] = std::move(e);
	}
};

// This helper and those after it take options by value and return them changed, so they nest:
// rev(ovl(units(300))) is a reversed overlay at 300 units per 100 frames.
Opt units(int u)
{
	Opt o;
	o.unitsPer100Frames = u;
	return o;
}
// From frame f to the animation's last one: from(3) on ten frames gives 3 to 9.
Opt from(int f, Opt o = {})
{
	o.frame = f;
	return o;
}
// The frames ahead of f: before(5) gives 0 to 4. The animation's own frame count is not consulted,
// so f must not exceed it, or records that follow it in the table are taken too. Both from() and
// before() write `frame`, so they cannot be combined.
Opt before(int f, Opt o = {})
{
	o.untilFrame = true;
	o.frame = f;
	return o;
}
Opt firstOnly(Opt o = {}) { return before(1, o); }
// The range of frames is chosen first and then played backwards; reversing does not change which
// frames are taken.
Opt rev(Opt o)
{
	o.reverse = true;
	return o;
}
Opt ovl(Opt o)
{
	o.isOverlay = true;
	return o;
}
// Overwrites both offsets already in `o`, so it cannot be put on top of options such as startFso,
// whose shift changes along the way.
Opt off(Vec2<int> v, Opt o = {})
{
	o.startOffset = v;
	o.endOffset = v;
	return o;
}

// Fills one facing from rows of animation numbers. The numbers in a row stand in the order of
// `modes` or `armed`, so a change of order in one needs the same change in the other.
void buildUnit(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> facing)
{
	Store s{pack, facing};
	auto A = [&](int n, const Opt &o = {}) { return getAnimationEntry(t, n, facing, o); };
	const W modes[] = {W::None, W::OneHanded, W::TwoHanded};
	// Aiming, firing and hand changes exist just for these two modes; a unit with nothing in hand
	// gets no such entries in this pack.
	const W armed[] = {W::OneHanded, W::TwoHanded};
	const Vec2<int> fso = facingScreenOffset(facing);
	// startFso slides from the facing's offset to zero, endFso from zero to the offset. For facing
	// {1, 0} the offset is {6, 3}, and startFso over four frames gives {6, 3}, {4, 2}, {2, 1}, {0,
	// 0}.
	Opt startFso, endFso;
	startFso.startOffset = fso;
	endFso.endOffset = fso;

	struct Row3
	{
		M m;
		B b;
		std::array<int, 3> a;
		Opt o;
	};
	// The same number three times means that the animation does not depend on the wielded item.
	// Reverse rows use the forward animation played backwards.
	const Row3 steady[] = {{M::None, B::Standing, {0, 1, 2}, {}},
	                       {M::None, B::Kneeling, {3, 4, 5}, {}},
	                       {M::None, B::Prone, {6, 7, 8}, {}},
	                       {M::None, B::Flying, {24, 25, 26}, {}},
	                       {M::None, B::Downed, {27, 27, 27}, {}},
	                       {M::None, B::Dead, {27, 27, 27}, {}},
	                       {M::None, B::Throwing, {41, 41, 41}, firstOnly()},
	                       {M::Normal, B::Standing, {9, 10, 11}, units(300)},
	                       {M::Reverse, B::Standing, {9, 10, 11}, rev(units(300))},
	                       {M::Strafing, B::Standing, {12, 13, 14}, units(200)},
	                       {M::Running, B::Standing, {15, 15, 15}, units(600)},
	                       {M::Normal, B::Prone, {18, 18, 18}, units(300)},
	                       {M::Normal, B::Jumping, {22, 22, 22}, units(300)},
	                       {M::Normal, B::Flying, {24, 25, 26}, units(300)},
	                       {M::Reverse, B::Flying, {24, 25, 26}, rev(units(300))},
	                       {M::Running, B::Flying, {24, 25, 26}, units(600)},
	                       {M::Strafing, B::Flying, {24, 25, 26}, units(200)}};
	for (const auto &r : steady)
		for (int w = 0; w < 3; w++)
			s.standart(modes[w], H::AtEase, r.m, r.b, A(r.a[static_cast<size_t>(w)], r.o));

	// The meaning of `first` and `second` depends on the loop that reads the row: aiming and
	// firing in one table, raising and lowering the weapon in the other. Each has its own options,
	// o1 and o2.
	struct RowHands
	{
		M m;
		B b;
		std::array<int, 2> first, second;
		Opt o1, o2;
	};
	// The rows for moving while standing are marked as overlays, unlike those for standing still
	// or flying.
	const RowHands aiming[] = {{M::None, B::Standing, {54, 58}, {53, 57}, {}, {}},
	                           {M::None, B::Kneeling, {62, 66}, {61, 65}, {}, {}},
	                           {M::None, B::Prone, {70, 74}, {69, 73}, {}, {}},
	                           {M::None, B::Flying, {86, 90}, {85, 89}, {}, {}},
	                           {M::Normal, B::Flying, {86, 90}, {85, 89}, units(300), units(300)},
	                           {M::Reverse, B::Flying, {86, 90}, {85, 89}, rev(units(300)), rev(units(300))},
	                           {M::Strafing, B::Flying, {86, 90}, {85, 89}, units(300), units(200)},
	                           {M::Normal, B::Standing, {78, 82}, {77, 81}, ovl(units(300)), ovl(units(300))},
	                           {M::Reverse, B::Standing, {78, 82}, {77, 81}, rev(ovl(units(300))), rev(ovl(units(300)))},
	                           {M::Strafing, B::Standing, {78, 82}, {77, 81}, ovl(units(200)), ovl(units(200))}};
	for (const auto &r : aiming)
		for (size_t w = 0; w < 2; w++)
		{
			// Column w of the row belongs to armed[w], so index 0 is the one-handed animation and
			// index 1 the two-handed one.
			s.standart(armed[w], H::Aiming, r.m, r.b, A(r.first[w], r.o1));
			s.standart(armed[w], H::Firing, r.m, r.b, A(r.second[w], r.o2));
		}

	struct RowBody
	{
		M m;
		B from, to;
		std::array<int, 3> a;
		Opt o;
	};
	// The throw is split at frame 5: before(5) covers the swing and this covers the rest. With ten
	// frames the swing takes 0 to 4, and the return takes 5 to 9 with frame 9 repeated three more
	// times, eight frames in all.
	Opt throwBack = from(5);
	throwBack.hideWeapon = true;
	throwBack.holdLastFrames = 3;
	// Getting up from Downed is the fall from Standing in reverse. Falls from Prone and the rise
	// to Kneeling end at the facing's offset, while going prone starts there.
	const RowBody changes[] = {{M::None, B::Standing, B::Downed, {47, 47, 47}, {}},
	                           {M::None, B::Standing, B::Dead, {47, 47, 47}, {}},
	                           {M::None, B::Downed, B::Standing, {47, 47, 47}, rev(Opt{})},
	                           {M::None, B::Kneeling, B::Downed, {49, 49, 49}, {}},
	                           {M::None, B::Kneeling, B::Dead, {49, 49, 49}, {}},
	                           {M::None, B::Prone, B::Downed, {50, 50, 50}, endFso},
	                           {M::None, B::Prone, B::Dead, {50, 50, 50}, endFso},
	                           {M::None, B::Flying, B::Downed, {51, 51, 51}, {}},
	                           {M::None, B::Flying, B::Dead, {51, 51, 51}, {}},
	                           {M::Normal, B::Standing, B::Jumping, {21, 21, 21}, units(300)},
	                           {M::Normal, B::Jumping, B::Standing, {23, 28, 29}, units(300)},
	                           {M::None, B::Standing, B::Kneeling, {35, 36, 37}, {}},
	                           {M::None, B::Kneeling, B::Prone, {38, 38, 40}, startFso},
	                           {M::None, B::Prone, B::Kneeling, {92, 93, 94}, endFso},
	                           {M::None, B::Kneeling, B::Standing, {19, 16, 17}, {}},
	                           {M::None, B::Standing, B::Throwing, {41, 41, 41}, before(5)},
	                           {M::None, B::Throwing, B::Standing, {41, 41, 41}, throwBack}};
	for (const auto &r : changes)
		for (int w = 0; w < 3; w++)
			s.body(modes[w], H::AtEase, r.m, r.from, r.to, A(r.a[static_cast<size_t>(w)], r.o));

	const RowHands hands[] = {{M::None, B::Standing, {52, 56}, {55, 59}, {}, {}},
	                          {M::None, B::Kneeling, {60, 64}, {63, 67}, {}, {}},
	                          {M::None, B::Prone, {68, 72}, {71, 75}, {}, {}},
	                          {M::None, B::Flying, {84, 88}, {87, 91}, {}, {}},
	                          {M::Normal, B::Flying, {84, 88}, {87, 91}, units(300), units(300)},
	                          {M::Reverse, B::Flying, {84, 88}, {87, 91}, rev(units(300)), rev(units(300))},
	                          {M::Strafing, B::Flying, {84, 88}, {87, 91}, units(200), units(200)},
	                          {M::Normal, B::Standing, {76, 80}, {79, 83}, ovl(units(300)), ovl(units(300))},
	                          {M::Reverse, B::Standing, {76, 80}, {79, 83}, rev(ovl(units(300))), rev(ovl(units(300)))},
	                          {M::Strafing, B::Standing, {76, 80}, {79, 83}, ovl(units(200)), ovl(units(200))}};
	for (const auto &r : hands)
		for (size_t w = 0; w < 2; w++)
		{
			// Raising and lowering are two separate keys, with the two hand states swapped.
			s.hand(armed[w], H::AtEase, H::Aiming, r.m, r.b, A(r.first[w], r.o1));
			s.hand(armed[w], H::Aiming, H::AtEase, r.m, r.b, A(r.second[w], r.o2));
		}
}

// Where an entry built from the tables goes, with no item wielded: the entry of a steady state,
// a change of body state (hand at ease) or a firing entry aimed up or down at `angle`.
enum class Slot
{
	Steady,
	BodyChange,
	AltFire
};

// One line of a builder's table. `to` is read only for a body change and `angle` only for
// alternative fire; storeRows ignores them in the other slots.
struct Row
{
	Slot slot;
	H hand;
	M move;
	B from, to;
	int animation;
	Opt options;
	int angle = 0;
};

// `from` and `to` both get the one body state, though storeRows looks up a steady entry by `from`
// alone.
Row steady(H h, M m, B b, int animation, Opt o = {}) { return {Slot::Steady, h, m, b, b, animation, o}; }
Row change(M m, B from, B to, int animation, Opt o = {})
{
	return {Slot::BodyChange, H::AtEase, m, from, to, animation, o};
}
// Alternative fire is stored just for a unit that stands still, so movement and body state are
// fixed here.
Row aimed(H h, int angle, int animation, Opt o = {})
{
	return {Slot::AltFire, h, M::None, B::Standing, B::Standing, animation, o, angle};
}

// Stores the rows' entries in one facing; with a shift every entry starts and ends displaced
// by it.
void storeRows(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> facing, std::span<const Row> rows,
               std::optional<Vec2<int>> shift = std::nullopt)
{
	Store s{pack, facing};
	for (const Row &r : rows)
	{
		// A shift takes the place of any start and end offsets in the row's own options; speed,
		// frame range and the other options are kept.
		auto e = getAnimationEntry(t, r.animation, facing, shift ? off(*shift, r.options) : r.options);
		switch (r.slot)
		{
			case Slot::Steady:
				s.standart(W::None, r.hand, r.move, r.from, std::move(e));
				break;
			case Slot::BodyChange:
				s.body(W::None, r.hand, r.move, r.from, r.to, std::move(e));
				break;
			case Slot::AltFire:
				s.altFire(W::None, r.hand, r.angle, r.move, r.from, std::move(e));
				break;
		}
	}
}

// Downed and Dead share one resting animation and one fall. This pack has no entries for aiming or
// firing.
void buildCiv(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> f)
{
	const Row rows[] = {steady(H::AtEase, M::None, B::Standing, 5),
	                    steady(H::AtEase, M::None, B::Downed, 3),
	                    steady(H::AtEase, M::None, B::Dead, 3),
	                    steady(H::AtEase, M::Normal, B::Standing, 0, units(300)),
	                    steady(H::AtEase, M::Running, B::Standing, 1, units(600)),
	                    change(M::None, B::Standing, B::Downed, 2),
	                    change(M::None, B::Standing, B::Dead, 2)};
	storeRows(pack, t, f, rows);
}

// The dead pose is the end of the dying animation, 4 from frame 3 on, so the body stays as the
// fall left it. Walking, running and aiming all use animation 0 at the same speed.
void buildHypr(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> f)
{
	const Row rows[] = {steady(H::AtEase, M::None, B::Standing, 0, firstOnly()),
	                    steady(H::AtEase, M::None, B::Downed, 0, firstOnly()),
	                    steady(H::AtEase, M::None, B::Dead, 4, from(3)),
	                    steady(H::AtEase, M::Normal, B::Standing, 0, units(300)),
	                    steady(H::AtEase, M::Running, B::Standing, 0, units(300)),
	                    steady(H::Aiming, M::None, B::Standing, 0, units(300)),
	                    steady(H::Aiming, M::Normal, B::Standing, 0, units(300)),
	                    steady(H::Firing, M::None, B::Standing, 3),
	                    steady(H::Firing, M::Normal, B::Standing, 3),
	                    change(M::None, B::Standing, B::Dead, 4)};
	storeRows(pack, t, f, rows);
}

// Animation 0 serves both rest and aiming, so raising to aim does not change the picture until
// firing starts animation 4.
void buildSpitter(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> f)
{
	const Row rows[] = {steady(H::AtEase, M::None, B::Standing, 0),
	                    steady(H::Aiming, M::None, B::Standing, 0),
	                    steady(H::Firing, M::None, B::Standing, 4),
	                    steady(H::AtEase, M::None, B::Downed, 2),
	                    steady(H::AtEase, M::None, B::Dead, 2),
	                    steady(H::AtEase, M::Normal, B::Standing, 3, units(300)),
	                    steady(H::AtEase, M::Running, B::Standing, 3, units(300)),
	                    change(M::None, B::Standing, B::Downed, 1),
	                    change(M::None, B::Standing, B::Dead, 1)};
	storeRows(pack, t, f, rows);
}

// Where the psimorph's and the megaspawn's pictures sit against their tile.
const Vec2<int> largeAlienShift{-28, -46};

// This unit has flying states where others stand, and it gets up from Downed by playing its fall
// backwards.
void buildPsi(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> f)
{
	Opt dbl;
	// Each firing frame is stored twice, so a firing animation of six frames becomes twelve.
	dbl.doubleFrames = true;
	const Row rows[] = {steady(H::AtEase, M::None, B::Flying, 0),
	                    steady(H::AtEase, M::Normal, B::Flying, 1, units(300)),
	                    steady(H::AtEase, M::Running, B::Flying, 1, units(300)),
	                    steady(H::Firing, M::None, B::Flying, 3, dbl),
	                    steady(H::Firing, M::Normal, B::Flying, 3, dbl),
	                    steady(H::Firing, M::Running, B::Flying, 3, dbl),
	                    steady(H::AtEase, M::None, B::Downed, 4),
	                    steady(H::AtEase, M::None, B::Dead, 4),
	                    change(M::None, B::Flying, B::Downed, 2),
	                    change(M::None, B::Flying, B::Dead, 2),
	                    change(M::None, B::Downed, B::Flying, 2, rev(Opt{}))};
	storeRows(pack, t, f, rows, largeAlienShift);
}

// Level fire is a pair of steady rows using animation 6; angles 2, 1, -1 and -2 use 4, 5, 7 and 8
// through alternative fire. There is no angle 0 key. Aiming takes the same animation as firing,
// but from frame 2 on.
void buildMega(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> f)
{
	const Row rows[] = {steady(H::AtEase, M::None, B::Standing, 0),
	                    steady(H::AtEase, M::None, B::Downed, 1, from(9)),
	                    steady(H::AtEase, M::None, B::Dead, 1, from(9)),
	                    steady(H::AtEase, M::Normal, B::Standing, 3, units(300)),
	                    steady(H::AtEase, M::Running, B::Standing, 3, units(300)),
	                    steady(H::Aiming, M::None, B::Standing, 6, from(2)),
	                    steady(H::Firing, M::None, B::Standing, 6),
	                    change(M::None, B::Standing, B::Downed, 1),
	                    change(M::None, B::Standing, B::Dead, 1),
	                    change(M::None, B::Downed, B::Standing, 1, rev(Opt{})),
	                    aimed(H::Aiming, 2, 4, from(2)),
	                    aimed(H::Firing, 2, 4),
	                    aimed(H::Aiming, 1, 5, from(2)),
	                    aimed(H::Firing, 1, 5),
	                    aimed(H::Aiming, -1, 7, from(2)),
	                    aimed(H::Firing, -1, 7),
	                    aimed(H::Aiming, -2, 8, from(2)),
	                    aimed(H::Firing, -2, 8)};
	storeRows(pack, t, f, rows, largeAlienShift);
}

// The body lies across tiles, so the rows are grouped by shift: lying, prone and kneeling. A new
// row must go into the group whose body state it ends in.
void buildMulti(BattleUnitAnimationPack &pack, const Tables &t, Vec2<int> f)
{
	const auto &offsets = multiwormOffsets().at(f);
	const Vec2<int> prone = offsets[0];
	// The second offset counts from the prone position: for facing {0, -1}, {-14, -12} plus {-11,
	// 6} gives {-25, -6}.
	const Vec2<int> downed = offsets[1] + offsets[0];
	const Row lying[] = {steady(H::AtEase, M::None, B::Downed, 0, firstOnly()),
	                     steady(H::AtEase, M::None, B::Dead, 4)};
	const Row proneRows[] = {steady(H::AtEase, M::None, B::Prone, 0, firstOnly()),
	                         steady(H::Aiming, M::None, B::Prone, 0, firstOnly()),
	                         steady(H::Firing, M::None, B::Prone, 6),
	                         steady(H::AtEase, M::Normal, B::Prone, 0, units(300)),
	                         change(M::None, B::Kneeling, B::Prone, 2),
	                         change(M::None, B::Prone, B::Dead, 3)};
	const Row kneeling[] = {steady(H::AtEase, M::None, B::Kneeling, 7), steady(H::Aiming, M::None, B::Kneeling, 7),
	                        steady(H::Firing, M::None, B::Kneeling, 7)};
	storeRows(pack, t, f, lying, downed);
	storeRows(pack, t, f, proneRows, prone);
	// Kneeling rows are stored without a shift; the tables' own offsets hold.
	storeRows(pack, t, f, kneeling);

	// Getting up ends at the facing's return offset; dying from kneeling goes down, then dies.
	Store s{pack, f};
	auto back = getAnimationEntry(t, 1, f, off(prone));
	// back() on an empty list is undefined, and a null entry has no list at all, so both are ruled
	// out first.
	if (back && !back->frames.empty())
	{
		const Vec2<int> r = offsets[2];
		// Only the body of the last frame is moved; the earlier frames keep the prone shift. The
		// signs are turned by hand because partImage is not used: for facing {1, 0} the return
		// {12, 6} is stored as {-12, -6}.
		back->frames.back().unit_image_parts[Part::Body].offset = {static_cast<float>(-r.x), static_cast<float>(-r.y)};
	}
	s.body(W::None, H::AtEase, M::None, B::Prone, B::Kneeling, back);
	auto down = getAnimationEntry(t, 2, f, off(prone));
	auto dead = getAnimationEntry(t, 3, f, off(prone));
	// Combining reads both entries, so neither may be null. If one is missing, the pack gets no
	// entry for this change.
	if (down && dead)
		s.body(W::None, H::AtEase, M::None, B::Kneeling, B::Dead, combineAnimationEntries(down, dead));
}

// The common rows are stored for each facing, while the thrown state exists for {0, 1} alone, so a
// lookup of it has to use that facing.
void buildBrainsucker(BattleUnitAnimationPack &pack, const Tables &t)
{
	const Row rows[] = {steady(H::AtEase, M::None, B::Standing, 2, firstOnly()),
	                    steady(H::AtEase, M::Normal, B::Standing, 2, units(300)),
	                    steady(H::AtEase, M::Running, B::Standing, 2, units(300)),
	                    steady(H::AtEase, M::None, B::Jumping, 3, from(9)),
	                    steady(H::AtEase, M::Normal, B::Jumping, 3, from(9)),
	                    steady(H::AtEase, M::Brainsuck, B::Jumping, 4),
	                    steady(H::AtEase, M::None, B::Dead, 5, from(2)),
	                    change(M::None, B::Standing, B::Dead, 5),
	                    change(M::None, B::Standing, B::Jumping, 3),
	                    change(M::Normal, B::Standing, B::Jumping, 3)};
	for (const auto &f : facingsInOrder())
	{
		storeRows(pack, t, f, rows);
		// This one comes from image 143 and not from the tables. Zero shadow frames mean that the
		// frame has a body and no shadow.
		Store{pack, f}.standart(W::None, H::AtEase, M::None, B::Downed,
		                        makeUpAnimationEntry(143, 1, 0, 0, 1, {0, 0}, 100));
	}
	// Thrown, it has one facing only.
	const Row thrown[] = {steady(H::AtEase, M::None, B::Throwing, 1, firstOnly()),
	                      change(M::None, B::Throwing, B::Standing, 1)};
	storeRows(pack, t, {0, 1}, thrown);
}

void buildGun(BattleUnitAnimationPack &pack, Vec2<int> f)
{
	Store s{pack, f};
	// Each call makes a new entry, so the states do not share one object and a later change to one
	// leaves the others alone. There is one image per direction: facing {0, 1} has sprite
	// direction 0 and gets image 0.
	auto e = [&] { return makeUpFacingAnimationEntry(0, 1, 0, 0, 1, f, {0, 0}, 100); };
	s.standart(W::None, H::AtEase, M::None, B::Standing, e());
	s.standart(W::None, H::Aiming, M::None, B::Standing, e());
	s.standart(W::None, H::Firing, M::None, B::Standing, e());
	s.standart(W::None, H::AtEase, M::None, B::Downed, e());
	s.standart(W::None, H::AtEase, M::None, B::Dead, e());
}

// Images lie in blocks, one block per sprite direction. Facing {1, 0} has sprite direction 6, so
// standing uses body images 60 and 61 (48 + 2 * 6) with shadow 54, downed uses 70, and moving uses
// 36 to 41 for both body and shadow.
void buildPopper(BattleUnitAnimationPack &pack, Vec2<int> f)
{
	Store s{pack, f};
	s.standart(W::None, H::AtEase, M::None, B::Standing, makeUpFacingAnimationEntry(48, 2, 48, 1, 1, f, {0, 0}, 100));
	s.standart(W::None, H::AtEase, M::None, B::Downed, makeUpFacingAnimationEntry(64, 1, 0, 0, 1, f, {0, 0}, 100));
	s.standart(W::None, H::AtEase, M::None, B::Dead, makeUpFacingAnimationEntry(64, 1, 0, 0, 1, f, {0, 0}, 100));
	s.standart(W::None, H::AtEase, M::Normal, B::Standing, makeUpFacingAnimationEntry(0, 6, 0, 6, 1, f, {0, 0}, 400));
	s.standart(W::None, H::AtEase, M::Running, B::Standing, makeUpFacingAnimationEntry(0, 6, 0, 6, 1, f, {0, 0}, 400));
}

// The facing serves just as a key: the same images, 0 to 14, are used for each direction, and
// movement merely raises the speed.
void buildMicro(BattleUnitAnimationPack &pack, Vec2<int> f)
{
	Store s{pack, f};
	s.standart(W::None, H::AtEase, M::None, B::Standing, makeUpAnimationEntry(0, 15, 0, 0, 1, {0, 0}, 100));
	s.standart(W::None, H::AtEase, M::Normal, B::Standing, makeUpAnimationEntry(0, 15, 0, 0, 1, {0, 0}, 300));
	s.standart(W::None, H::AtEase, M::Running, B::Standing, makeUpAnimationEntry(0, 15, 0, 0, 1, {0, 0}, 300));
	s.standart(W::None, H::AtEase, M::None, B::Downed, makeUpAnimationEntry(0, 1, 0, 0, 1, {0, 0}, 100));
	s.standart(W::None, H::AtEase, M::None, B::Dead, makeUpAnimationEntry(0, 1, 0, 0, 1, {0, 0}, 100));
}

void buildEgg(BattleUnitAnimationPack &pack, bool first)
{
	const int b = first ? 0 : 1;
	// makeUpEggAnimationEntry adds -4 or 9 to the vertical offset, depending on `raised`. The
	// first egg's helmet thus ends at {0, 0} and the second's at {-12, 1}.
	const Vec2<int> h = first ? Vec2<int>{0, 4} : Vec2<int>{-12, -8};
	for (const auto &f : facingsInOrder())
	{
		Store s{pack, f};
		const int sd = spriteDirection(f);
		auto egg = [&] { return makeUpEggAnimationEntry(sd, 1, b, 1, {0, 0}, h, first); };
		s.standart(W::None, H::AtEase, M::None, B::Standing, egg());
		s.standart(W::None, H::Aiming, M::None, B::Standing, egg());
		s.standart(W::None, H::Firing, M::None, B::Standing, egg());
		s.standart(W::None, H::AtEase, M::None, B::Downed, egg());
		// Dying has no helmet and runs through seven body images, 2 to 8 for the first egg and 9
		// to 15 for the second. The dead pose below is the last of them, so the two must be
		// changed together.
		s.body(W::None, H::AtEase, M::None, B::Standing, B::Dead,
		       makeUpEggAnimationEntry(0, 0, first ? 2 : 9, 7, {0, 0}, {0, 0}, false));
		s.body(W::None, H::AtEase, M::None, B::Downed, B::Dead,
		       makeUpEggAnimationEntry(0, 0, first ? 2 : 9, 7, {0, 0}, {0, 0}, false));
		s.standart(W::None, H::AtEase, M::None, B::Dead,
		           makeUpEggAnimationEntry(0, 0, first ? 8 : 15, 1, {0, 0}, {0, 0}, false));
	}
}

// Only the five facings listed below get entries; the pack holds nothing for the other three.
void buildQueen(BattleUnitAnimationPack &pack)
{
	const Vec2<int> o{-60, -42};
	struct Legs
	{
		Vec2<int> facing;
		int start, frames;
	};
	// The ranges follow one another without gaps: 0-7, 8-15, 16-22, 23-30 and 31-39. Images 40 to
	// 49 come next and belong to dying, whatever the facing.
	const Legs legs[] = {{{0, 1}, 0, 8}, {{-1, 1}, 8, 8}, {{-1, 0}, 16, 7}, {{1, 0}, 23, 8}, {{1, 1}, 31, 9}};
	for (const auto &l : legs)
	{
		Store s{pack, l.facing};
		// The three hand states show the same pictures: the legs step through their range while
		// the body alternates between images 0 and 1.
		for (H h : {H::AtEase, H::Aiming, H::Firing})
			s.standart(W::None, h, M::None, B::Standing, makeUpQAnimationEntry(l.start, l.frames, 0, 2, o));
		s.standart(W::None, H::AtEase, M::None, B::Downed, makeUpQAnimationEntry(l.start, 1, 0, 1, o));
		s.body(W::None, H::AtEase, M::None, B::Standing, B::Dead, makeUpQAnimationEntry(40, 10, 0, 2, o));
		// Leg image 49 is the last one of the dying animation, so the dead pose continues from
		// where it stopped.
		s.standart(W::None, H::AtEase, M::None, B::Dead, makeUpQAnimationEntry(49, 1, 0, 1, o));
	}
}

void buildChrysalis(BattleUnitAnimationPack &pack, bool first)
{
	// Each of the two packs has a single facing, {0, 1} for the first and {-1, 0} for the second.
	// Entries for other facings do not exist.
	Store s{pack, first ? Vec2<int>{0, 1} : Vec2<int>{-1, 0}};
	if (first)
	{
		// Five helmet images played there and back over body image 0 make ten frames. The downed
		// entry below uses one image in the same way and so has two equal frames.
		s.standart(W::None, H::AtEase, M::None, B::Prone, makeUpChrysalisAnimationEntry(0, 5, 0, 1, true, {-17, -24}, true));
		// With no helmet frames the body sets the length: six images, 2 to 7. Image 7 is also the
		// dead pose.
		auto dying = [] { return makeUpChrysalisAnimationEntry(0, 0, 2, 6, false, {-17, -16}, false); };
		s.body(W::None, H::AtEase, M::None, B::Prone, B::Dead, dying());
		s.body(W::None, H::AtEase, M::None, B::Downed, B::Dead, dying());
		s.standart(W::None, H::AtEase, M::None, B::Dead, makeUpChrysalisAnimationEntry(0, 0, 7, 1, false, {-5, -22}, false));
		s.standart(W::None, H::AtEase, M::None, B::Downed, makeUpChrysalisAnimationEntry(0, 1, 0, 1, true, {-5, -30}, true));
		return;
	}
	s.standart(W::None, H::AtEase, M::None, B::Prone, makeUpChrysalisAnimationEntry(5, 5, 1, 1, true, {-17, -24}, false));
	// The second pack's body images are 8 to 13, with 13 as the dead pose; its helmet images start
	// at 5.
	auto dying = [] { return makeUpChrysalisAnimationEntry(0, 0, 8, 6, false, {-17, -8}, false); };
	s.body(W::None, H::AtEase, M::None, B::Prone, B::Dead, dying());
	s.body(W::None, H::AtEase, M::None, B::Downed, B::Dead, dying());
	s.standart(W::None, H::AtEase, M::None, B::Dead, makeUpChrysalisAnimationEntry(0, 0, 13, 1, false, {-5, -2}, false));
	s.standart(W::None, H::AtEase, M::None, B::Downed, makeUpChrysalisAnimationEntry(5, 1, 1, 1, true, {-5, -18}, false));
}

} // namespace

// Reads the first two bytes of each record. An incomplete record at the end is dropped without a
// message, and empty input gives an empty table.
std::vector<uint16_t> parseAD(std::span<const uint8_t> b)
{
	std::vector<uint16_t> out;
	for (size_t o = 0; o + ADRecordSize <= b.size(); o += ADRecordSize)
		out.push_back(u16At(b, o));
	return out;
}

// A record gives the index of its first UF frame as two bytes and then the number of frames as one
// byte, so an animation has at most 255 frames. The index is not checked here but in
// getAnimationEntry.
std::vector<UARecord> parseUA(std::span<const uint8_t> b)
{
	std::vector<UARecord> out;
	for (size_t o = 0; o + UARecordSize <= b.size(); o += UARecordSize)
		out.push_back({u16At(b, o), b[o + 2]});
	return out;
}

std::vector<UFRecord> parseUF(std::span<const uint8_t> b)
{
	std::vector<UFRecord> out;
	for (size_t o = 0; o + UFRecordSize <= b.size(); o += UFRecordSize)
	{
		UFRecord r;
		// Seven parts of four bytes each take up bytes 0 to 27: a two-byte image index, then the x
		// and y offsets. The casts keep the sign, so an offset byte of 0xF0 means -16.
		for (size_t p = 0; p < 7; p++)
			r.parts[p] = {static_cast<int16_t>(u16At(b, o + 4 * p)), static_cast<int8_t>(b[o + 4 * p + 2]),
			              static_cast<int8_t>(b[o + 4 * p + 3])};
		// Bytes 28 to 34 hold the part numbers in draw order. They are copied unchecked;
		// getAnimationEntry skips numbers above 6.
		for (size_t k = 0; k < 7; k++)
			r.drawOrder[k] = b[o + 28 + k];
		out.push_back(r);
	}
	return out;
}

// Numbers the facings around the circle from {0, -1}, the order in which the AD table stores the
// eight records of an animation. A vector that is not one of the eight makes at() throw
// std::out_of_range.
int tableDirection(Vec2<int> facing)
{
	static const std::map<Vec2<int>, int> table{{{0, -1}, 0}, {{1, -1}, 1}, {{1, 0}, 2},  {{1, 1}, 3},
	                                            {{0, 1}, 4},  {{-1, 1}, 5}, {{-1, 0}, 6}, {{-1, -1}, 7}};
	return table.at(facing);
}

// Sprite sheets start half a turn away from the tables: {0, 1} is 4 in the tables and 0 here, and
// {0, -1} goes from 0 to 4.
int spriteDirection(Vec2<int> facing) { return (tableDirection(facing) + 4) % 8; }

// Turns a step on the tile grid into a shift on the slanted view: {1, 0} gives {6, 3}, {0, 1}
// gives {-6, 3} and {1, 1} gives {0, 6}.
Vec2<int> facingScreenOffset(Vec2<int> f) { return {(f.x - f.y) * 6, (f.x + f.y) * 3}; }

std::shared_ptr<AnimationEntry> getAnimationEntry(const Tables &t, int animation, Vec2<int> facing,
                                                  const EntryOptions &o)
{
	const int d = tableDirection(facing);
	// Eight records per animation: animation 3 in direction 2 is record 26. The 64-bit product
	// cannot overflow for a large animation number, so the range check below sees the true index.
	const int64_t adIndex = int64_t{animation} * 8 + d;
	if (adIndex < 0 || static_cast<uint64_t>(adIndex) >= t.ad.size())
	{
		LogError("Animation {0} facing {1} is past the {2} records of the AD table", animation, d, t.ad.size());
		return nullptr;
	}
	const uint16_t uaIndex = t.ad[static_cast<size_t>(adIndex)];
	if (uaIndex >= t.ua.size())
	{
		LogError("Animation {0} facing {1}: UA index {2} is past the {3} records of the UA table", animation, d,
		         uaIndex, t.ua.size());
		return nullptr;
	}
	const UARecord &s = t.ua[uaIndex];
	// For an animation of ten frames, frame = 3 gives 3 to 9, untilFrame with 5 gives 0 to 4, and
	// singleFrame with 3 gives frame 3 alone. `end` is one past the last frame.
	const int begin = o.untilFrame ? 0 : o.frame;
	const int end = o.singleFrame ? begin + 1 : o.untilFrame ? o.frame : s.frameCount;
	const int n = end - begin;
	// A start at or past the end makes n zero or negative. That is not an error: the check is
	// passed over, the loop does not run, and the result is an entry without frames, not null.
	if (n > 0 && (begin < 0 || static_cast<uint64_t>(s.ufIndex) + static_cast<uint64_t>(end) > t.uf.size()))
	{
		LogError("Animation {0} facing {1}: UF frames {2} to {3} are past the {4} records of the UF table", animation, d,
		         int64_t{s.ufIndex} + begin, int64_t{s.ufIndex} + end - 1, t.uf.size());
		return nullptr;
	}
	auto e = std::make_shared<AnimationEntry>();
	for (int k = 0; k < n; k++)
	{
		// In reverse, step 0 takes the last frame of the range: for frames 0 to 3 the order is 3,
		// 2, 1, 0.
		const UFRecord &r = t.uf[static_cast<size_t>(s.ufIndex + (o.reverse ? end - 1 - k : begin + k))];
		// The shift moves evenly from startOffset to endOffset. Each half is divided and cut off
		// on its own, so a shift of -28 at both ends over four frames comes out as -28, -27, -27,
		// -28; joining the divisions would change these numbers.
		Vec2<int> disp;
		// A single frame takes the midpoint of the two offsets; the general formula would divide
		// by zero.
		if (n == 1)
			disp = {(o.startOffset.x + o.endOffset.x) / 2, (o.startOffset.y + o.endOffset.y) / 2};
		else
			disp = {((n - 1 - k) * o.startOffset.x) / (n - 1) + (k * o.endOffset.x) / (n - 1),
			        ((n - 1 - k) * o.startOffset.y) / (n - 1) + (k * o.endOffset.y) / (n - 1)};
		Frame frame;
		for (int i = 0; i < 7; i++)
		{
			const int p = r.drawOrder[static_cast<size_t>(i)];
			// One bad number costs only that part; the frame is kept with its remaining parts.
			if (p > 6)
			{
				LogError("Impossible part index {0} found in UF located at entry {1} offset {2}", p, s.ufIndex, i);
				continue;
			}
			// Part 6 is the weapon. Leaving it out of the draw order is enough to hide it.
			if (p == 6 && o.hideWeapon)
				continue;
			const UFPart &part = r.parts[static_cast<size_t>(p)];
			addPart(frame, static_cast<Part>(p), part.imageIndex, part.offsetX + disp.x, part.offsetY + disp.y);
		}
		e->frames.push_back(frame);
		if (o.doubleFrames)
			e->frames.push_back(frame);
	}
	// back() needs at least one frame, so an empty entry stays empty even when holdLastFrames is
	// set.
	if (!e->frames.empty())
		for (int h = 0; h < o.holdLastFrames; h++)
			e->frames.push_back(e->frames.back());
	e->is_overlay = o.isOverlay;
	// Comes last so that the doubled and held frames are part of frame_count.
	return finish(e, o.unitsPer100Frames);
}

// Each frame gets the parts from shadow (0) through body (1) to helmet (2), up to lastPart, all at
// the same offset. Body and helmet images advance with each frame.
std::shared_ptr<AnimationEntry> makeUpAnimationEntry(int bodyStart, int frames, int shadowStart, int shadowFrames,
                                                     int lastPart, Vec2<int> offset, int unitsPer100Frames)
{
	auto e = std::make_shared<AnimationEntry>();
	// Without shadow images part 0 is skipped, which also keeps the remainder by shadowFrames
	// below from dividing by zero.
	const int firstPart = shadowFrames < 1 ? 1 : 0;
	for (int k = 0; k < frames; k++)
	{
		Frame f;
		for (int p = firstPart; p <= lastPart; p++)
			switch (p)
			{
				case 0:
					// The shadow starts again when its images run out: one shadow image under two
					// body images is used for both.
					addPart(f, Part::Shadow, shadowStart + k % shadowFrames, offset.x, offset.y);
					break;
				case 1:
					addPart(f, Part::Body, bodyStart + k, offset.x, offset.y);
					break;
				case 2:
					addPart(f, Part::Helmet, bodyStart + k, offset.x, offset.y);
					break;
				default:
					LogError("If you reached this then Vantorel programmers made a mistake");
					addPart(f, Part::Shadow, bodyStart + k, offset.x, offset.y);
					break;
			}
		e->frames.push_back(f);
	}
	return finish(e, unitsPer100Frames);
}

// Both entries must be non-null. They are left unchanged, since their frames are copied into a new
// one.
std::shared_ptr<AnimationEntry> combineAnimationEntries(const std::shared_ptr<AnimationEntry> &first,
                                                        const std::shared_ptr<AnimationEntry> &second)
{
	auto e = std::make_shared<AnimationEntry>();
	if (first->is_overlay != second->is_overlay)
		LogError("Incompatible entries: one is overlay, other isn't!");
	// When the two disagree, the mismatch is only logged and the first entry's flag is used for
	// the whole.
	e->is_overlay = first->is_overlay;
	e->frame_count = first->frame_count + second->frame_count;
	e->frames = first->frames;
	e->frames.insert(e->frames.end(), second->frames.begin(), second->frames.end());
	return e;
}

std::shared_ptr<AnimationEntry> makeUpFacingAnimationEntry(int bodyBase, int bodyFramesPerDirection, int shadowBase,
                                                           int shadowFramesPerDirection, int lastPart,
                                                           Vec2<int> facing, Vec2<int> offset, int unitsPer100Frames)
{
	const int sd = spriteDirection(facing);
	// Skips one block of images for each direction ahead of this one. A shadow count of zero
	// passes through and leaves the shadow out.
	return makeUpAnimationEntry(bodyBase + bodyFramesPerDirection * sd, bodyFramesPerDirection,
	                            shadowBase + shadowFramesPerDirection * sd, shadowFramesPerDirection, lastPart, offset,
	                            unitsPer100Frames);
}

std::shared_ptr<AnimationEntry> makeUpEggAnimationEntry(int helmetStart, int helmetFrames, int bodyStart,
                                                        int bodyFrames, Vec2<int> bodyOffset, Vec2<int> helmetOffset,
                                                        bool raised)
{
	auto e = std::make_shared<AnimationEntry>();
	// The helmet sets the length when there is one, and the body otherwise.
	const int n = helmetFrames != 0 ? helmetFrames : bodyFrames;
	// The test on bodyFrames guards the remainder below against division by zero; without body
	// images the entry comes out empty.
	for (int k = 0; k < n && bodyFrames > 0; k++)
	{
		Frame f;
		addPart(f, Part::Body, bodyStart + k % bodyFrames, bodyOffset.x, bodyOffset.y);
		if (helmetFrames != 0)
			addPart(f, Part::Helmet, helmetStart + k, helmetOffset.x, helmetOffset.y + (raised ? -4 : 9));
		e->frames.push_back(f);
	}
	return finish(e, 100);
}

// Legs set the length and the body repeats beneath them: eight leg images over two body images
// give body 0, 1, 0, 1 and so on. With no leg images the body alone is played.
std::shared_ptr<AnimationEntry> makeUpQAnimationEntry(int legsStart, int legsFrames, int bodyStart, int bodyFrames,
                                                      Vec2<int> offset)
{
	auto e = std::make_shared<AnimationEntry>();
	const int n = legsFrames != 0 ? legsFrames : bodyFrames;
	for (int k = 0; k < n && bodyFrames > 0; k++)
	{
		Frame f;
		addPart(f, Part::Body, bodyStart + k % bodyFrames, offset.x, offset.y);
		if (legsFrames != 0)
			addPart(f, Part::Legs, legsStart + k, offset.x, offset.y);
		e->frames.push_back(f);
	}
	return finish(e, 100);
}

std::shared_ptr<AnimationEntry> makeUpChrysalisAnimationEntry(int helmetStart, int helmetFrames, int bodyStart,
                                                              int bodyFrames, bool pingPong, Vec2<int> offset,
                                                              bool raised)
{
	auto e = std::make_shared<AnimationEntry>();
	const int n = helmetFrames != 0 ? helmetFrames : bodyFrames;
	for (int m = 0; m < (pingPong ? 2 * n : n) && bodyFrames > 0; m++)
	{
		// On the way back the index is mirrored: with n = 5, steps 0 to 4 give 0 to 4 and steps 5
		// to 9 give 4 down to 0, so both end images are shown twice in a row when the animation
		// loops.
		const int t = m < n ? m : 2 * n - 1 - m;
		Frame f;
		addPart(f, Part::Body, bodyStart + t % bodyFrames, offset.x, offset.y);
		if (helmetFrames != 0)
			addPart(f, Part::Helmet, helmetStart + t, offset.x, offset.y + (raised ? -4 : 9));
		e->frames.push_back(f);
	}
	return finish(e, 100);
}

// The keys are the same names that buildAnimationPack handles, so a new pack needs a line here and
// a builder there.
const std::map<UString, UString> &animationPackPaths()
{
	static const std::map<UString, UString> paths{
	    {"bsk", "alien/bsk"}, {"chrys1", ""},         {"chrys2", ""},       {"civ", "civ/anim"},
	    {"gun", ""},          {"hypr", "alien/hypr"}, {"mega", "alien/mega"}, {"micro", ""},
	    {"multi", "alien/multi"}, {"mwegg1", ""},     {"mwegg2", ""},       {"popper", ""},
	    {"psi", "alien/psi"}, {"queen", "alien/queen"}, {"spitr", "alien/spit"}, {"unit", "unit/anim"}};
	return paths;
}

// Adds to the pack it is given without clearing it first. An unknown name leaves the pack as it
// was and logs nothing.
void buildAnimationPack(BattleUnitAnimationPack &pack, const UString &name, const Tables &tables)
{
	using PerFacing = std::function<void(BattleUnitAnimationPack &, const Tables &, Vec2<int>)>;
	// These builders handle one facing per call and are run for all eight. The lambdas fit in the
	// ones that take no tables.
	static const std::map<UString, PerFacing> perFacing{
	    {"unit", buildUnit},
	    {"civ", buildCiv},
	    {"hypr", buildHypr},
	    {"spitr", buildSpitter},
	    {"psi", buildPsi},
	    {"mega", buildMega},
	    {"multi", buildMulti},
	    {"gun", [](BattleUnitAnimationPack &p, const Tables &, Vec2<int> f) { buildGun(p, f); }},
	    {"micro", [](BattleUnitAnimationPack &p, const Tables &, Vec2<int> f) { buildMicro(p, f); }},
	    {"popper", [](BattleUnitAnimationPack &p, const Tables &, Vec2<int> f) { buildPopper(p, f); }}};
	if (auto it = perFacing.find(name); it != perFacing.end())
	{
		for (const auto &f : facingsInOrder())
			it->second(pack, tables, f);
		// The two flags go with what the builders stored: psi has firing entries for flying, and
		// mega has entries by angle in alt_fire_animations.
		if (name == "psi")
			pack.useFiringAnimationForPsi = true;
		if (name == "mega")
			pack.hasAlternativeFiringAnimations = true;
		return;
	}
	// The remaining packs choose their own facings, so they are built in one call. For eggs and
	// chrysalises the comparison tells the builder which of the two variants to make.
	if (name == "bsk")
		buildBrainsucker(pack, tables);
	else if (name == "mwegg1" || name == "mwegg2")
		buildEgg(pack, name == "mwegg1");
	else if (name == "chrys1" || name == "chrys2")
		buildChrysalis(pack, name == "chrys1");
	else if (name == "queen")
		buildQueen(pack);
}

} // namespace Vantorel::AnimationTables
