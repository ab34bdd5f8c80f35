// The battle screen on a small battle begun and entered on the extracted synthetic CD, under
// Xvfb: what it shows at the start of a real-time and of a turn-based battle, every control of
// the panel clicked through the window with its effect on the battle and the screen, the panel
// refreshed from the selected units, the overlays and the dimming when a stage lies above it.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/ticker.h"
#include "forms/tristatebox.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "support/battle_screen_fixture.h"
#include "support/form_recording_renderer.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// The screen with the state the tests read and set.
class ProbeBattleView : public BattleView
{
  public:
	using BattleView::BattleView;
	using BattleView::activeTab;
	using BattleView::endTurnRequested;
	using BattleView::followAgent;
	using BattleView::hideDisplay;
	using BattleView::lastSpeed;
	using BattleView::leftHandThrowDelay;
	using BattleView::mainTab;
	using BattleView::medikitForms;
	using BattleView::motionScannerForms;
	using BattleView::notMyTurnTab;
	using BattleView::overlayForms;
	using BattleView::primingTab;
	using BattleView::psiTab;
	using BattleView::realTimeTabs;
	using BattleView::rightHandThrowDelay;
	using BattleView::selectionState;
	using BattleView::squadMemberInfos;
	using BattleView::turnBasedTabs;
	using BattleView::updateSpeed;
};

class BattleViewScreen : public TestSupport::BattleScreenFixture<ProbeBattleView>
{
  public:
	void selectAll()
	{
		battle->battleViewSelectedUnits.clear();
		for (auto &u : playerUnits())
			if (battle->battleViewSelectedUnits.size() < 6)
				battle->battleViewSelectedUnits.push_back(ref(u));
	}
	// The first item type of the kind in the campaign's rules (identifier order), or empty.
	StateRef<AEquipmentType> itemType(AEquipmentType::Type kind, std::function<bool(const AEquipmentType &)> also = {})
	{
		for (const auto &[id, type] : world.state->agent_equipment)
			if (type && type->type == kind && (!also || also(*type)))
				return {world.state.get(), id};
		return {};
	}
	// A new item type of the kind for the test (the rules need not have one).
	StateRef<AEquipmentType> newType(AEquipmentType::Type kind, const char *id)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->type = kind;
		type->id = id;
		type->name = id;
		world.state->agent_equipment[id] = type;
		return StateRef<AEquipmentType>(world.state.get(), UString(id));
	}
	// A new item of the type in the unit's hand, replacing what the hand held.
	sp<AEquipment> putInHand(const sp<BattleUnit> &unit, StateRef<AEquipmentType> type, bool right)
	{
		auto &agent = *unit->agent;
		const auto slot = right ? EquipmentSlotType::RightHand : EquipmentSlotType::LeftHand;
		agent.equipment.remove_if([slot](const sp<AEquipment> &item) { return item && item->equippedSlotType == slot; });
		auto item = std::make_shared<AEquipment>();
		item->type = type;
		item->equippedSlotType = slot;
		item->ownerAgent = unit->agent;
		item->ownerUnit = ref(unit);
		item->ownerOrganisation = unit->owner;
		agent.equipment.push_back(item);
		(right ? agent.rightHandItem : agent.leftHandItem) = item;
		return item;
	}
	template <typename T = Control> std::shared_ptr<T> control(const std::shared_ptr<Form> &form, const char *id)
	{
		return ScreenHarness::control<T>(form, id);
	}
	void click(const std::shared_ptr<Form> &form, const char *id)
	{
		auto c = control(form, id);
		ASSERT_TRUE(c) << id;
		ASSERT_TRUE(c->Visible) << id << " is hidden";
		harness->clickControl(c);
		harness->step(2);
	}
};

// The aliens of the CD fight back: a crew of three of one kind holds the raided building, the
// player's agents go in unarmed (every wound is the aliens' doing) and the battle runs in real
// time; some alien of the kind fires and some agent is wounded within ten minutes. A skeletoid's
// gun comes from the alien equipment sets with the clips it takes; a multiworm's weapons are its
// own.
TEST_F(BattleViewScreen, AliensFireTheirWeaponsAtTheAgentsTheySeeAndWoundThem)
{
	for (const char *alien : {"AGENTTYPE_SKELETOID", "AGENTTYPE_MULTIWORM"})
	{
		SCOPED_TRACE(alien);
		worldOptions.alienType = alien;
		start(Battle::Mode::RealTime);
		if (IsSkipped() || HasFatalFailure())
			return;
		auto &state = *world.state;
		std::map<UString, int> fullHealth;
		for (const auto &unit : playerUnits())
			fullHealth[unit->id] = unit->agent->getHealth();
		ASSERT_FALSE(fullHealth.empty());
		bool fired = false, wounded = false;
		uint64_t t = 0;
		for (; t < 10 * 60 * 144 && !wounded && battle->missionEndTimer == 0; t++)
		{
			state.update(1);
			for (const auto &shot : battle->projectiles)
				fired = fired || (shot && shot->firerUnit && shot->firerUnit->agent->type.id == alien);
			for (const auto &[id, health] : fullHealth)
				wounded = wounded || battle->units.at(id)->agent->getHealth() < health;
		}
		EXPECT_TRUE(fired) << "no " << alien << " fired in " << t << " ticks";
		EXPECT_TRUE(wounded) << "no agent was wounded in " << t << " ticks";
		view.reset();
		harness.reset();
	}
}

// The screen opens on the level of the player's first squad unit (on the ground: level 1) and
// draws the map there: the area above the panel holds the map's pictures, not only the clear.
TEST_F(BattleViewScreen, TheMapIsDrawnOnTheLevelOfTheFirstSquadUnit)
{
	start(Battle::Mode::RealTime);
	EXPECT_GE(battle->battleViewZLevel, 1);
	harness->step(2);
	auto frame = harness->screenshot();
	ASSERT_TRUE(frame);
	const auto panel = view->getBaseForm();
	ASSERT_TRUE(panel);
	const int mapBottom = std::min<int>(static_cast<int>(frame->size.y), 300);
	size_t drawn = 0;
	for (int y = 0; y < mapBottom; y++)
		for (int x = 0; x < static_cast<int>(frame->size.x); x++)
		{
			const Colour c = ScreenHarness::pixelOf(frame, x, y);
			drawn += (c.r | c.g | c.b) != 0 && c.a != 0 ? 1 : 0;
		}
	EXPECT_GT(drawn, static_cast<size_t>(frame->size.x) * mapBottom / 20) << harness->saveScreenshot("battle_map_drawn");
}

