// The agent equipment screen under Xvfb on the project's forms: equipping an agent from a
// base's stores by dragging, loading a weapon, the item sheet on hover, templates over three
// agents and closing.
#include "forms/form.h"
#include "forms/label.h"
#include "forms/textedit.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/equipmentpaperdoll.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/messagebox.h"
#include "forms/graphic.h"
#include "forms/listbox.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "support/battleunit_world.h"
#include "support/screen_harness.h"
#include "aequip_world.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

class AEquipScreenTest : public ::testing::Test, public EquipWorldBuilder
{
  protected:
	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>();
		build();
	}
	void TearDown() override { harness.reset(); }

	std::shared_ptr<AEquipScreen> open(const sp<Agent> &agent)
	{
		auto screen = std::dynamic_pointer_cast<AEquipScreen>(makeAEquipScreen(statePtr, agent));
		harness->push(screen);
		harness->step(2);
		return screen;
	}
	// The strip entry of the type on the screen.
	const AEquipScreen::InventoryEntry *stripEntry(const AEquipScreen &screen, const sp<AEquipmentType> &type)
	{
		for (const auto &entry : screen.getInventoryItems())
			if (entry.item->type.id == type->id)
				return &entry;
		return nullptr;
	}
	// Drags from a screen point to another and lets go.
	void drag(Vec2<int> from, Vec2<int> to)
	{
		harness->moveMouse(from.x, from.y);
		harness->mouseDown(from.x, from.y);
		harness->step();
		harness->moveMouse(to.x, to.y);
		harness->step();
		harness->mouseUp(to.x, to.y);
		harness->step(2);
	}
	Vec2<int> centre(const Rect<int> &bounds) { return (bounds.p0 + bounds.p1) / 2; }
	// The screen point of a grid cell's centre on the paper doll.
	Vec2<int> cell(const AEquipScreen &screen, Vec2<int> grid)
	{
		return screen.getPaperDoll()->getScreenPositionFromSlotPosition(grid) + Vec2<int>{8, 8};
	}
	Colour colourOf(const sp<AEquipmentType> &type)
	{
		auto rgb = std::dynamic_pointer_cast<RGBImage>(type->equipscreen_sprite);
		RGBImageLock lock(rgb);
		return lock.get({0, 0});
	}

	std::unique_ptr<ScreenHarness> harness;
};

TEST_F(AEquipScreenTest, EquipsAnAgentFromTheBaseAndLoadsItsWeapon)
{
	auto agent = makeAgent("AGENT_1");
	base->inventoryAgentEquipment[gun->id] = 1;
	auto screen = open(agent);
	ASSERT_EQ(harness->top(), screen);
	EXPECT_EQ(screen->getMode(), AEquipScreenMode::Base);
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "EQUIP_AGENT")->getText(), "EQUIP AGENT");
	// The agent's sheet: the name in the profile and a bar in each statistics row.
	auto profile = ScreenHarness::control<Form>(screen->getForm(), "AGENT_PROFILE_VIEW");
	EXPECT_EQ(ScreenHarness::control<TextEdit>(profile, "AGENT_NAME")->getText(), agent->name);
	auto statsView = ScreenHarness::control<Form>(screen->getForm(), "AGENT_STATS_VIEW");
	EXPECT_TRUE(statsView->Visible);
	for (int row = 1; row <= 10; row++)
		EXPECT_NE(ScreenHarness::control<Graphic>(statsView, "VALUE_" + std::to_string(row))->getImage(), nullptr)
		    << row;

	// The gun from the strip into the right hand.
	const auto *gunEntry = stripEntry(*screen, gun);
	ASSERT_NE(gunEntry, nullptr);
	EXPECT_EQ(gunEntry->count, 1);
	const auto gunAt = centre(gunEntry->bounds);
	EXPECT_EQ(harness->pixel(gunAt.x, gunAt.y), colourOf(gun)) << "the strip draws the gun";
	drag(gunAt, cell(*screen, {0, 0}));
	auto weapon = agent->getEquipmentAt({0, 0});
	ASSERT_NE(weapon, nullptr);
	EXPECT_EQ(weapon->type.id, gun->id);
	EXPECT_EQ(stock(gun), 0u);
	EXPECT_EQ(weapon->ammo, 0);
	const auto dollPoint = cell(*screen, {1, 1});
	EXPECT_EQ(harness->pixel(dollPoint.x, dollPoint.y), colourOf(gun)) << "the doll draws it in the hand";
	EXPECT_EQ(stripEntry(*screen, gun), nullptr);

	// 25 rounds of a 10-round clip show as 3 clips; one dropped on the gun loads it.
	base->inventoryAgentEquipment[clip->id] = 25;
	screen->refreshInventoryItems();
	harness->step();
	const auto *clipEntry = stripEntry(*screen, clip);
	ASSERT_NE(clipEntry, nullptr);
	EXPECT_EQ(clipEntry->count, 3);
	drag(centre(clipEntry->bounds), cell(*screen, {1, 1}));
	EXPECT_EQ(weapon->ammo, 10);
	EXPECT_EQ(weapon->payloadType.id, clip->id);
	EXPECT_EQ(stock(clip), 15u);
	EXPECT_EQ(agent->equipment.size(), 1u);

	// Pointing at the gun shows its sheet.
	harness->moveMouse(dollPoint.x, dollPoint.y);
	harness->step();
	auto itemView = ScreenHarness::control<Form>(screen->getForm(), "AGENT_ITEM_VIEW");
	ASSERT_NE(itemView, nullptr);
	EXPECT_TRUE(itemView->Visible);
	EXPECT_EQ(ScreenHarness::control<Label>(itemView, "ITEM_NAME")->getText(), gun->name);

	// Back into the stores: the empty gun and its ten rounds.
	drag(dollPoint, {100, 400});
	EXPECT_TRUE(agent->equipment.empty());
	EXPECT_EQ(stock(gun), 1u);
	EXPECT_EQ(stock(clip), 25u);
}

