// The city screen's buttons, list rows, list panes, detail labels, game events and their
// answers, base buttons and the kept picture, under Xvfb on the project's forms with clicks
// and key presses through the real stage stack.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/ticker.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/codexium.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/roadnetwork.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/cityview.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/city/locationscreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/cityview_battle.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "support/city_text.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// Fills each scenery sprite, so a pixel of this colour on the screen means the map was drawn there
// and nothing covers it.
const Colour GroundColour(40, 160, 40, 255);

// As a template over the stage class it yields plain functions with the signature of StageTest, so
// a table can hold &isA<ScoreScreen> and the like. A null stage gives false, because the cast of a
// null pointer is null.
template <typename T> bool isA(const std::shared_ptr<Stage> &stage)
{
	return std::dynamic_pointer_cast<T>(stage) != nullptr;
}

// Builds a small city afresh for each test and drives the real view over it. A test adds its
// objects with the add functions, calls pushedView() and then alternates input with
// harness->step(); changes made to the state afterwards reach lists and labels only with the next
// step. What a pane should show from the start has to be in the state before pushedView().
class CityActionsTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		// A skip in SetUp returns from it at once and the test body does not run, so the harness
		// stays null; TearDown copes with that, since reset() on a null pointer does nothing.
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>();
		std::string ground;
		// Nine rows of nine ground tiles, so valid tile coordinates run from 0 to 8 in x and y.
		// Positions given to buildings and agents in the tests have to stay in that range.
		for (int y = 0; y < 9; y++)
			ground += "#########\n";
		text = TestSupport::cityFromText({ground});
		state = text.state;
		// Has to be set before any vehicle, agent or building is added, because those helpers copy
		// current_city into the new object.
		state->current_city = StateRef<City>(state.get(), text.city->id);
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		addOrganisation("ORG_PLAYER");
		addOrganisation("ORG_ALIEN");
		addOrganisation("ORG_CIVILIAN");
		// The player and alien references are set by id once their organisations exist.
		// ORG_CIVILIAN is only added here; the test that needs state->civilian sets it itself.
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		state->getAliensRef() = StateRef<Organisation>(state.get(), "ORG_ALIEN");
		for (auto &[id, type] : state->scenery_tile_types)
		{
			// A solid 64 x 32 block, with no transparent corners: wherever a tile's sprite lands
			// the pixel is GroundColour, whichever of two overlapping tiles was drawn last.
			type->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64u, 32u}, GroundColour);
			type->strategySprite = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u}, GroundColour);
			// Half of 64 x 32, the middle of the sprite.
			type->imageOffset = {32, 16};
		}
		// The middle of the 9 x 9 map: 9 / 2 = 4.5. Tests of centring expect other coordinates
		// than these, so a view that did not move is noticed.
		text.city->cityViewScreenCenter = {4.5f, 4.5f, 0.0f};
		// The android has the soldier's role but canTrain false. It is therefore listed and
		// selected with the soldiers while the training boxes must pass it over; a check of the
		// role alone would not tell the two apart.
		for (auto [id, role, canTrain] : {std::tuple{"AGENTTYPE_SOLDIER", AgentType::Role::Soldier, true},
		                                  std::tuple{"AGENTTYPE_ANDROID", AgentType::Role::Soldier, false},
		                                  std::tuple{"AGENTTYPE_BIO", AgentType::Role::BioChemist, false},
		                                  std::tuple{"AGENTTYPE_PHYSICIST", AgentType::Role::Physicist, false},
		                                  std::tuple{"AGENTTYPE_ENGINEER", AgentType::Role::Engineer, false}})
		{
			auto type = std::make_shared<AgentType>();
			type->role = role;
			type->canTrain = canTrain;
			state->agent_types[id] = type;
		}
	}
	// Members are destroyed in reverse order of declaration, so without this the harness, declared
	// first, would outlive the fixture's own city and state. Resetting it here ends the stages
	// while both are still held.
	void TearDown() override { harness.reset(); }

	// The id doubles as the name, which is why label checks read "ORG_NEUTRAL" or "neutral
	// towards: ORG_PLAYER". An id used twice replaces the earlier organisation in the state.
	sp<Organisation> addOrganisation(const UString &id)
	{
		auto org = std::make_shared<Organisation>();
		org->name = id;
		state->organisations[id] = org;
		return org;
	}
	// The vehicle gets health 10 because a vehicle at 0 is left out of the owned list. It has no
	// type, no equipment, no missions and no place on the map; a test that needs one of these adds
	// it through the returned pointer.
	sp<Vehicle> addVehicle(const UString &id, const UString &owner)
	{
		auto v = std::make_shared<Vehicle>();
		v->owner = StateRef<Organisation>(state.get(), owner);
		v->city = state->current_city;
		v->health = 10;
		v->name = id;
		state->vehicles[id] = v;
		return v;
	}
	// The owner is the player in every case, and the type has to be an id that SetUp registered.
	// Both sets of stats get health 10, so the agent is alive and unhurt whichever of them is
	// read.
	sp<Agent> addAgent(const UString &id, const UString &type)
	{
		auto a = std::make_shared<Agent>();
		a->owner = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		a->city = state->current_city;
		a->type = StateRef<AgentType>(state.get(), type);
		a->name = id;
		a->modified_stats.health = 10;
		a->current_stats.health = 10;
		state->agents[id] = a;
		return a;
	}
	// A building has to be entered twice: in the state, where references find it by id, and in the
	// city's own list. The crew quarters are the tile the view centres on when it is asked to show
	// the building. Owner and base stay empty until the test sets them.
	sp<Building> addBuilding(const UString &id, Vec3<int> crewQuarters)
	{
		auto b = std::make_shared<Building>();
		b->name = id;
		b->crewQuarters = crewQuarters;
		b->city = state->current_city;
		state->buildings[id] = b;
		text.city->buildings.push_back(StateRef<Building>(state.get(), id));
		return b;
	}
	// A reference is only an id with the state to look it up in, so it may be made before its
	// object exists. Some tests rely on that, for instance by giving a base its building first and
	// adding the building on the next line.
	template <typename T> StateRef<T> ref(const UString &id) { return StateRef<T>(state.get(), id); }
	std::shared_ptr<CityView> pushedView()
	{
		// The step after the push lets the view run once, so that tabs, lists and labels are
		// filled when the caller first looks at them. A test may set cityViewPageIndex before this
		// call to have the view start on that tab.
		auto view = std::make_shared<CityView>(state);
		harness->push(view);
		harness->step();
		return view;
	}
	template <typename T> std::shared_ptr<T> control(const std::shared_ptr<Control> &root, const char *id)
	{
		return ScreenHarness::control<T>(root, id);
	}
	// The title of the message box on top, or "" when the top is none.
	UString topBoxTitle()
	{
		// Three outcomes are kept apart: no box gives "", a box with its label gives the title,
		// and a box whose form lacks the label gives "?". A broken form can therefore not pass for
		// "no box is open".
		auto box = harness->topAs<MessageBox>();
		if (!box)
			return "";
		auto title = box->form()->findControlTyped<Label>("TITLE");
		return title ? title->getText() : UString("?");
	}
	// The rows of a list (its scroll bar left out).
	static std::vector<sp<Control>> rowsOf(const sp<ListBox> &list)
	{
		// A row marked pendingRemoval can still stand in Controls after its replacement was added;
		// counting it would give too many rows. The scroller is cast so that both sides of the
		// comparison point to the same base class.
		std::vector<sp<Control>> rows;
		for (const auto &c : list->Controls)
			if (c != std::static_pointer_cast<Control>(list->getScroller()) && !c->pendingRemoval)
				rows.push_back(c);
		return rows;
	}
	// Closes the box on top by its first button.
	void answer(SDL_Keycode key)
	{
		// Return presses the affirmative button and Escape the negative one in the boxes used
		// here. The two steps leave time for the key to be handled and for the change of stages it
		// asks for.
		harness->press(key);
		harness->step(2);
	}
	// Answers the boxes and closes the screens over the view until it is on top again.
	void closeEverythingOver(const std::shared_ptr<CityView> &view)
	{
		// The limit of 8 rounds keeps a screen that opens again and again from hanging the test;
		// the check after the loop then reports it. A message box is answered instead of popped,
		// so its answer still runs and may open a further screen, which the next round closes.
		for (int n = 0; n < 8 && harness->top() != view; n++)
		{
			if (harness->topAs<MessageBox>())
				answer(SDLK_RETURN);
			else
			{
				Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop));
				harness->step(2);
			}
		}
		EXPECT_EQ(harness->top(), view);
	}
	// The screen a request opened is on top, over the view, and is of its class; closed again.
	using StageTest = bool (*)(const std::shared_ptr<Stage> &);
	// The class test comes as a function pointer, since a row of the table cannot carry a type. A
	// wrong stage is only an EXPECT failure: whatever did open, a box, another screen or nothing,
	// is still cleared away so that the next row starts on the view.
	void closeOpenedScreen(const std::shared_ptr<CityView> &view, CityScreen screen, StageTest ofItsClass)
	{
		EXPECT_TRUE(ofItsClass(harness->top())) << cityScreenName(screen) << " opened no screen of its class; top box: \""
		                                 << topBoxTitle() << "\"";
		if (harness->topAs<MessageBox>())
			answer(SDLK_RETURN);
		else if (harness->top() != view)
		{
			Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop));
			harness->step(2);
		}
		EXPECT_EQ(harness->top(), view);
	}

	std::unique_ptr<ScreenHarness> harness;
	TestSupport::TextCity text;
	// The same object as text.state, under a shorter name; a change through either is seen by the
	// view.
	std::shared_ptr<GameState> state;
};

