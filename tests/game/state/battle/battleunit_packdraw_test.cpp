// Drawing units from their animation and image packs, recorded by a renderer.
#include "game/state/battle/battleunit_packdraw.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/tilemap/tileobject.h"
#include "support/form_recording_renderer.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace Vantorel
{
namespace
{

using Part = BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart;
using TestSupport::FormRecordingRenderer;

// Every test starts with a pack that holds one steady animation of two frames, facing {0, 1}, and
// with two images for each part. Images and frames are compared by address, so each must be an
// object of its own. `parts` leaves the shadow out although the frames name it, which lets a test
// see that drawUnit skips a part it has no image pack for.
class UnitAnimationPackDraw : public ::testing::Test
{
  protected:
	UnitAnimationPackDraw()
	{
		// The tile view's hook, drawing plainly.
		TileObject::setColourDraw([](Renderer &renderer, const sp<Image> &image, Vec2<float> position, const Colour *) {
			// Drawing goes straight to the recorder, so each drawn part leaves one call with its
			// image and its final position.
			renderer.draw(image, position);
		});
		// Two images per pack, one for each frame, let a test tell from the image pointer which
		// frame was drawn.
		for (auto *p : {&body, &legs, &shadow})
			for (int i = 0; i < 2; i++)
				p->images.push_back(std::make_shared<PaletteImage>(Vec2<unsigned>{4, 4}));
		// The body's pack is the one given an offset here, so a wrong sign or a forgotten offset
		// shows in the body's position and not in the legs'.
		body.image_offset = {2.0f, 3.0f};
		auto entry = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
		for (int f = 0; f < 2; f++)
		{
			BattleUnitAnimationPack::AnimationEntry::Frame frame;
			// Each part is an index into its image pack and an offset. Frame f takes image f for
			// body and legs, while the shadow keeps image 0 in both frames.
			frame.unit_image_parts[Part::Body] = {f, {10.0f, 0.0f}};
			frame.unit_image_parts[Part::Legs] = {f, {0.0f, 5.0f}};
			frame.unit_image_parts[Part::Shadow] = {0, {1.0f, 1.0f}};
			// The order is from back to front: the body comes last and covers the legs. The
			// recorder keeps the calls in this order, so the tests can address them by index.
			frame.unit_image_draw_order = {Part::Shadow, Part::Legs, Part::Body};
			entry->frames.push_back(frame);
		}
		entry->frame_count = 2;
		// The key is held item, hand, movement and body, and the inner map goes by facing. A
		// default UnitDrawState finds this entry, so tests set just the fields they are about.
		pack.standart_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::None, BodyState::Standing}]
		                        [{0, 1}] = entry;
	}

	// The hook is static and would stay in place for later tests in the same program, so it is
	// taken back here.
	~UnitAnimationPackDraw() override { TileObject::setColourDraw(nullptr); }

	BattleUnitAnimationPack pack;
	BattleUnitImagePack body, legs, shadow;
	UnitImageParts parts{{Part::Body, &body}, {Part::Legs, &legs}};
	FormRecordingRenderer r;
};

// A frame lasts 8 ticks: tick 8 gives 8 / 8 = 1, the second frame, and tick 16 gives 2, which
// wraps to 0 with two frames.
TEST_F(UnitAnimationPackDraw, TheSteadyFrameIsDrawnPartByPartInItsOrder)
{
	UnitDrawState state;
	state.steadyTicks = 8; // the second frame
	drawUnit(r, {100.0f, 50.0f}, pack, parts, state);
	// The count is asserted, not merely expected, because the lines below index into the calls.
	ASSERT_EQ(r.calls.size(), 2u) << "the shadow is not part of the unit";
	EXPECT_EQ(r.calls[0].image, legs.images[1]);
	// The legs' pack has no offset: 100 - 0 = 100 and 50 - 5 = 45.
	EXPECT_EQ(r.calls[0].position, (Vec2<float>{100.0f, 45.0f}));
	EXPECT_EQ(r.calls[1].image, body.images[1]);
	// Both offsets are subtracted: 100 - 10 - 2 = 88 across and 50 - 0 - 3 = 47 down.
	EXPECT_EQ(r.calls[1].position, (Vec2<float>{88.0f, 47.0f})) << "the part's offset and the pack's taken off";
	// Without the reset, calls[1] below would still be the body of the first draw.
	r.reset();
	state.steadyTicks = 16; // loops back to the first
	drawUnit(r, {100.0f, 50.0f}, pack, parts, state);
	EXPECT_EQ(r.calls[1].image, body.images[0]);
}