// Armour dropped with the pointer on its body part's slot is worn there, drawn on that slot
// and described under the pointer; armour dropped on another part says where it is worn.
TEST_F(AEquipScreenTest, ArmourDroppedOnItsSlotIsWornDrawnThereAndRefusedElsewhereWithAWord)
{
	// A body slot larger than the piece, and a helmet slot, as the game's layouts have them.
	auto &slots = state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_SOLDIER"]->slots;
	for (auto &c : slots)
		if (c.type == EquipmentSlotType::ArmorBody)
			c.bounds = Rect<int>{{6, 0}, {10, 4}};
	slots.push_back(slot(EquipmentSlotType::ArmorHelmet, {10, 0}, {12, 2}));
	auto helmet = addType("AEQUIPMENTTYPE_HELMET", AEquipmentType::Type::Armor, {2, 2});
	helmet->body_part = BodyPart::Helmet;
	// Worn pictures smaller than the body, as the small CD gives them.
	const Colour worn(250, 20, 200, 255);
	armour->body_sprite = std::make_shared<RGBImage>(Vec2<unsigned>{16u, 16u}, worn);
	auto agent = makeAgent("AGENT_1");
	base->inventoryAgentEquipment[armour->id] = 1;
	base->inventoryAgentEquipment[helmet->id] = 1;
	auto screen = open(agent);
	harness->clickControl(ScreenHarness::control<Control>(screen->getForm(), "BUTTON_SHOW_ARMOUR"));
	harness->step(2);
	const auto *armourEntry = stripEntry(*screen, armour);
	ASSERT_NE(armourEntry, nullptr);
	// Held by its lower right corner and let go with the pointer on the slot's first cell.
	drag(armourEntry->bounds.p1 - Vec2<int>{2, 2}, cell(*screen, {6, 0}));
	auto wornItem = agent->getEquipmentAt({6, 0});
	ASSERT_NE(wornItem, nullptr) << "taken on the body";
	EXPECT_EQ(wornItem->type.id, armour->id);
	EXPECT_FALSE(harness->topAs<MessageBox>());
	// Drawn on the middle of its slot, and described there.
	const auto middle = screen->getPaperDoll()->getScreenPositionFromSlotPosition({8, 2});
	EXPECT_EQ(harness->pixel(middle.x, middle.y), worn);
	harness->moveMouse(middle.x, middle.y);
	harness->step(2);
	auto itemView = ScreenHarness::control<Form>(screen->getForm(), "AGENT_ITEM_VIEW");
	ASSERT_TRUE(itemView);
	EXPECT_TRUE(itemView->Visible);
	EXPECT_EQ(ScreenHarness::control<Label>(itemView, "ITEM_NAME")->getText(), armour->name);

	// The helmet on the body: back to the stores, with the reason.
	const auto *helmetEntry = stripEntry(*screen, helmet);
	ASSERT_NE(helmetEntry, nullptr);
	drag(centre(helmetEntry->bounds), cell(*screen, {7, 2}));
	EXPECT_EQ(stock(helmet), 1u);
	ASSERT_TRUE(harness->topAs<MessageBox>()) << "a refused drop says why";
	EXPECT_EQ(harness->topMessageBoxLabel("TITLE"), "ARMOUR");
	EXPECT_NE(harness->topMessageBoxLabel("TEXT").find("head"), std::string::npos)
	    << harness->topMessageBoxLabel("TEXT");
}