TEST_F(BattleViewScreen, RealTimeStartsPausedWithTheRealTimeTabsAndOverlaysHidden)
{
	start(Battle::Mode::RealTime);
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	EXPECT_EQ(view->getLastSpeed(), 1);
	auto base = view->getBaseForm();
	ASSERT_TRUE(base);
	EXPECT_TRUE(control<RadioButton>(base, "BUTTON_SPEED0")->isChecked());
	ASSERT_EQ(view->realTimeTabs.size(), 3u);
	ASSERT_EQ(view->turnBasedTabs.size(), 4u);
	EXPECT_EQ(view->mainTab, view->realTimeTabs[0]);
	EXPECT_EQ(view->psiTab, view->realTimeTabs[1]);
	EXPECT_EQ(view->primingTab, view->realTimeTabs[2]);
	EXPECT_FALSE(view->notMyTurnTab);
	EXPECT_EQ(view->activeTab, view->mainTab);
	for (const auto &tab : view->realTimeTabs)
		EXPECT_EQ(tab->Visible, tab == view->mainTab) << tab->Name;
	for (const auto &tab : view->turnBasedTabs)
		EXPECT_FALSE(tab->Visible) << tab->Name;
	ASSERT_EQ(view->overlayForms.size(), 4u);
	for (const auto &form : view->overlayForms)
	{
		ASSERT_TRUE(form);
		EXPECT_FALSE(form->Enabled) << form->Name;
	}
	EXPECT_EQ(view->overlayForms.front(), view->medikitForms[false]);
	EXPECT_EQ(view->overlayForms.back(), view->motionScannerForms[true]);
	for (const char *id : {"BUTTON_RESERVE_AIMED", "BUTTON_RESERVE_SNAP", "BUTTON_RESERVE_AUTO",
	                       "BUTTON_RESERVE_KNEEL", "BUTTON_ENDTURN"})
		EXPECT_FALSE(control(base, id)->Visible) << id;
	for (const char *id : {"BUTTON_SPEED0", "BUTTON_SPEED3", "CLOCK"})
		EXPECT_TRUE(control(base, id)->Visible) << id;
	// The layer buttons the map has levels for, on every layer panel.
	const int levels = battle->map->size.z;
	for (int n = 1; n <= 9; n++)
		EXPECT_EQ(control(view->realTimeTabs[0], format("BUTTON_LAYER_{0}", n).c_str())->Visible, n <= levels)
		    << n << " of " << levels;
}

TEST_F(BattleViewScreen, TurnBasedStartsAtSpeedTwoWithoutSpeedButtonsAndTellsTheTurn)
{
	start(Battle::Mode::TurnBased);
	EXPECT_EQ(view->getUpdateSpeed(), 2);
	EXPECT_EQ(view->getLastSpeed(), 0);
	auto base = view->getBaseForm();
	EXPECT_EQ(view->mainTab, view->turnBasedTabs[0]);
	EXPECT_EQ(view->psiTab, view->turnBasedTabs[1]);
	EXPECT_EQ(view->primingTab, view->turnBasedTabs[2]);
	EXPECT_EQ(view->notMyTurnTab, view->turnBasedTabs[3]);
	for (const char *id : {"BUTTON_SPEED0", "BUTTON_SPEED1", "BUTTON_SPEED2", "BUTTON_SPEED3", "CLOCK"})
		EXPECT_FALSE(control(base, id)->Visible) << id;
	for (const char *id : {"BUTTON_ENDTURN", "BUTTON_RESERVE_AIMED", "BUTTON_RESERVE_KNEEL"})
		EXPECT_TRUE(control(base, id)->Visible) << id;
	const int levels = battle->map->size.z;
	for (const auto &tab : {view->turnBasedTabs[0], view->turnBasedTabs[3]})
		for (int n = 1; n <= 9; n++)
			EXPECT_EQ(control(tab, format("BUTTON_LAYER_{0}", n).c_str())->Visible, n <= levels) << n;
	EXPECT_FALSE(control<Ticker>(base, "NEWS_TICKER")->getText().empty() &&
	             control<Ticker>(base, "NEWS_TICKER")->waitingMessages() == 0)
	    << "the turn is announced on the ticker";

	click(base, "BUTTON_ENDTURN");
	// The end of the turn is taken up by the frame (no unit has orders left to ask about).
	EXPECT_TRUE(view->endTurnRequested || battle->turnEndAllowed);
}

// One control clicked through the window: what is set up before, what must hold after.
struct ClickCase
{
	const char *id;
	std::function<void(BattleViewScreen &)> before;
	std::function<void(BattleViewScreen &)> expect;
};