// For each row the right tab is shown, the button is clicked, and two things are compared: the
// request the view recorded and the class of the stage that really came on top. Either alone could
// be right while the other is wrong.
TEST_F(CityActionsTest, EveryScreenButtonOpensItsScreen)
{
	// The buttons about a unit or an organisation need something to act on; in an empty world they
	// open nothing, as the next test shows. So a vehicle and a soldier are selected, and a further
	// organisation is there to be bribed.
	addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	text.city->cityViewSelectedOwnedVehicles.push_back(ref<Vehicle>("VEHICLE_OWN"));
	addAgent("AGENT_S", "AGENTTYPE_SOLDIER");
	text.city->cityViewSelectedSoldiers.push_back(ref<Agent>("AGENT_S"));
	addOrganisation("ORG_OTHER");
	auto view = pushedView();
	struct Case
	{
		int tab; // -1: the main form
		const char *id;
		CityScreen screen;
		StageTest ofItsClass;
	};
	const Case cases[] = {
	    {-1, "BUTTON_SHOW_ALIEN_INFILTRATION", CityScreen::Infiltration,
	     &isA<InfiltrationScreen>},
	    {-1, "BUTTON_SHOW_SCORE", CityScreen::Score, &isA<ScoreScreen>},
	    {-1, "BUTTON_SHOW_CODEXIUM", CityScreen::Codexium, &isA<CodexiumView>},
	    {-1, "BUTTON_SHOW_OPTIONS", CityScreen::Options, &isA<InGameOptions>},
	    {-1, "BUTTON_SHOW_LOG", CityScreen::MessageLog, &isA<MessageLogScreen>},
	    {0, "BUTTON_SHOW_BASE", CityScreen::Base, &isA<BaseScreen>},
	    {0, "BUTTON_BUILD_BASE", CityScreen::BaseSelect, &isA<BaseSelectScreen>},
	    {1, "BUTTON_EQUIP_VEHICLE", CityScreen::VehicleEquip, &isA<VEquipScreen>},
	    {1, "BUTTON_VEHICLE_BUILDING", CityScreen::Location, &isA<LocationScreen>},
	    {2, "BUTTON_AGENT_BUILDING", CityScreen::Location, &isA<LocationScreen>},
	    {2, "BUTTON_EQUIP_AGENT", CityScreen::AgentEquip, &isA<AEquipScreen>},
	    {3, "BUTTON_RESEARCH", CityScreen::Research, &isA<ResearchScreen>},
	    {4, "BUTTON_RESEARCH", CityScreen::Research, &isA<ResearchScreen>},
	    {5, "BUTTON_RESEARCH", CityScreen::Research, &isA<ResearchScreen>},
	    {7, "BUTTON_BRIBE", CityScreen::Bribe, &isA<BribeScreen>},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.id);
		// Buttons of the main form are reached whatever tab is shown, so their rows leave the tab
		// alone.
		if (c.tab >= 0)
			view->setSelectedTab(c.tab);
		harness->step();
		// This is an ASSERT because a screen left over from the row before would take the click,
		// and every later row would then fail for a reason that is not its own.
		ASSERT_EQ(harness->top(), view);
		// The organisation stays selected only while its tab is shown.
		if (c.screen == CityScreen::Bribe)
			text.city->cityViewSelectedOrganisation = ref<Organisation>("ORG_OTHER");
		// Control ids are unique within one form only: BUTTON_RESEARCH exists on tabs 3, 4 and 5.
		// The search therefore starts at the form of the row's tab.
		harness->clickControl(control<Control>(c.tab < 0 ? view->baseForm : view->uiTabs[c.tab], c.id));
		harness->step(2);
		ASSERT_TRUE(view->lastScreenRequest());
		EXPECT_EQ(view->lastScreenRequest()->screen, c.screen);
		// The three research rows follow each other and ask for the same screen, so the request
		// alone says little there; that a ResearchScreen is on top again after the last one was
		// closed shows that this click worked.
		closeOpenedScreen(view, c.screen, c.ofItsClass);
	}
	// The screens opened about a unit carry it.
	view->setSelectedTab(2);
	harness->step();
	harness->clickControl(control<Control>(view->uiTabs[2], "BUTTON_EQUIP_AGENT"));
	harness->step(2);
	EXPECT_EQ(view->lastScreenRequest()->agent.id, "AGENT_S");
	closeOpenedScreen(view, CityScreen::AgentEquip, &isA<AEquipScreen>);

	// With nothing selected the equipment screens still open: the vehicle one on the player's
	// first vehicle, the agent one without an agent.
	text.city->cityViewSelectedOwnedVehicles.clear();
	text.city->cityViewSelectedSoldiers.clear();
	// The vehicle and the soldier are only deselected here and still exist in the state. In the
	// next test, where the player has none at all, the same two buttons open nothing.
	for (auto [tab, id] : {std::pair{1, "BUTTON_EQUIP_VEHICLE"}, std::pair{2, "BUTTON_EQUIP_AGENT"}})
	{
		SCOPED_TRACE(id);
		view->setSelectedTab(tab);
		harness->step();
		harness->clickControl(control<Control>(view->uiTabs[tab], id));
		harness->step(2);
		if (tab == 1)
			closeOpenedScreen(view, CityScreen::VehicleEquip, &isA<VEquipScreen>);
		else
			closeOpenedScreen(view, CityScreen::AgentEquip, &isA<AEquipScreen>);
	}
}

// Clicks each button in a world that has nothing for it to act on. The view is new, so an empty
// lastScreenRequest() shows that no screen was even asked for, not merely that none appeared.
TEST_F(CityActionsTest, ButtonsWhosePreconditionFailsDoNothing)
{
	// No vehicle, no soldier, no organisation selected; an empty ticker.
	auto view = pushedView();
	for (auto [tab, id] : {std::pair{1, "BUTTON_EQUIP_VEHICLE"}, std::pair{1, "BUTTON_VEHICLE_BUILDING"},
	                       std::pair{1, "BUTTON_GOTO_BUILDING"}, std::pair{2, "BUTTON_AGENT_BUILDING"},
	                       std::pair{2, "BUTTON_EQUIP_AGENT"}, std::pair{2, "BUTTON_GOTO_BUILDING"},
	                       std::pair{7, "BUTTON_BRIBE"}, std::pair{-1, "BUTTON_ZOOM_EVENT"}})
	{
		SCOPED_TRACE(id);
		if (tab >= 0)
			view->setSelectedTab(tab);
		harness->step();
		harness->clickControl(control<Control>(tab < 0 ? view->baseForm : view->uiTabs[tab], id));
		harness->step(2);
		EXPECT_EQ(harness->top(), view);
		EXPECT_FALSE(view->lastScreenRequest());
		// The two go-to buttons open no screen but would set a prompt for a target; without a
		// selected unit the view must not wait for one.
		EXPECT_EQ(view->getSelectionState(), CitySelectionState::Normal);
	}
}

TEST_F(CityActionsTest, VehicleTabButtonsSetPromptsModesAndAltitudesOfOwnSelectedVehiclesOnly)
{
	auto own = addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	auto alien = addVehicle("VEHICLE_ALIEN", "ORG_ALIEN");
	// The foreign vehicle stands first on purpose of the check: code that looked only at the first
	// selected vehicle would change nothing, and code that changed all of them would alter the
	// alien one too.
	text.city->cityViewSelectedOwnedVehicles = {ref<Vehicle>("VEHICLE_ALIEN"), ref<Vehicle>("VEHICLE_OWN")};
	auto view = pushedView();
	view->setSelectedTab(1);
	harness->step();
	const auto &tab = view->uiTabs[1];
	for (auto [id, prompt] : {std::pair{"BUTTON_GOTO_BUILDING", CitySelectionState::GotoBuilding},
	                          std::pair{"BUTTON_GOTO_LOCATION", CitySelectionState::GotoLocation},
	                          std::pair{"BUTTON_VEHICLE_ATTACK", CitySelectionState::AttackVehicle},
	                          std::pair{"BUTTON_VEHICLE_ATTACK_BUILDING", CitySelectionState::AttackBuilding}})
	{
		// Put back before each click, so that a button which does nothing cannot pass on the
		// prompt left by the one before it.
		view->setSelectionState(CitySelectionState::Normal);
		harness->clickControl(control<Control>(tab, id));
		harness->step();
		EXPECT_EQ(view->getSelectionState(), prompt) << id;
	}
	view->setSelectionState(CitySelectionState::Normal);
	harness->step();
	harness->clickControl(control<Control>(tab, "BUTTON_ATTACK_MODE_EVASIVE"));
	harness->clickControl(control<Control>(tab, "BUTTON_ALTITUDE_LOW"));
	harness->step();
	EXPECT_EQ(own->attackMode, Vehicle::AttackMode::Evasive);
	EXPECT_EQ(own->altitude, Vehicle::Altitude::Low);
	// Standard is the value a new vehicle starts with, so these two lines show that the orders
	// passed the alien vehicle by although it is in the selection.
	EXPECT_EQ(alien->attackMode, Vehicle::AttackMode::Standard);
	EXPECT_EQ(alien->altitude, Vehicle::Altitude::Standard);
}

