// The base screen on the synthetic campaign under Xvfb, through the real stage stack: a facility
// dragged from the list onto a free dug-out cell is built (its cost charged, its days shown),
// one dropped on an occupied or undug cell is refused with its box, a facility is demolished
// after its question, and the base's name is edited.
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textedit.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/ui/base/basegraphics.h"
#include "game/ui/base/basescreen.h"
#include "base_campaign.h"
#include <SDL_keycode.h>
#include <boost/locale.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

TEST(BaseScreenDecisions, RefusalsNameTheirBoxAndGridCellsStopAtTheEdge)
{
	struct Case
	{
		Base::BuildError error;
		const char *title;
	};
	for (const auto &c : {Case{Base::BuildError::Occupied, "Area Occupied By Existing Facility"},
	                      Case{Base::BuildError::OutOfBounds, "Planning Permission Denied"},
	                      Case{Base::BuildError::NoMoney, "Funds exceeded"}, Case{Base::BuildError::NoError, ""},
	                      Case{Base::BuildError::Indestructible, ""}})
	{
		const auto refusal = buildRefusalMessage(static_cast<int>(c.error));
		EXPECT_EQ(refusal.title, c.title);
		EXPECT_EQ(refusal.text.empty(), std::string(c.title).empty());
	}
	EXPECT_EQ(baseGridCell({0, 0}), (Vec2<int>{0, 0}));
	EXPECT_EQ(baseGridCell({255, 33}), (Vec2<int>{7, 1}));
	EXPECT_EQ(baseGridCell({256, 0}), (Vec2<int>{-1, -1}));
	EXPECT_EQ(baseGridCell({-1, 10}), (Vec2<int>{-1, -1}));
}

class BaseScreenTest : public TestSupport::BaseCampaignTest
{
  protected:
	std::shared_ptr<BaseScreen> screen;
	std::shared_ptr<ListBox> list;
	std::shared_ptr<Graphic> view;

	void open()
	{
		screen = std::dynamic_pointer_cast<BaseScreen>(makeBaseScreen(state, firstBase()));
		ASSERT_TRUE(screen);
		harness->push(screen);
		harness->step(3);
		list = ScreenHarness::control<ListBox>(screen->getForm(), "LISTBOX_FACILITIES");
		view = ScreenHarness::control<Graphic>(screen->getForm(), "GRAPHIC_BASE_VIEW");
		ASSERT_TRUE(list && view);
	}

	// The list row of a facility type of size 1 the player may build, and its type.
	std::pair<std::shared_ptr<Control>, std::shared_ptr<FacilityType>> smallType() const
	{
		for (const auto &row : list->Controls)
		{
			auto id = row->getData<UString>();
			if (!id || row->Name != "FACILITY_BUILD_TILE")
				continue;
			auto type = state->facility_types[*id];
			if (type && type->size == 1)
				return {row, type};
		}
		return {nullptr, nullptr};
	}

	Vec2<int> cellCentre(Vec2<int> cell) const
	{
		return view->resolvedLocation + cell * 32 + Vec2<int>{16, 16};
	}

	// Presses on the row, drags to the cell and releases there.
	void drag(const std::shared_ptr<Control> &row, Vec2<int> cell)
	{
		const auto from = ScreenHarness::centreOf(row);
		harness->moveMouse(from.x, from.y);
		harness->step(2);
		harness->mouseDown(from.x, from.y);
		harness->step(2);
		const auto to = cellCentre(cell);
		harness->moveMouse(to.x - 3, to.y - 3);
		harness->step(2);
		harness->moveMouse(to.x, to.y);
		harness->step(2);
		harness->mouseUp(to.x, to.y);
		harness->step(3);
	}

	// The first cell of plain earth (no facility, no corridor); (-1, -1) for none.
	Vec2<int> earthCell() const
	{
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
				if (!firstBase()->getFacilitiesAt({x, y}) && corridorSpriteIndex(*firstBase(), {x, y}) == 0)
					return {x, y};
		return {-1, -1};
	}