TEST_F(BattleViewScreen, EveryBaseControlClickedHasItsEffect)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	auto selected = [this]() {
		std::vector<sp<BattleUnit>> list;
		for (const auto &r : battle->battleViewSelectedUnits)
			list.push_back(r.getSp());
		return list;
	};
	auto expectAll = [selected](std::function<bool(const BattleUnit &)> holds, const char *what) {
		auto list = selected();
		ASSERT_FALSE(list.empty()) << what;
		for (auto &u : list)
			EXPECT_TRUE(holds(*u)) << what << ": " << u->id;
	};
	auto base = view->getBaseForm();
	const std::vector<ClickCase> cases = {
	    {"BUTTON_CEASE_FIRE",
	     [units](BattleViewScreen &) {
		     units[0]->fire_permission_mode = BattleUnit::FirePermissionMode::AtWill;
		     units[1]->fire_permission_mode = BattleUnit::FirePermissionMode::CeaseFire;
	     },
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.fire_permission_mode == BattleUnit::FirePermissionMode::CeaseFire; },
		               "mixed units all cease fire");
	     }},
	    {"BUTTON_CEASE_FIRE", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.fire_permission_mode == BattleUnit::FirePermissionMode::AtWill; },
		               "a second click: all fire at will");
	     }},
	    {"BUTTON_SNAP", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.fire_aiming_mode == WeaponAimingMode::Snap; }, "snap");
	     }},
	    {"BUTTON_AUTO", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.fire_aiming_mode == WeaponAimingMode::Auto; }, "auto");
	     }},
	    {"BUTTON_AIMED", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.fire_aiming_mode == WeaponAimingMode::Aimed; }, "aimed");
	     }},
	    {"BUTTON_WALK", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.movement_mode == MovementMode::Walking; }, "walk");
	     }},
	    {"BUTTON_RUN", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.movement_mode == MovementMode::Running; }, "run");
	     }},
	    {"BUTTON_EVASIVE", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.behavior_mode == BattleUnit::BehaviorMode::Evasive; },
		               "evasive");
	     }},
	    {"BUTTON_NORMAL", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.behavior_mode == BattleUnit::BehaviorMode::Normal; },
		               "normal");
	     }},
	    {"BUTTON_AGGRESSIVE", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.behavior_mode == BattleUnit::BehaviorMode::Aggressive; },
		               "aggressive");
	     }},
	    {"BUTTON_KNEEL", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll(
		         [](const BattleUnit &u) {
			         return u.kneeling_mode ==
			                (u.agent->isBodyStateAllowed(BodyState::Kneeling) ? KneelingMode::Kneeling : KneelingMode::None);
		         },
		         "kneel where the body allows");
	     }},
	    {"BUTTON_KNEEL", {},
	     [expectAll](BattleViewScreen &) {
		     expectAll([](const BattleUnit &u) { return u.kneeling_mode == KneelingMode::None; }, "stand up");
	     }},
	    {"BUTTON_FOLLOW_AGENT", {}, [](BattleViewScreen &t) { EXPECT_TRUE(t.view->followAgent); }},
	    {"BUTTON_FOLLOW_AGENT", {}, [](BattleViewScreen &t) { EXPECT_FALSE(t.view->followAgent); }},
	    {"BUTTON_TOGGLE_STRATMAP", {},
	     [](BattleViewScreen &t) { EXPECT_EQ(t.view->getViewMode(), TileViewMode::Strategy); }},
	    {"BUTTON_TOGGLE_STRATMAP", {},
	     [](BattleViewScreen &t) { EXPECT_EQ(t.view->getViewMode(), TileViewMode::Isometric); }},
	    {"BUTTON_MOVE_INDIVIDUALLY", {}, [](BattleViewScreen &t) { EXPECT_FALSE(t.battle->battleViewGroupMove); }},
	    {"BUTTON_MOVE_GROUP", {}, [](BattleViewScreen &t) { EXPECT_TRUE(t.battle->battleViewGroupMove); }},
	    {"BUTTON_SPEED2", {}, [](BattleViewScreen &t) { EXPECT_EQ(t.view->updateSpeed, 2); }},
	    {"BUTTON_SPEED0", {},
	     [](BattleViewScreen &t) {
		     EXPECT_EQ(t.view->updateSpeed, 0);
		     EXPECT_EQ(t.view->lastSpeed, 2) << "the pause remembers the speed it left";
	     }},
	    {"BUTTON_SPEED3", {}, [](BattleViewScreen &t) { EXPECT_EQ(t.view->updateSpeed, 3); }},
	    {"BUTTON_SPEED1", {},
	     [](BattleViewScreen &t) {
		     EXPECT_EQ(t.view->updateSpeed, 1);
		     t.view->setUpdateSpeed(0);
	     }},
	    {"BUTTON_LAYER_UP", [](BattleViewScreen &t) { t.view->setZLevel(1); },
	     [](BattleViewScreen &t) {
		     EXPECT_EQ(t.battle->battleViewZLevel, std::min(2, t.battle->map->size.z));
		     EXPECT_TRUE(ScreenHarness::control<RadioButton>(
		                     t.view->mainTab, format("BUTTON_LAYER_{0}", t.battle->battleViewZLevel))
		                     ->isChecked());
	     }},
	    {"BUTTON_LAYER_DOWN", {}, [](BattleViewScreen &t) { EXPECT_EQ(t.battle->battleViewZLevel, 1); }},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.id);
		selectAll();
		if (c.before)
			c.before(*this);
		click(base, c.id);
		c.expect(*this);
	}
}

TEST_F(BattleViewScreen, DialogButtonsPushTheirStagesAndTheOptionsClearTheClickMode)
{
	start(Battle::Mode::RealTime);
	auto base = view->getBaseForm();
	view->selectionState = BattleSelectionState::FireLeft;
	click(base, "BUTTON_SHOW_OPTIONS");
	EXPECT_TRUE(harness->topAs<InGameOptions>());
	EXPECT_EQ(view->selectionState, BattleSelectionState::Normal);
	// With another stage above it the battle screen is drawn dimmed by half-transparent black.
	const Colour dimmed = harness->pixel(2, 320);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	ASSERT_EQ(harness->topAs<BattleView>(), view);
	const Colour bright = harness->pixel(2, 320);
	EXPECT_EQ(bright.r, 16);
	EXPECT_EQ(bright.g, 16);
	EXPECT_EQ(bright.b, 32);
	EXPECT_LT(dimmed.b, bright.b);
	click(base, "BUTTON_SHOW_LOG");
	EXPECT_TRUE(harness->topAs<MessageLogScreen>());
}

// At the start of a battle the unit buttons show the soldiers of the first squad, before the
// player clicks anything: the first button's pixels differ from those of a button past the
// squad's last soldier, which shows the bare panel.
TEST_F(BattleViewScreen, TheUnitButtonsShowTheFirstSquadFromTheFirstFrames)
{
	start(Battle::Mode::RealTime);
	const auto &squads = battle->forces[battle->currentPlayer].squads;
	const auto first = std::find_if(squads.begin(), squads.end(), [](const auto &squad) { return !squad.empty(); });
	ASSERT_NE(first, squads.end());
	ASSERT_LT(first->size(), 6u) << "a button past the squad is needed to compare with";
	auto frame = harness->screenshot();
	ASSERT_TRUE(frame);
	auto base = view->getBaseForm();
	auto portrait = control(base, "UNIT_1");
	auto empty = control(base, format("UNIT_{0}", first->size() + 1).c_str());
	ASSERT_TRUE(portrait && empty);
	ASSERT_EQ(portrait->Size, empty->Size);
	int differing = 0;
	for (int y = 0; y < portrait->Size.y; y++)
		for (int x = 0; x < portrait->Size.x; x++)
		{
			const Colour a = ScreenHarness::pixelOf(frame, portrait->resolvedLocation.x + x, portrait->resolvedLocation.y + y);
			const Colour b = ScreenHarness::pixelOf(frame, empty->resolvedLocation.x + x, empty->resolvedLocation.y + y);
			differing += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
		}
	EXPECT_GT(differing, portrait->Size.x * portrait->Size.y / 10)
	    << "the first unit button shows no portrait " << harness->saveScreenshot("unit_buttons_at_start");
}