// Covers both directions of the boxes: a click that must assign nothing, and one that takes an
// assignment away. After each, the boxes have to agree with the soldiers and not with the click.
TEST_F(CityActionsTest, TheTrainingBoxesAssignOnlySoldiersThatCanTrain)
{
	addAgent("AGENT_A1", "AGENTTYPE_ANDROID");
	addAgent("AGENT_A2", "AGENTTYPE_ANDROID");
	text.city->cityViewSelectedSoldiers = {ref<Agent>("AGENT_A1"), ref<Agent>("AGENT_A2")};
	auto view = pushedView();
	view->setSelectedTab(2);
	harness->step();
	auto physical = control<CheckBox>(view->uiTabs[2], "BUTTON_AGENT_PHYSICAL");
	auto psi = control<CheckBox>(view->uiTabs[2], "BUTTON_AGENT_PSI");
	harness->clickControl(physical);
	harness->step();
	// Neither android accepted the training, so the box must not stay ticked as the click alone
	// would leave it.
	EXPECT_FALSE(physical->isChecked());
	EXPECT_EQ(state->agents["AGENT_A1"]->trainingAssignment, TrainingAssignment::None);
	EXPECT_EQ(state->agents["AGENT_A2"]->trainingAssignment, TrainingAssignment::None);

	// Switching Psi off with a Psi and a Physical soldier selected frees the first and checks the
	// combat box for the second.
	auto s1 = addAgent("AGENT_S1", "AGENTTYPE_SOLDIER");
	auto s2 = addAgent("AGENT_S2", "AGENTTYPE_SOLDIER");
	s1->trainingAssignment = TrainingAssignment::Psi;
	s2->trainingAssignment = TrainingAssignment::Physical;
	text.city->cityViewSelectedSoldiers = {ref<Agent>("AGENT_S1"), ref<Agent>("AGENT_S2")};
	// The boxes are set by hand to a known start: Psi on, so that the click turns it off, and
	// Physical off, so that the tick found at the end can only come from the view's own refresh.
	psi->setChecked(true);
	physical->setChecked(false);
	harness->clickControl(psi);
	harness->step();
	EXPECT_EQ(s1->trainingAssignment, TrainingAssignment::None);
	EXPECT_EQ(s2->trainingAssignment, TrainingAssignment::Physical);
	EXPECT_TRUE(physical->isChecked());
	EXPECT_FALSE(psi->isChecked());
}

TEST_F(CityActionsTest, TheResearchLabIsTheSelectedStaffsOrTheCurrentBases)
{
	auto lab = std::make_shared<FacilityType>();
	lab->capacityType = FacilityType::Capacity::Physics;
	state->facility_types["FACILITYTYPE_PHYSICS"] = lab;
	// Base and building are linked in both directions. The search for a lab goes from a
	// scientist's home building to its base, so a missing building->base link means "no base
	// here"; the end of the test uses just that.
	const auto makeBase = [&](const UString &id, const UString &buildingId, bool withLab) {
		auto base = std::make_shared<Base>();
		base->name = id;
		if (withLab)
			base->facilities.push_back(std::make_shared<Facility>(ref<FacilityType>("FACILITYTYPE_PHYSICS")));
		state->player_bases[id] = base;
		auto building = addBuilding(buildingId, {1, 1, 0});
		building->base = ref<Base>(id);
		base->building = ref<Building>(buildingId);
		return base;
	};
	auto home = makeBase("BASE_1", "BUILDING_HOME", true);
	auto current = makeBase("BASE_2", "BUILDING_OTHER", false);
	// The current base is the one without a lab. A result that is not null can then only have come
	// from another base.
	state->current_base = ref<Base>("BASE_2");
	auto view = pushedView();
	// No staff selected and no lab in the current base: no facility, though base 1 has one.
	EXPECT_EQ(view->findLabFacility(AgentType::Role::Physicist, FacilityType::Capacity::Physics), nullptr);
	// A selected physicist without a lab: the first lab of the kind in its home base, which
	// becomes the current base.
	auto physicist = addAgent("AGENT_P", "AGENTTYPE_PHYSICIST");
	physicist->homeBuilding = ref<Building>("BUILDING_HOME");
	view->selectAgent(ref<Agent>("AGENT_P"), false, false);
	// The call does more than look: finding the lab through the home base also changes
	// state->current_base, which the next line checks. A caller that must keep the current base
	// has to remember it beforehand.
	EXPECT_EQ(view->findLabFacility(AgentType::Role::Physicist, FacilityType::Capacity::Physics),
	          home->facilities.front());
	EXPECT_EQ(state->current_base.id, "BASE_1");
	// A home building without a base leaves the current base as it was.
	state->current_base = ref<Base>("BASE_2");
	physicist->homeBuilding = ref<Building>("BUILDING_NOWHERE");
	addBuilding("BUILDING_NOWHERE", {2, 2, 0});
	// Neither this home building nor the current base has a physics lab, yet the lab in BASE_1 is
	// still the answer as long as a physicist is selected. Unlike above, the current base is not
	// switched to it.
	EXPECT_EQ(view->findLabFacility(AgentType::Role::Physicist, FacilityType::Capacity::Physics),
	          home->facilities.front());
	EXPECT_EQ(state->current_base.id, "BASE_2");
	(void)current;
}

// The order of the selection matters because its first entry is the one the tab describes and the
// training boxes follow. Each step below changes the order or the membership and then checks the
// Psi box against whoever is first.
TEST_F(CityActionsTest, AgentSelectionOrdersCentresAndFollowsTheTrainingBoxes)
{
	auto a = addAgent("AGENT_A", "AGENTTYPE_SOLDIER");
	auto b = addAgent("AGENT_B", "AGENTTYPE_SOLDIER");
	a->position = {2.5f, 3.5f, 0.0f};
	b->trainingAssignment = TrainingAssignment::Psi;
	auto view = pushedView();
	auto &list = text.city->cityViewSelectedSoldiers;
	// Reads the list anew at each call, in its stored order, so the comparisons check order as
	// well as membership.
	const auto ids = [&] {
		std::vector<UString> out;
		for (const auto &r : list)
			out.push_back(r.id);
		return out;
	};
	view->handleClickedAgent(ref<Agent>("AGENT_A"), false);
	// The modifier is set directly, without a key event, and must be cleared again: while it is
	// set a press adds to the selection, and the later presses are meant as plain ones.
	view->modifierLCtrl = true;
	view->handleClickedAgent(ref<Agent>("AGENT_B"), false);
	view->modifierLCtrl = false;
	// The agent added last goes to the front: A, then B with Ctrl, gives B, A. The Psi box is
	// ticked because B trains Psi.
	EXPECT_EQ(ids(), (std::vector<UString>{"AGENT_B", "AGENT_A"}));
	auto psi = control<CheckBox>(view->uiTabs[2], "BUTTON_AGENT_PSI");
	EXPECT_TRUE(psi->isChecked());
	// A plain press on an agent already selected keeps the others, moves this one to the front and
	// centres the view on it. B, A becomes A, B, and A has no training, so the Psi box goes off.
	view->handleClickedAgent(ref<Agent>("AGENT_A"), false);
	EXPECT_EQ(ids(), (std::vector<UString>{"AGENT_A", "AGENT_B"}));
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{2.5f, 3.5f, 0.0f}));
	EXPECT_FALSE(psi->isChecked());
	// A right press deselects; on an unselected agent it changes nothing.
	view->handleClickedAgent(ref<Agent>("AGENT_A"), true);
	EXPECT_EQ(ids(), (std::vector<UString>{"AGENT_B"}));
	EXPECT_TRUE(psi->isChecked());
	view->handleClickedAgent(ref<Agent>("AGENT_A"), true);
	EXPECT_EQ(ids(), (std::vector<UString>{"AGENT_B"}));
	view->handleClickedAgent(ref<Agent>("AGENT_B"), true);
	// With nobody left there is no first agent to read a training from, so both boxes have to be
	// cleared and not keep the state of the last one.
	EXPECT_TRUE(list.empty());
	EXPECT_FALSE(psi->isChecked());
	EXPECT_FALSE(control<CheckBox>(view->uiTabs[2], "BUTTON_AGENT_PHYSICAL")->isChecked());

	// Lab staff: biochemists first, then physicists, then engineers.
	addAgent("AGENT_PHYS", "AGENTTYPE_PHYSICIST");
	addAgent("AGENT_BIO", "AGENTTYPE_BIO");
	// The physicist is selected before the biochemist, so the order found below comes from the
	// kinds of staff and not from the order of selection.
	view->selectAgent(ref<Agent>("AGENT_PHYS"), false, true);
	view->selectAgent(ref<Agent>("AGENT_BIO"), false, true);
	ASSERT_EQ(view->selectedLabStaff().size(), 2u);
	EXPECT_EQ(view->selectedLabStaff()[0].id, "AGENT_BIO");
	EXPECT_EQ(view->selectedLabStaff()[1].id, "AGENT_PHYS");
}