// A missing held-item animation falls back to the same state with empty hands, so the unit stays
// visible. The fallback applies only while the pack lacks the exact key, as the second half shows.
TEST_F(UnitAnimationPackDraw, APackWithoutAnimationsForAHeldItemShowsTheUnitAsItStands)
{
	UnitDrawState holding;
	holding.wield = ItemWieldMode::TwoHanded;
	// The pack holds a single key at this point, so begin() is the fixture's entry.
	const auto *bare = &pack.standart_animations.begin()->second.at({0, 1})->frames[0];
	EXPECT_EQ(chooseUnitFrame(pack, holding), bare);
	// A pack that has the held animation takes it.
	auto held = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	// An empty frame will do, since only its address is compared.
	held->frames.resize(1);
	pack.standart_animations[{ItemWieldMode::TwoHanded, HandState::AtEase, MovementState::None,
	                          BodyState::Standing}][{0, 1}] = held;
	EXPECT_EQ(chooseUnitFrame(pack, holding), &held->frames[0]);
}

// The frame for a unit's state, by the pack's keys: the held-item kind, hand, movement and body
// state, then the facing; a body change shows its own animation, else a hand change, else the
// steady one, which loops; a frame lasts 8 ticks. Each frame of the pack below names its entry,
// facing and place in its body image index (entry x 100 + facing x 10 + frame).
TEST(UnitFrameChoice, TheStateAndFacingPickTheEntryAndTheTicksItsFrame)
{
	using Pack = BattleUnitAnimationPack;
	// The facings run clockwise from north, and a case's `facing` is an index into this list: 0 is
	// north, 2 east, 4 south and 7 north-west. Reordering it would change the tens digit of the
	// expected numbers.
	const std::vector<Vec2<int>> facings{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
	Pack pack;
	// Fills all eight facings for one entry, so the choice of a nearest facing never comes into
	// play in this test.
	const auto entries = [&facings](int tag, int frames) {
		std::map<Vec2<int>, sp<Pack::AnimationEntry>> byFacing;
		for (size_t f = 0; f < facings.size(); f++)
		{
			auto entry = std::make_shared<Pack::AnimationEntry>();
			for (int n = 0; n < frames; n++)
			{
				Pack::AnimationEntry::Frame frame;
				// Entry 2, facing 2, frame 3 gives 2 x 100 + 2 x 10 + 3 = 223. The digits stay
				// apart because there are eight facings and at most four frames.
				frame.unit_image_parts[Part::Body] = {tag * 100 + static_cast<int>(f) * 10 + n, {0.0f, 0.0f}};
				frame.unit_image_draw_order = {Part::Body};
				entry->frames.push_back(frame);
			}
			entry->frame_count = frames;
			byFacing[facings[f]] = entry;
		}
		return byFacing;
	};
	using W = ItemWieldMode;
	using H = HandState;
	using M = MovementState;
	using B = BodyState;
	pack.standart_animations[{W::None, H::AtEase, M::None, B::Standing}] = entries(1, 2);
	pack.standart_animations[{W::None, H::AtEase, M::Normal, B::Standing}] = entries(2, 4);
	pack.standart_animations[{W::None, H::AtEase, M::None, B::Kneeling}] = entries(3, 1);
	pack.standart_animations[{W::None, H::Aiming, M::None, B::Standing}] = entries(4, 2);
	pack.standart_animations[{W::None, H::AtEase, M::Normal, B::Prone}] = entries(5, 3);
	pack.standart_animations[{W::OneHanded, H::AtEase, M::None, B::Standing}] = entries(6, 1);
	pack.standart_animations[{W::TwoHanded, H::Aiming, M::None, B::Kneeling}] = entries(9, 2);
	// The change maps are keyed by the state being left and then the one being reached; here
	// standing comes before kneeling.
	pack.body_state_animations[{W::None, H::AtEase, M::None, B::Standing, B::Kneeling}] = entries(7, 3);
	pack.hand_state_animations[{W::None, H::AtEase, H::Aiming, M::None, B::Standing}] = entries(8, 2);
	struct Case
	{
		const char *what;
		W wield;
		B body, targetBody;
		M movement;
		H hand, targetHand;
		// An index into `facings`, not a direction.
		size_t facing;
		unsigned ticks;
		int expected;
	};
	// Worked through: crawling at tick 40 is step 40 / 8 = 5, and 5 % 3 = 2 gives 502. Walking at
	// tick 32 is step 4 of four frames, back to 220. Kneeling down at tick 16 is frame 2 of entry
	// 7, so 712. With the hand rising at the same time the body change still wins, giving 711 and
	// not a number from entry 8.
	const Case cases[] = {
	    {"standing still", W::None, B::Standing, B::Standing, M::None, H::AtEase, H::AtEase, 4, 0, 140},
	    {"standing, the second frame", W::None, B::Standing, B::Standing, M::None, H::AtEase, H::AtEase, 4, 8, 141},
	    {"standing, looped back", W::None, B::Standing, B::Standing, M::None, H::AtEase, H::AtEase, 4, 16, 140},
	    {"standing, within a frame", W::None, B::Standing, B::Standing, M::None, H::AtEase, H::AtEase, 4, 15, 141},
	    {"walking east, the fourth step", W::None, B::Standing, B::Standing, M::Normal, H::AtEase, H::AtEase, 2, 24, 223},
	    {"walking east, looped", W::None, B::Standing, B::Standing, M::Normal, H::AtEase, H::AtEase, 2, 32, 220},
	    {"kneeling facing north-west", W::None, B::Kneeling, B::Kneeling, M::None, H::AtEase, H::AtEase, 7, 0, 370},
	    {"aiming facing south-east", W::None, B::Standing, B::Standing, M::None, H::Aiming, H::Aiming, 3, 8, 431},
	    {"crawling north", W::None, B::Prone, B::Prone, M::Normal, H::AtEase, H::AtEase, 0, 40, 502},
	    {"a one-handed item", W::OneHanded, B::Standing, B::Standing, M::None, H::AtEase, H::AtEase, 6, 0, 660},
	    {"a two-handed item aimed kneeling", W::TwoHanded, B::Kneeling, B::Kneeling, M::None, H::Aiming, H::Aiming, 5, 8, 951},
	    {"kneeling down", W::None, B::Standing, B::Kneeling, M::None, H::AtEase, H::AtEase, 1, 16, 712},
	    {"kneeling down as the hand rises", W::None, B::Standing, B::Kneeling, M::None, H::AtEase, H::Aiming, 1, 8, 711},
	    {"raising the hand", W::None, B::Standing, B::Standing, M::None, H::AtEase, H::Aiming, 6, 8, 861},
	};
	for (const auto &c : cases)
	{
		UnitDrawState state;
		state.wield = c.wield;
		state.currentBody = c.body;
		state.targetBody = c.targetBody;
		state.movement = c.movement;
		state.currentHand = c.hand;
		state.targetHand = c.targetHand;
		state.facing = facings[c.facing];
		// The three counters share one value, so the frame digit is the same whichever animation
		// is picked and the hundreds digit tells which one it was.
		state.steadyTicks = state.bodyChangeTicks = state.handChangeTicks = c.ticks;
		const auto *frame = chooseUnitFrame(pack, state);
		// A null frame must end the test here, because the next lines read through the pointer.
		ASSERT_NE(frame, nullptr) << c.what;
		// Checked before at(), which throws when the part is absent.
		ASSERT_EQ(frame->unit_image_parts.count(Part::Body), 1u) << c.what;
		EXPECT_EQ(frame->unit_image_parts.at(Part::Body).index, c.expected) << c.what;
	}
}

// drawShadow takes the shadow's image pack directly and draws no other part. The place is 100 - 1
// = 99 and 50 - 1 = 49, with the frame's part offset taken off.
TEST_F(UnitAnimationPackDraw, TheShadowIsDrawnAlone)
{
	drawShadow(r, {100.0f, 50.0f}, pack, shadow, {});
	ASSERT_EQ(r.calls.size(), 1u);
	EXPECT_EQ(r.calls[0].image, shadow.images[0]);
	EXPECT_EQ(r.calls[0].position, (Vec2<float>{99.0f, 49.0f}));
}

// Falling back to empty hands does not help here: the pack has no kneeling entry for any held
// item. Nothing is drawn, and the log names the state that was asked for.
TEST_F(UnitAnimationPackDraw, AStateThePackLacksLogsFrameMissingAndDrawsNothing)
{
	UnitDrawState kneeling;
	// Current and target are set together, since a difference between them would mean a body
	// change in progress.
	kneeling.currentBody = kneeling.targetBody = BodyState::Kneeling;
	TestSupport::LogCapture log;
	drawUnit(r, {0.0f, 0.0f}, pack, parts, kneeling);
	drawShadow(r, {0.0f, 0.0f}, pack, shadow, kneeling);
	EXPECT_TRUE(r.calls.empty());
	// The numbers are the enum values: current and target body, current and target hand, then
	// movement.
	EXPECT_TRUE(log.containsText("Body 2 2 Hands 0 0 Movement 0 Frame missing!"));
	UnitDrawState noFacing;
	// A zero facing has no direction to be near to, so the result is null even though the pack has
	// an entry for the rest of this state.
	noFacing.facing = {0, 0};
	EXPECT_EQ(chooseUnitFrame(pack, noFacing), nullptr) << "no facing at all";
}

// The humanoid packs have pictures of raising and holding up the weapon while standing or walking
// but not while running: a soldier who breaks into a run as he raises it is drawn running, the
// weapon low.
TEST_F(UnitAnimationPackDraw, AHandChangeThePackLacksInARunShowsTheRunWithTheHandAsItIs)
{
	// Two frames, so that the expected run->frames[1] also shows that the steady ticks pick the
	// frame.
	auto run = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	run->frames.resize(2);
	run->frame_count = 2;
	auto raise = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	raise->frames.resize(1);
	raise->frame_count = 1;
	pack.standart_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::Running, BodyState::Standing}]
	                        [{0, 1}] = run;
	// The raise exists for normal movement only; the same change while running has no entry.
	pack.hand_state_animations[{ItemWieldMode::None, HandState::AtEase, HandState::Aiming, MovementState::Normal,
	                            BodyState::Standing}][{0, 1}] = raise;
	UnitDrawState raising;
	raising.targetHand = HandState::Aiming;
	raising.movement = MovementState::Normal;
	EXPECT_EQ(chooseUnitFrame(pack, raising), &raise->frames[0]) << "the change the pack has";
	raising.movement = MovementState::Running;
	// 8 / 8 = 1, the second frame of the run.
	raising.steadyTicks = 8;
	TestSupport::LogCapture log;
	// The unit is drawn as well as chosen, so that a missing frame would reach the log checked at
	// the end.
	drawUnit(r, {0.0f, 0.0f}, pack, parts, raising);
	EXPECT_EQ(chooseUnitFrame(pack, raising), &run->frames[1]);
	// The weapon up while he still runs: the run as well.
	UnitDrawState raised = raising;
	// Current and target hand now agree, so this is no longer a change but the steady state of
	// aiming while running, which the pack lacks too. It falls back to the run at ease.
	raised.currentHand = HandState::Aiming;
	drawUnit(r, {0.0f, 0.0f}, pack, parts, raised);
	EXPECT_EQ(chooseUnitFrame(pack, raised), &run->frames[1]);
	EXPECT_FALSE(log.containsText("Frame missing!"));
}