TEST_F(BattleViewScreen, SquadButtonsFirstPickTheSquadThenSelectItAndUnitButtonsSelectAndCentre)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	const int squad = units[0]->squadNumber;
	ASSERT_GE(squad, 0);
	ASSERT_LT(squad, 6);
	auto base = view->getBaseForm();
	battle->battleViewSquadIndex = squad == 0 ? 1 : 0;
	battle->battleViewSelectedUnits.clear();
	const auto overlay = format("SQUAD_{0}_OVERLAY", squad + 1);
	click(base, overlay.c_str());
	EXPECT_EQ(battle->battleViewSquadIndex, squad);
	EXPECT_TRUE(battle->battleViewSelectedUnits.empty()) << "the first click only makes the squad current";
	click(base, overlay.c_str());
	const auto &members = battle->forces[battle->currentPlayer].squads[static_cast<size_t>(squad)];
	ASSERT_FALSE(members.empty());
	ASSERT_FALSE(battle->battleViewSelectedUnits.empty());
	EXPECT_EQ(battle->battleViewSelectedUnits.front().id, members.front()->id);
	EXPECT_EQ(battle->battleViewSelectedUnits.size(), std::min<size_t>(6, members.size()));

	// The squad buttons show the squad's size and which squad is current.
	auto sizeImage = control<Graphic>(base, format("SQUAD_{0}", squad + 1).c_str());
	EXPECT_TRUE(sizeImage->getImage());
	auto current = control<Graphic>(base, overlay.c_str());
	EXPECT_TRUE(current->getImage()) << "the current squad shows its marker";

	// The unit buttons show the current squad; a click selects that unit alone, in front.
	ASSERT_TRUE(view->squadMemberInfos[0].agent);
	if (members.size() >= 2)
	{
		click(base, "UNIT_2");
		ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u);
		EXPECT_EQ(battle->battleViewSelectedUnits.front().id, members[1]->id);
		// A second click centres the view on it.
		view->setScreenCenterTile(Vec3<int>{0, 0, 0});
		click(base, "UNIT_2");
		const auto centre = view->getScreenCenterTile();
		EXPECT_EQ(static_cast<int>(centre.x), static_cast<int>(members[1]->position.x));
		EXPECT_EQ(static_cast<int>(centre.y), static_cast<int>(members[1]->position.y));
	}
}

TEST_F(BattleViewScreen, HandThrowButtonsLightWithoutAnItemAndThePsiTabChoosesAMode)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	battle->battleViewSelectedUnits = {ref(units[0])};
	harness->step(1);
	auto hand = units[0]->agent->getFirstItemInSlot(EquipmentSlotType::LeftHand);
	click(view->mainTab, "BUTTON_LEFT_HAND_THROW");
	if (hand)
		EXPECT_EQ(view->selectionState, BattleSelectionState::ThrowLeft);
	else
	{
		EXPECT_GT(view->leftHandThrowDelay, 0) << "the button stays lit a few frames";
		EXPECT_TRUE(control<CheckBox>(view->mainTab, "BUTTON_LEFT_HAND_THROW")->isChecked());
		harness->step(6);
		EXPECT_EQ(view->leftHandThrowDelay, 0);
	}
	view->selectionState = BattleSelectionState::Normal;
	view->setActiveTab(view->psiTab);
	harness->step(1);
	click(view->psiTab, "BUTTON_PANIC");
	EXPECT_EQ(view->selectionState, BattleSelectionState::PsiPanic);
	click(view->psiTab, "BUTTON_CANCEL");
	EXPECT_EQ(view->activeTab, view->mainTab);
	EXPECT_EQ(view->selectionState, BattleSelectionState::Normal);
	// The priming tab's texts follow its sliders; cancel goes back to the main tab.
	view->setActiveTab(view->primingTab);
	auto delay = control<ScrollBar>(view->primingTab, "DELAY_SLIDER");
	delay->setValue(6);
	harness->step(1);
	EXPECT_EQ(control<Label>(view->primingTab, "DELAY_TEXT")->getText(), UString("Delay = 1.5s"));
	control<ScrollBar>(view->primingTab, "RANGE_SLIDER")->setValue(0);
	view->refreshRangeText();
	EXPECT_EQ(control<Label>(view->primingTab, "RANGE_TEXT")->getText(), UString("Range = 1.5m."));
	click(view->primingTab, "BUTTON_CANCEL");
	EXPECT_EQ(view->activeTab, view->mainTab);
}

TEST_F(BattleViewScreen, TurnBasedLayerButtonsOfBothPanelsFollowEachOtherAndReserveButtonsToggle)
{
	start(Battle::Mode::TurnBased);
	if (battle->map->size.z < 2)
		GTEST_SKIP() << "a map of one level";
	auto tb1 = view->turnBasedTabs[0], tb4 = view->turnBasedTabs[3];
	view->setZLevel(1);
	view->setActiveTab(tb4);
	harness->step(1);
	control<RadioButton>(tb4, "BUTTON_LAYER_2")->setChecked(true);
	EXPECT_TRUE(control<RadioButton>(tb1, "BUTTON_LAYER_2")->isChecked());
	EXPECT_EQ(battle->battleViewZLevel, 2);
	view->setActiveTab(view->mainTab);
	harness->step(1);

	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	selectAll();
	units[0]->reserve_shot_mode = ReserveShotMode::Snap;
	click(view->getBaseForm(), "BUTTON_RESERVE_SNAP");
	for (auto &u : units)
		if (std::find(battle->battleViewSelectedUnits.begin(), battle->battleViewSelectedUnits.end(), ref(u)) !=
		    battle->battleViewSelectedUnits.end())
			EXPECT_EQ(u->reserve_shot_mode, ReserveShotMode::None) << u->id;
	click(view->getBaseForm(), "BUTTON_RESERVE_SNAP");
	for (const auto &r : battle->battleViewSelectedUnits)
		EXPECT_EQ(r->reserve_shot_mode, ReserveShotMode::Snap) << r.id;
}