// The first press on an organisation selects it; further presses move the view along its
// buildings. An organisation with no buildings has to go through the same path without indexing
// the empty list.
TEST_F(CityActionsTest, ASelectedOrganisationCyclesItsBuildingsAndOneWithoutBuildingsDoesNothing)
{
	auto org = addOrganisation("ORG_OTHER");
	for (auto [id, at] : {std::pair{"BUILDING_X", Vec3<int>{1, 1, 0}}, std::pair{"BUILDING_Y", Vec3<int>{2, 2, 0}},
	                      std::pair{"BUILDING_Z", Vec3<int>{3, 3, 0}}})
	{
		addBuilding(id, at);
		org->buildings.push_back(ref<Building>(id));
	}
	auto empty = addOrganisation("ORG_EMPTY");
	auto view = pushedView();
	view->handleClickedOrganisation(ref<Organisation>("ORG_OTHER"), false);
	EXPECT_EQ(text.city->cityViewSelectedOrganisation.id, "ORG_OTHER");
	const auto centre = view->getScreenCenterTile();
	// Starts at the second building, because the press above already used up the first, and ends
	// with the step from the last one back to the beginning: (2,2), (3,3), (1,1). The tile numbers
	// are taken over as they are, without adding half a tile.
	for (auto expected : {Vec3<int>{2, 2, 0}, Vec3<int>{3, 3, 0}, Vec3<int>{1, 1, 0}})
	{
		view->handleClickedOrganisation(ref<Organisation>("ORG_OTHER"), false);
		EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{static_cast<float>(expected.x),
		                                                    static_cast<float>(expected.y), 0.0f}))
		    << "from " << centre.x;
	}
	view->handleClickedOrganisation(ref<Organisation>("ORG_EMPTY"), false);
	// Taken after the press that selected ORG_EMPTY, so only the second press is measured, the one
	// that would move to the next building. It still returns true: the press counts as handled
	// although nothing moves.
	const auto before = view->getScreenCenterTile();
	EXPECT_TRUE(view->handleClickedOrganisation(ref<Organisation>("ORG_EMPTY"), false));
	EXPECT_EQ(view->getScreenCenterTile(), before);
	(void)empty;
}

// A base button has two effects, depending on whether its base is already the current one: the
// first press selects the base, a second centres the map on its building. Both are tested on
// button 1, then the row of buttons is rebuilt and tried again.
TEST_F(CityActionsTest, BaseButtonsShowEveryBaseAndSelectOrCentre)
{
	for (auto [id, building, at] : {std::tuple{"BASE_A", "BUILDING_A", Vec3<int>{1, 2, 0}},
	                                std::tuple{"BASE_B", "BUILDING_B", Vec3<int>{6, 5, 0}}})
	{
		auto base = std::make_shared<Base>();
		base->name = id;
		base->building = ref<Building>(building);
		state->player_bases[id] = base;
		// addBuilding returns the building, so its link back to the base is set in the same
		// statement. From here the reference stored in base->building two lines above can be
		// resolved.
		addBuilding(building, at)->base = ref<Base>(id);
	}
	state->current_base = ref<Base>("BASE_A");
	text.city->cityViewPageIndex = 0;
	auto view = pushedView();
	// An ASSERT, since the lines below index the buttons and would read past the end if one were
	// missing.
	ASSERT_EQ(view->miniViews.size(), 2u);
	EXPECT_EQ(view->miniViews[0]->getRawData(), state->player_bases["BASE_A"]);
	EXPECT_EQ(view->miniViews[1]->ToolTipText, "BASE_B");
	ASSERT_TRUE(view->miniViews[0]->Visible);
	auto label = control<Label>(view->uiTabs[0], "TEXT_BASE_NAME");
	harness->clickControl(view->miniViews[1]);
	harness->step();
	EXPECT_EQ(state->current_base.id, "BASE_B");
	EXPECT_EQ(label->getText(), "BASE_B");
	// The current base's button centres the view on its building and leaves the label.
	harness->clickControl(view->miniViews[1]);
	harness->step();
	// Exactly the building's crew quarters (6, 5, 0), turned into floats.
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{6.0f, 5.0f, 0.0f}));
	EXPECT_EQ(label->getText(), "BASE_B");
	// A third base rebuilds the buttons; each click still acts once.
	auto third = std::make_shared<Base>();
	third->name = "BASE_C";
	// This base has no building. It is there only to change the number of bases, which the view
	// notices in the next step; its own button is not pressed.
	state->player_bases["BASE_C"] = third;
	harness->step();
	ASSERT_EQ(view->miniViews.size(), 3u);
	harness->clickControl(view->miniViews[0]);
	harness->step();
	EXPECT_EQ(state->current_base.id, "BASE_A");
}

// Guards the cost of the list panes by counting the rows made, since a list rebuilt in each frame
// would look right and still be slow. Only differences of listRowsMade() are compared after the
// first fill, as the counter runs on for the life of the view.
TEST_F(CityActionsTest, ListPanesMakeNoRowsWhenSteadyAndDropTheRowOfAGoneAgent)
{
	// The number is padded to three digits, so the order of the ids as text equals the order of
	// the numbers and AGENT_001 is at the front once AGENT_000 has gone.
	for (int i = 0; i < 500; i++)
		addAgent(format("AGENT_{0:03}", i), "AGENTTYPE_SOLDIER");
	text.city->cityViewPageIndex = 2;
	auto view = pushedView();
	auto list = control<ListBox>(view->uiTabs[2], "OWNED_AGENT_LIST");
	ASSERT_EQ(rowsOf(list).size(), 500u);
	const size_t first = view->listRowsMade();
	EXPECT_EQ(first, 500u);
	harness->step(3);
	EXPECT_EQ(view->listRowsMade(), first) << "a steady list makes no rows";
	state->agents.erase("AGENT_000");
	harness->step();
	EXPECT_EQ(rowsOf(list).size(), 499u);
	// The later rows keep their place; at most they are made anew.
	EXPECT_LE(view->listRowsMade() - first, 499u);
	// The row now in front belongs to the next agent: the right row was dropped, and the remaining
	// ones carry the right objects.
	EXPECT_EQ(rowsOf(list).front()->getRawData(), state->agents["AGENT_001"]);
	// A changed agent rebuilds its own row only.
	const size_t before = view->listRowsMade();
	// Health goes from 10 to 5, something the row shows. The difference of exactly 1 fails both
	// when the row stays stale (0) and when the whole list is rebuilt (499).
	state->agents["AGENT_250"]->modified_stats.health = 5;
	harness->step();
	EXPECT_EQ(view->listRowsMade() - before, 1u);
}

