// The map clicks as tables: (button, modifiers, control scheme, prompt) → what the click does to
// a building, a vehicle or a point, and which prompts end.
#include "game/ui/city/cityview_clicks.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using S = CitySelectionState;
constexpr CityClickModifiers none{};
constexpr CityClickModifiers shift{true, false, false, false};
constexpr CityClickModifiers alt{false, true, false, false};
constexpr CityClickModifiers ctrl{false, false, true, false};
constexpr CityClickModifiers shiftAlt{true, true, false, false};
constexpr CityClickModifiers shiftAltCtrl{true, true, true, false};
constexpr CityClickModifiers shiftCtrl{true, false, true, false};

constexpr unsigned Left = 1, Middle = 2, Right = 4;

// A click on a building or a shot in flight: the button (right or left), the modifiers, the
// control scheme (classic or not) and the prompt, and what the click gives.
template <typename Action> struct ClickCase
{
	bool right;
	CityClickModifiers mods;
	bool classic;
	S state;
	Action action;
	bool teleporter = false, endPrompt = false;
};

// Runs the check on each case of a table; a failure names the case's index.
template <typename Case, size_t N, typename Check> void eachCase(const Case (&cases)[N], Check check)
{
	for (size_t i = 0; i < N; i++)
	{
		SCOPED_TRACE(::testing::Message() << "case " << i);
		check(cases[i]);
	}
}

TEST(CityClicks, ModifiersCountEitherKeyAndTheDebugComboOnlyTheLeftOnes)
{
	const CityClickModifiers right = cityClickModifiers(false, true, false, true, false, true);
	EXPECT_TRUE(right.shift && right.alt && right.ctrl);
	EXPECT_FALSE(right.debug);
	EXPECT_TRUE(cityClickModifiers(true, false, true, false, true, false).debug);
	const CityClickModifiers nothing = cityClickModifiers(false, false, false, false, false, false);
	EXPECT_FALSE(nothing.shift || nothing.alt || nothing.ctrl || nothing.debug);
}

TEST(CityClicks, PressesCentreIgnoreOrEnterTheClassicPrompts)
{
	struct Case
	{
		unsigned mask;
		CityClickModifiers mods;
		bool classic;
		bool centre, ignore, rightClick;
		std::optional<S> enter;
	};
	const Case cases[] = {
	    {Middle, none, false, true, false, true, std::nullopt},
	    {Right, none, true, true, false, true, std::nullopt},
	    {Right, none, false, false, false, true, std::nullopt},
	    {Left, none, false, false, false, false, std::nullopt},
	    // Left and right together are a left click.
	    {Left | Right, none, false, false, false, false, std::nullopt},
	    {0, none, false, false, true, true, std::nullopt},
	    {Left, alt, true, false, false, false, S::AttackVehicle},
	    {Left, shiftAlt, true, false, false, false, S::AttackVehicle},
	    {Left, shift, true, false, false, false, S::GotoBuilding},
	    {Left, shift, false, false, false, false, std::nullopt},
	};
	eachCase(cases, [](const Case &c) {
		const CityPressDecision d = decideCityPress(c.mask, c.mods, c.classic);
		EXPECT_EQ(d.centre, c.centre);
		EXPECT_EQ(d.ignore, c.ignore);
		if (!d.centre && !d.ignore)
		{
			EXPECT_EQ(d.rightClick, c.rightClick);
			EXPECT_EQ(d.enterState, c.enter);
		}
	});
}

