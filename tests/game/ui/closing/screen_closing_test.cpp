// Every screen that closes itself closes once. Over the city screen of a new campaign on the
// extracted synthetic CD, each is opened and then closed twice before one frame: by its close key
// pressed twice, and by two clicks on its close button. Exactly that screen goes; the city screen
// below it stays (after a load it is the only screen, and closing it would end the program).
#include "forms/form.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/aliencontainmentscreen.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/base/transferscreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/basedefensescreen.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/locationscreen.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/weeklyfundingscreen.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/cheatoptions.h"
#include "game/ui/general/creditsmenu.h"
#include "game/ui/general/debugmenu.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/moreoptions.h"
#include "game/ui/general/newgame.h"
#include "game/ui/general/savemenu.h"
#include "game/ui/general/startingbasescreen.h"
#include "game/ui/skirmish/mapselector.h"
#include "game/ui/skirmish/selectforces.h"
#include "game/ui/skirmish/skirmish.h"
#include "../general/menu_screen_fixture.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// Declared ahead because the two types need each other: a case's functions take the fixture, and
// the fixture's methods take a case.
class ScreenClosing;

// One screen: how it is opened over the city, the key that closes it (0: none) and the id of its
// close button (empty: none; "*" for a screen that any click closes). `underTest` picks the
// screen that is closed from the stack once it is open (by default the one opened).
struct ClosingCase
{
	// Goes into the test trace, so that a failure inside the loop names the screen it belongs to.
	const char *name;
	// Makes the stage but does not push it; ScreenClosing::open() does that. It takes the fixture
	// as an argument, so the table can be built without touching a campaign.
	std::function<std::shared_ptr<Stage>(ScreenClosing &)> open;
	SDL_Keycode key;
	const char *button;
	// Doubles as the check that the expected screen is on top: it gives null for a stage of
	// another type, and both tests assert on that before they press or click.
	std::function<std::shared_ptr<Form>(const std::shared_ptr<Stage> &)> formOf;
	// Set for a screen whose close opens the next one (the funding screen leads to the score
	// screen): the type that then lies where it lay.
	const std::type_info *followedBy = nullptr;
	// Run once the screen is open, before it is closed (a screen that opens another at once).
	std::function<void(ScreenClosing &)> prepare = {};
};

// Finds the form of a stage whose exact type the caller knows and the stack does not. One
// signature for all screens lets a plain function pointer stand in each row of the table.
template <typename T> std::shared_ptr<Form> formOfScreen(const std::shared_ptr<Stage> &stage)
{
	auto typed = std::dynamic_pointer_cast<T>(stage);
	// A stage of another type is an answer here and no error; the tests turn it into "the screen
	// is not on top".
	if (!typed)
		return nullptr;
	// Screens name their form accessor differently, so the first one that compiles for T is taken:
	// getForm(), then form(), then getChooser(). The branches not taken are dropped at compile
	// time. A new screen with none of the three fails to compile here and needs a branch of its
	// own.
	if constexpr (requires { typed->getForm(); })
		return typed->getForm();
	else if constexpr (requires { typed->form(); })
		return typed->form();
	else
		return typed->getChooser();
}

// Builds a row of the table and leaves followedBy and prepare at their defaults; the rows that
// need them set them afterwards. T is the type that must be on top once the case is open, which
// may differ from the type the opener returns: the map choice case returns a Skirmish and expects
// a MapSelector.
template <typename T>
ClosingCase screen(const char *name, std::function<std::shared_ptr<Stage>(ScreenClosing &)> open, SDL_Keycode key,
                   const char *button)
{
	return ClosingCase{name, std::move(open), key, button, &formOfScreen<T>};
}