TEST_F(CityActionsTest, ListsShowWhatTheirTabListsAndRowsSelect)
{
	addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	auto dead = addVehicle("VEHICLE_DEAD", "ORG_PLAYER");
	dead->health = 0;
	auto hostile = addOrganisation("ORG_HOSTILE");
	auto neutral = addOrganisation("ORG_NEUTRAL");
	// Written straight into the map of relations, where -100 is hostile beyond doubt. ORG_NEUTRAL
	// gets no entry and counts as neutral.
	hostile->current_relations[ref<Organisation>("ORG_PLAYER")] = -100;
	auto view = pushedView();
	view->setSelectedTab(1);
	harness->step();
	auto vehicles = control<ListBox>(view->uiTabs[1], "OWNED_VEHICLE_LIST");
	// The player owns two vehicles, but the one with health 0 gets no row.
	ASSERT_EQ(rowsOf(vehicles).size(), 1u);
	EXPECT_EQ(rowsOf(vehicles).front()->getRawData(), state->vehicles["VEHICLE_OWN"]);
	// A press on a soldier's row selects the soldier; a right press deselects it.
	addAgent("AGENT_S", "AGENTTYPE_SOLDIER");
	view->setSelectedTab(2);
	harness->step();
	auto soldiers = control<ListBox>(view->uiTabs[2], "OWNED_AGENT_LIST");
	ASSERT_EQ(rowsOf(soldiers).size(), 1u);
	// Without the CD's pictures the icon has no size of its own: give it one to press.
	rowsOf(soldiers).front()->Size = {20, 20};
	// The step lets the form place the resized row before its centre is worked out; a click sent
	// earlier could miss it.
	harness->step();
	harness->clickControl(rowsOf(soldiers).front());
	harness->step();
	ASSERT_EQ(text.city->cityViewSelectedSoldiers.size(), 1u);
	EXPECT_EQ(text.city->cityViewSelectedSoldiers.front().id, "AGENT_S");
	// The selected soldier's row was made anew (its icon shows the selection).
	rowsOf(soldiers).front()->Size = {20, 20};
	harness->step();
	// Button 3 is the right mouse button. The row is looked up again here because the one pressed
	// before was replaced when the selection changed.
	harness->click(ScreenHarness::centreOf(rowsOf(soldiers).front()).x,
	               ScreenHarness::centreOf(rowsOf(soldiers).front()).y, 3);
	harness->step();
	EXPECT_TRUE(text.city->cityViewSelectedSoldiers.empty());

	// Organisations: neither the player, the aliens nor the civilians; the filter by relation.
	state->civilian = ref<Organisation>("ORG_CIVILIAN");
	view->setSelectedTab(7);
	harness->step();
	auto orgs = control<ListBox>(view->uiTabs[7], "ORGANISATION_LIST");
	// Five organisations exist: the player, the aliens, the civilians, ORG_HOSTILE and
	// ORG_NEUTRAL. Leaving out the first three gives 2.
	EXPECT_EQ(rowsOf(orgs).size(), 2u);
	harness->clickControl(control<Control>(view->uiTabs[7], "BUTTON_SHOW_HOSTILE"));
	harness->step();
	// The chosen filter is kept on the city and not only in the button.
	EXPECT_EQ(text.city->cityViewOrgButtonIndex, 5);
	ASSERT_EQ(rowsOf(orgs).size(), 1u);
	EXPECT_EQ(rowsOf(orgs).front()->getRawData(), hostile);
	// A neutral selected organisation shows no details under the hostile filter.
	text.city->cityViewSelectedOrganisation = ref<Organisation>("ORG_NEUTRAL");
	harness->step();
	// The filter hides the details but leaves the selection as it is: after "show all" the name is
	// back without another press on the organisation.
	EXPECT_EQ(control<Label>(view->uiTabs[7], "TEXT_ORG_NAME")->getText(), "");
	harness->clickControl(control<Control>(view->uiTabs[7], "BUTTON_SHOW_ALL"));
	harness->step();
	EXPECT_EQ(control<Label>(view->uiTabs[7], "TEXT_ORG_NAME")->getText(), "ORG_NEUTRAL");
	EXPECT_EQ(control<Label>(view->uiTabs[7], "TEXT_ORG_RELATION")->getText(), "neutral towards: ORG_PLAYER");
	(void)neutral;
}

// Compares the controls of the vehicle tab with the vehicle itself: the two radio groups, then
// weapon slots 1 to 3, of which only two hold a weapon. The third tells an empty slot from an
// empty magazine.
TEST_F(CityActionsTest, TheVehicleTabShowsTheSettingsAndWeaponsOfTheShownVehicle)
{
	auto v = addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	v->altitude = Vehicle::Altitude::High;
	v->attackMode = Vehicle::AttackMode::Defensive;
	// The order of the equipment gives the slots: weapon A, without ammunition, is slot 1, and
	// weapon B with 5 of 10 is slot 2.
	for (auto [id, maxAmmo, ammo] : {std::tuple{"VEQUIPMENTTYPE_A", 0, 0}, std::tuple{"VEQUIPMENTTYPE_B", 10, 5}})
	{
		auto type = std::make_shared<VEquipmentType>();
		type->type = EquipmentSlotType::VehicleWeapon;
		type->max_ammo = maxAmmo;
		type->name = id;
		state->vehicle_equipment[id] = type;
		auto w = std::make_shared<VEquipment>();
		w->type = ref<VEquipmentType>(id);
		w->ammo = ammo;
		v->equipment.push_back(w);
	}
	text.city->cityViewSelectedOwnedVehicles = {ref<Vehicle>("VEHICLE_OWN")};
	text.city->cityViewPageIndex = 1;
	auto view = pushedView();
	const auto &tab = view->uiTabs[1];
	EXPECT_TRUE(control<RadioButton>(tab, "BUTTON_ALTITUDE_HIGH")->isChecked());
	EXPECT_TRUE(control<RadioButton>(tab, "BUTTON_ATTACK_MODE_DEFENSIVE")->isChecked());
	EXPECT_EQ(control<Graphic>(tab, "VEHICLE_WEAPON_2")->ToolTipText, "VEQUIPMENTTYPE_B");
	EXPECT_FALSE(control<CheckBox>(tab, "VEHICLE_WEAPON_3_DISABLED")->Visible);
	// The ammunition bars: max_ammo 0 is full, 5 of 10 fills the bottom 16 rows.
	const Colour red(215, 0, 0, 255), brown(146, 89, 0, 255);
	// Gives the colour of the leftmost pixel in row y, row 0 being the top of the bar. If the
	// control has no picture of this kind the default colour comes back and the comparison is what
	// fails, not the test program.
	const auto rowColour = [&](const char *id, unsigned y) {
		auto image = std::dynamic_pointer_cast<RGBImage>(control<Graphic>(tab, id)->getImage());
		if (!image)
			return Colour();
		RGBImageLock lock(image, ImageLockUse::Read);
		return lock.get({0, y});
	};
	EXPECT_EQ(rowColour("VEHICLE_WEAPON_1_AMMO", 0), red);
	// The bar is 32 rows high and fills from the bottom: 32 x 5 / 10 = 16 rows, so rows 16 to 31
	// are red and 0 to 15 brown. Rows 15 and 16 are the two sides of that border. Slot 3 has no
	// weapon and is brown down to its last row.
	EXPECT_EQ(rowColour("VEHICLE_WEAPON_2_AMMO", 15), brown);
	EXPECT_EQ(rowColour("VEHICLE_WEAPON_2_AMMO", 16), red);
	EXPECT_EQ(rowColour("VEHICLE_WEAPON_3_AMMO", 31), brown);
	// Ammunition far beyond the most a save should hold fills the bar and no more.
	v->equipment.back()->ammo = std::numeric_limits<int>::max();
	// The largest int times 32 does not fit into an int, so the amount has to be limited or
	// widened before the rows are worked out. Otherwise the bar could come out empty, or rows be
	// written outside the picture.
	harness->step();
	EXPECT_EQ(rowColour("VEHICLE_WEAPON_2_AMMO", 0), red);
	v->equipment.back()->ammo = 5;
	harness->step();
	// Disabling slot 2 stops that weapon; slot 3 (no weapon) changes only the shown flag.
	harness->clickControl(control<CheckBox>(tab, "VEHICLE_WEAPON_2_DISABLED"));
	harness->step();
	EXPECT_TRUE(v->equipment.back()->fireBlocked);
	EXPECT_FALSE(v->equipment.front()->fireBlocked);
	// The index counts from 0, so 2 is slot 3. There is no third weapon; the call must neither
	// reach past the equipment nor fall back on another weapon.
	view->setWeaponDisabled(2, true);
	EXPECT_FALSE(v->equipment.front()->fireBlocked);
	// An empty selection unchecks every setting.
	text.city->cityViewSelectedOwnedVehicles.clear();
	harness->step();
	// The vehicle still exists with altitude High and mode Defensive, so a box left ticked would
	// describe a vehicle that is no longer selected.
	EXPECT_FALSE(control<RadioButton>(tab, "BUTTON_ALTITUDE_HIGH")->isChecked());
	EXPECT_FALSE(control<RadioButton>(tab, "BUTTON_ATTACK_MODE_DEFENSIVE")->isChecked());
}