// A unit facing where its pack has no pictures (the spawn may turn it so) shows the pictures of the
// nearest facing the pack has, clockwise first when two are as near.
TEST_F(UnitAnimationPackDraw, AFacingThePackLacksTakesTheNearestFacingItHas)
{
	// A reference, so that the facing added below goes into the pack itself.
	auto &byFacing =
	    pack.standart_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::None, BodyState::Standing}];
	auto east = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	east->frames.resize(1);
	byFacing[{1, 0}] = east; // index 2; south (0, 1) is index 4
	const auto *south = &byFacing.at({0, 1})->frames[0];
	struct Case
	{
		Vec2<int> facing;
		const BattleUnitAnimationPack::AnimationEntry::Frame *frame;
	};
	// Distance is counted in steps around the ring of eight. South-east (3) is one step from east
	// and from south, and clockwise leads to south (4). North-west (7) is three steps from both,
	// and clockwise through 0 and 1 reaches east (2). North (0) is two steps from east and four
	// from south, so east is simply nearer.
	for (const Case c : {Case{{1, 0}, &east->frames[0]}, Case{{0, 1}, south}, Case{{1, 1}, south},
	                     Case{{0, -1}, &east->frames[0]}, Case{{-1, 0}, south}, Case{{1, -1}, &east->frames[0]},
	                     Case{{-1, -1}, &east->frames[0]}})
	{
		UnitDrawState s;
		s.facing = c.facing;
		EXPECT_EQ(chooseUnitFrame(pack, s), c.frame) << c.facing.x << "," << c.facing.y;
	}
}