TEST_F(BattleViewScreen, PanelShowsTheSelectedUnitsModesAndDropsUnitsThatCannotAct)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	battle->battleViewSelectedUnits = {ref(units[0]), ref(units[1])};
	units[0]->fire_permission_mode = BattleUnit::FirePermissionMode::AtWill;
	units[1]->fire_permission_mode = BattleUnit::FirePermissionMode::CeaseFire;
	units[0]->behavior_mode = BattleUnit::BehaviorMode::Evasive;
	units[1]->behavior_mode = BattleUnit::BehaviorMode::Evasive;
	harness->step(1);
	auto base = view->getBaseForm();
	EXPECT_EQ(control<TriStateBox>(base, "BUTTON_CEASE_FIRE")->getState(), 3);
	EXPECT_TRUE(control<CheckBox>(base, "BUTTON_EVASIVE")->isChecked());
	EXPECT_FALSE(control<CheckBox>(base, "BUTTON_AGGRESSIVE")->isChecked());
	// A retreated unit leaves the selection on the next frame.
	units[1]->retreated = true;
	harness->step(1);
	ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u);
	EXPECT_EQ(battle->battleViewSelectedUnits.front().id, units[0]->id);
	EXPECT_EQ(control<TriStateBox>(base, "BUTTON_CEASE_FIRE")->getState(), 1);
	units[1]->retreated = false;
}

// The battle form gives its three-state buttons only a colour: each state must still show on
// screen. The cease-fire button clicked where it is drawn frames itself as a checked box does when
// the selected units hold their fire, a selection of which only some hold it shows the mixed
// frame, and a second click (all fire at will) leaves it plain.
TEST_F(BattleViewScreen, CeaseFireButtonShowsOnScreenWhetherTheSelectedUnitsHoldTheirFire)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	for (auto &u : units)
		u->fire_permission_mode = BattleUnit::FirePermissionMode::AtWill;
	battle->battleViewSelectedUnits = {ref(units[0])};
	harness->step(2);
	auto base = view->getBaseForm();
	auto box = control<TriStateBox>(base, "BUTTON_CEASE_FIRE");
	ASSERT_TRUE(box);
	ASSERT_EQ(box->getState(), 1);
	// A pixel of the frame's left side, half way down the button.
	const auto edge = ScreenHarness::centreOf(box) - Vec2<int>{box->Size.x / 2 - 1, 0};
	const Colour plain = harness->pixel(edge.x, edge.y);
	EXPECT_NE(plain, CheckBox::CheckedFrame);
	EXPECT_NE(plain, TriStateBox::MixedFrame);

	click(base, "BUTTON_CEASE_FIRE");
	ASSERT_EQ(units[0]->fire_permission_mode, BattleUnit::FirePermissionMode::CeaseFire);
	harness->step(2);
	ASSERT_EQ(box->getState(), 2);
	EXPECT_EQ(harness->pixel(edge.x, edge.y), CheckBox::CheckedFrame) << "holding fire";

	battle->battleViewSelectedUnits = {ref(units[0]), ref(units[1])};
	harness->step(2);
	ASSERT_EQ(box->getState(), 3);
	EXPECT_EQ(harness->pixel(edge.x, edge.y), TriStateBox::MixedFrame) << "one of two holding fire";

	battle->battleViewSelectedUnits = {ref(units[0])};
	harness->step(1);
	click(base, "BUTTON_CEASE_FIRE");
	harness->step(2);
	ASSERT_EQ(box->getState(), 1);
	EXPECT_EQ(harness->pixel(edge.x, edge.y), plain) << "firing at will again";
}

TEST_F(BattleViewScreen, HandPanelShowsTheWeaponsAmmunitionBarOnScreen)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto weapon = itemType(AEquipmentType::Type::Weapon, [](const AEquipmentType &t) {
		return t.max_ammo > 0 && t.ammo_types.empty() && t.research_dependency.satisfied();
	});
	if (!weapon)
		GTEST_SKIP() << "no researched weapon with its own clip in the rules";
	auto item = putInHand(units[0], weapon, true);
	item->ammo = weapon->max_ammo;
	battle->battleViewSelectedUnits = {ref(units[0])};
	harness->step(3);
	auto overlay = control<Graphic>(view->mainTab, "OVERLAY_RIGHT_HAND");
	ASSERT_TRUE(overlay->getImage()) << "the overlay is drawn for the hand";
	EXPECT_EQ(overlay->getImage()->size, (Vec2<unsigned>{50, 95}));
	auto image = control<Graphic>(view->mainTab, "IMAGE_RIGHT_HAND");
	EXPECT_EQ(image->ToolTipText, weapon->name);
	const auto info = createHandInfo(*world.state, true, view->selectionState);
	ASSERT_EQ(info.ammoScale, weapon->max_ammo);
	ASSERT_EQ(info.ammoValue, weapon->max_ammo);
	// A full clip lights the bottom of the ammunition bar: row 89 of the overlay, column 1.
	const auto at = ScreenHarness::centreOf(overlay) - Vec2<int>{25, 47};
	const Colour bar = harness->pixel(at.x + 1, at.y + 89);
	EXPECT_EQ(bar.r, 158);
	EXPECT_EQ(bar.g, 24);
	EXPECT_EQ(bar.b, 12);
}

TEST_F(BattleViewScreen, MedikitAndScannerInUseShowTheirOverlays)
{
	start(Battle::Mode::TurnBased);
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto unit = units[0];
	battle->battleViewSelectedUnits = {ref(unit)};
	auto medikit = newType(AEquipmentType::Type::MediKit, "AEQUIPMENTTYPE_TEST_MEDIKIT");
	auto scanner = newType(AEquipmentType::Type::MotionScanner, "AEQUIPMENTTYPE_TEST_SCANNER");
	putInHand(unit, medikit, true)->inUse = true;
	putInHand(unit, scanner, false)->inUse = true;
	unit->fatalWounds[BodyPart::Legs] = 2;
	unit->fatalWounds[BodyPart::Helmet] = 1;
	unit->isHealing = true;
	unit->healingBodyPart = BodyPart::Helmet;
	harness->step(2);
	view->updatePanelRecords();
	EXPECT_TRUE(view->medikitForms[true]->Enabled);
	EXPECT_FALSE(view->medikitForms[false]->Enabled);
	EXPECT_TRUE(view->motionScannerForms[false]->Enabled);
	EXPECT_FALSE(view->motionScannerForms[true]->Enabled);
	auto form = view->medikitForms[true];
	EXPECT_TRUE(control(form, "MEDIKIT_LEGS_RED")->Visible);
	EXPECT_FALSE(control(form, "MEDIKIT_LEGS_GREEN")->Visible);
	EXPECT_TRUE(control(form, "MEDIKIT_HEAD_GREEN")->Visible) << "the part being healed shows green";
	EXPECT_FALSE(control(form, "MEDIKIT_HEAD_RED")->Visible);
	EXPECT_FALSE(control(form, "MEDIKIT_BODY_RED")->Visible);
	auto data = control<Graphic>(view->motionScannerForms[false], "MOTION_SCANNER_DATA");
	ASSERT_TRUE(data->getImage()) << "the turn-based scanner picture is drawn";
	EXPECT_EQ(data->getImage()->size, (Vec2<unsigned>{76, 78}));
	EXPECT_TRUE(control<Graphic>(view->motionScannerForms[false], "MOTION_SCANNER_UNIT")->getImage());
	// Without the items in use the overlays go.
	unit->agent->rightHandItem->inUse = false;
	unit->agent->leftHandItem->inUse = false;
	harness->step(2);
	view->updatePanelRecords();
	for (const auto &overlay : view->overlayForms)
		EXPECT_FALSE(overlay->Enabled) << overlay->Name;
}

