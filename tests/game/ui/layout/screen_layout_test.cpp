// Every screen laid out for the window it is drawn in: at 640 x 480, at the default 1280 x 720
// and at 1920 x 1080 the city and battle panels lie at the bottom in the middle, the equipment
// screens, the codexium and the prompts in the middle, each read back from the window's pixels
// by the colour its form fills it with. A table of the screens, each opened as the game opens
// it, checks that the root form lies where its form file's position puts it, that every visible
// control lies inside the window and that no two sibling panels overlap. The forms draw with
// the screens' own palette, whatever the hour of the city below them.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/listbox.h"
#include "forms/multilistbox.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/ui/base/aliencontainmentscreen.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/base/transferscreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/city/citydialog.h"
#include "game/ui/general/cheatoptions.h"
#include "game/ui/general/creditsmenu.h"
#include "game/ui/general/debugmenu.h"
#include "game/ui/general/dialogstage.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/moreoptions.h"
#include "game/ui/general/savemenu.h"
#include "game/ui/general/startingbasescreen.h"
#include "game/ui/skirmish/skirmish.h"
#include <pugixml.hpp>
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/components/transactionledger.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/newgame.h"
#include "support/battle_screen_fixture.h"
#include "support/form_text.h"
#include "support/synthetic_cd.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>