// The alternatives are used only when the pack says it has them, the hand is firing and the exact
// angle has an entry. Otherwise the ordinary animation is shown.
TEST_F(UnitAnimationPackDraw, AUnitAimingUpOrDownTakesTheAlternativeFiringAnimationOfItsAngle)
{
	// Each entry is a separate object, so the address of its first frame tells which animation was
	// chosen.
	const auto entryOf = [](int frames) {
		auto e = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
		e->frames.resize(static_cast<size_t>(frames));
		e->frame_count = frames;
		return e;
	};
	auto level = entryOf(1), up = entryOf(1), steep = entryOf(1);
	pack.standart_animations[{ItemWieldMode::None, HandState::Firing, MovementState::None, BodyState::Standing}]
	                        [{0, 1}] = level;
	// The angle is the third field of the key, between hand and movement.
	pack.alt_fire_animations[{ItemWieldMode::None, HandState::Firing, 1, MovementState::None, BodyState::Standing}]
	                        [{0, 1}] = up;
	pack.alt_fire_animations[{ItemWieldMode::None, HandState::Firing, -2, MovementState::None, BodyState::Standing}]
	                        [{0, 1}] = steep;
	UnitDrawState firing;
	firing.currentHand = firing.targetHand = HandState::Firing;
	firing.fireAngle = 1;
	// The entry for angle 1 is already in the map, yet the flag is still unset, so the level
	// animation is taken.
	EXPECT_EQ(chooseUnitFrame(pack, firing), &level->frames[0]) << "a pack without alternatives";
	pack.hasAlternativeFiringAnimations = true;
	struct Case
	{
		int angle;
		const BattleUnitAnimationPack::AnimationEntry *expected;
	};
	// Angles 2 and -1 have no entry and show the level animation; they do not borrow the
	// neighbouring 1 or -2.
	for (const Case c : {Case{1, up.get()}, Case{-2, steep.get()}, Case{0, level.get()}, Case{2, level.get()},
	                     Case{-1, level.get()}})
	{
		firing.fireAngle = c.angle;
		EXPECT_EQ(chooseUnitFrame(pack, firing), &c.expected->frames[0]) << "angle " << c.angle;
	}
	// At ease the angle changes nothing.
	UnitDrawState atEase;
	atEase.fireAngle = 1;
	// The firing key is in the map too by now, so this counts on the at-ease key coming first in
	// the map's order.
	EXPECT_EQ(chooseUnitFrame(pack, atEase), &pack.standart_animations.begin()->second.at({0, 1})->frames[0]);
}