TEST_F(BattleViewScreen, HiddenScreenCaptionsEachOfItsLines)
{
	start(Battle::Mode::TurnBased);
	battle->currentActiveOrganisation = world.state->getAliens();
	view->updateHiddenForm();
	ASSERT_TRUE(view->hiddenForm);
	const auto picture = harness->drawOffscreen(view->hiddenForm, {640, 480});
	ASSERT_TRUE(picture);
	// Each of the three lines (14 pixels high from y 20, 40 and 60) shows a caption in its
	// left part and the value after it.
	auto lit = [&](int x0, int x1, int y0) {
		for (int y = y0; y < y0 + 14; y++)
			for (int x = x0; x < x1; x++)
			{
				const Colour c = ScreenHarness::pixelOf(picture, x, y);
				if (c.r > 40 || c.g > 40 || c.b > 40)
					return true;
			}
		return false;
	};
	for (const int y : {20, 40, 60})
	{
		SCOPED_TRACE(y);
		EXPECT_TRUE(lit(20, 96, y)) << "caption";
		EXPECT_TRUE(lit(100, 400, y)) << "value";
	}
	battle->currentActiveOrganisation = battle->currentPlayer;
}

TEST_F(BattleViewScreen, HiddenScreenTellsTheTurnTheSideAndWhoPlaysIt)
{
	start(Battle::Mode::TurnBased);
	battle->currentTurn = 3;
	battle->currentActiveOrganisation = world.state->getAliens();
	view->updateHiddenForm();
	EXPECT_TRUE(view->hideDisplay);
	ASSERT_TRUE(view->hiddenForm);
	EXPECT_EQ(control<Label>(view->hiddenForm, "TEXT_TURN")->getText(), UString("3"));
	EXPECT_EQ(control<Label>(view->hiddenForm, "TEXT_SIDE")->getText(), world.state->getAliens()->name);
	EXPECT_EQ(control<Label>(view->hiddenForm, "TEXT_PLAYER")->getText(), UString("Computer"));
	battle->hotseat = true;
	view->updateHiddenForm();
	EXPECT_EQ(control<Label>(view->hiddenForm, "TEXT_PLAYER")->getText(), UString("Player"));
	battle->currentActiveOrganisation = world.state->getCivilian();
	view->updateHiddenForm();
	EXPECT_EQ(control<Label>(view->hiddenForm, "TEXT_PLAYER")->getText(), UString("Computer"));
	battle->hotseat = false;
	battle->currentActiveOrganisation = battle->currentPlayer;
}

// The hand button of a grenade opens the priming tab for that hand; its OK primes the grenade
// with the slider's delay in the battle's ticks (576 a step in turns, 36 in real time), or on
// impact for delay 0, while a proximity mine keeps its trigger and takes the range.
struct PrimingCase
{
	Battle::Mode mode;
	TriggerType trigger;
	int delay, range;
	TriggerType armedAs;
	unsigned ticks;
	float metres;
};

TEST_F(BattleViewScreen, GrenadeHandButtonOpensPrimingAndOkPrimesByMode)
{
	const PrimingCase cases[] = {
	    {Battle::Mode::RealTime, TriggerType::Timed, 2, 0, TriggerType::Timed, 72, 6.0f},
	    {Battle::Mode::RealTime, TriggerType::Timed, 0, 3, TriggerType::Contact, 0, 0.0f},
	    {Battle::Mode::TurnBased, TriggerType::Timed, 2, 0, TriggerType::Timed, 1152, 6.0f},
	    {Battle::Mode::TurnBased, TriggerType::Proximity, 0, 3, TriggerType::Proximity, 0, 24.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << (c.mode == Battle::Mode::TurnBased ? "turns" : "real time") << " delay "
		                                << c.delay << " trigger " << static_cast<int>(c.trigger));
		TearDown();
		start(c.mode);
		if (HasFatalFailure())
			return;
		auto units = playerUnits();
		ASSERT_FALSE(units.empty());
		auto type = newType(AEquipmentType::Type::Grenade, "AEQUIPMENTTYPE_TEST_GRENADE");
		type->trigger_type = c.trigger;
		auto grenade = putInHand(units[0], type, true);
		battle->battleViewSelectedUnits = {ref(units[0])};
		harness->step(2);
		click(view->mainTab, "CLICKY_RIGHT_HAND");
		ASSERT_EQ(view->activeTab, view->primingTab);
		EXPECT_TRUE(control<CheckBox>(view->primingTab, "HIDDEN_CHECK_RIGHT_HAND")->isChecked());
		EXPECT_EQ(control(view->primingTab, "RANGE_SLIDER")->Visible, c.trigger == TriggerType::Proximity);
		control<ScrollBar>(view->primingTab, "DELAY_SLIDER")->setValue(c.delay);
		control<ScrollBar>(view->primingTab, "RANGE_SLIDER")->setValue(c.range);
		click(view->primingTab, "BUTTON_OK");
		EXPECT_EQ(view->activeTab, view->mainTab);
		EXPECT_TRUE(grenade->primed);
		EXPECT_EQ(grenade->triggerType, c.armedAs);
		EXPECT_EQ(grenade->triggerDelay, c.ticks);
		EXPECT_FLOAT_EQ(grenade->triggerRange, c.metres);
	}
}

// The units the player sees on the screen drawn in one frame of the battle view (into a
// recording renderer), each with the sprites of its body parts; every part of its frame must be
// the image of the part's pack at the unit's screen position less the part's offset and the
// pack's, its shadow part likewise where its shadow lies. The player's own units always count
// as seen (a side always sees its own); `shadows` counts the shadow parts found.
struct SeenSprite
{
	sp<Image> image;
	Vec2<float> at;
};
using SeenUnits = std::vector<std::pair<sp<BattleUnit>, std::vector<SeenSprite>>>;