namespace Vantorel
{

std::ostream &operator<<(std::ostream &out, const Rect<int> &r)
{
	return out << "(" << r.p0.x << "," << r.p0.y << ")-(" << r.p1.x << "," << r.p1.y << ")";
}

namespace
{
using TestSupport::ScreenHarness;

struct WindowSize
{
	int width;
	int height;
};

std::vector<std::string> windowOptions(WindowSize size)
{
	return {"--Framework.Screen.Width=" + std::to_string(size.width),
	        "--Framework.Screen.Height=" + std::to_string(size.height)};
}

std::string sizeName(const ::testing::TestParamInfo<WindowSize> &info)
{
	return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The colours the forms fill their screens with (data/forms).
const Colour CityPanel(16, 16, 32);
const Colour BattlePanel(16, 16, 32);
const Colour EquipmentScreen(12, 12, 24);
const Colour CodexiumScreen(14, 18, 30);
const Colour PromptBar(22, 22, 58);
const Colour BaseSelectBar(24, 28, 44);

// Where a form of the size lies in the window: in the middle, at the bottom in the middle, at
// the top in the middle.
Rect<int> centred(WindowSize w, int width, int height)
{
	const int x = w.width / 2 - width / 2, y = w.height / 2 - height / 2;
	return {x, y, x + width, y + height};
}
Rect<int> bottomCentre(WindowSize w, int width, int height)
{
	const int x = w.width / 2 - width / 2;
	return {x, w.height - height, x + width, w.height};
}
Rect<int> topCentre(WindowSize w, int width, int height)
{
	const int x = w.width / 2 - width / 2;
	return {x, 0, x + width, height};
}


// A new campaign's city screen in a window of the size.
class CampaignLayout : public ::testing::TestWithParam<WindowSize>
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::shared_ptr<CityView> city;
	WindowSize window{};

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		window = GetParam();
		auto options = windowOptions(window);
		options.insert(options.end(), {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		                               "--Vantorel.NewFeature.SeedRng=0"});
		harness = std::make_unique<ScreenHarness>(TestSupport::extractedDataOptions(options));
		harness->framework().setupModDataPaths();
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		city = harness->stepUntilTop<CityView>(120);
		ASSERT_TRUE(city) << "the campaign did not reach its city screen";
		harness->step(2);
		ASSERT_EQ(harness->framework().windowSize(), Vec2<int>(window.width, window.height));
	}
	void TearDown() override
	{
		if (HasFailure() && harness)
			harness->printFailureContext();
		city.reset();
		harness.reset();
	}
	// Pushes the screen, draws it and gives where its colour lies.
	Rect<int> boundsOver(const std::shared_ptr<Stage> &screen, Colour colour)
	{
		harness->push(screen);
		harness->step(3);
		return harness->boundsOf(colour);
	}
	// Picks the campaign's first craft of the player, as a click on its row does.
	void selectFirstCraft()
	{
		auto player = state->getPlayer();
		for (const auto &[id, vehicle] : state->vehicles)
			if (vehicle && vehicle->owner == player)
			{
				state->current_city->cityViewSelectedOwnedVehicles.push_back(StateRef<Vehicle>(state.get(), id));
				return;
			}
	}
	// The pixels of the rectangle in the last frame.
	std::vector<Colour> pixelsIn(const Rect<int> &r) const
	{
		std::vector<Colour> pixels;
		auto picture = harness->screenshot();
		if (!picture)
			return pixels;
		for (int y = r.p0.y; y < r.p1.y; y++)
			for (int x = r.p0.x; x < r.p1.x; x++)
				pixels.push_back(ScreenHarness::pixelOf(picture, x, y));
		return pixels;
	}
};

TEST_P(CampaignLayout, TheCityPanelLiesAtTheBottomInTheMiddle)
{
	EXPECT_EQ(harness->boundsOf(CityPanel), bottomCentre(window, 640, 140));
}

TEST_P(CampaignLayout, ThePromptOfAnOrderLiesAtTheTopInTheMiddle)
{
	// The order of the campaign's craft, picked on the vehicle tab.
	selectFirstCraft();
	ASSERT_FALSE(state->current_city->cityViewSelectedOwnedVehicles.empty()) << "the campaign has no craft";
	city->setSelectedTab(1);
	city->setSelectionState(CitySelectionState::GotoLocation);
	harness->step(2);
	EXPECT_EQ(harness->boundsOf(PromptBar), topCentre(window, 640, 20));
}

TEST_P(CampaignLayout, TheEquipmentAndCodexiumScreensAndTheBaseSitePromptLieInTheMiddle)
{
	EXPECT_EQ(boundsOver(std::make_shared<VEquipScreen>(state), EquipmentScreen), centred(window, 640, 480));
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	EXPECT_EQ(boundsOver(makeCodexiumView(state), CodexiumScreen), centred(window, 640, 480));
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	EXPECT_EQ(boundsOver(makeBaseSelectScreen(state, {10, 10, 2}), BaseSelectBar), topCentre(window, 640, 28));
}

// A screen opened at midnight is drawn as at noon: its forms keep the palette of the screens,
// not the city's colours of the hour.
TEST_P(CampaignLayout, AScreenOpenedAtMidnightLooksAsAtNoon)
{
	const auto day = state->gameTime.getTicks() / GameClock::TICKS_PER_DAY;
	auto drawnAt = [&](uint64_t ticksOfDay) {
		state->gameTime = GameClock((day + 1) * GameClock::TICKS_PER_DAY + ticksOfDay);
		harness->step(3);
		boundsOver(makeCodexiumView(state), CodexiumScreen);
		auto pixels = pixelsIn(centred(window, 640, 480));
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
		return pixels;
	};
	const auto noon = drawnAt(GameClock::TICKS_PER_DAY / 2);
	const auto midnight = drawnAt(0);
	ASSERT_EQ(noon.size(), midnight.size());
	size_t differing = 0;
	for (size_t i = 0; i < noon.size(); i++)
		if (noon[i] != midnight[i])
			differing++;
	EXPECT_EQ(differing, 0u) << "pixels of the codexium that change with the hour";
}

// The speed buttons show which speed is on: the chosen one framed, the others plain (the form
// gives them a colour and no pictures).
TEST_P(CampaignLayout, TheSpeedButtonsShowWhichSpeedIsOn)
{
	const auto panel = bottomCentre(window, 640, 140);
	// BUTTON_SPEED0 … 5 of data/forms/city/city.form: 14 x 14 at x 240 + 18 k, y 5.
	auto frameOf = [&](int speed) { return harness->pixel(panel.p0.x + 240 + 18 * speed + 1, panel.p0.y + 5 + 1); };
	for (int speed : {2, 0})
	{
		SCOPED_TRACE(speed);
		city->setUpdateSpeed(speed);
		harness->step(2);
		for (int k = 0; k < 6; k++)
			EXPECT_EQ(frameOf(k) == CheckBox::CheckedFrame, k == speed) << "button " << k;
	}
}

// A craft picked on the vehicle tab is framed in the list: its row is drawn in the selection
// frame, where an unselected one shows none.
TEST_P(CampaignLayout, ASelectedVehicleIsFramedInTheList)
{
	const auto panel = bottomCentre(window, 640, 140);
	// OWNED_VEHICLE_LIST of data/forms/city/tab_vehicles.form in SUBFORM_TAB_2 at (0, 24).
	const Rect<int> list{panel.p0.x + 4, panel.p0.y + 28, panel.p0.x + 304, panel.p0.y + 118};
	city->setSelectedTab(1);
	harness->step(3);
	const auto before = pixelsIn(list);
	selectFirstCraft();
	ASSERT_FALSE(state->current_city->cityViewSelectedOwnedVehicles.empty()) << "the campaign has no craft";
	harness->step(3);
	const auto after = pixelsIn(list);
	ASSERT_EQ(before.size(), after.size());
	size_t changed = 0;
	for (size_t i = 0; i < before.size(); i++)
		if (before[i] != after[i])
			changed++;
	// The ring of the frame around the craft's icon (an 18 x 18 frame, part of it under the
	// row's health bar and badges).
	EXPECT_GE(changed, 30u);
}

// A trading row shows its buy and sell arrows where they are clicked (left at x 87, right at
// x 247, 14 x 20 from y 24), and its name clear of any picture.
TEST_P(CampaignLayout, ATradingRowShowsItsArrowsAndItsName)
{
	TransactionControl::RowDescription row;
	row.itemId = "AEQUIPMENTTYPE_TEST";
	row.name = "Wide Name";
	row.price = 100;
	row.initialStock[0] = 3;
	auto control = TransactionControl::buildRow(row, 0, TransactionStockLedger::MarketIndex);
	ASSERT_TRUE(control);
	auto picture = harness->drawOffscreen(control, Vec2<unsigned>(TransactionControl::RowSize), Colour(0, 0, 0, 255));
	ASSERT_TRUE(picture);
	const Colour clear(0, 0, 0, 255);
	for (int x : {87 + 7, 247 + 7})
	{
		SCOPED_TRACE(x);
		EXPECT_NE(ScreenHarness::pixelOf(picture, x, 24 + 10), clear) << "no arrow drawn";
	}
	// Left of the name (x 11), the row is clear: no picture sits under its first letter.
	for (int x = 2; x < 11; x++)
		EXPECT_EQ(ScreenHarness::pixelOf(picture, x, 10), clear) << x;
}

// The window rectangle the form file's root `position` and `size` give a form in the window:
// numbers as written, "left"/"top" 0, "centre" the middle, "right"/"bottom" the far edge, a
// size in per cent of the window. Empty when the project has no such form file.
std::optional<Rect<int>> declaredPlace(const UString &formId, WindowSize window)
{
	pugi::xml_document document;
	const auto path = ScreenHarness::projectDataDir() / "forms" / (formId + ".form");
	if (formId.empty() || !document.load_file(path.c_str()))
		return std::nullopt;
	auto style = document.child("vantorel").child("form").child("style");
	const auto position = style.child("position"), size = style.child("size");
	const int extentOf[2] = {window.width, window.height};
	int place[2] = {0, 0}, extent[2] = {0, 0};
	const char *sizeNames[2] = {"width", "height"}, *placeNames[2] = {"x", "y"};
	for (int axis = 0; axis < 2; axis++)
	{
		const std::string text = size.attribute(sizeNames[axis]).as_string();
		extent[axis] = !text.empty() && text.back() == '%' ? extentOf[axis] * std::stoi(text) / 100 : std::stoi(text);
		const std::string at = position.attribute(placeNames[axis]).as_string();
		if (at == "centre")
			place[axis] = extentOf[axis] / 2 - extent[axis] / 2;
		else if (at == "right" || at == "bottom")
			place[axis] = extentOf[axis] - extent[axis];
		else if (at != "left" && at != "top" && !at.empty())
			place[axis] = std::stoi(at);
	}
	return Rect<int>{place[0], place[1], place[0] + extent[0], place[1] + extent[1]};
}

Rect<int> screenRect(const Control &c)
{
	return {c.resolvedLocation.x, c.resolvedLocation.y, c.resolvedLocation.x + c.Size.x,
	        c.resolvedLocation.y + c.Size.y};
}

bool overlapping(const Rect<int> &a, const Rect<int> &b)
{
	return a.p0.x < b.p1.x && b.p0.x < a.p1.x && a.p0.y < b.p1.y && b.p0.y < a.p1.y;
}

// The faults of a shown form's controls: a visible control (with an area) not inside the
// window, and two visible sibling panels (forms, or controls holding visible controls) that
// overlap. The rows of lists are the lists' to place (they scroll) and are not walked.
void layoutFaults(const Control &control, WindowSize window, const std::string &path, std::vector<std::string> &faults)
{
	const Rect<int> whole{0, 0, window.width, window.height};
	std::vector<std::pair<const Control *, Rect<int>>> panels;
	for (const auto &child : control.Controls)
	{
		if (!child || !child->Visible || child->Size.x <= 0 || child->Size.y <= 0)
			continue;
		const auto r = screenRect(*child);
		const std::string name = path + "/" + (child->Name.empty() ? "?" : child->Name);
		std::ostringstream where;
		where << r;
		if (r.p0.x < whole.p0.x || r.p0.y < whole.p0.y || r.p1.x > whole.p1.x || r.p1.y > whole.p1.y)
			faults.push_back(name + " " + where.str() + " is not inside the window");
		const bool list = dynamic_cast<const ListBox *>(child.get()) || dynamic_cast<const MultilistBox *>(child.get());
		const bool holds = std::any_of(child->Controls.begin(), child->Controls.end(),
		                               [](const auto &c) { return c && c->Visible; });
		if (dynamic_cast<const Form *>(child.get()) || (holds && !list))
		{
			for (const auto &[other, rect] : panels)
				if (overlapping(rect, r))
				{
					std::ostringstream both;
					both << rect;
					faults.push_back(name + " " + where.str() + " overlaps its sibling " + other->Name + " " +
					                 both.str());
				}
			panels.emplace_back(child.get(), r);
		}
		if (!list)
			layoutFaults(*child, window, name, faults);
	}
}

// The root form a screen shows (the one its form file gives), found by the screen's class.
std::shared_ptr<Control> rootFormOf(const std::shared_ptr<Stage> &stage)
{
	if (auto s = std::dynamic_pointer_cast<CityDialog>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<DialogStage>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<BaseStage>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<AEquipScreen>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<VEquipScreen>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<ResearchSelect>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<BaseBuyScreen>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<BaseSelectScreen>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<MainMenu>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<DifficultyMenu>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<DebugMenu>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<StartingBaseScreen>(stage))
		return s->getForm();
	if (auto s = std::dynamic_pointer_cast<MessageBox>(stage))
		return s->form();
	if (auto s = std::dynamic_pointer_cast<CityView>(stage))
		return s->baseForm;
	if (auto s = std::dynamic_pointer_cast<BattleView>(stage))
		return s->getBaseForm();
	return nullptr;
}

// The root form where its form file's position puts it, and no layout fault below it.
void expectLaidOut(const Control &form, WindowSize window)
{
	if (const auto declared = declaredPlace(form.Name, window))
		EXPECT_EQ(screenRect(form), *declared) << form.Name;
	std::vector<std::string> faults;
	layoutFaults(form, window, form.Name, faults);
	for (const auto &fault : faults)
		ADD_FAILURE() << fault;
	// The texts the screen filled in (names, money, dates, titles) fit where they are shown.
	std::vector<std::string> texts;
	TestSupport::collectTextFaults(form, "", texts, true);
	EXPECT_EQ(TestSupport::faultLines(texts), "") << "texts shown that do not fit their controls";
}

// Every screen of the campaign, opened as the game opens it, in the window: its root form
// where the form file's position puts it, each visible control inside the window, no two
// sibling panels over each other.
TEST_P(CampaignLayout, EveryScreenIsLaidOutForTheWindow)
{
	auto base = state->current_base;
	ASSERT_TRUE(base) << "the campaign has no base";
	const auto player = state->getPlayer();
	std::shared_ptr<Building> other;
	for (const auto &[id, b] : state->buildings)
		if (b && b->owner != player && !other)
			other = b;
	std::shared_ptr<Facility> lab;
	for (const auto &facility : base->facilities)
		if (facility && facility->lab && !lab)
			lab = facility;
	StateRef<Agent> agent;
	for (const auto &[id, a] : state->agents)
		if (a && a->owner == player && !agent)
			agent = StateRef<Agent>(state.get(), id);
	StateRef<Vehicle> vehicle;
	for (const auto &[id, v] : state->vehicles)
		if (v && v->owner == player && !vehicle)
			vehicle = StateRef<Vehicle>(state.get(), id);
	StateRef<Organisation> organisation;
	for (const auto &[id, org] : state->organisations)
		if (org && org != player && org != state->getAliens() && !organisation)
			organisation = StateRef<Organisation>(state.get(), id);
	ASSERT_TRUE(other && agent && vehicle && organisation);
	// The names shown are the longest the synthetic CD gives of their kind: its buildings,
	// organisations and craft; the agent and the base, which the CD does not name, carry its
	// longest agent-type and other names. (Its topics already are the CD's own.)
	const auto manifest = TestSupport::readSyntheticCdManifest(VANTOREL_SYNTHETIC_CD_DIR "/manifest.txt");
	const auto longest = [&](const std::string &table) {
		std::string name;
		for (const auto &[key, value] : manifest)
			if (key.starts_with("cityp.strtab." + table + ".") && !key.ends_with(".count") && value.size() > name.size())
				name = value;
		return name;
	};
	other->name = longest("building_names");
	organisation->name = longest("organisation_names");
	if (auto owner = other->owner.getSp())
		owner->name = organisation->name;
	base->name = longest("other_names");
	agent->name = longest("agent_type_names");
	vehicle->name = longest("vehicle_names");
	const auto request = [](CityScreen screen) {
		CityScreenRequest r;
		r.screen = screen;
		return r;
	};
	auto cityScreen = [&](CityScreenRequest r) { return [this, r] { return makeCityScreen(state, *city, r); }; };
	CityScreenRequest alert = request(CityScreen::Alert), building = request(CityScreen::Building),
	                  location = request(CityScreen::Location), defence = request(CityScreen::BaseDefense),
	                  treaty = request(CityScreen::Treaty), notice = request(CityScreen::Notification),
	                  site = request(CityScreen::BaseSelect), research = request(CityScreen::Research),
	                  vequip = request(CityScreen::VehicleEquip), aequip = request(CityScreen::AgentEquip);
	alert.building = building.building = StateRef<Building>(state.get(), other);
	location.agent = aequip.agent = agent;
	vequip.vehicle = vehicle;
	defence.base = base;
	defence.organisation = state->getAliens();
	treaty.organisation = organisation;
	notice.message = "Ordaxis craft attacked";
	notice.eventType = GameEventType::UfoSpotted;
	site.centre = {10, 10, 2};
	research.facility = lab;
	struct Case
	{
		const char *screen;
		std::function<std::shared_ptr<Stage>()> make;
	};
	const Case cases[] = {
	    {"CityView", [&] { return city; }},
	    {"InfiltrationScreen", cityScreen(request(CityScreen::Infiltration))},
	    {"ScoreScreen", cityScreen(request(CityScreen::Score))},
	    {"CodexiumView", cityScreen(request(CityScreen::Codexium))},
	    {"InGameOptions", cityScreen(request(CityScreen::Options))},
	    {"MessageLogScreen", cityScreen(request(CityScreen::MessageLog))},
	    {"BaseScreen", cityScreen(request(CityScreen::Base))},
	    {"BaseSelectScreen", cityScreen(site)},
	    {"VEquipScreen", cityScreen(vequip)},
	    {"AEquipScreen", cityScreen(aequip)},
	    {"LocationScreen", cityScreen(location)},
	    {"ResearchScreen", cityScreen(research)},
	    {"BribeScreen", cityScreen(request(CityScreen::Bribe))},
	    {"BaseDefenseScreen", cityScreen(defence)},
	    {"AlertScreen", cityScreen(alert)},
	    {"DiplomaticTreatyScreen", cityScreen(treaty)},
	    {"WeeklyFundingScreen", cityScreen(request(CityScreen::WeeklyFunding))},
	    {"EventNotificationScreen", cityScreen(notice)},
	    {"BuildingScreen", cityScreen(building)},
	    {"ResearchSelect", [&] { return std::make_shared<ResearchSelect>(state, lab ? lab->lab.getSp() : nullptr); }},
	    {"RecruitScreen", [&] { return std::make_shared<RecruitScreen>(state); }},
	    {"BuyAndSellScreen", [&] { return std::make_shared<BuyAndSellScreen>(state); }},
	    {"TransferScreen", [&] { return std::make_shared<TransferScreen>(state); }},
	    {"AlienContainmentScreen", [&] { return std::make_shared<AlienContainmentScreen>(state); }},
	    {"BaseBuyScreen", [&] { return std::make_shared<BaseBuyScreen>(state, other); }},
	    {"MoreOptions", [&] { return std::make_shared<MoreOptions>(state); }},
	    {"CheatOptions", [&] { return std::make_shared<CheatOptions>(state); }},
	    {"SaveMenu", [&] { return std::make_shared<SaveMenu>(int(SaveMenuAction::Save), state); }},
	    {"MessageBox",
	     [&] { return makeMessageBox("Research complete", "Research project completed: Boomeroid", MessageBox::YesNo); }},
	    {"MainMenu", [&] { return std::make_shared<MainMenu>(); }},
	    {"DifficultyMenu", [&] { return std::make_shared<DifficultyMenu>(); }},
	    {"CreditsMenu", [&] { return std::make_shared<CreditsMenu>(); }},
	    {"DebugMenu", [&] { return std::make_shared<DebugMenu>(); }},
	    {"Skirmish", [&] { return std::make_shared<Skirmish>(state); }},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.screen);
		auto screen = c.make();
		ASSERT_TRUE(screen) << "not made";
		if (screen != city)
			harness->push(screen);
		harness->step(3);
		// The screen and what it opened over itself (the skirmish its map choice).
		const auto stages = harness->stages();
		auto from = std::find(stages.begin(), stages.end(), screen);
		ASSERT_NE(from, stages.end()) << "the screen closed";
		for (auto it = from; it != stages.end(); ++it)
		{
			const Stage *shown = it->get();
			const auto form = rootFormOf(*it);
			ASSERT_TRUE(form) << "no root form on " << typeid(*shown).name();
			expectLaidOut(*form, window);
		}
		// Back to the city screen, answering any box the screen left.
		for (int n = 0; n < 6 && harness->top() != city; n++)
		{
			harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
			harness->step(2);
		}
		ASSERT_EQ(harness->top(), city);
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, CampaignLayout,
                         ::testing::Values(WindowSize{640, 480}, WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         sizeName);

// The battle screen of a battle begun in a window of the size.
class BattleLayout : public TestSupport::BattleScreenFixture<BattleView>,
                     public ::testing::WithParamInterface<WindowSize>
{
};

TEST_P(BattleLayout, TheBattlePanelLiesAtTheBottomAndTheAgentEquipmentInTheMiddle)
{
	const WindowSize window = GetParam();
	harnessOptions = windowOptions(window);
	start(Battle::Mode::TurnBased);
	if (IsSkipped() || HasFatalFailure())
		return;
	ASSERT_EQ(harness->framework().windowSize(), Vec2<int>(window.width, window.height));
	harness->step(2);
	EXPECT_EQ(harness->boundsOf(BattlePanel), bottomCentre(window, 640, 180));
	expectLaidOut(*view->getBaseForm(), window);
	ASSERT_FALSE(world.agents.empty());
	auto equipment = std::make_shared<AEquipScreen>(world.state, world.agents.front().getSp());
	harness->push(equipment);
	harness->step(3);
	EXPECT_EQ(harness->boundsOf(EquipmentScreen), centred(window, 640, 480));
	expectLaidOut(*equipment->getForm(), window);
	// The battle's own pages, each over the battle screen.
	struct Page
	{
		const char *screen;
		std::function<std::shared_ptr<Stage>()> make;
		std::function<std::shared_ptr<Form>(const std::shared_ptr<Stage> &)> form;
	};
	const Page pages[] = {
	    {"BattlePreStart", [&] { return std::make_shared<BattlePreStart>(world.state); },
	     [](const std::shared_ptr<Stage> &s) { return std::static_pointer_cast<BattlePreStart>(s)->getForm(); }},
	    {"BattleTurnBasedConfirmBox",
	     [] { return std::make_shared<BattleTurnBasedConfirmBox>("End the turn?", [] {}, [] {}); },
	     [](const std::shared_ptr<Stage> &s) {
		     return std::static_pointer_cast<BattleTurnBasedConfirmBox>(s)->getForm();
	     }},
	};
	for (const auto &page : pages)
	{
		SCOPED_TRACE(page.screen);
		harness->clearStages();
		auto stage = page.make();
		harness->push(stage);
		harness->step(3);
		ASSERT_EQ(harness->top(), stage);
		auto form = page.form(stage);
		ASSERT_TRUE(form);
		expectLaidOut(*form, window);
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, BattleLayout,
                         ::testing::Values(WindowSize{640, 480}, WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         sizeName);

} // namespace
} // namespace Vantorel