	std::optional<Vec2<int>> findCell(const std::shared_ptr<FacilityType> &type, Base::BuildError wanted) const
	{
		auto base = firstBase();
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
				if (base->canBuildFacility(StateRef<FacilityType>(state.get(), type), {x, y}, false) == wanted)
					return Vec2<int>{x, y};
		return std::nullopt;
	}

	UString boxTitle() const
	{
		auto box = topBox();
		auto title = box ? ScreenHarness::control<Label>(box->form(), "TITLE") : nullptr;
		return title ? title->getText() : UString();
	}
};

// Facility sizes and places and building bounds come from data and saves. A facility that does
// not fit the 8 x 8 grid is drawn nowhere and logged once, however many frames draw the base;
// a building whose bounds reach far past the city still gets its minimap at once.
TEST_F(BaseScreenTest, FacilitiesAndBoundsFromDataAreHeldToTheGrid)
{
	auto base = firstBase();
	auto huge = addFacilityType("FACILITYTYPE_TEST_HUGE", FacilityType::Capacity::Stores, 10, INT32_MAX);
	auto tiny = addFacilityType("FACILITYTYPE_TEST_TINY", FacilityType::Capacity::Stores, 10, 1);
	auto wide = std::make_shared<Facility>(StateRef<FacilityType>(state.get(), huge));
	wide->pos = {1, 1};
	auto away = std::make_shared<Facility>(StateRef<FacilityType>(state.get(), tiny));
	away->pos = {INT32_MAX, INT32_MAX - 1};
	base->facilities.push_back(wide);
	base->facilities.push_back(away);
	ASSERT_TRUE(base->building);
	base->building->bounds = {{-(1 << 30), -(1 << 30)}, {1 << 30, 1 << 30}};
	open();
	harness->step(5);
	size_t misfits = 0;
	for (const auto &record : ScreenHarness::log().records())
		if (record.text.find("does not fit the base's 8 x 8 grid") != std::string::npos)
			misfits++;
	EXPECT_EQ(misfits, 2u) << "each facility logged once";
	EXPECT_TRUE(ScreenHarness::log().containsText("FACILITYTYPE_TEST_HUGE"));
	base->facilities.pop_back();
	base->facilities.pop_back();
}

TEST_F(BaseScreenTest, DraggingATypeOntoAFreeCellBuildsItAndChargesItsCost)
{
	open();
	auto [row, type] = smallType();
	ASSERT_TRUE(row && type) << "no buildable facility of size 1 in the list";
	auto cell = findCell(type, Base::BuildError::NoError);
	ASSERT_TRUE(cell) << "no free dug-out cell";
	const int before = state->getPlayer()->balance;
	const size_t facilities = firstBase()->facilities.size();

	// Hovering the type shows its cost and days.
	const auto at = ScreenHarness::centreOf(row);
	harness->moveMouse(at.x, at.y);
	harness->step(2);
	harness->moveMouse(at.x + 1, at.y);
	harness->step(2);
	EXPECT_EQ(screen->getDragFacility().id, StateRef<FacilityType>(state.get(), type).id);
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "VALUE_2")->getText(), format("{0}", type->buildTime));
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "LABEL_1")->getText(), "Cost to build");

	drag(row, *cell);
	EXPECT_FALSE(screen->isDragging());
	ASSERT_EQ(firstBase()->facilities.size(), facilities + 1);
	auto built = firstBase()->getFacilitiesAt(*cell);
	ASSERT_TRUE(built);
	EXPECT_EQ(built->type.id, StateRef<FacilityType>(state.get(), type).id);
	EXPECT_EQ(built->buildTime, type->buildTime);
	EXPECT_EQ(state->getPlayer()->balance, before - type->buildCost);
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "TEXT_FUNDS")->getText(), state->getPlayerBalanceText());
	EXPECT_FALSE(topBox());

	// F10 finishes the construction at once.
	harness->press(SDLK_F10);
	harness->step(2);
	EXPECT_EQ(built->buildTime, 0);
}