TEST_F(CityActionsTest, TheSoldierAndLabDetailsDescribeTheFirstSelected)
{
	auto s = addAgent("AGENT_S", "AGENTTYPE_ANDROID");
	auto home = addBuilding("BUILDING_HOME", {1, 1, 0});
	auto base = std::make_shared<Base>();
	state->player_bases["BASE_1"] = base;
	home->base = ref<Base>("BASE_1");
	s->homeBuilding = ref<Building>("BUILDING_HOME");
	s->currentBuilding = ref<Building>("BUILDING_HOME");
	text.city->cityViewSelectedSoldiers = {ref<Agent>("AGENT_S")};
	text.city->cityViewPageIndex = 2;
	auto view = pushedView();
	EXPECT_EQ(control<Label>(view->uiTabs[2], "TEXT_AGENT_ASSIGNMENT")->getText(), "(Android training not possible)");
	// A rank from a save that is none of the ranks: no rank name, and one warning over many frames.
	ScreenHarness::log().clear();
	// 99 lies outside the ranks, as a number read from a damaged save can. The name has to be
	// found without using it as an index.
	s->rank = static_cast<Rank>(99);
	harness->step(10);
	// The label is the rank's name, a space and the agent's name; with no rank name the space
	// stays in front.
	EXPECT_EQ(control<Label>(view->uiTabs[2], "TEXT_AGENT_NAME")->getText(), " AGENT_S");
	EXPECT_EQ(ScreenHarness::log().count(LogLevel::Error), 0u);
	// Each record adds 1 or 0, as the comparison is true or false. A warning given per frame would
	// make this 10 after the ten steps above.
	size_t rankWarnings = 0;
	for (const auto &r : ScreenHarness::log().records())
		rankWarnings += r.level == LogLevel::Warning && r.text.find("has no known rank") != std::string::npos;
	EXPECT_EQ(rankWarnings, 1u);
	s->rank = Rank::Rookie;
	// Another role first in the list: both labels blank.
	addAgent("AGENT_BIO", "AGENTTYPE_BIO");
	text.city->cityViewSelectedSoldiers = {ref<Agent>("AGENT_BIO")};
	harness->step();
	// The tab describes the first entry of the soldiers' list only if it is a soldier, so a
	// biochemist there must not leave the android's texts standing.
	EXPECT_EQ(control<Label>(view->uiTabs[2], "TEXT_AGENT_NAME")->getText(), "");
	EXPECT_EQ(control<Label>(view->uiTabs[2], "TEXT_AGENT_ASSIGNMENT")->getText(), "");

	// A biochemist's project shows its progress.
	auto labObject = std::make_shared<Lab>();
	state->research.labs["LAB_1"] = labObject;
	auto topic = std::make_shared<ResearchTopic>();
	topic->name = "Topic";
	topic->man_hours = 200;
	topic->man_hours_progress = 50;
	state->research.topics["RESEARCH_T"] = topic;
	// The agent has a lab, but the lab has no project yet: a different case from an agent with no
	// lab, and the label has to test the project before it reads its name.
	state->agents["AGENT_BIO"]->lab_assigned = ref<Lab>("LAB_1");
	text.city->cityViewSelectedBios = {ref<Agent>("AGENT_BIO")};
	view->setSelectedTab(3);
	harness->step();
	EXPECT_EQ(control<Label>(view->uiTabs[3], "TEXT_AGENT_ASSIGNMENT")->getText(), "No project assigned");
	labObject->current_project = ref<ResearchTopic>("RESEARCH_T");
	harness->step();
	// 50 of 200 man-hours: 50 x 100 / 200 = 25.
	EXPECT_EQ(control<Label>(view->uiTabs[3], "TEXT_AGENT_ASSIGNMENT")->getText(), "Topic (25%)");
	// A topic without man-hours shows 0 %.
	topic->man_hours = 0;
	// The share is a division by the man-hours, so 0 needs a case of its own; 50 hours of progress
	// are still recorded here.
	harness->step();
	EXPECT_EQ(control<Label>(view->uiTabs[3], "TEXT_AGENT_ASSIGNMENT")->getText(), "Topic (0%)");
}

// A finished topic offers its encyclopaedia report only when it has a page to open: Yes opens
// the page over the research screen; a topic without a page gets a box that only tells.
TEST_F(CityActionsTest, AFinishedTopicOffersItsReportOnlyWhenThereIsAPageToOpen)
{
	auto view = pushedView();
	auto entry = std::make_shared<CodexiumEntry>();
	entry->title = "Gel Report";
	state->codexium_entries["CODEXENTRY_GEL"] = entry;
	auto category = std::make_shared<CodexiumCategory>();
	category->title = "Aliens";
	// The entry is listed in a category as well as stored in the state. The screen shows a page
	// within its category, so an entry that stands in none would leave nothing to open.
	category->entries.push_back(ref<CodexiumEntry>("CODEXENTRY_GEL"));
	state->codexium["CODEXCATEGORY_ALIENS"] = category;
	auto withPage = std::make_shared<ResearchTopic>();
	withPage->name = "Gel";
	withPage->codexium_entry = ref<CodexiumEntry>("CODEXENTRY_GEL");
	state->research.topics["RESEARCH_GEL"] = withPage;
	auto without = std::make_shared<ResearchTopic>();
	without->name = "Boomeroid";
	state->research.topics["RESEARCH_BOOM"] = without;
	// Sends the event through the framework's queue, the way the running game does, so it passes
	// the view's own event handling. The lab reference is empty: the view has to cope with a
	// finished topic that names no lab.
	const auto finish = [&](const char *id) {
		Framework::getInstance().queueEvent(
		    std::make_unique<GameResearchEvent>(GameEventType::ResearchCompleted, ref<ResearchTopic>(id), StateRef<Lab>()));
		harness->step(2);
	};

	finish("RESEARCH_BOOM");
	ASSERT_EQ(topBoxTitle(), "RESEARCH COMPLETE");
	auto box = harness->topAs<MessageBox>();
	EXPECT_FALSE(box->form()->findControl("BUTTON_YES")) << "no report to view";
	EXPECT_EQ(harness->topMessageBoxLabel("TEXT"), "Research project completed: Boomeroid");
	answer(SDLK_RETURN);
	// The box only tells, yet closing it still leads to the research screen. The request is
	// checked before closeEverythingOver(), which pops that screen.
	EXPECT_EQ(view->lastScreenRequest()->screen, CityScreen::Research);
	closeEverythingOver(view);

	finish("RESEARCH_GEL");
	ASSERT_EQ(topBoxTitle(), "RESEARCH COMPLETE");
	EXPECT_TRUE(harness->topAs<MessageBox>()->form()->findControl("BUTTON_YES"));
	answer(SDLK_RETURN);
	// The last request is the page, since it is opened after the research screen it lies on. Two
	// screens may therefore have to be closed to get back to the view.
	EXPECT_EQ(view->lastScreenRequest()->screen, CityScreen::CodexiumEntry);
	EXPECT_EQ(view->lastScreenRequest()->entry.id, "CODEXENTRY_GEL");
	EXPECT_NE(harness->top(), view);
	closeEverythingOver(view);
}

TEST_F(CityActionsTest, GameEventsSetTheSpeedAndOpenTheirBoxOrScreen)
{
	auto view = pushedView();
	auto base = std::make_shared<Base>();
	base->name = "Base One";
	state->player_bases["BASE_1"] = base;
	auto facilityType = std::make_shared<FacilityType>();
	facilityType->name = "Lab";
	state->facility_types["FACILITYTYPE_LAB"] = facilityType;
	auto facility = std::make_shared<Facility>(ref<FacilityType>("FACILITYTYPE_LAB"));
	auto topic = std::make_shared<ResearchTopic>();
	topic->name = "Topic";
	topic->score = 7;
	state->research.topics["RESEARCH_T"] = topic;
	struct Case
	{
		// A function and not a ready event, because the queue takes ownership of what it is given
		// and an event held in a const table could not be moved out. The event is thus made when
		// its row is run.
		std::function<std::unique_ptr<GameEvent>()> make;
		int speed;
		const char *boxTitle;
		std::optional<CityScreen> screen;
	};
	const Case cases[] = {
	    {[&] { return std::make_unique<GameFacilityEvent>(GameEventType::FacilityCompleted, base, facility); }, 0,
	     "FACILITY COMPLETED", std::nullopt},
	    // No message: the box is shown all the same.
	    {[&] {
		     return std::make_unique<GameResearchEvent>(GameEventType::ResearchCompleted, ref<ResearchTopic>("RESEARCH_T"),
		                                                StateRef<Lab>());
	     },
	     0, "RESEARCH COMPLETE", std::nullopt},
	    // These open their screens (no box).
	    {[] { return std::make_unique<GameEvent>(GameEventType::DailyReport); }, 0, "", CityScreen::Score},
	    {[] { return std::make_unique<GameEvent>(GameEventType::WeeklyReport); }, 0, "", CityScreen::WeeklyFunding},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.boxTitle);
		// Starts each row at a speed other than the expected 0, so that a handler which leaves the
		// speed alone is noticed.
		view->setUpdateSpeed(3);
		ASSERT_EQ(view->getUpdateSpeed(), 3);
		Framework::getInstance().queueEvent(c.make());
		harness->step(2);
		EXPECT_EQ(view->getUpdateSpeed(), c.speed);
		// For the rows that open a screen the title is "", which topBoxTitle() gives when the
		// stage on top is no message box.
		EXPECT_EQ(topBoxTitle(), c.boxTitle);
		if (c.screen)
		{
			EXPECT_EQ(view->lastScreenRequest()->screen, *c.screen);
			EXPECT_NE(harness->top(), view);
		}
		// The research answer opens the research screen (not available yet).
		closeEverythingOver(view);
		// Compared as std::string, because == on the two character pointers would compare
		// addresses. The week's score has to be read in this row: the weekly report two rows later
		// starts it again.
		if (std::string(c.boxTitle) == "RESEARCH COMPLETE")
		{
			EXPECT_EQ(state->weekScore.researchCompleted, 7);
		}
	}
	// The week's end screens start a new week's score; the total keeps it.
	EXPECT_EQ(state->totalScore.researchCompleted, 7);

	// A spotted alien costs 30 points, runs the game at speed 1 and opens the alert; a wrong
	// event class is logged and changes nothing.
	auto building = addBuilding("BUILDING_B", {1, 1, 0});
	// Speed 0 first, so the 1 found below is set by the event. This is the one event here that
	// makes the game run instead of pausing it.
	view->setUpdateSpeed(0);
	Framework::getInstance().queueEvent(
	    std::make_unique<GameBuildingEvent>(GameEventType::AlienSpotted, ref<Building>("BUILDING_B")));
	harness->step(2);
	EXPECT_EQ(view->getUpdateSpeed(), 1);
	// The week's score was started anew by the weekly report above, so the 30 points stand alone.
	EXPECT_EQ(state->weekScore.alienIncidents, -30);
	EXPECT_EQ(view->lastScreenRequest()->screen, CityScreen::Alert);
	EXPECT_EQ(view->lastScreenRequest()->building.id, "BUILDING_B");
	closeEverythingOver(view);
	// The type says AlienSpotted but the object is a plain GameEvent without a building. The
	// handler has to check the class and not trust the type; the points below stay at -30 and do
	// not become -60.
	Framework::getInstance().queueEvent(std::make_unique<GameEvent>(GameEventType::AlienSpotted));
	harness->step(2);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Invalid spotted event"));
	EXPECT_EQ(state->weekScore.alienIncidents, -30);
	EXPECT_EQ(harness->top(), view);
	(void)building;
}