TEST(UnitFiringAngle, TheElevationOfTheAimPicksTheAngle)
{
	struct Case
	{
		// In tiles, so height and width must be scaled before they are compared: one tile across
		// and 0.5 up is 24 against 10, about 23 degrees, while 0.4 up is 24 against 8, about 18
		// degrees.
		Vec3<float> to;
		// From -2 to 2, negative when aiming down. The step from 1 to 2 lies between 1.4 and 1.5
		// tiles up over one across, about 49 and 51 degrees. The target (3, 4, -3) is 5 tiles away
		// on the ground, 120 against 60 down, so -1. A target at the start itself gives 0.
		int angle;
	};
	// From (0, 0, 0); a tile is 24 wide and 20 high.
	for (const Case c : {Case{{5.0f, 0.0f, 0.0f}, 0}, Case{{0.0f, 0.0f, 0.0f}, 0}, Case{{1.0f, 0.0f, 0.4f}, 0},
	                     Case{{1.0f, 0.0f, 0.5f}, 1}, Case{{1.0f, 0.0f, 1.4f}, 1}, Case{{1.0f, 0.0f, 1.5f}, 2},
	                     Case{{0.0f, 0.0f, 3.0f}, 2}, Case{{3.0f, 4.0f, -3.0f}, -1}, Case{{0.0f, 0.0f, -1.0f}, -2}})
		EXPECT_EQ(firingAngleIndex({0.0f, 0.0f, 0.0f}, c.to), c.angle) << c.to.x << "," << c.to.y << "," << c.to.z;
}

} // namespace
} // namespace Vantorel