SeenUnits expectSeenUnitsDrawn(BattleViewScreen &t, size_t &shadows)
{
	using Part = BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart;
	using Rec = TestSupport::FormRecordingRenderer;
	auto &battle = *t.battle;
	auto &view = *t.view;
	Rec rec({640, 480});
	view.renderBattle(rec);
	const auto drewAt = [&](const sp<Image> &image, Vec2<float> at) {
		for (const auto &c : rec.calls)
			if (c.kind == Rec::Kind::Draw && c.image == image && c.position == at)
				return true;
		return false;
	};
	SeenUnits seen;
	const auto &visible = battle.visibleUnits[battle.currentPlayer];
	for (const auto &[id, unit] : battle.units)
	{
		if (!unit || !unit->tileObject || !unit->shadowObject || unit->isDead())
			continue;
		if (unit->owner != battle.currentPlayer && !visible.count({t.world.state.get(), id}))
			continue;
		const Vec2<float> at = view.tileToOffsetScreenCoords(unit->tileObject->getPosition());
		if (at.x < 0 || at.y < 0 || at.x >= 640 || at.y >= 340 ||
		    static_cast<int>(unit->position.z) > battle.battleViewZLevel - 1)
			continue;
		const auto *pack = unitAnimationPack(*unit);
		EXPECT_TRUE(pack) << id;
		const auto *frame = pack ? chooseUnitFrame(*pack, TileObjectBattleUnit::drawStateOf(*unit)) : nullptr;
		EXPECT_TRUE(frame) << id << " has no frame for its state";
		if (!frame)
			continue;
		const UnitImageParts parts = unitImageParts(*unit);
		std::vector<SeenSprite> sprites;
		for (const auto &[part, piece] : frame->unit_image_parts)
		{
			const BattleUnitImagePack *images = part == Part::Shadow ? unit->agent->type->shadow_pack.operator->()
			                                                         : (parts.count(part) ? parts.at(part) : nullptr);
			if (!images || piece.index < 0 || static_cast<size_t>(piece.index) >= images->images.size())
				continue;
			const Vec2<float> origin =
			    part == Part::Shadow ? view.tileToOffsetScreenCoords(unit->shadowObject->getPosition()) : at;
			const SeenSprite sprite{images->images[static_cast<size_t>(piece.index)],
			                        origin - piece.offset - images->image_offset};
			EXPECT_TRUE(drewAt(sprite.image, sprite.at))
			    << id << " part " << static_cast<int>(part) << " at " << sprite.at.x << "," << sprite.at.y;
			if (part != Part::Shadow)
				sprites.push_back(sprite);
			else
				shadows++;
		}
		EXPECT_FALSE(sprites.empty()) << id << " has no picture";
		seen.emplace_back(unit, sprites);
	}
	return seen;
}

// Every unit the player sees on the screen is drawn from its agent's animation pack where it
// stands, with its shadow; and those pictures reach the window: the unit's pixels go when the
// unit is taken off the map.
TEST_F(BattleViewScreen, EverySeenUnitIsDrawnWithItsShadowWhereItStands)
{
	start(Battle::Mode::RealTime);
	size_t shadows = 0;
	auto seen = expectSeenUnitsDrawn(*this, shadows);
	ASSERT_FALSE(seen.empty()) << "the screen opens on the player's squad";
	EXPECT_GT(shadows, 0u) << "the agents' frames hold their shadows";

	// The window: a unit's sprite rectangles change when the unit leaves the map.
	harness->step(1);
	const auto with = harness->screenshot();
	auto &[unit, sprites] = seen.front();
	unit->tileObject->removeFromMap();
	unit->shadowObject->removeFromMap();
	harness->step(1);
	const auto without = harness->screenshot();
	ASSERT_TRUE(with && without);
	size_t changed = 0, covered = 0;
	for (const auto &sprite : sprites)
		for (unsigned y = 0; y < sprite.image->size.y; y++)
			for (unsigned x = 0; x < sprite.image->size.x; x++)
			{
				const int px = static_cast<int>(sprite.at.x) + static_cast<int>(x);
				const int py = static_cast<int>(sprite.at.y) + static_cast<int>(y);
				covered++;
				const Colour a = ScreenHarness::pixelOf(with, px, py), b = ScreenHarness::pixelOf(without, px, py);
				changed += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
			}
	EXPECT_GT(changed, covered / 10) << harness->saveScreenshot("battle_unit_drawn") << " "
	                                 << changed << " of " << covered;
}

// The hue of a colour in degrees, none for a grey (black and white included).
std::optional<float> hueOf(const Colour &c)
{
	const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
	const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
	if (hi - lo < 0.1f)
		return std::nullopt;
	float h = hi == r ? (g - b) / (hi - lo) : hi == g ? 2.0f + (b - r) / (hi - lo) : 4.0f + (r - g) / (hi - lo);
	h *= 60.0f;
	return h < 0 ? h + 360.0f : h;
}

// Whether a shown pixel stands out from the one behind it: it has a hue, 60 degrees or more from
// the hue behind (any hue stands out from a grey).
bool standsOut(const Colour &shown, const Colour &behind)
{
	const auto a = hueOf(shown), b = hueOf(behind);
	const float d = a && b ? std::abs(*a - *b) : 180.0f;
	return a && std::min(d, 360.0f - d) >= 60.0f;
}