TEST(CityClicks, ABuildingClickOpensAScreenOrGivesTheOrder)
{
	using A = BuildingClickAction;
	using Case = ClickCase<A>;
	const Case cases[] = {
	    {true, none, false, S::Normal, A::OpenBuildingScreen},
	    {false, none, false, S::Normal, A::OpenBaseOrBuildingScreen},
	    {false, none, false, S::GotoBuilding, A::OrderMove, false, true},
	    {true, ctrl, false, S::GotoBuilding, A::OrderMove, true, true},
	    {false, none, false, S::AttackBuilding, A::OrderAttackBuilding, false, true},
	    {false, none, false, S::GotoLocation, A::None},
	    {false, none, false, S::ManualControl, A::None},
	    // The quick orders leave the prompt as it is.
	    {true, shiftAlt, false, S::Normal, A::OrderMove},
	    {true, shiftAltCtrl, false, S::GotoLocation, A::OrderMove, true, false},
	    {false, shiftAlt, false, S::Normal, A::OrderAttackBuilding},
	    {true, shift, false, S::Normal, A::None},
	    {true, alt, false, S::Normal, A::OpenOwnerEntry},
	    {false, alt, false, S::GotoBuilding, A::OpenFunctionEntry},
	    // The classic scheme: any modifier is left to the press; the prompt decides.
	    {false, none, true, S::Normal, A::OpenBuildingScreen},
	    {false, alt, true, S::Normal, A::OpenBuildingScreen},
	    {false, shift, true, S::GotoBuilding, A::OrderMove, false, true},
	    {false, shiftCtrl, true, S::GotoBuilding, A::OrderMove, true, true},
	    {false, none, true, S::AttackBuilding, A::OrderAttackBuilding, false, true},
	    {false, none, true, S::AttackVehicle, A::None},
	};
	eachCase(cases, [](const Case &c) {
		const BuildingClickDecision d = decideBuildingClick(c.right, c.mods, c.classic, c.state);
		EXPECT_EQ(d.action, c.action);
		EXPECT_EQ(d.useTeleporter, c.teleporter);
		EXPECT_EQ(d.endPrompt, c.endPrompt);
	});
}

TEST(CityClicks, AVehicleClickSelectsAttacksFollowsOrFires)
{
	using A = VehicleClickAction;
	struct Case
	{
		bool right;
		CityClickModifiers mods;
		bool classic;
		S state;
		bool passThrough;
		A action;
		bool deselect = false, additive = false, forced = false, endPrompt = false;
	};
	const Case cases[] = {
	    {false, none, false, S::Normal, false, A::Select},
	    {true, none, false, S::Normal, false, A::Select, true},
	    {false, ctrl, false, S::Normal, false, A::Select, false, true},
	    {false, none, false, S::AttackVehicle, false, A::OrderAttack, false, false, false, true},
	    {true, ctrl, false, S::AttackVehicle, false, A::OrderAttack, false, false, true, true},
	    {true, none, false, S::ManualControl, false, A::OrderFollow},
	    {false, none, false, S::ManualControl, false, A::OrderFire},
	    // Behind scenery in manual control the click falls through and fires at the point.
	    {false, none, false, S::ManualControl, true, A::None},
	    {false, none, false, S::GotoLocation, false, A::None},
	    {false, none, false, S::GotoBuilding, false, A::None},
	    {true, shift, false, S::Normal, false, A::OrderFollow},
	    {false, shiftCtrl, false, S::GotoLocation, false, A::OrderAttack, false, false, true},
	    // Shift with Alt falls through to the point orders.
	    {false, shiftAlt, false, S::Normal, false, A::None},
	    {true, shiftAlt, false, S::Normal, false, A::None},
	    {true, alt, false, S::Normal, false, A::OpenOwnerEntry},
	    {false, alt, false, S::Normal, false, A::OpenTypeEntry},
	    // The classic scheme takes every vehicle click.
	    {true, ctrl, true, S::Normal, false, A::Select, true, true},
	    {false, alt, true, S::AttackVehicle, false, A::OrderAttack, false, false, false, true},
	    {false, none, true, S::GotoLocation, false, A::Consumed},
	    {false, none, true, S::ManualControl, false, A::Consumed},
	};
	eachCase(cases, [](const Case &c) {
		const VehicleClickDecision d = decideVehicleClick(c.right, c.mods, c.classic, c.state, c.passThrough);
		EXPECT_EQ(d.action, c.action);
		EXPECT_EQ(d.deselect, c.deselect);
		EXPECT_EQ(d.additive, c.additive);
		EXPECT_EQ(d.forced, c.forced);
		EXPECT_EQ(d.endPrompt, c.endPrompt);
	});
}