TEST_F(CityActionsTest, AnInvestigationAsksAndItsYesStartsTheBattle)
{
	auto building = addBuilding("BUILDING_B", {1, 1, 0});
	// The owner is not the aliens, so the opponent checked below can only come from the kind of
	// mission.
	building->owner = ref<Organisation>("ORG_CIVILIAN");
	building->detected = true;
	auto craft = addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	building->currentVehicles.insert(ref<Vehicle>("VEHICLE_OWN"));
	addAgent("AGENT_1", "AGENTTYPE_SOLDIER");
	addAgent("AGENT_2", "AGENTTYPE_SOLDIER");
	// One soldier sits in a vehicle that stands at the building and the other is in the building
	// itself, the two ways in which an agent can be on the spot.
	craft->currentAgents.insert(ref<Agent>("AGENT_1"));
	building->currentAgents.insert(ref<Agent>("AGENT_2"));
	auto view = pushedView();
	Framework::getInstance().queueEvent(
	    std::make_unique<GameBuildingEvent>(GameEventType::CommenceInvestigation, ref<Building>("BUILDING_B")));
	harness->step(2);
	ASSERT_EQ(topBoxTitle(), "COMMENCE INVESTIGATION");
	answer(SDLK_RETURN);
	ASSERT_TRUE(view->lastScreenRequest());
	EXPECT_EQ(view->lastScreenRequest()->screen, CityScreen::BattleBriefing);
	// Not a raid: against the aliens, whoever owns the building.
	EXPECT_EQ(view->lastScreenRequest()->organisation.id, "ORG_ALIEN");
	// The briefing replaced every stage; this small world has no map for the building, so no
	// battle is made: the player is told and a new city screen is shown.
	for (int n = 0; n < 200 && topBoxTitle() != "BATTLE UNAVAILABLE"; n++)
		harness->step();
	ASSERT_EQ(topBoxTitle(), "BATTLE UNAVAILABLE");
	EXPECT_FALSE(state->current_battle);
	answer(SDLK_RETURN);
	// The first view went when the briefing replaced the stages. The variable has to be pointed at
	// the new one, or the comparisons with harness->top() below would be made against a view no
	// longer shown.
	view = harness->topAs<CityView>();
	ASSERT_TRUE(view);
	EXPECT_EQ(harness->stages().size(), 1u);
	// No: the game stays paused.
	view->setUpdateSpeed(2);
	Framework::getInstance().queueEvent(
	    std::make_unique<GameBuildingEvent>(GameEventType::CommenceInvestigation, ref<Building>("BUILDING_B")));
	harness->step(2);
	answer(SDLK_ESCAPE);
	// The speed was 2 before the event: the question pauses the game, and No does not put the old
	// speed back.
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	EXPECT_EQ(harness->top(), view);
}

// Ends the game from the city view. With one stage left the city is gone from under the menu too,
// and closing the menu cannot lead back into a game already won.
TEST_F(CityActionsTest, VictoryReplacesEveryStageByTheMainMenu)
{
	auto view = pushedView();
	Framework::getInstance().queueEvent(std::make_unique<GameEvent>(GameEventType::GameWon));
	harness->step(2);
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	ASSERT_EQ(topBoxTitle(), "VICTORY");
	answer(SDLK_RETURN);
	const auto stages = harness->stages();
	ASSERT_EQ(stages.size(), 1u);
	EXPECT_TRUE(std::dynamic_pointer_cast<MainMenu>(stages.front()));
}

TEST_F(CityActionsTest, UnderAMessageBoxTheCityIsShownGreyedAndUnchanged)
{
	auto view = pushedView();
	harness->step();
	// A map point away from the forms and the box.
	const Vec2<int> at = view->tileToOffsetScreenCoords(Vec3<int>{0, 8, 0}) + Vec2<int>{0, 16};
	// The point belongs to the tile at the corner (0, 8) and lies 16 pixels further down, half the
	// height of a 32-pixel sprite.
	const int x = at.x, y = at.y;
	const Colour before = harness->pixel(x, y);
	// Stops here if the point is not bare map, since a pixel of a form would make the grey values
	// below meaningless; a screenshot is saved to show what was there.
	ASSERT_EQ(before, GroundColour) << harness->saveScreenshot("city_under_box").string();
	harness->push(makeMessageBox("Title", "Text", MessageBox::Ok));
	harness->step(2);
	const Colour greyed = harness->pixel(x, y);
	// Each channel is scaled by 128 / 255, about half: (40, 160, 40) becomes roughly (20, 80, 20).
	// The 2 allows for rounding. Had the city not been drawn under the box, or drawn without the
	// veil, the values would be far off.
	EXPECT_NEAR(greyed.r, before.r * 128 / 255, 2);
	EXPECT_NEAR(greyed.g, before.g * 128 / 255, 2);
	EXPECT_NEAR(greyed.b, before.b * 128 / 255, 2);
}

// "Keep on board": whatever the vehicle was doing, it now offers its service at the building it
// stands in, its cargo untouched; a vehicle gone does nothing.
TEST(CityAnswers, KeepOnBoardReplacesTheMissionsByAServiceAtTheBuilding)
{
	auto state = std::make_shared<GameState>();
	auto building = std::make_shared<Building>();
	state->buildings["BUILDING_PAD"] = building;
	auto v = std::make_shared<Vehicle>();
	state->vehicles["VEHICLE_1"] = v;
	v->currentBuilding = StateRef<Building>(state.get(), UString("BUILDING_PAD"));
	Cargo bio;
	bio.type = Cargo::Type::Bio;
	v->cargo = {bio};
	// Two missions are waiting, so one at the end means the list was cleared first. Adding the new
	// mission in front or behind would leave three.
	v->missions.push_back(VehicleMission::snooze(*state, *v, 100));
	v->missions.push_back(VehicleMission::snooze(*state, *v, 200));
	keepSpecimensAboard(*state, StateRef<Vehicle>(state.get(), "VEHICLE_1"));
	ASSERT_EQ(v->missions.size(), 1u);
	EXPECT_EQ(v->missions.front().type, VehicleMission::MissionType::OfferService);
	EXPECT_EQ(v->missions.front().targetBuilding.id, "BUILDING_PAD");
	EXPECT_EQ(v->cargo.size(), 1u);
	// This reference names a vehicle the state does not hold, as when it is lost while the
	// question is open. The answer has to test for that before it touches the vehicle.
	EXPECT_NO_THROW(keepSpecimensAboard(*state, StateRef<Vehicle>(state.get(), "VEHICLE_GONE")));
}

