/*
 * Checks that battle units, their missions and their animation packs survive being written to XML
 * and read back, and that the text has the expected shape. Writing compares an object with a
 * reference and puts out only what differs, so the tests pair an object with a reference or a
 * default one and then look at the text, at the object read back, or at both. Reading works on top
 * of an existing object, whose defaults stand wherever the text is silent. Animation maps are
 * stored as documents of their own beside the main one.
 */
#include "game/state/battle/ai_test_values.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/perturbation.h"
#include "game/state/vehicles/schema_helpers.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Vantorel
{
namespace
{

using namespace SchemaTest;
using Pack = BattleUnitAnimationPack;

// Each use defines a test for one type that changes its members and expects them to come back. A
// member left out of serialization, or of the comparison, is what these are there to catch.
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnit)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitMission)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitProgress)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitImagePack)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitAnimationPack)

TEST(BattleUnitSchema, AnimationPackPartsEveryMemberRoundTrips)
{
	// The nested parts are run one by one as well, so a failure points at the part and not at the
	// whole pack.
	TestSupport::expectPerturbationRoundTrip<Pack::AnimationEntry>();
	TestSupport::expectPerturbationRoundTrip<Pack::AnimationEntry::Frame>();
	TestSupport::expectPerturbationRoundTrip<Pack::AnimationEntry::Frame::PartFrame>();
	TestSupport::expectPerturbationRoundTrip<Pack::StandardKey>();
	TestSupport::expectPerturbationRoundTrip<Pack::HandStateKey>();
	TestSupport::expectPerturbationRoundTrip<Pack::BodyStateKey>();
	TestSupport::expectPerturbationRoundTrip<Pack::AltFireKey>();
}

// Pairs the name used in the XML with the enum value and with its number, which is fixed
// separately.
struct AimingCase
{
	const char *name;
	WeaponAimingMode mode;
	int value;
};

TEST(BattleUnitSchema, AimingModesReadAsTheirBitValues)
{
	const AimingCase cases[] = {{"Aimed", WeaponAimingMode::Aimed, 1},
	                            {"Snap", WeaponAimingMode::Snap, 2},
	                            {"Auto", WeaponAimingMode::Auto, 4}};
	for (const AimingCase &c : cases)
	{
		// A new unit for each name, so a mode that was not read cannot pass on the value left by
		// the row before.
		BattleUnit unit;
		readInto(std::string("<v><fire_aiming_mode>") + c.name + "</fire_aiming_mode></v>", unit);
		EXPECT_EQ(unit.fire_aiming_mode, c.mode) << c.name;
		// The numbers are distinct bits, so they must stay 1, 2 and 4 even if the enum is
		// reordered.
		EXPECT_EQ(static_cast<int>(unit.fire_aiming_mode), c.value) << c.name;
	}
}

TEST(BattleUnitSchema, AimingModeThreeIsLoggedAndNotWritten)
{
	TestSupport::LogCapture log;
	BattleUnit unit;
	// 3 is the bits of Aimed and Snap together, which has no name to write. The writer logs it and
	// leaves the element out, so the root stays empty.
	unit.fire_aiming_mode = static_cast<WeaponAimingMode>(3);
	EXPECT_EQ(written(unit, BattleUnit{}), "<v/>");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid enum value"));
}

TEST(BattleUnitSchema, MovementAndReserveModesKeepTheirValues)
{
	BattleUnit unit;
	// Running has the value 0, so the unit starts from another mode. Otherwise the check would
	// pass even if nothing had been read.
	unit.movement_mode = MovementMode::Prone;
	readInto("<v><movement_mode>Running</movement_mode><reserve_shot_mode>Auto</reserve_shot_mode></v>", unit);
	EXPECT_EQ(static_cast<int>(unit.movement_mode), 0);
	EXPECT_EQ(static_cast<int>(unit.reserve_shot_mode), 4);
}

TEST(BattleUnitSchema, MissionsAreWrittenAgainstTheReferenceMission)
{
	BattleUnit unit;
	unit.missions.push_back(std::make_unique<BattleUnitMission>());
	unit.missions.back()->type = BattleUnitMission::Type::Jump;
	unit.missions.back()->jumpTarget = {1.0f, 2.0f, 3.0f};
	// Two tiles, so the count shows that the nested list is read back whole.
	unit.missions.back()->currentPlannedPath = {{1, 1, 0}, {2, 1, 0}};
	const sp<BattleUnit> back = roundTrip(unit);
	ASSERT_EQ(back->missions.size(), 1u);
	EXPECT_EQ(back->missions.front()->type, BattleUnitMission::Type::Jump);
	EXPECT_EQ(back->missions.front()->currentPlannedPath.size(), 2u);
	// Compares all that the equality covers, including jumpTarget, which has no check of its own
	// here.
	EXPECT_TRUE(*back == unit);
}