TEST(CityClicks, APointClickMovesOrFiresByPrompt)
{
	using A = PointClickAction;
	struct Case
	{
		bool right;
		CityClickModifiers mods;
		S state;
		bool portal;
		A action;
		bool teleporter = false, toPortal = false, endPrompt = false;
	};
	const Case cases[] = {
	    {false, none, S::GotoLocation, false, A::OrderMove, false, false, true},
	    {true, ctrl, S::GotoLocation, true, A::OrderMove, true, true, true},
	    {true, none, S::ManualControl, true, A::OrderMove},
	    {false, none, S::ManualControl, false, A::OrderFire},
	    {true, shift, S::Normal, false, A::OrderMove},
	    {true, shiftCtrl, S::Normal, true, A::OrderMove, true},
	    {false, shift, S::Normal, false, A::None},
	    {true, none, S::Normal, false, A::None},
	    {true, shift, S::GotoBuilding, false, A::None},
	    {true, shift, S::AttackVehicle, false, A::None},
	    {true, shift, S::AttackBuilding, false, A::None},
	};
	eachCase(cases, [](const Case &c) {
		const PointClickDecision d = decidePointClick(c.right, c.mods, c.state, c.portal);
		EXPECT_EQ(d.action, c.action);
		EXPECT_EQ(d.useTeleporter, c.teleporter);
		EXPECT_EQ(d.toPortal, c.toPortal);
		EXPECT_EQ(d.endPrompt, c.endPrompt);
	});
}

TEST(CityClicks, AShotInFlightOpensItsFirersOwnerOrTakesTheManualOrders)
{
	using A = ProjectileClickAction;
	using Case = ClickCase<A>;
	const Case cases[] = {
	    {true, alt, false, S::Normal, A::OpenFirerOwnerEntry},
	    {true, alt, false, S::ManualControl, A::OpenFirerOwnerEntry},
	    {false, alt, false, S::Normal, A::None},
	    {true, none, false, S::ManualControl, A::OrderMove},
	    {true, ctrl, false, S::ManualControl, A::OrderMove, true},
	    {false, ctrl, false, S::ManualControl, A::OrderFire},
	    {false, none, false, S::Normal, A::None},
	    {true, shift, false, S::GotoLocation, A::None},
	    // The classic controls leave the shot to the rest of the click.
	    {true, alt, true, S::Normal, A::None},
	    {false, none, true, S::ManualControl, A::None},
	};
	eachCase(cases, [](const Case &c) {
		const ProjectileClickDecision d = decideProjectileClick(c.right, c.mods, c.classic, c.state);
		EXPECT_EQ(d.action, c.action);
		EXPECT_EQ(d.useTeleporter, c.teleporter);
	});
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

TEST(CityOrders, AnAttackOnAVehicleFollowsAttacksRecoversOrKeeps)
{
	using O = AttackVehicleOrder;
	struct Case
	{
		AttackVehicleFacts f;
		O order;
	};
	// forced, own target, allow own, down, not hostile, soldier aboard, alien target, rescuer.
	const Case cases[] = {
	    {{false, true, false, false, false, false, false, false}, O::Follow},
	    {{false, false, false, false, false, false, false, false}, O::Attack},
	    {{true, true, false, false, false, false, false, false}, O::Follow},
	    {{true, true, true, false, false, false, false, false}, O::Attack},
	    {{true, false, false, true, false, false, false, false}, O::Attack},
	    // A downed alien craft can be picked up by any type, once permitted (a soldier aboard or
	    // no hostility).
	    {{false, false, false, true, false, false, true, false}, O::Keep},
	    {{false, false, false, true, false, true, true, false}, O::Recover},
	    {{false, false, false, true, true, false, true, false}, O::Recover},
	    // A hostile organisation's craft needs a soldier aboard and a rescuing type.
	    {{false, false, false, true, false, true, false, false}, O::Keep},
	    {{false, false, false, true, false, false, false, true}, O::Keep},
	    {{false, false, false, true, false, true, false, true}, O::Recover},
	    {{false, true, false, true, false, false, false, true}, O::Recover},
	    {{false, true, false, true, false, false, false, false}, O::Keep},
	};
	eachCase(cases, [](const Case &c) { EXPECT_EQ(decideAttackVehicleOrder(c.f), c.order); });
}

} // namespace
} // namespace Vantorel
