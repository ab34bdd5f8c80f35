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

VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnit)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitMission)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitProgress)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitImagePack)
VANTOREL_PERTURBATION_TEST(BattleUnitSchema, BattleUnitAnimationPack)

TEST(BattleUnitSchema, AnimationPackPartsEveryMemberRoundTrips)
{
	TestSupport::expectPerturbationRoundTrip<Pack::AnimationEntry>();
	TestSupport::expectPerturbationRoundTrip<Pack::AnimationEntry::Frame>();
	TestSupport::expectPerturbationRoundTrip<Pack::AnimationEntry::Frame::PartFrame>();
	TestSupport::expectPerturbationRoundTrip<Pack::StandardKey>();
	TestSupport::expectPerturbationRoundTrip<Pack::HandStateKey>();
	TestSupport::expectPerturbationRoundTrip<Pack::BodyStateKey>();
	TestSupport::expectPerturbationRoundTrip<Pack::AltFireKey>();
}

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
		BattleUnit unit;
		readInto(std::string("<v><fire_aiming_mode>") + c.name + "</fire_aiming_mode></v>", unit);
		EXPECT_EQ(unit.fire_aiming_mode, c.mode) << c.name;
		EXPECT_EQ(static_cast<int>(unit.fire_aiming_mode), c.value) << c.name;
	}
}

TEST(BattleUnitSchema, AimingModeThreeIsLoggedAndNotWritten)
{
	TestSupport::LogCapture log;
	BattleUnit unit;
	unit.fire_aiming_mode = static_cast<WeaponAimingMode>(3);
	EXPECT_EQ(written(unit, BattleUnit{}), "<v/>");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid enum value"));
}

TEST(BattleUnitSchema, MovementAndReserveModesKeepTheirValues)
{
	BattleUnit unit;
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
	unit.missions.back()->currentPlannedPath = {{1, 1, 0}, {2, 1, 0}};
	const sp<BattleUnit> back = roundTrip(unit);
	ASSERT_EQ(back->missions.size(), 1u);
	EXPECT_EQ(back->missions.front()->type, BattleUnitMission::Type::Jump);
	EXPECT_EQ(back->missions.front()->currentPlannedPath.size(), 2u);
	EXPECT_TRUE(*back == unit);
}

TEST(BattleUnitSchema, UnitAIOfAnotherKindThanTheReferenceIsWrittenWithItsType)
{
	BattleUnit unit;
	unit.aiList.aiList.push_back(std::make_shared<UnitAIDefault>());
	BattleUnit reference;
	reference.aiList.aiList.push_back(std::make_shared<UnitAILowMorale>());
	const std::string text = written(unit, reference);
	EXPECT_NE(text.find("<type>Default</type>"), std::string::npos) << text;
	EXPECT_NE(text.find("<ticksAutoTurnAvailable>0</ticksAutoTurnAvailable>"), std::string::npos) << text;
	BattleUnit back;
	back.aiList.aiList.push_back(std::make_shared<UnitAILowMorale>());
	readInto(text, back);
	ASSERT_EQ(back.aiList.aiList.size(), 1u);
	EXPECT_NE(std::dynamic_pointer_cast<UnitAIDefault>(back.aiList.aiList[0]), nullptr);
}

TEST(BattleUnitSchema, PsiAttackersAndWoundsRoundTrip)
{
	BattleUnit unit;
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
	entry->frame_count = 2;
	entry->units_per_100_frames = 50;
	Pack::AnimationEntry::Frame frame;
	frame.unit_image_parts[Pack::AnimationEntry::Frame::UnitImagePart::Weapon] = {3, {1.0f, -2.0f}};
	frame.unit_image_draw_order = {Pack::AnimationEntry::Frame::UnitImagePart::Shadow,
	                               Pack::AnimationEntry::Frame::UnitImagePart::Weapon};
	entry->frames = {frame, frame};
	pack.standart_animations[key][{1, -1}] = entry;
	Pack::AltFireKey alt;
	alt.angle = -2;
	pack.alt_fire_animations[alt][{0, 1}] = entry;

	const std::string text = written(pack, Pack{});
	EXPECT_NE(text.find("<key><itemWieldMode>TwoHanded</itemWieldMode><handState>Aiming</handState>"
	                    "<movementState>Running</movementState><bodyState>Kneeling</bodyState></key>"),
	          std::string::npos)
	    << text;
	const sp<Pack> back = roundTrip(pack);
	EXPECT_TRUE(*back == pack);
	const sp<Pack::AnimationEntry> &readEntry = back->standart_animations.at(key).at({1, -1});
	ASSERT_NE(readEntry, nullptr);
	EXPECT_EQ(readEntry->units_per_100_frames, 50);
	EXPECT_EQ(readEntry->frames.size(), 2u);
	EXPECT_EQ(back->alt_fire_animations.begin()->first.angle, -2);
}

} // namespace
} // namespace Vantorel