TEST(BattleUnitSchema, UnitAIOfAnotherKindThanTheReferenceIsWrittenWithItsType)
{
	BattleUnit unit;
	unit.aiList.aiList.push_back(std::make_shared<UnitAIDefault>());
	BattleUnit reference;
	// Same place in the list but another kind of AI, so there is nothing to compare member by
	// member.
	reference.aiList.aiList.push_back(std::make_shared<UnitAILowMorale>());
	const std::string text = written(unit, reference);
	EXPECT_NE(text.find("<type>Default</type>"), std::string::npos) << text;
	// The value 0 is a default, yet it is written: with the kind changed, the reader has to get
	// the new AI in full.
	EXPECT_NE(text.find("<ticksAutoTurnAvailable>0</ticksAutoTurnAvailable>"), std::string::npos) << text;
	BattleUnit back;
	// The target starts with the other kind too. Reading must replace that object with one of the
	// type named in the text, not fill it in and not append a second one.
	back.aiList.aiList.push_back(std::make_shared<UnitAILowMorale>());
	readInto(text, back);
	ASSERT_EQ(back.aiList.aiList.size(), 1u);
	EXPECT_NE(std::dynamic_pointer_cast<UnitAIDefault>(back.aiList.aiList[0]), nullptr);
}

TEST(BattleUnitSchema, PsiAttackersAndWoundsRoundTrip)
{
	BattleUnit unit;
	// The maps here have different keys, an identifier and an enum, and both must come back under
	// the same key with the same value.
	unit.psiAttackers["BATTLEUNIT_7"] = PsiStatus::Control;
	unit.fatalWounds[BodyPart::LeftArm] = 2;
	unit.giveWayRequestData = {{1, 0}, {0, -1}};
	const sp<BattleUnit> back = roundTrip(unit);
	EXPECT_EQ(back->psiAttackers["BATTLEUNIT_7"], PsiStatus::Control);
	EXPECT_EQ(back->fatalWounds[BodyPart::LeftArm], 2);
	EXPECT_TRUE(*back == unit);
}

TEST(BattleUnitSchema, AnimationPackKeysAreWrittenAsEnumChildren)
{
	Pack pack;
	Pack::StandardKey key;
	key.itemWieldMode = ItemWieldMode::TwoHanded;
	key.handState = HandState::Aiming;
	key.movementState = MovementState::Running;
	key.bodyState = BodyState::Kneeling;
	auto entry = std::make_shared<Pack::AnimationEntry>();
	// Agrees with the two frames put into the entry below.
	entry->frame_count = 2;
	entry->units_per_100_frames = 50;
	Pack::AnimationEntry::Frame frame;
	frame.unit_image_parts[Pack::AnimationEntry::Frame::UnitImagePart::Weapon] = {3, {1.0f, -2.0f}};
	frame.unit_image_draw_order = {Pack::AnimationEntry::Frame::UnitImagePart::Shadow,
	                               Pack::AnimationEntry::Frame::UnitImagePart::Weapon};
	entry->frames = {frame, frame};
	pack.standart_animations[key][{1, -1}] = entry;
	Pack::AltFireKey alt;
	// A negative angle, to show that the sign survives in a key.
	alt.angle = -2;
	pack.alt_fire_animations[alt][{0, 1}] = entry;

	// The animation maps are documents of their own beside the pack's.
	MemoryArchive archive;
	serializeOut(archive.newRoot("", "v"), pack, Pack{});
	// Only maps with content get a document. The hand and body state maps are empty here, so
	// neither appears in the list.
	EXPECT_EQ(archive.documentPaths(),
	          (std::vector<UString>{"v.xml", "v/alt_fire_animations.xml", "v/standart_animations.xml"}));
	const std::string main = archive.print("v.xml");
	// The main document must not repeat the map, or it would be stored in two places.
	EXPECT_EQ(main.find("<standart_animations>"), std::string::npos) << main;
	const std::string text = archive.print("v/standart_animations.xml");
	EXPECT_NE(text.find("<key><itemWieldMode>TwoHanded</itemWieldMode><handState>Aiming</handState>"
	                    "<movementState>Running</movementState><bodyState>Kneeling</bodyState></key>"),
	          std::string::npos)
	    << text;
	// The alternative key's hand state is Aiming by default, so it is not written.
	const std::string altText = archive.print("v/alt_fire_animations.xml");
	EXPECT_NE(altText.find("<key><angle>-2</angle></key>"), std::string::npos) << altText;
	const sp<Pack> back = roundTrip(pack);
	EXPECT_TRUE(*back == pack);
	// at() throws when a key is absent, so this line also proves that both the state key and the
	// facing were read correctly.
	const sp<Pack::AnimationEntry> &readEntry = back->standart_animations.at(key).at({1, -1});
	ASSERT_NE(readEntry, nullptr);
	EXPECT_EQ(readEntry->units_per_100_frames, 50);
	EXPECT_EQ(readEntry->frames.size(), 2u);
	EXPECT_EQ(back->alt_fire_animations.begin()->first.angle, -2);
}