TEST_F(BaseScreenTest, OccupiedAndUndugCellsAreRefusedWithTheirBoxAndDroppingOutsideDoesNothing)
{
	open();
	auto [row, type] = smallType();
	ASSERT_TRUE(row && type);
	const size_t facilities = firstBase()->facilities.size();
	const int balance = state->getPlayer()->balance;

	auto occupied = findCell(type, Base::BuildError::Occupied);
	ASSERT_TRUE(occupied);
	drag(row, *occupied);
	EXPECT_EQ(boxTitle(), "AREA OCCUPIED BY EXISTING FACILITY");
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), screen);

	auto undug = findCell(type, Base::BuildError::OutOfBounds);
	ASSERT_TRUE(undug) << "the base has no undug cell";
	drag(row, *undug);
	EXPECT_EQ(boxTitle(), "PLANNING PERMISSION DENIED");
	harness->press(SDLK_RETURN);
	harness->step(3);

	// Dropped on the list itself: no box, nothing built.
	const auto from = ScreenHarness::centreOf(row);
	harness->moveMouse(from.x, from.y);
	harness->step(2);
	harness->mouseDown(from.x, from.y);
	harness->step(2);
	harness->moveMouse(from.x + 2, from.y + 40);
	harness->step(2);
	harness->mouseUp(from.x + 2, from.y + 40);
	harness->step(3);
	EXPECT_FALSE(topBox());
	EXPECT_FALSE(screen->isDragging());

	// Too little money.
	state->getPlayer()->balance = type->buildCost - 1;
	auto free = findCell(type, Base::BuildError::NoMoney);
	ASSERT_TRUE(free);
	drag(row, *free);
	EXPECT_EQ(boxTitle(), "FUNDS EXCEEDED");
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(firstBase()->facilities.size(), facilities);
	EXPECT_EQ(state->getPlayer()->balance, type->buildCost - 1);
	(void)balance;
}

TEST_F(BaseScreenTest, AFacilityUnderConstructionIsDemolishedAfterYes)
{
	open();
	auto [row, type] = smallType();
	ASSERT_TRUE(row && type);
	auto cell = findCell(type, Base::BuildError::NoError);
	ASSERT_TRUE(cell);
	drag(row, *cell);
	ASSERT_TRUE(firstBase()->getFacilitiesAt(*cell));
	const size_t facilities = firstBase()->facilities.size();

	// Over the new facility, then a release: the question.
	const auto at = cellCentre(*cell);
	harness->moveMouse(at.x, at.y);
	harness->step(2);
	EXPECT_TRUE(screen->getSelectedFacility());
	harness->click(at.x, at.y);
	harness->step(3);
	EXPECT_EQ(boxTitle(), "DESTROY FACILITY");
	// No keeps it.
	harness->clickControl(ScreenHarness::control<Control>(topBox()->form(), "BUTTON_NO"));
	harness->step(3);
	EXPECT_EQ(firstBase()->facilities.size(), facilities);

	harness->moveMouse(at.x + 1, at.y);
	harness->step(2);
	harness->click(at.x + 1, at.y);
	harness->step(3);
	ASSERT_EQ(boxTitle(), "DESTROY FACILITY");
	harness->clickControl(ScreenHarness::control<Control>(topBox()->form(), "BUTTON_YES"));
	harness->step(3);
	EXPECT_EQ(firstBase()->facilities.size(), facilities - 1);
	EXPECT_FALSE(firstBase()->getFacilitiesAt(*cell));
	EXPECT_EQ(harness->top(), screen);
}

TEST_F(BaseScreenTest, QuartersInUseAreKeptAndAnotherBaseButtonShowsThatBase)
{
	// The only quarters with room (the starting ones given none), holding the starting base's
	// people.
	int people = 0;
	for (const auto &[id, agent] : state->agents)
		people += agent && agent->owner == state->getPlayer() && agent->homeBuilding == firstBase()->building;
	for (const auto &facility : firstBase()->facilities)
		if (facility && facility->type->capacityType == FacilityType::Capacity::Quarters)
			facility->type->capacityAmount = 0;
	auto quarters =
	    buildFinished(addFacilityType("FACILITYTYPE_TEST_QUARTERS", FacilityType::Capacity::Quarters, people));
	ASSERT_TRUE(quarters);
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	open();
	const auto at = cellCentre(quarters->pos);
	harness->moveMouse(at.x, at.y);
	harness->step(2);
	harness->click(at.x, at.y);
	harness->step(3);
	EXPECT_EQ(boxTitle(), "FACILITY IN USE");
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_TRUE(firstBase()->getFacilitiesAt(quarters->pos));

	// The panel of a facility with a capacity: its capacity and usage (the panel follows the
	// pointer's moves).
	harness->moveMouse(at.x + 1, at.y);
	harness->step(2);
	harness->moveMouse(at.x + 2, at.y);
	harness->step(2);
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "LABEL_1")->getText(), "Capacity");
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "VALUE_2")->getText(), "100%");

	ASSERT_EQ(screen->getBaseButtons().size(), 2u);
	harness->clickControl(screen->getBaseButtons()[1]);
	harness->step(3);
	EXPECT_EQ(screen->currentBase(), second);
	EXPECT_EQ(ScreenHarness::control<TextEdit>(screen->getForm(), "TEXT_BASE_NAME")->getText(), "Second");
}