TEST_F(AEquipScreenTest, TemplateStoredAndAppliedToThreeAgentsWithStockForTwo)
{
	auto first = makeAgent("AGENT_1");
	auto second = makeAgent("AGENT_2");
	auto third = makeAgent("AGENT_3");
	auto weapon = item(gun, 10);
	weapon->payloadType = ref(clip->id);
	first->addEquipment(state, {0, 0}, weapon);
	first->addEquipment(state, {0, 5}, item(clip, 10));
	// One more set in the stores: with the first agent's own, two sets for three agents.
	base->inventoryAgentEquipment[gun->id] = 1;
	base->inventoryAgentEquipment[clip->id] = 20;

	auto screen = open(first);
	harness->press(SDLK_1, KMOD_LCTRL);
	harness->step();
	ASSERT_EQ(state.agentEquipmentTemplates[1].equipment.size(), 2u);

	screen->selectAgent(second, false, true);
	screen->selectAgent(third, false, true);
	ASSERT_EQ(screen->getSelectedAgents().size(), 3u);
	EXPECT_EQ(screen->getSelectedAgents().front(), third);
	harness->press(SDLK_1);
	harness->step(2);

	// In selection order: the third takes the stored set, the second finds nothing, the first
	// gets its own back.
	for (const auto &agent : {third, first})
	{
		ASSERT_EQ(agent->equipment.size(), 2u) << agent->name;
		EXPECT_EQ(agent->getEquipmentAt({0, 0})->ammo, 10);
		EXPECT_EQ(agent->getEquipmentAt({0, 5})->ammo, 10);
	}
	EXPECT_TRUE(second->equipment.empty());
	EXPECT_EQ(stock(gun), 0u);
	EXPECT_EQ(stock(clip), 0u);
}

TEST_F(AEquipScreenTest, OkCloses)
{
	auto agent = makeAgent("AGENT_1");
	auto screen = open(agent);
	harness->clickControl(ScreenHarness::control<Control>(screen->getForm(), "BUTTON_OK"));
	harness->step(2);
	EXPECT_NE(harness->top(), screen);
}