// The answers and battle set-ups, on the game state alone.
TEST(CityAnswers, DestroyKeepsOtherCargoAndTheVehicleBattleTakesSoldiersOnly)
{
	auto state = std::make_shared<GameState>();
	auto v = std::make_shared<Vehicle>();
	state->vehicles["VEHICLE_1"] = v;
	Cargo bio, ammo;
	bio.type = Cargo::Type::Bio;
	ammo.type = Cargo::Type::VehicleAmmo;
	// Specimens stand on both sides of the ammunition, so a removal that stops after the first
	// match, or cuts the list off at it, is found out.
	v->cargo = {bio, ammo, bio};
	destroySpecimens(StateRef<Vehicle>(state.get(), "VEHICLE_1"));
	ASSERT_EQ(v->cargo.size(), 1u);
	EXPECT_EQ(v->cargo.front().type, Cargo::Type::VehicleAmmo);

	auto soldierType = std::make_shared<AgentType>();
	soldierType->role = AgentType::Role::Soldier;
	auto bioType = std::make_shared<AgentType>();
	bioType->role = AgentType::Role::BioChemist;
	state->agent_types["AGENTTYPE_S"] = soldierType;
	state->agent_types["AGENTTYPE_B"] = bioType;
	for (auto [id, type] : {std::pair{"AGENT_S", "AGENTTYPE_S"}, std::pair{"AGENT_B", "AGENTTYPE_B"}})
	{
		auto a = std::make_shared<Agent>();
		a->type = StateRef<AgentType>(state.get(), type);
		state->agents[id] = a;
		v->currentAgents.insert(StateRef<Agent>(state.get(), id));
	}
	auto ufo = std::make_shared<Vehicle>();
	// No organisation is registered in this state; the check below compares the id alone and does
	// not need the object.
	ufo->owner = StateRef<Organisation>(state.get(), "ORG_ALIEN");
	state->vehicles["VEHICLE_UFO"] = ufo;
	// The first vehicle is the one attacked and gives the opponent through its owner; the second
	// is the player's and gives the agents aboard. The biochemist is aboard too but is not taken.
	const auto setup = vehicleBattleSetup(*state, StateRef<Vehicle>(state.get(), "VEHICLE_UFO"),
	                                      StateRef<Vehicle>(state.get(), "VEHICLE_1"));
	EXPECT_EQ(setup.target.id, "ORG_ALIEN");
	ASSERT_EQ(setup.agents.size(), 1u);
	EXPECT_EQ(setup.agents.front().id, "AGENT_S");
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

// One event with a text and one without go through the same queue. The text goes both to the
// message log of the state and to the ticker, so both are counted before and after.
TEST_F(CityActionsTest, AnEventWithAMessageIsLoggedAndTickedAndOneWithoutIsNot)
{
	auto crashed = addVehicle("VEHICLE_UFO", "ORG_ALIEN");
	auto view = pushedView();
	auto ticker = control<Ticker>(view->baseForm, "NEWS_TICKER");
	const size_t logged = state->messages.size();
	// The message on display no longer waits, so it is added by hand. Without that the count would
	// fall as soon as the ticker moves one from the queue to its label, whatever the event did.
	const size_t waiting = ticker->waitingMessages() + (ticker->getText().empty() ? 0 : 1);
	auto event = std::make_unique<GameVehicleEvent>(GameEventType::UfoCrashed, ref<Vehicle>("VEHICLE_UFO"));
	// Checked before the event is moved into the queue, after which the pointer is null. An empty
	// text would make the counts below wrong for another reason.
	ASSERT_FALSE(event->message().empty());
	Framework::getInstance().queueEvent(std::move(event));
	harness->step(2);
	EXPECT_EQ(state->messages.size(), logged + 1);
	EXPECT_EQ(ticker->waitingMessages() + (ticker->getText().empty() ? 0 : 1), waiting + 1);
	// A crash opens nothing and leaves the speed.
	EXPECT_EQ(harness->top(), view);
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	// A score report has no message: nothing logged, its screen still asked for.
	Framework::getInstance().queueEvent(std::make_unique<GameEvent>(GameEventType::DailyReport));
	harness->step(2);
	EXPECT_EQ(state->messages.size(), logged + 1);
	EXPECT_EQ(view->lastScreenRequest()->screen, CityScreen::Score);
	(void)crashed;
}

// The same key is tried with the switch off and on, so the equipment gained can be put down to the
// switch alone. The key handler returns whether it used the key; false leaves it to others.
TEST_F(CityActionsTest, TheDebugKeysAnswerOnlyWhileTheDebugHotkeysAreOn)
{
	auto base = std::make_shared<Base>();
	state->player_bases["BASE_1"] = base;
	state->current_base = ref<Base>("BASE_1");
	auto type = std::make_shared<VEquipmentType>();
	state->vehicle_equipment["VEQUIPMENTTYPE_GUN"] = type;
	auto doomed = addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	text.city->cityViewSelectedOwnedVehicles = {ref<Vehicle>("VEHICLE_OWN")};
	auto view = pushedView();
	view->debugHotkeys = false;
	KeyboardEvent key(EventType::KeyDown);
	key.keyboard().keyCode = SDLK_a;
	EXPECT_FALSE(view->handleKeyDown(&key));
	// Reading with [] creates the entry with 0 if the base has none, which serves for this
	// comparison.
	EXPECT_EQ(base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 0u);
	view->debugHotkeys = true;
	EXPECT_TRUE(view->handleKeyDown(&key));
	// The key gives the current base 10 of each vehicle equipment type in the state; here there is
	// one type.
	EXPECT_EQ(base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 10u);
	EXPECT_TRUE(view->handleDebugKey(SDLK_MINUS));
	// Either result will do: the vehicle may be dead and still listed, or already taken out of the
	// state. The local pointer keeps the object alive, so isDead() can be asked in both cases.
	EXPECT_TRUE(doomed->isDead() || !state->vehicles.count("VEHICLE_OWN"));
	EXPECT_FALSE(view->handleDebugKey(SDLK_q));
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

// Plays the question through from the event to the changed cargo. The base has no facilities at
// all, so it has no containment either, and the vehicle stands in its building. The No button is
// the one that destroys; "keep on board" is tested on the state alone further up.
TEST_F(CityActionsTest, SpecimensWithoutContainmentAreKeptOrDestroyedByTheAnswer)
{
	auto base = std::make_shared<Base>();
	base->name = "Base One";
	state->player_bases["BASE_1"] = base;
	auto building = addBuilding("BUILDING_HOME", {1, 1, 0});
	building->base = ref<Base>("BASE_1");
	auto v = addVehicle("VEHICLE_OWN", "ORG_PLAYER");
	v->currentBuilding = ref<Building>("BUILDING_HOME");
	Cargo bio, ammo;
	bio.type = Cargo::Type::Bio;
	ammo.type = Cargo::Type::VehicleAmmo;
	v->cargo = {bio, ammo};
	auto view = pushedView();
	auto event = std::make_unique<GameVehicleEvent>(GameEventType::VehicleWithAlienLootInBaseWithNoContainment,
	                                                ref<Vehicle>("VEHICLE_OWN"));
	ASSERT_FALSE(event->message().empty());
	Framework::getInstance().queueEvent(std::move(event));
	harness->step(2);
	ASSERT_EQ(topBoxTitle(), "NO ALIEN CONTAINMENT FACILITY");
	auto box = harness->topAs<MessageBox>();
	auto destroy = box->form()->findControlTyped<Control>("BUTTON_NO");
	ASSERT_TRUE(destroy);
	// Clicked as a button, so the link from the form to the answer is tested and not only the
	// keyboard's way to it.
	harness->clickControl(destroy);
	harness->step(2);
	EXPECT_EQ(harness->top(), view);
	ASSERT_EQ(v->cargo.size(), 1u);
	EXPECT_EQ(v->cargo.front().type, Cargo::Type::VehicleAmmo);
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

// Compares the same few pixels with the display off and then on. The first half is needed: black
// found only in the second proves that the line comes from the debug display.
TEST_F(CityActionsTest, TheRoadDebugDisplayLinksSegmentsInBlack)
{
	RoadSegment a, b;
	a.tilePosition = {{2, 4, 0}};
	a.tileIntact = {true};
	// Connections are indices into roadSegments: a is 0 and names 1, b is 1 and names 0. The list
	// must therefore keep this order.
	a.connections = {1};
	b.tilePosition = {{6, 4, 0}};
	b.tileIntact = {true};
	b.connections = {0};
	text.city->roadSegments = {a, b};
	auto view = pushedView();
	// Two segments: labels for 0 … 2.
	EXPECT_EQ(view->intactSegmentLabels.size(), 3u);
	// A point on the line from tile (2, 4) to tile (6, 4): x = 3.3 is between them, outside both
	// tiles, and y = 4.5 is the middle of the row.
	const Vec2<float> mid = view->tileToOffsetScreenCoords(Vec3<float>{3.3f, 4.5f, 0.0f});
	// Searches 5 x 5 pixels around the point, because rounding may put a thin line a pixel or two
	// beside the calculated place.
	const auto blackNear = [&] {
		for (int dy = -2; dy <= 2; dy++)
			for (int dx = -2; dx <= 2; dx++)
				if (harness->pixel(static_cast<int>(mid.x) + dx, static_cast<int>(mid.y) + dy) ==
				    Colour(0, 0, 0, 255))
					return true;
		return false;
	};
	harness->step();
	EXPECT_FALSE(blackNear());
	view->debugToggleF2 = true;
	// The view keeps its drawn picture of the map and reuses it. The flag is set directly here,
	// without the key that belongs to it, so the new drawing has to be asked for as well;
	// otherwise the old picture would be shown again.
	view->redrawSurface = true;
	harness->step();
	EXPECT_TRUE(blackNear()) << harness->saveScreenshot("city_roads").string();
}

} // namespace
} // namespace Vantorel