// Keeps one campaign for a whole test. The cases run in a loop inside a single test body, so they
// share this state and what one screen changes in it is still there for the next. The methods
// below look up fitting objects in the campaign instead of relying on fixed identifiers.
class ScreenClosing : public TestSupport::MenuScreenTest
{
  public:
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	// The very object that must be on top between two cases. Holding it here also allows pushing
	// the same screen again if a case has removed it.
	std::shared_ptr<CityView> city;
	// What the skirmish screens keep their choices in.
	std::shared_ptr<Skirmish> skirmish;
	// SelectForces gets the addresses of this map and of the two counters below, so they live in
	// the fixture and not in the lambda that opens the screen.
	std::map<StateRef<AgentType>, int> aliens;
	int guards = 0;
	int civilians = 0;

	void SetUp() override
	{
		// The base part comes first: it decides whether the test is skipped, and the harness is
		// used further down.
		MenuScreenTest::SetUp();
		// A skip in the base SetUp() returns from that function alone, so this one has to ask for
		// itself before it goes on to start a campaign.
		if (IsSkipped())
			return;
		startHarness({});
		city = startStandardCampaign(state);
		// A fatal failure in SetUp() keeps the test body from running, so the cases can rely on a
		// city screen.
		ASSERT_TRUE(city) << "the campaign did not reach its city screen";
		harness->step(2);
	}
	void TearDown() override
	{
		// The fixture's own references to the two screens go before the base class tears down, so
		// they do not keep the screens alive past it. After a skipped SetUp() both pointers are
		// null and resetting them does nothing.
		skirmish.reset();
		city.reset();
		MenuScreenTest::TearDown();
	}
	// Closes the screen on top as a screen's own close does.
	void closeTop() { harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop)); }

	// The first base by identifier. The campaign must have one, as begin() is dereferenced without
	// a look at the size.
	std::shared_ptr<Base> base() const { return state->player_bases.begin()->second; }
	std::shared_ptr<Agent> soldier() const
	{
		// The type is tested before its role is read, so an agent without a type is passed over.
		// Null means the player has no soldier.
		for (const auto &[id, agent] : state->agents)
			if (agent->owner == state->getPlayer() && agent->type && agent->type->role == AgentType::Role::Soldier)
				return agent;
		return nullptr;
	}
	std::shared_ptr<Vehicle> craft() const
	{
		// Takes the first vehicle of the player in the map's order, whatever its kind; null if
		// there is none.
		for (const auto &[id, vehicle] : state->vehicles)
			if (vehicle->owner == state->getPlayer())
				return vehicle;
		return nullptr;
	}
	StateRef<Organisation> otherOrganisation() const
	{
		// Leaves out both the player and the aliens, so the treaty screen is opened for a third
		// party. With no such organisation the result is an empty reference.
		for (const auto &[id, org] : state->organisations)
			if (org != state->getPlayer().getSp() && org != state->getAliens().getSp())
				return StateRef<Organisation>(state.get(), id);
		return {};
	}
	std::shared_ptr<Building> otherBuilding() const
	{
		// The building must belong to somebody else and lie in the same city as the player's base;
		// buildings of another city are passed over.
		for (const auto &[id, building] : state->buildings)
			if (building->owner != state->getPlayer() && building->city == base()->building->city)
				return building;
		return nullptr;
	}
	std::shared_ptr<Facility> labFacility() const
	{
		// Looks in the first base alone. The case for the research topics goes straight on to the
		// lab of the result, so the campaign's starting base has to contain a facility with a lab.
		for (const auto &facility : base()->facilities)
			if (facility->lab)
				return facility;
		return nullptr;
	}
	std::shared_ptr<CodexiumCategory> codexiumCategory() const
	{
		// The test for an empty map comes first, since begin() of an empty map must not be
		// dereferenced.
		return state->codexium.empty() ? nullptr : state->codexium.begin()->second;
	}

	std::vector<std::shared_ptr<Stage>> stages() const { return harness->stages(); }
	// Back to the city screen on top of the main menu, whatever a case left above it or took
	// away, so that the next case starts as the first did.
	void backToTheCity()
	{
		// Takes screens off until the city is on top. The size condition keeps the last stage on
		// the stack, and the limit of eight ends the loop should a screen refuse to go. The pop is
		// merely queued, so a step has to follow before top() is looked at again.
		for (int i = 0; i < 8 && harness->top() != city && harness->stages().size() > 1; i++)
		{
			closeTop();
			harness->step(2);
		}
		// The city itself was closed, so the loop stopped at the main menu. The same city object
		// is pushed again, which keeps the pointer comparison valid for the next case.
		if (harness->top() != city)
		{
			harness->push(city);
			harness->step(2);
		}
		// The two are the main menu and the city above it. Any other count would shift the sizes
		// that the next case compares.
		ASSERT_EQ(harness->stages().size(), 2u);
		ASSERT_EQ(harness->top(), city);
	}
	// Opens the case's screen over the city and gives it with the stack as it then is.
	std::shared_ptr<Stage> open(const ClosingCase &c, std::vector<std::shared_ptr<Stage>> &stack)
	{
		// The push and whatever the screen opens by itself need some steps to reach the stack; the
		// skirmish screen's map choice arrives this way.
		harness->push(c.open(*this));
		harness->step(3);
		// Runs after the first steps because it may act on a stage that has just arrived: the
		// skirmish case pops the map choice, which has to be on the stack by then.
		if (c.prepare)
		{
			c.prepare(*this);
			harness->step(3);
		}
		// Taken after the preparation, so it describes the stack right before closing. A plain
		// dialog gives three stages (main menu, city, dialog), the map choice four, with the
		// skirmish screen between it and the city.
		stack = stages();
		// Returns what is on top and not what was pushed, since the two differ for the map choice.
		return harness->top();
	}
	// After the screen has been closed twice: it is gone, and exactly it.
	void expectClosedOnce(const ClosingCase &c, const std::vector<std::shared_ptr<Stage>> &before,
	                      const std::shared_ptr<Stage> &closed)
	{
		// Lets both key presses or clicks be handled, and the stage commands that follow from them
		// be carried out, before the stack is read.
		harness->step(4);
		const auto after = stages();
		// One screen went and another came, so the count must stay equal. A second close that
		// reached the new screen would leave one stage fewer.
		if (c.followedBy)
		{
			ASSERT_EQ(after.size(), before.size());
			EXPECT_NE(after.back(), closed);
			// Applied to a reference to a polymorphic class, typeid gives the type of the actual
			// object. The match is exact: a class derived from the expected one would fail.
			const Stage &next = *after.back();
			EXPECT_EQ(typeid(next), *c.followedBy);
			return;
		}
		// With three stages before, two must remain. One would mean that the second close also
		// took the city screen, three that nothing closed.
		ASSERT_EQ(after.size(), before.size() - 1) << "stages on the stack";
		// The count alone would not show which stage went. The entry next to last in the old stack
		// is the one directly below the closed screen; it exists because a case is opened over the
		// main menu and the city.
		EXPECT_EQ(after.back(), before[before.size() - 2]) << "the screen below is on top";
	}
};