TEST(BattleUnitSchema, AlternativeFiringKeysStartAimingAndOrderByAngleThird)
{
	// Keys are compared with a default key when they are written, so changing a default here
	// changes the meaning of files that leave the field out.
	const Pack::AltFireKey fresh;
	EXPECT_EQ(fresh.itemWieldMode, ItemWieldMode::None);
	EXPECT_EQ(fresh.handState, HandState::Aiming);
	EXPECT_EQ(fresh.angle, 0);
	EXPECT_EQ(fresh.movementState, MovementState::None);
	EXPECT_EQ(fresh.bodyState, BodyState::Standing);
	// The other keys start at code 0 in every field.
	EXPECT_EQ(Pack::StandardKey{}.handState, HandState::AtEase);
	EXPECT_EQ(Pack::BodyStateKey{}.handState, HandState::AtEase);

	// The angle decides before the movement and body states do.
	Pack::AltFireKey lowAngleRunning, highAngleStill;
	// Movement and body state are both higher than in the other key, so only an angle compared
	// before them can put this key first: 1 < 2.
	lowAngleRunning.angle = 1;
	lowAngleRunning.movementState = MovementState::Running;
	lowAngleRunning.bodyState = BodyState::Kneeling;
	highAngleStill.angle = 2;
	EXPECT_LT(lowAngleRunning, highAngleStill);
	// And the hand state before the angle.
	Pack::AltFireKey firing;
	// Firing comes after Aiming, so this key sorts last in spite of its angle of -5. The order is
	// hand state, then angle, then movement and body.
	firing.handState = HandState::Firing;
	firing.angle = -5;
	EXPECT_LT(highAngleStill, firing);

	// A key that names only the wield mode and the angle is an aiming key.
	Pack pack;
	MemoryArchive archive;
	// The main document is empty, but it has to be there as the root from which the document of
	// the map is found.
	ASSERT_TRUE(archive.parse("v.xml", "<v/>"));
	ASSERT_TRUE(archive.parse("v/alt_fire_animations.xml",
	                          "<alt_fire_animations><entry><key><itemWieldMode>OneHanded</itemWieldMode>"
	                          "<angle>3</angle></key><value><entry><key><x>0</x><y>1</y></key><value>"
	                          "<frame_count>4</frame_count></value></entry></value></entry></alt_fire_animations>"));
	serializeIn(nullptr, archive.getRoot("", "v"), pack);
	ASSERT_EQ(pack.alt_fire_animations.size(), 1u);
	const Pack::AltFireKey &read = pack.alt_fire_animations.begin()->first;
	EXPECT_EQ(read.itemWieldMode, ItemWieldMode::OneHanded);
	// The key in the text has no handState, so the default of this key type fills it in. With the
	// AtEase of the other keys the entry would be filed under the wrong state.
	EXPECT_EQ(read.handState, HandState::Aiming);
	EXPECT_EQ(read.angle, 3);
	EXPECT_EQ(pack.alt_fire_animations.begin()->second.at({0, 1})->frame_count, 4);
}

TEST(BattleUnitSchema, PartFramesWithoutAnIndexShowNoImage)
{
	using Frame = Pack::AnimationEntry::Frame;
	// -1 stands for no image, because 0 is a valid index.
	EXPECT_EQ(Frame::PartFrame{}.index, -1);
	Frame frame;
	readInto("<v><unit_image_parts><entry><key>Body</key><value><offset><x>2</x></offset></value></entry>"
	         "<entry><key>Legs</key><value><index>0</index></value></entry></unit_image_parts></v>",
	         frame);
	ASSERT_EQ(frame.unit_image_parts.size(), 2u);
	// The entry gives only an offset. The index has to stay -1, or the part would show image 0
	// without having asked for it.
	EXPECT_EQ(frame.unit_image_parts[Frame::UnitImagePart::Body].index, -1);
	EXPECT_EQ(frame.unit_image_parts[Frame::UnitImagePart::Body].offset.x, 2.0f);
	// Index 0 is an image like any other, so it is written against the default.
	EXPECT_EQ(frame.unit_image_parts[Frame::UnitImagePart::Legs].index, 0);
	// If 0 were left out as a default, the part would read back as -1 and lose its image.
	EXPECT_NE(written(frame, Frame{}).find("<index>0</index>"), std::string::npos);
}

} // namespace
} // namespace Vantorel