TEST_F(BaseScreenTest, TheNameIsEditedWithReturnAndTransferNeedsTwoBases)
{
	open();
	auto name = ScreenHarness::control<TextEdit>(screen->getForm(), "TEXT_BASE_NAME");
	ASSERT_TRUE(name);
	EXPECT_EQ(name->getText(), firstBase()->name);
	harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_BASE_TRANSFER"));
	harness->step(3);
	EXPECT_EQ(boxTitle(), "TRANSFER");
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), screen);

	harness->clickControl(name);
	harness->step(2);
	ASSERT_TRUE(name->isFocused());
	harness->type("X{0}");
	harness->step(1);
	harness->press(SDLK_RETURN);
	harness->step(2);
	EXPECT_TRUE(firstBase()->name.size() >= 4);
	EXPECT_EQ(firstBase()->name.substr(firstBase()->name.size() - 4), "X{0}");
	EXPECT_EQ(harness->top(), screen) << "Return in the field does not close the screen";

	// Escape outside the field closes the screen.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_NE(harness->top(), screen);
}

// The panel names the cell under the pointer at the move that brought it there: from earth
// onto a facility and back, one move each.
TEST_F(BaseScreenTest, ThePanelFollowsThePointerAtItsFirstMove)
{
	auto facility = buildFinished(addFacilityType("FACILITYTYPE_TEST_HOVER", FacilityType::Capacity::Stores, 10));
	ASSERT_TRUE(facility);
	const Vec2<int> earth = earthCell();
	ASSERT_GE(earth.x, 0) << "no earth cell";
	open();
	auto text = ScreenHarness::control<Label>(screen->getForm(), "TEXT_SELECTED_FACILITY");
	ASSERT_TRUE(text);
	const auto onEarth = cellCentre(earth), onFacility = cellCentre(facility->pos);
	harness->moveMouse(onEarth.x, onEarth.y);
	harness->step(2);
	EXPECT_EQ(text->getText(), "Earth");
	harness->moveMouse(onFacility.x, onFacility.y);
	harness->step(2);
	EXPECT_EQ(text->getText(), "FACILITYTYPE_TEST_HOVER");
	harness->moveMouse(onEarth.x, onEarth.y);
	harness->step(2);
	EXPECT_EQ(text->getText(), "Earth");
}

// A message catalogue of the pairs (original, translation) in the .mo layout, written to
// <dir>/en/LC_MESSAGES/vantorel.mo.
void writeCatalogue(const std::filesystem::path &dir, std::map<std::string, std::string> pairs)
{
	pairs[""] = "Content-Type: text/plain; charset=UTF-8\n";
	const uint32_t count = static_cast<uint32_t>(pairs.size());
	const uint32_t originals = 28, translations = originals + 8 * count;
	std::string table, strings;
	uint32_t at = translations + 8 * count;
	std::vector<uint32_t> words{0x950412de, 0, count, originals, translations, 0, at};
	std::vector<uint32_t> originalEntries, translationEntries;
	for (const auto &[original, translation] : pairs)
	{
		originalEntries.insert(originalEntries.end(), {static_cast<uint32_t>(original.size()), at});
		strings += original + '\0';
		at += static_cast<uint32_t>(original.size() + 1);
	}
	for (const auto &[original, translation] : pairs)
	{
		translationEntries.insert(translationEntries.end(), {static_cast<uint32_t>(translation.size()), at});
		strings += translation + '\0';
		at += static_cast<uint32_t>(translation.size() + 1);
	}
	words.insert(words.end(), originalEntries.begin(), originalEntries.end());
	words.insert(words.end(), translationEntries.begin(), translationEntries.end());
	std::filesystem::create_directories(dir / "en" / "LC_MESSAGES");
	std::ofstream out(dir / "en" / "LC_MESSAGES" / "vantorel.mo", std::ios::binary);
	for (const uint32_t word : words)
		for (int byte = 0; byte < 4; byte++)
			out.put(static_cast<char>((word >> (8 * byte)) & 0xFF));
	out << strings;
}