// An agent whose saved rank is none of the ranks: its sheet shows no rank name, on opening and
// each time the pointer enters its row, with one Warning for the agent and no Error about it
// (each would be a box in front of the player).
TEST_F(AEquipScreenTest, AnUnknownRankShowsNoNameWithOneWarning)
{
	auto odd = makeAgent("AGENT_1");
	odd->rank = static_cast<Rank>(99);
	auto other = makeAgent("AGENT_2");
	ScreenHarness::log().clear();
	auto screen = open(odd);
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "AGENT_SELECT_BOX");
	ASSERT_NE(list, nullptr);
	std::shared_ptr<Control> oddRow, otherRow;
	for (const auto &row : list->Controls)
	{
		if (row->getData<Agent>() == odd)
			oddRow = row;
		if (row->getData<Agent>() == other)
			otherRow = row;
	}
	ASSERT_TRUE(oddRow && otherRow);
	auto profile = ScreenHarness::control<Form>(screen->getForm(), "AGENT_PROFILE_VIEW");
	for (int pass = 0; pass < 4; pass++)
	{
		for (const auto &row : {oddRow, otherRow})
		{
			const auto at = ScreenHarness::centreOf(row);
			harness->moveMouse(at.x, at.y);
			harness->step();
		}
		harness->moveMouse(ScreenHarness::centreOf(oddRow).x, ScreenHarness::centreOf(oddRow).y);
		harness->step();
		EXPECT_EQ(ScreenHarness::control<TextEdit>(profile, "AGENT_NAME")->getText(), odd->name) << pass;
		EXPECT_EQ(ScreenHarness::control<Graphic>(profile, "SELECTED_RANK")->ToolTipText, "") << pass;
	}
	// (The small world has no CD: its missing pictures are Errors of their own.)
	size_t rankWarnings = 0, rankErrors = 0;
	for (const auto &r : ScreenHarness::log().records())
	{
		rankWarnings += r.level == LogLevel::Warning && r.text.find("has no known rank") != std::string::npos;
		rankErrors += r.level == LogLevel::Error && r.text.find("rank") != std::string::npos;
	}
	EXPECT_EQ(rankErrors, 0u);
	EXPECT_EQ(rankWarnings, 1u);
}

TEST_F(AEquipScreenTest, ClosingWithItemsOnTheFloorAsksFirst)
{
	// In a building without base the dropped grenade stays on the floor and closing asks.
	auto agent = makeAgent("AGENT_1");
	state.buildings["BUILDING_SHOP"] = std::make_shared<Building>();
	agent->currentBuilding = StateRef<Building>(&state, "BUILDING_SHOP");
	agent->addEquipment(state, {2, 6}, item(grenade));
	auto screen = open(agent);
	EXPECT_EQ(screen->getMode(), AEquipScreenMode::Building);
	drag(cell(*screen, {2, 6}), {100, 400});
	EXPECT_TRUE(agent->equipment.empty());
	EXPECT_TRUE(screen->getInventory().hasFloorItems());
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	const auto stages = harness->stages();
	ASSERT_GE(stages.size(), 2u);
	EXPECT_NE(stages.back(), screen) << "the warning is on top";
	EXPECT_EQ(stages[stages.size() - 2], screen);
}

TEST_F(AEquipScreenTest, AProbedEnemyIsOnlyLookedAt)
{
	// An alien on the battle map, opened through a mind probe.
	state.organisations["ORG_ALIEN"] = std::make_shared<Organisation>();
	auto battle = std::make_shared<Battle>();
	battle->currentPlayer = state.player;
	state.current_battle = battle;
	auto alien = makeAgent("AGENT_ALIEN");
	alien->owner = StateRef<Organisation>(&state, "ORG_ALIEN");
	alien->addEquipment(state, {2, 6}, item(grenade));
	auto unit = std::make_shared<BattleUnit>();
	unit->owner = alien->owner;
	unit->agent = StateRef<Agent>(&state, "AGENT_ALIEN");
	battle->units["BATTLEUNIT_1"] = unit;
	alien->unit = StateRef<BattleUnit>(&state, "BATTLEUNIT_1");
	TileMap map({4, 4, 1}, {1, 1, 1}, {1, 1, 1}, {{TileObject::Type::Unit}});
	unit->tileObject = std::make_shared<TestSupport::LiveUnitObject>(map, unit);

	auto screen = open(alien);
	EXPECT_EQ(screen->getMode(), AEquipScreenMode::Enemy);
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "EQUIP_AGENT")->getText(), "MIND PROBE");
	EXPECT_FALSE(ScreenHarness::control<Graphic>(screen->getForm(), "DOLLAR")->Visible) << "no funds in a battle";
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "AGENT_SELECT_BOX");
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->getSelectedItem(), nullptr);
	EXPECT_TRUE(screen->getInventoryItems().empty());
	drag(cell(*screen, {2, 6}), {100, 400});
	EXPECT_EQ(alien->equipment.size(), 1u) << "nothing is taken from an enemy";
	EXPECT_TRUE(battle->items.empty());
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_NE(harness->top(), screen);
	unit->tileObject.reset();
}

} // namespace
} // namespace Vantorel