// The table that both tests walk through. Building it opens nothing: the lambdas run when a case's
// turn comes, so they find the campaign as the earlier cases left it. A new screen that closes
// itself gets a row here, with 0 or an empty string for a way of closing it does not have.
std::vector<ClosingCase> closingCases()
{
	using S = ScreenClosing;
	std::vector<ClosingCase> cases = {
	    // The city's dialogs.
	    screen<LocationScreen>("agent location", [](S &s) { return makeAgentLocationScreen(s.state, s.soldier()); },
	                           SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<LocationScreen>("craft location", [](S &s) { return makeVehicleLocationScreen(s.state, s.craft()); },
	                           SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<AlertScreen>("alert", [](S &s) { return makeAlertScreen(s.state, s.otherBuilding()); }, SDLK_ESCAPE,
	                        "BUTTON_QUIT"),
	    screen<BuildingScreen>("building", [](S &s) { return makeBuildingScreen(s.state, s.otherBuilding()); },
	                           SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<BribeScreen>("bribe", [](S &s) { return makeBribeScreen(s.state); }, SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<DiplomaticTreatyScreen>(
	        "diplomatic treaty", [](S &s) { return makeDiplomaticTreatyScreen(s.state, s.otherOrganisation()); },
	        SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<ScoreScreen>("score", [](S &s) { return makeScoreScreen(s.state, false); }, SDLK_ESCAPE, "BUTTON_OK"),
	    screen<InfiltrationScreen>("infiltration", [](S &s) { return makeInfiltrationScreen(s.state); }, SDLK_ESCAPE,
	                               "BUTTON_QUIT"),
	    screen<CodexiumView>("codexium", [](S &s) { return makeCodexiumView(s.state); }, SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<CodexiumCategoryView>(
	        "codexium category",
	        [](S &s) { return std::make_shared<CodexiumCategoryView>(s.state, s.codexiumCategory()); }, SDLK_ESCAPE,
	        "BUTTON_QUIT"),
	    screen<BaseSelectScreen>("base site",
	                             [](S &s) {
		                             return makeBaseSelectScreen(s.state, {10, 10, 2});
	                             },
	                             SDLK_ESCAPE, "BUTTON_OK"),
	    // The game's menus and notices.
	    screen<InGameOptions>("in-game options", [](S &s) { return makeInGameOptions(s.state); }, SDLK_ESCAPE,
	                          "BUTTON_OK"),
	    screen<MoreOptions>("more options", [](S &s) { return std::make_shared<MoreOptions>(s.state); }, SDLK_ESCAPE,
	                        "BUTTON_OK"),
	    screen<CheatOptions>("cheat options", [](S &s) { return std::make_shared<CheatOptions>(s.state); },
	                         SDLK_ESCAPE, "BUTTON_OK"),
	    screen<SaveMenu>("save menu",
	                     [](S &s) { return std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::Save), s.state); },
	                     SDLK_ESCAPE, "BUTTON_QUIT"),
	    screen<CreditsMenu>("credits", [](S &) { return std::make_shared<CreditsMenu>(); }, SDLK_ESCAPE, "BUTTON_OK"),
	    screen<MessageLogScreen>("message log", [](S &s) { return makeMessageLogScreen(s.state, s.city); },
	                             SDLK_ESCAPE, "BUTTON_OK"),
	    screen<EventNotificationScreen>(
	        "event notice",
	        [](S &s) { return makeEventNotificationScreen(s.state, s.city, "A notice", GameEventType::UfoSpotted); },
	        SDLK_ESCAPE, "BUTTON_RESUME"),
	    screen<MessageBox>("message box", [](S &) { return makeMessageBox("A title", "A text", MessageBox::Ok); },
	                       SDLK_RETURN, "BUTTON_OK"),
	    screen<BattleTurnBasedConfirmBox>(
	        "turn-based confirmation",
	        [](S &) { return std::make_shared<BattleTurnBasedConfirmBox>("A question", nullptr, nullptr); }, 0,
	        "BUTTON_CANCEL"),
	    screen<DifficultyMenu>("difficulty menu", [](S &) { return std::make_shared<DifficultyMenu>(); }, SDLK_ESCAPE,
	                           ""),
	    screen<CampaignOptions>("campaign options", [](S &) { return std::make_shared<CampaignOptions>(); },
	                            SDLK_ESCAPE, "OK"),
	    screen<StartingBaseLocationScreen>(
	        "starting base location",
	        [](S &s) { return std::make_shared<StartingBaseLocationScreen>(s.state, false); }, SDLK_ESCAPE, "BACK"),
	    screen<StartingBaseEditor>("starting base layout",
	                               [](S &s) {
		                               // Only the building is filled in, taken from the player's
		                               // existing base; the rest of the site keeps its defaults.
		                               StartingBaseSite site;
		                               site.building = s.base()->building;
		                               return std::make_shared<StartingBaseEditor>(s.state, site, false);
	                               },
	                               SDLK_ESCAPE, ""),
	    screen<DebugMenu>("debug menu", [](S &) { return std::make_shared<DebugMenu>(); }, SDLK_ESCAPE,
	                      "BUTTON_QUIT"),
	    screen<FormPreview>("form preview", [](S &) { return std::make_shared<FormPreview>(); }, SDLK_ESCAPE, ""),
	    screen<ImagePreview>("image preview", [](S &) { return std::make_shared<ImagePreview>(); }, SDLK_ESCAPE, "*"),
	    // The base's screens.
	    screen<BaseScreen>("base", [](S &s) { return makeBaseScreen(s.state); }, SDLK_ESCAPE, "BUTTON_OK"),
	    screen<ResearchScreen>("research", [](S &s) { return std::make_shared<ResearchScreen>(s.state, s.labFacility()); },
	                           SDLK_ESCAPE, "BUTTON_OK"),
	    screen<ResearchSelect>(
	        "research topics",
	        [](S &s) { return std::make_shared<ResearchSelect>(s.state, s.labFacility()->lab.getSp()); }, SDLK_ESCAPE,
	        "BUTTON_OK"),
	    screen<RecruitScreen>("recruitment", [](S &s) { return std::make_shared<RecruitScreen>(s.state); },
	                          SDLK_ESCAPE, "BUTTON_OK"),
	    screen<BuyAndSellScreen>("buy and sell", [](S &s) { return std::make_shared<BuyAndSellScreen>(s.state); },
	                             SDLK_ESCAPE, "BUTTON_OK"),
	    screen<AlienContainmentScreen>(
	        "alien containment", [](S &s) { return std::make_shared<AlienContainmentScreen>(s.state); }, SDLK_ESCAPE,
	        "BUTTON_OK"),
	    screen<TransferScreen>("transfer", [](S &s) { return std::make_shared<TransferScreen>(s.state); },
	                           SDLK_ESCAPE, "BUTTON_OK"),
	    screen<BaseBuyScreen>("base purchase",
	                          [](S &s) { return std::make_shared<BaseBuyScreen>(s.state, s.otherBuilding()); },
	                          SDLK_ESCAPE, "BUTTON_OK"),
	    screen<VEquipScreen>("craft equipment", [](S &s) { return makeVEquipScreen(s.state, s.craft()); },
	                         SDLK_ESCAPE, "BUTTON_OK"),
	    screen<AEquipScreen>("agent equipment", [](S &s) { return makeAEquipScreen(s.state, s.soldier()); },
	                         SDLK_ESCAPE, "BUTTON_OK"),
	    // The skirmish set-up: the skirmish screen opens its map choice over itself at once.
	    screen<MapSelector>("skirmish map choice",
	                        [](S &s) {
		                        // The skirmish screen is pushed, but the screen under test is the
		                        // map choice it opens. After the close the skirmish screen must be
		                        // on top, and backToTheCity() then takes that one off as well.
		                        s.skirmish = std::make_shared<Skirmish>(s.state);
		                        return s.skirmish;
	                        },
	                        SDLK_ESCAPE, "BUTTON_OK"),
	    screen<SelectForces>("skirmish forces",
	                         [](S &s) {
		                         // This Skirmish is never pushed. SelectForces is given the object
		                         // itself, so the fixture's pointer keeps it alive while the
		                         // forces screen is open.
		                         s.skirmish = std::make_shared<Skirmish>(s.state);
		                         return std::make_shared<SelectForces>(s.state, *s.skirmish, &s.aliens, &s.guards,
		                                                               &s.civilians);
	                         },
	                         SDLK_ESCAPE, ""),
	};
	// The same opener as for the map choice, but here the skirmish screen is the one to be closed.
	// The empty button id leaves it to the key test.
	auto skirmishItself = screen<Skirmish>("skirmish",
	                                       [](S &s) {
		                                       // Replaces the Skirmish of an earlier case, which
		                                       // backToTheCity() has already taken off the stack.
		                                       s.skirmish = std::make_shared<Skirmish>(s.state);
		                                       return s.skirmish;
	                                       },
	                                       SDLK_ESCAPE, "");
	// Its map choice is closed first (as a pick of a map does).
	skirmishItself.prepare = [](S &s) { s.closeTop(); };
	cases.push_back(skirmishItself);
	auto funding = screen<WeeklyFundingScreen>("weekly funding", [](S &s) { return makeWeeklyFundingScreen(s.state); },
	                                           SDLK_ESCAPE, "BUTTON_OK");
	// A type_info object lasts until the program ends, so keeping its address in the case is fine.
	funding.followedBy = &typeid(ScoreScreen);
	cases.push_back(funding);
	// A base that is gone has nothing to defend: the notice closes, and a box says why.
	auto defence = screen<BaseDefenseScreen>(
	    "base defence", [](S &s) { return makeBaseDefenseScreen(s.state, StateRef<Base>(), s.state->getAliens()); },
	    SDLK_ESCAPE, "BUTTON_QUIT");
	// The message box takes the place of the notice, so the stack keeps its size. The second key
	// or click must not close that box too.
	defence.followedBy = &typeid(MessageBox);
	cases.push_back(defence);
	return cases;
}

// Walks through the whole table in one test, so the campaign is started once. A failed assertion
// in this body ends the loop, and the cases after it do not run.
TEST_F(ScreenClosing, TwoCloseKeysBeforeOneFrameCloseOnlyTheScreen)
{
	for (const auto &c : closingCases())
	{
		// The turn-based confirmation has no close key and is covered by the click test.
		if (!c.key)
			continue;
		SCOPED_TRACE(c.name);
		std::vector<std::shared_ptr<Stage>> before;
		auto shown = open(c, before);
		ASSERT_TRUE(c.formOf(shown)) << "the screen is not on top";
		// There is no step between the two presses. With one, the screen would already be gone and
		// the second key would go to the city screen, which is a different situation from the one
		// tested.
		harness->press(c.key);
		harness->press(c.key);
		expectClosedOnce(c, before, shown);
		backToTheCity();
	}
}

TEST_F(ScreenClosing, TwoClicksOnTheCloseButtonBeforeOneFrameCloseOnlyTheScreen)
{
	for (const auto &c : closingCases())
	{
		// Compared as a string, because comparing the two pointers would not tell whether the text
		// is empty. Screens closed by key alone, such as the difficulty menu, are left out here.
		if (std::string(c.button).empty())
			continue;
		SCOPED_TRACE(c.name);
		std::vector<std::shared_ptr<Stage>> before;
		auto shown = open(c, before);
		auto form = c.formOf(shown);
		ASSERT_TRUE(form) << "the screen is not on top";
		// The middle of the form serves the image preview, which any click closes; for the others
		// it is replaced by the middle of their button.
		Vec2<int> at = ScreenHarness::centreOf(form);
		if (std::string(c.button) != "*")
		{
			auto button = ScreenHarness::control(form, c.button);
			ASSERT_TRUE(button);
			// A hidden button would not be a way to close the screen, so this is reported as such
			// and not as a screen that failed to close.
			ASSERT_TRUE(button->Visible) << "the close button is not shown";
			at = ScreenHarness::centreOf(button);
		}
		// The position was worked out beforehand and is used for both clicks, so the second lands
		// on the same spot even though the first has already asked the screen to close.
		harness->click(at.x, at.y);
		harness->click(at.x, at.y);
		expectClosedOnce(c, before, shown);
		backToTheCity();
	}
}

} // namespace
} // namespace Vantorel
