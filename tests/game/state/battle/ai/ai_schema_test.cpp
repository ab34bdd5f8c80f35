/*
 * Checks how the battle AI's state is written as XML, read back and compared. A pointer to an AI
 * is polymorphic: the type element in the text picks the class that is created on reading, and the
 * other fields are then read into that object. A unit AI is written whole even when the reference
 * equals it, while a tactical list whose AIs equal the reference's leaves them out. Errors that
 * are logged rather than thrown are caught by a LogCapture, which has to exist before the call
 * under test.
 */
#include "game/state/battle/ai/aidecision.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/ai_test_values.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/aequipment.h"
#include "game/state/support/perturbation.h"
#include "game/state/vehicles/schema_helpers.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace Vantorel
{
namespace
{

// The dynamic type of an object (typeid of the reference, so the operand has no side effects).
template <typename T> const std::type_info &dynamicType(const T &object) { return typeid(object); }

using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(AISchema, AIAction)
VANTOREL_PERTURBATION_TEST(AISchema, AIMovement)
VANTOREL_PERTURBATION_TEST(AISchema, AIDecision)
VANTOREL_PERTURBATION_TEST(AISchema, UnitAIList)
VANTOREL_PERTURBATION_TEST(AISchema, TacticalAIList)
VANTOREL_PERTURBATION_TEST(AISchema, UnitAILowMorale)
VANTOREL_PERTURBATION_TEST(AISchema, UnitAIDefault)
VANTOREL_PERTURBATION_TEST(AISchema, UnitAIVanilla)
VANTOREL_PERTURBATION_TEST(AISchema, TacticalAIVanilla)

// One AI pointer written against an empty reference and read back over an empty pointer.
template <typename Base> sp<Base> roundTripPointer(const sp<Base> &value, std::string *text = nullptr)
{
	TestSupport::MemoryArchive archive;
	serializeOut(archive.newRoot("", "v"), value, sp<Base>());
	if (text)
		*text = archive.print("v.xml");
	// Starts empty, so whatever it holds afterwards came from the text. Text that names no type
	// would leave it null, which is why callers check for null before they look inside.
	sp<Base> back;
	serializeIn(nullptr, archive.getRoot("", "v"), back);
	return back;
}

// Copies the AI as its own class T but passes it on as a UnitAI pointer, so the text has the type
// element that a pointer gets. The object read back is dropped.
template <typename T> std::string unitAIText(const T &ai)
{
	std::string text;
	roundTripPointer<UnitAI>(std::make_shared<T>(ai), &text);
	return text;
}

// One row of the round trip table. A type_info cannot be copied, so the row points at it; the
// object behind typeid lasts until the program ends.
struct UnitAICase
{
	sp<UnitAI> ai;
	const std::type_info *objectClass;
	std::string typeName;
};

TEST(AISchema, EveryUnitAIKindRoundTripsAsItsOwnClass)
{
	auto lowMorale = std::make_shared<UnitAILowMorale>();
	// The values set here and below differ from the defaults where a field is set, so one lost on
	// the way shows up as inequality.
	lowMorale->ticksActionAvailable = 12;
	lowMorale->active = false;
	auto defaultAI = std::make_shared<UnitAIDefault>();
	defaultAI->ticksAutoTargetAvailable = 99;
	defaultAI->attackerPosition = {1, 2, 3};
	auto behavior = std::make_shared<UnitAIBehavior>();
	behavior->active = false;
	auto vanilla = std::make_shared<UnitAIVanilla>();
	vanilla->ticksUntilReThink = 5;
	// The decision holds its movement by pointer, so this also covers an object nested inside the
	// AI.
	vanilla->lastDecision.movement = std::make_shared<AIMovement>();
	vanilla->lastDecision.movement->type = AIMovement::Type::TakeCover;
	vanilla->flagLastSeenPosition = {4, 5, 6};
	auto hardcore = std::make_shared<UnitAIHardcore>();

	const UnitAICase cases[] = {{lowMorale, &typeid(UnitAILowMorale), "LowMorale"},
	                            {defaultAI, &typeid(UnitAIDefault), "Default"},
	                            {behavior, &typeid(UnitAIBehavior), "Behavior"},
	                            {vanilla, &typeid(UnitAIVanilla), "Vanilla"},
	                            {hardcore, &typeid(UnitAIHardcore), "Hardcore"}};
	for (const UnitAICase &c : cases)
	{
		std::string text;
		const sp<UnitAI> back = roundTripPointer(c.ai, &text);
		ASSERT_NE(back, nullptr) << c.typeName;
		// The class is checked apart from equality, because the comparison goes by the type field
		// and not by the real class.
		EXPECT_EQ(dynamicType(*back), *c.objectClass) << c.typeName;
		EXPECT_TRUE(*back == *c.ai) << text;
		// Written whole, the kind first.
		EXPECT_EQ(text.rfind("<v><type>" + c.typeName + "</type><active>", 0), 0u) << text;
	}
}

TEST(AISchema, TacticalAIRoundTripsAsVanilla)
{
	std::string text;
	const sp<TacticalAI> back = roundTripPointer<TacticalAI>(std::make_shared<TacticalAIVanilla>(), &text);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(dynamicType(*back), typeid(TacticalAIVanilla));
	EXPECT_EQ(text, "<v><type>Vanilla</type></v>");
}

TEST(AISchema, HardcoreReadsOnlyTypeAndActive)
{
	sp<UnitAI> ai;
	// The tick count belongs to other kinds. Reading it for this one raises no error and the value
	// is passed over.
	readInto("<v><type>Hardcore</type><active>false</active><ticksActionAvailable>5</ticksActionAvailable></v>", ai);
	ASSERT_NE(ai, nullptr);
	EXPECT_EQ(dynamicType(*ai), typeid(UnitAIHardcore));
	EXPECT_EQ(ai->type, UnitAI::Type::Hardcore);
	EXPECT_FALSE(ai->active);
	// And writes only those two.
	EXPECT_EQ(unitAIText(UnitAIHardcore{}), "<v><type>Hardcore</type><active>true</active></v>");
}

TEST(AISchema, ReadingReplacesTheObjectWithOneOfTheNamedKind)
{
	// Begins as another kind on purpose: the cast below gives null unless the old object was
	// replaced rather than patched.
	sp<UnitAI> ai = std::make_shared<UnitAILowMorale>();
	readInto("<v><type>Default</type><ticksAutoTurnAvailable>3</ticksAutoTurnAvailable></v>", ai);
	auto defaultAI = std::dynamic_pointer_cast<UnitAIDefault>(ai);
	ASSERT_NE(defaultAI, nullptr);
	EXPECT_EQ(defaultAI->ticksAutoTurnAvailable, 3u);
}

TEST(AISchema, NodeWithoutTypeLeavesThePointerUnchanged)
{
	const sp<UnitAI> before = std::make_shared<UnitAIVanilla>();
	sp<UnitAI> ai = before;
	// Without a type nothing in the node is applied: the pointer still names the same object, and
	// its active flag stays true although the text says false.
	readInto("<v><active>false</active></v>", ai);
	EXPECT_EQ(ai, before);
	EXPECT_TRUE(ai->active);

	sp<TacticalAI> tactical;
	readInto("<v/>", tactical);
	EXPECT_EQ(tactical, nullptr);
}

TEST(AISchema, UnknownTypeNameIsRefused)
{
	sp<UnitAI> ai;
	TestSupport::MemoryArchive archive;
	ASSERT_TRUE(archive.parse("v.xml", "<v><type>Psychic</type></v>"));
	// The exception comes before the pointer is touched, so it is still null afterwards.
	EXPECT_THROW(serializeIn(nullptr, archive.getRoot("", "v"), ai), SerializationException);
	EXPECT_EQ(ai, nullptr);
}

TEST(AISchema, UnitAIOfAnotherKindThanTheReferenceIsWrittenWhole)
{
	auto value = std::make_shared<UnitAIDefault>();
	value->ticksAutoTurnAvailable = 4;
	auto reference = std::make_shared<UnitAIVanilla>();
	TestSupport::MemoryArchive archive;
	serializeOut(archive.newRoot("", "v"), sp<UnitAI>(value), sp<UnitAI>(reference));
	// The same text as against an empty reference, so nothing of the other kind leaks in. The
	// attacker position was never set, yet it is written, which a mere difference would not do.
	EXPECT_EQ(archive.print("v.xml"), unitAIText(*value));
	EXPECT_NE(archive.print("v.xml").find("<attackerPosition>"), std::string::npos);
}

TEST(AISchema, UnitAIOfTheReferenceKindIsStillWrittenWhole)
{
	auto value = std::make_shared<UnitAILowMorale>();
	value->ticksActionAvailable = 8;
	auto reference = std::make_shared<UnitAILowMorale>();
	// Both sides hold 8, so a difference would be empty; the full text is still expected.
	reference->ticksActionAvailable = 8;
	TestSupport::MemoryArchive archive;
	serializeOut(archive.newRoot("", "v"), sp<UnitAI>(value), sp<UnitAI>(reference));
	EXPECT_EQ(archive.print("v.xml"),
	          "<v><type>LowMorale</type><active>true</active><ticksActionAvailable>8</ticksActionAvailable></v>");
}

TEST(AISchema, BaseClassObjectIsLoggedAndNotWritten)
{
	TestSupport::LogCapture log;
	TestSupport::MemoryArchive archive;
	// A plain UnitAI has no kind that could be named in the text, so the node stays empty and one
	// error is logged instead of an exception being thrown.
	serializeOut(archive.newRoot("", "v"), std::make_shared<UnitAI>(), sp<UnitAI>());
	EXPECT_EQ(archive.print("v.xml"), "<v/>");
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(AISchema, ComparisonChecksTheKindFirst)
{
	UnitAIBehavior behavior;
	UnitAIHardcore hardcore;
	// Both are active by default, so the kind alone tells them apart.
	EXPECT_FALSE(static_cast<const UnitAI &>(behavior) == static_cast<const UnitAI &>(hardcore));
	UnitAIBehavior otherBehavior;
	EXPECT_TRUE(static_cast<const UnitAI &>(behavior) == static_cast<const UnitAI &>(otherBehavior));
	otherBehavior.active = false;
	EXPECT_FALSE(static_cast<const UnitAI &>(behavior) == static_cast<const UnitAI &>(otherBehavior));

	UnitAIVanilla a;
	UnitAIVanilla b;
	b.enemySpotted = true;
	// The codec compares the objects and not the addresses: two separate copies of a are equal, a
	// copy of b is not. Null equals only null.
	EXPECT_FALSE(Codec<sp<UnitAI>>::equal(std::make_shared<UnitAIVanilla>(a), std::make_shared<UnitAIVanilla>(b)));
	EXPECT_TRUE(Codec<sp<UnitAI>>::equal(std::make_shared<UnitAIVanilla>(a), std::make_shared<UnitAIVanilla>(a)));
	EXPECT_FALSE(Codec<sp<UnitAI>>::equal(std::make_shared<UnitAIVanilla>(a), nullptr));
	EXPECT_TRUE(Codec<sp<UnitAI>>::equal(nullptr, nullptr));
}

TEST(AISchema, ComparingATypeWithoutAClassLogsAndIsUnequal)
{
	TestSupport::LogCapture log;
	UnitAIVanilla a;
	UnitAIVanilla b;
	// Both sides get the same number, so the result cannot come from a mismatch of kinds; it comes
	// from the branch for a type that has no class.
	a.type = b.type = static_cast<UnitAI::Type>(9);
	EXPECT_FALSE(static_cast<const UnitAI &>(a) == static_cast<const UnitAI &>(b));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unsupported comparison for UserAI type 9"));

	TacticalAIVanilla t;
	TacticalAIVanilla u;
	t.type = u.type = static_cast<TacticalAI::Type>(2);
	EXPECT_FALSE(static_cast<const TacticalAI &>(t) == static_cast<const TacticalAI &>(u));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unsupported comparison for Tactical type 2"));
}

TEST(AISchema, TurningMovementIsNamedAndReadsBack)
{
	AIMovement movement;
	movement.type = AIMovement::Type::Turn;
	EXPECT_EQ(written(movement, AIMovement{}), "<v><type>Turn</type></v>");
	EXPECT_EQ(roundTrip(movement)->type, AIMovement::Type::Turn);
}

TEST(AISchema, TacticalListWithTheSameAIsWritesOnlyTheChangedTicks)
{
	const StateRef<Organisation> aliens(nullptr, UString("ORG_ALIEN"));
	TacticalAIList value;
	value.aiList[aliens] = std::make_shared<TacticalAIVanilla>();
	value.ticksLastThink = 40;
	TacticalAIList reference;
	// A different object from the one in value but equal to it, so the whole list drops out and
	// only the tick count of 40 remains.
	reference.aiList[aliens] = std::make_shared<TacticalAIVanilla>();
	EXPECT_EQ(written(value, reference), "<v><ticksLastThink>40</ticksLastThink></v>");
}

TEST(AISchema, UnitAIListKeepsEachKindInOrder)
{
	UnitAIList list;
	list.aiList = {std::make_shared<UnitAILowMorale>(), std::make_shared<UnitAIDefault>(),
	               std::make_shared<UnitAIBehavior>(), std::make_shared<UnitAIVanilla>()};
	list.ticksUntilReThink = 17;
	const sp<UnitAIList> back = roundTrip(list);
	ASSERT_EQ(back->aiList.size(), 4u);
	// Index 2 was filled with the Behavior kind, so finding that class here shows that the order
	// held.
	EXPECT_EQ(dynamicType(*back->aiList[2]), typeid(UnitAIBehavior));
	EXPECT_TRUE(Codec<UnitAIList>::equal(*back, list));
}

// A stored AI that names no position (a new unit's, or a patch that leaves them out) knows of no
// attacker and no enemy: none is (-1, -1, -1), never the map's corner tile.
TEST(AISchema, AStoredAIWithoutPositionsKnowsNone)
{
	const Vec3<int> none{-1, -1, -1};
	// EXPECT is used because ASSERT returns without a value, which a lambda that returns a pointer
	// cannot do.
	const auto read = [](const std::string &text) {
		TestSupport::MemoryArchive archive;
		EXPECT_TRUE(archive.parse("v.xml", text));
		sp<UnitAI> back;
		serializeIn(nullptr, archive.getRoot("", "v"), back);
		return back;
	};
	const auto vanilla = std::dynamic_pointer_cast<UnitAIVanilla>(
	    read("<v><type>Vanilla</type><ticksLastThink>5</ticksLastThink></v>"));
	ASSERT_TRUE(vanilla);
	// Shows that the node was really read, so the positions checked next are defaults kept through
	// a read and not those of an untouched object.
	EXPECT_EQ(vanilla->ticksLastThink, 5u);
	for (const auto &p : {vanilla->attackerPosition, vanilla->lastSeenEnemyPosition, vanilla->flagLastSeenPosition,
	                      vanilla->flagLastAttackerPosition})
		EXPECT_EQ(p, none);
	const auto standard = std::dynamic_pointer_cast<UnitAIDefault>(read("<v><type>Default</type></v>"));
	ASSERT_TRUE(standard);
	EXPECT_EQ(standard->attackerPosition, none);
}

TEST(AISchema, ActionWithAnItemRoundTrips)
{
	AIAction action;
	action.type = AIAction::Type::AttackPsiMC;
	action.item = std::make_shared<AEquipment>();
	// The reference has no state to look the unit up in, so the check below compares the id and
	// never follows it.
	action.targetUnit = StateRef<BattleUnit>(nullptr, UString("BATTLEUNIT_3"));
	const sp<AIAction> back = roundTrip(action);
	EXPECT_EQ(back->type, AIAction::Type::AttackPsiMC);
	ASSERT_NE(back->item, nullptr);
	EXPECT_EQ(back->targetUnit.id, "BATTLEUNIT_3");
}

} // namespace
} // namespace Vantorel