// Under a catalogue that translates both, the panel's caption for earth is translated and a
// facility's name is shown as the game holds it.
TEST_F(BaseScreenTest, APanelShowsAFacilityNameAsItIsHeld)
{
	auto facility = buildFinished(addFacilityType("FACILITYTYPE_TEST_NAMED", FacilityType::Capacity::Stores, 10));
	ASSERT_TRUE(facility);
	facility->type->name = "Test Store";
	const Vec2<int> earth = earthCell();
	ASSERT_GE(earth.x, 0) << "no earth cell";
	const auto dir = harness->scratchDataDir() / "catalogue";
	writeCatalogue(dir, {{"Earth", "Translated earth"}, {"Test Store", "Translated store"}});
	boost::locale::generator generator;
	generator.add_messages_path(dir.string());
	generator.add_messages_domain("vantorel");
	const std::locale before = std::locale::global(generator("en_US.UTF-8"));
	open();
	auto text = ScreenHarness::control<Label>(screen->getForm(), "TEXT_SELECTED_FACILITY");
	ASSERT_TRUE(text);
	harness->moveMouse(cellCentre(earth).x, cellCentre(earth).y);
	harness->step(2);
	const UString onEarth = text->getText();
	harness->moveMouse(cellCentre(facility->pos).x, cellCentre(facility->pos).y);
	harness->step(2);
	const UString onFacility = text->getText();
	std::locale::global(before);
	EXPECT_EQ(onEarth, "Translated earth") << "the catalogue is in use";
	EXPECT_EQ(onFacility, "Test Store");
}

// The base drawn as the synthetic CD's pictures show it: corridors unlike earth, and each
// facility whole in its own cell, the door on a corridor beside it no more than a mark across
// the edge.
TEST_F(BaseScreenTest, CorridorsLookUnlikeEarthAndEachFacilityFillsItsOwnCell)
{
	open();
	auto base = firstBase();
	const auto origin = view->resolvedLocation;
	Vec2<int> earth{-1, -1}, corridor{-1, -1};
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
		{
			if (base->getFacilitiesAt({x, y}))
				continue;
			auto &cell = corridorSpriteIndex(*base, {x, y}) == 0 ? earth : corridor;
			if (cell.x < 0)
				cell = {x, y};
		}
	ASSERT_GE(earth.x, 0);
	ASSERT_GE(corridor.x, 0);
	const auto earthCentre = cellCentre(earth), corridorCentre = cellCentre(corridor);
	EXPECT_NE(harness->pixel(earthCentre.x, earthCentre.y), harness->pixel(corridorCentre.x, corridorCentre.y));

	size_t withDoors = 0;
	for (const auto &facility : base->facilities)
	{
		if (!facility || facility->buildTime > 0 || facility->pos.x == 0 ||
		    corridorSpriteIndex(*base, facility->pos - Vec2<int>{1, 0}) == 0)
			continue;
		withDoors++;
		// Two points of the facility's own picture on one row, one just right of where half a
		// cell's door would end: the same colour.
		const auto q = origin + facility->pos * 32;
		EXPECT_EQ(harness->pixel(q.x + 15, q.y + 4), harness->pixel(q.x + 20, q.y + 4)) << facility->type.id;
	}
	EXPECT_GT(withDoors, 0u) << "no built facility with a corridor on its left";
}

} // namespace
} // namespace Vantorel