// A side always sees its own units, and the player must find them and the aliens on the map:
// in a turn-based battle, in the first frame before any unit is selected and again once the
// other side has played its turn, the player's squad shows on the window, and of the pixels that a seen unit
// changes (against the same frame with every unit's body taken off the map) three in four at least
// differ in hue by 60 degrees or more from the map behind them.
TEST_F(BattleViewScreen, SeenUnitsStandOutFromTheMapAtTheStartAndAfterTheOtherSidesTurn)
{
	start(Battle::Mode::TurnBased);
	if (HasFatalFailure())
		return;
	battle->battleViewSelectedUnits.clear();
	const auto standOut = [&](const char *when) {
		SCOPED_TRACE(when);
		size_t shadows = 0;
		const auto seen = expectSeenUnitsDrawn(*this, shadows);
		size_t own = 0;
		for (const auto &[unit, sprites] : seen)
			own += unit->owner == battle->currentPlayer ? 1 : 0;
		ASSERT_GT(own, 0u) << "the player's squad stands on the view's level";
		harness->step(1);
		const auto with = harness->screenshot();
		std::vector<sp<BattleUnit>> lifted;
		for (const auto &[id, unit] : battle->units)
			if (unit && unit->tileObject)
			{
				// The shadows stay: what changes is the units' bodies.
				unit->tileObject->removeFromMap();
				lifted.push_back(unit);
			}
		harness->step(1);
		const auto without = harness->screenshot();
		ASSERT_TRUE(with && without);
		size_t ownShown = 0;
		for (const auto &[unit, sprites] : seen)
		{
			std::set<std::pair<int, int>> pixels;
			for (const auto &sprite : sprites)
				for (unsigned y = 0; y < sprite.image->size.y; y++)
					for (unsigned x = 0; x < sprite.image->size.x; x++)
						pixels.emplace(static_cast<int>(sprite.at.x) + static_cast<int>(x),
						               static_cast<int>(sprite.at.y) + static_cast<int>(y));
			size_t changed = 0, standing = 0;
			for (const auto &[px, py] : pixels)
			{
				const Colour ca = ScreenHarness::pixelOf(with, px, py), cb = ScreenHarness::pixelOf(without, px, py);
				if (ca.r == cb.r && ca.g == cb.g && ca.b == cb.b)
					continue;
				changed++;
				standing += standsOut(ca, cb) ? 1 : 0;
			}
			if (unit->owner == battle->currentPlayer)
				ownShown += changed;
			EXPECT_GE(standing * 4, changed * 3) << unit->id << " (" << unit->owner.id << "): " << standing << " of "
			                                     << changed << " pixels shown stand out " << harness->saveScreenshot(when);
		}
		EXPECT_GT(ownShown, 0u) << "the player's squad shows " << harness->saveScreenshot(when);
		// Back on the map where they stood.
		for (const auto &unit : lifted)
			unit->setPosition(*world.state, unit->position, false);
		harness->step(1);
	};
	standOut("first frame");
	// The aliens play their turn unarmed: armed, they knock out the player's unarmed squad and
	// the battle is lost before the player's next turn.
	for (const auto &[id, unit] : battle->units)
	{
		if (!unit || unit->owner == battle->currentPlayer || !unit->agent)
			continue;
		const auto carried = unit->agent->equipment;
		for (const auto &item : carried)
			if (item && item->type && item->type->type != AEquipmentType::Type::Armor)
				unit->agent->removeEquipment(*world.state, item);
		unit->updateDisplayedItem(*world.state);
	}
	click(view->getBaseForm(), "BUTTON_ENDTURN");
	ASSERT_TRUE(harness->stepUntil([&] { return battle->currentActiveOrganisation != battle->currentPlayer; }, 20.0))
	    << "the other side's turn begins";
	// The other side acts out of sight behind the hidden screen; then the player's next turn.
	ASSERT_TRUE(harness->stepUntil([&] { return battle->currentActiveOrganisation == battle->currentPlayer; }, 120.0))
	    << "the player's next turn begins";
	harness->step(2);
	battle->battleViewSelectedUnits.clear();
	ASSERT_FALSE(view->hideDisplay);
	standOut("the next turn");
}

// In turns the path preview waits a few frames on the selected tile, then shows; while the
// player holds Shift to fire (FireAny) there is none, however long the tile stays selected.
TEST_F(BattleViewScreen, HoldingShiftToFireDropsThePathPreview)
{
	start(Battle::Mode::TurnBased);
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	battle->battleViewSelectedUnits = {ref(units[0])};
	harness->step(1);
	view->setSelectedTilePosition(units[0]->tilePosition() + Vec3<int>{1, 0, 0});
	ASSERT_TRUE(harness->stepUntil([&] { return view->pathPreviewCost != -1; }, 10.0)) << "no preview";
	KeyboardEvent shift(EventType::KeyDown);
	shift.keyboard().keyCode = SDLK_LSHIFT;
	view->eventOccurred(&shift);
	harness->step(1);
	ASSERT_EQ(view->selectionState, BattleSelectionState::FireAny);
	for (int frame = 0; frame < 30; frame++)
	{
		EXPECT_EQ(view->pathPreviewCost, -1) << "frame " << frame;
		EXPECT_TRUE(view->pathPreview.empty()) << "frame " << frame;
		harness->step(1);
	}
}


// The strategy view (the map from above, toggled on the panel) marks every unit the player sees
// with its strategy icon where it stands: of the 8 x 8 pixels round each of the player's units,
// half at least change when the units leave the map, and three in four of those differ in hue by
// 60 degrees or more from the map behind them.
TEST_F(BattleViewScreen, TheStrategyViewMarksThePlayersUnitsWhereTheyStand)
{
	start(Battle::Mode::RealTime);
	if (IsSkipped() || HasFatalFailure())
		return;
	battle->battleViewSelectedUnits.clear();
	click(view->getBaseForm(), "BUTTON_TOGGLE_STRATMAP");
	ASSERT_EQ(view->getViewMode(), TileViewMode::Strategy);
	const auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	view->setScreenCenterTile(Vec2<float>{units[0]->position.x, units[0]->position.y});
	harness->step(2);
	const auto with = harness->screenshot();
	std::vector<Vec2<int>> points;
	for (const auto &u : units)
	{
		points.push_back(view->tileToOffsetScreenCoords(u->position));
		u->tileObject->removeFromMap();
		if (u->shadowObject)
			u->shadowObject->removeFromMap();
	}
	harness->step(2);
	const auto without = harness->screenshot();
	ASSERT_TRUE(with && without);
	for (size_t i = 0; i < points.size(); i++)
	{
		int changed = 0, standingOut = 0;
		for (int y = points[i].y - 4; y < points[i].y + 4; y++)
			for (int x = points[i].x - 4; x < points[i].x + 4; x++)
			{
				const Colour a = ScreenHarness::pixelOf(with, x, y), b = ScreenHarness::pixelOf(without, x, y);
				if (a.r == b.r && a.g == b.g && a.b == b.b)
					continue;
				changed++;
				standingOut += standsOut(a, b) ? 1 : 0;
			}
		EXPECT_GE(changed, 32) << units[i]->id << " at " << points[i].x << "," << points[i].y << ": "
		                       << harness->saveScreenshot("battle_strategy_units");
		EXPECT_GE(standingOut * 4, changed * 3) << units[i]->id << ": " << standingOut << " of " << changed
		                                        << " pixels stand out from the map";
	}
}

} // namespace
} // namespace Vantorel
