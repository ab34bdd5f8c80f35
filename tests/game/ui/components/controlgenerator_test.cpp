// The control generator: the infos it computes from a small game world (tables of cases, no
// window), the layers of its icons and rows as children and as the draw calls of a recording
// renderer, and, under Xvfb, the pixels a vehicle row, an agent icon and a lab tile show. The
// CD's packs are stood in for by pictures of one colour each, mapped to the packs' resource
// strings by aliases.
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/multilistbox.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/controlgenerator.h"
#include "support/form_recording_renderer.h"
#include "support/render_reference.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

// A city with one soldier type, an organisation, two buildings (one the home building of a
// base), a vehicle type and a lab facility type.
struct GeneratorWorld
{
	// Declared before s, which is bound to it: members are initialised in the order of
	// declaration.
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	GameState &s = *state;

	GeneratorWorld()
	{
		// The second city exists so that a vehicle can be somewhere other than the current one.
		s.cities["CITYMAP_HUMAN"] = std::make_shared<City>();
		s.cities["CITYMAP_ALIEN"] = std::make_shared<City>();
		s.current_city = StateRef<City>(&s, "CITYMAP_HUMAN");
		auto soldier = std::make_shared<AgentType>();
		soldier->role = AgentType::Role::Soldier;
		// The icons use the second picture of the pair, so the first can be null. The portrait
		// member is declared further down but is ready here, since all member initialisers run
		// before the constructor's body. Gender and index match what agent() sets.
		soldier->portraits[AgentType::Gender::Female][3] = AgentPicture{nullptr, portrait};
		s.agent_types["AGENTTYPE_SOLDIER"] = soldier;
		// Has no portraits at all; it serves to show what differs for a role other than soldier.
		auto engineer = std::make_shared<AgentType>();
		engineer->role = AgentType::Role::Engineer;
		s.agent_types["AGENTTYPE_ENGINEER"] = engineer;
		auto org = std::make_shared<Organisation>();
		org->name = "Megapol";
		org->icon = orgIcon;
		s.organisations["ORG_MEGAPOL"] = org;
		// Alike apart from id and name until the base below takes BUILDING_HOME. That link alone
		// makes the difference between InBase and InBuilding, and gives the home building the name
		// of its base.
		for (const char *id : {"BUILDING_HOME", "BUILDING_OTHER"})
		{
			auto b = std::make_shared<Building>();
			b->name = std::string("Building ") + id;
			b->owner = StateRef<Organisation>(&s, "ORG_MEGAPOL");
			s.buildings[id] = b;
		}
		auto base = std::make_shared<Base>();
		base->name = "Senate Base";
		base->building = StateRef<Building>(&s, "BUILDING_HOME");
		s.player_bases["BASE_1"] = base;
		auto vtype = std::make_shared<VehicleType>();
		// A maximum of 100, so a vehicle's health reads as a percentage: 50 is half a bar.
		vtype->health = 100;
		vtype->icon = vehicleIcon;
		s.vehicle_types["VEHICLETYPE_CAR"] = vtype;
	}

	// The remaining health goes into modified_stats and the maximum into current_stats, so 10 and
	// 20 give a fraction of 0.5. The agent starts with neither a building nor a vehicle, which
	// counts as being in motion.
	std::shared_ptr<Agent> agent(const UString &id, const UString &type, int health, int maxHealth)
	{
		auto a = std::make_shared<Agent>();
		a->name = "Agent " + id;
		a->type = StateRef<AgentType>(&s, type);
		a->gender = AgentType::Gender::Female;
		a->portrait = 3;
		a->rank = Rank::Captain;
		a->modified_stats.health = health;
		a->current_stats.health = maxHealth;
		a->homeBuilding = StateRef<Building>(&s, "BUILDING_HOME");
		s.agents[id] = a;
		return a;
	}
	// Starts in the human city, unparked and without a map object, so it counts as dimmed until a
	// test parks it. Its name, "Car " and the id, becomes part of the names of its controls.
	std::shared_ptr<Vehicle> vehicle(const UString &id, int health)
	{
		auto v = std::make_shared<Vehicle>();
		v->name = "Car " + id;
		v->type = StateRef<VehicleType>(&s, "VEHICLETYPE_CAR");
		v->health = health;
		v->city = StateRef<City>(&s, "CITYMAP_HUMAN");
		v->homeBuilding = StateRef<Building>(&s, "BUILDING_HOME");
		s.vehicles[id] = v;
		return v;
	}

	// Each picture has a colour of its own, so one pixel read back tells which layer is on top
	// there.
	std::shared_ptr<Image> portrait = solid({20, 20}, {0, 200, 0, 255});
	std::shared_ptr<Image> orgIcon = solid({30, 20}, {200, 0, 200, 255});
	std::shared_ptr<Image> vehicleIcon = solid({30, 20}, {0, 0, 220, 255});

	static std::shared_ptr<RGBImage> solid(Vec2<unsigned> size, Colour colour)
	{
		return std::make_shared<RGBImage>(size, colour);
	}
};

// Covers an agent outside battle: selection from the city's lists, the health fraction, the place
// badge, and the comparison that decides whether an icon has changed.
TEST(ControlGeneratorInfo, AgentInfoTakesRankSelectionBarsAndCityState)
{
	GeneratorWorld w;
	auto soldier = w.agent("AGENT_1", "AGENTTYPE_SOLDIER", 10, 20);
	auto engineer = w.agent("AGENT_2", "AGENTTYPE_ENGINEER", 20, 20);
	auto &city = *w.s.current_city;
	// AGENT_1 comes second here, so it is Selected. AGENT_2 leads both lists and is FirstSelected.
	city.cityViewSelectedSoldiers = {StateRef<Agent>(&w.s, "AGENT_2"), StateRef<Agent>(&w.s, "AGENT_1")};
	city.cityViewSelectedEngineers = {StateRef<Agent>(&w.s, "AGENT_2")};

	// -1 leaves the selection to the city's lists; 0, 1 or 2 forces a state whatever the lists
	// say.
	auto info = ControlGenerator::createAgentInfo(w.s, soldier, -1, false);
	EXPECT_TRUE(info.rankShown);
	EXPECT_EQ(info.rank, static_cast<int>(Rank::Captain));
	EXPECT_EQ(info.selection, SelectionState::Selected);
	EXPECT_FLOAT_EQ(info.healthFraction, 0.5f);
	EXPECT_FALSE(info.shieldShown);
	EXPECT_TRUE(info.cityStateShown);
	EXPECT_EQ(info.cityState, CityUnitState::InMotion);

	auto other = ControlGenerator::createAgentInfo(w.s, engineer, -1, false);
	EXPECT_FALSE(other.rankShown) << "only soldiers show a rank";
	EXPECT_EQ(other.selection, SelectionState::FirstSelected) << "first of the last list that holds it";
	EXPECT_FLOAT_EQ(other.healthFraction, 1.0f);

	// A forced selection, dimmed outside a battle.
	auto forced = ControlGenerator::createAgentInfo(w.s, soldier, 2, true);
	EXPECT_EQ(forced.selection, SelectionState::FirstSelected);
	EXPECT_TRUE(forced.dimmed);

	// Where the agent is.
	struct Case
	{
		const char *building;
		const char *vehicle;
		CityUnitState state;
	} cases[] = {
	    {"BUILDING_HOME", "", CityUnitState::InBase},
	    {"BUILDING_OTHER", "", CityUnitState::InBuilding},
	    {"", "VEHICLE_1", CityUnitState::InVehicle},
	    {"", "", CityUnitState::InMotion},
	};
	// Added before the loop so that the reference to it in the third case has something to find.
	w.vehicle("VEHICLE_1", 100);
	for (const auto &c : cases)
	{
		// Both places are set in every pass, otherwise the building of one case would still count
		// in the next.
		soldier->currentBuilding = StateRef<Building>(&w.s, c.building);
		soldier->currentVehicle = StateRef<Vehicle>(&w.s, c.vehicle);
		EXPECT_EQ(ControlGenerator::getCityUnitState(soldier), c.state) << c.building << c.vehicle;
	}

	// Two infos of a frame in which nothing changed compare equal; any field tells them apart.
	auto again = ControlGenerator::createAgentInfo(w.s, soldier, -1, false);
	auto same = ControlGenerator::createAgentInfo(w.s, soldier, -1, false);
	EXPECT_FALSE(again != same);
	// One differing field is enough to make the infos unequal.
	same.stunFraction = 0.25f;
	EXPECT_TRUE(again != same);
	same = again;
	// NaN is unequal even to itself, so the two infos differ although both hold the same thing.
	// The earlier stun difference is undone first, which leaves health as the only cause.
	same.healthFraction = std::numeric_limits<float>::quiet_NaN();
	again.healthFraction = std::numeric_limits<float>::quiet_NaN();
	EXPECT_TRUE(again != same) << "an unordered pair counts as different";
}

// A current battle switches the sources: selection comes from the battle's list, and stun and
// wounds come from the unit the agent points to.
TEST(ControlGeneratorInfo, AgentInBattleTakesStunWoundsAndPsiFromItsUnit)
{
	GeneratorWorld w;
	auto soldier = w.agent("AGENT_1", "AGENTTYPE_SOLDIER", 16, 20);
	w.s.current_battle = std::make_shared<Battle>();
	auto unit = std::make_shared<BattleUnit>();
	unit->agent = StateRef<Agent>(&w.s, "AGENT_1");
	// 30 of 20 health would be 1.5; it is cut to the health fraction, 16 / 20 = 0.8, so the stun
	// bar cannot outgrow the health bar.
	unit->stunDamage = 30;
	unit->fatalWounds[BodyPart::Body] = 1;
	w.s.current_battle->units["UNIT_1"] = unit;
	// Agent and unit refer to each other; the info starts at the agent and needs this direction to
	// reach the unit.
	soldier->unit = StateRef<BattleUnit>(&w.s, "UNIT_1");
	w.s.current_battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&w.s, "UNIT_1")};

	auto info = ControlGenerator::createAgentInfo(w.s, soldier, -1, false);
	EXPECT_EQ(info.selection, SelectionState::FirstSelected);
	EXPECT_FALSE(info.cityStateShown) << "no city badge in battle";
	EXPECT_FLOAT_EQ(info.healthFraction, 0.8f);
	EXPECT_FLOAT_EQ(info.stunFraction, 0.8f) << "stun is capped at the health bar";
	EXPECT_TRUE(info.fatallyWounded);
	EXPECT_FALSE(info.psiAttacking);
	EXPECT_FALSE(info.psiAttacked);
	EXPECT_FALSE(ControlGenerator::createAgentInfo(w.s, soldier, 1, true).dimmed) << "never dimmed in battle";
}

// Moves one vehicle through its possible places, changing little at a time so that each expected
// flag has one cause.
TEST(ControlGeneratorInfo, VehicleInfoTakesBarPassengersDimmingAndWhereItIs)
{
	GeneratorWorld w;
	auto v = w.vehicle("VEHICLE_1", 50);
	// Twenty passengers against an expected 13: the count is capped at the number of badge
	// pictures, which are 51 to 63 in the city icons.
	for (int i = 0; i < 20; i++)
	{
		w.agent("AGENT_" + std::to_string(i), "AGENTTYPE_ENGINEER", 1, 1);
		v->currentAgents.insert(StateRef<Agent>(&w.s, "AGENT_" + std::to_string(i)));
	}
	v->currentBuilding = StateRef<Building>(&w.s, "BUILDING_OTHER");
	auto info = ControlGenerator::createVehicleInfo(w.s, v);
	EXPECT_FLOAT_EQ(info.healthFraction, 0.5f);
	EXPECT_FALSE(info.shieldShown);
	EXPECT_EQ(info.passengers, 13);
	EXPECT_FALSE(info.dimmed) << "parked in a building of the current city";
	EXPECT_EQ(info.cityState, CityUnitState::InBuilding);
	EXPECT_FALSE(info.homeBound);

	v->currentBuilding = StateRef<Building>(&w.s, "BUILDING_HOME");
	EXPECT_EQ(ControlGenerator::createVehicleInfo(w.s, v).cityState, CityUnitState::InBase);

	// Flying home (no map object in this world, so dimmed), then in another city.
	v->currentBuilding.clear();
	VehicleMission home;
	// A mission to a building counts as homebound when its target is the vehicle's home building,
	// which vehicle() set to BUILDING_HOME.
	home.type = VehicleMission::MissionType::GotoBuilding;
	home.targetBuilding = StateRef<Building>(&w.s, "BUILDING_HOME");
	v->missions.push_back(home);
	auto flying = ControlGenerator::createVehicleInfo(w.s, v);
	EXPECT_EQ(flying.cityState, CityUnitState::InMotion);
	EXPECT_TRUE(flying.homeBound);
	EXPECT_TRUE(flying.dimmed);
	// Parked again, which was enough to prevent dimming in the current city, so only the other
	// city can be the reason now.
	v->city = StateRef<City>(&w.s, "CITYMAP_ALIEN");
	v->currentBuilding = StateRef<Building>(&w.s, "BUILDING_OTHER");
	EXPECT_TRUE(ControlGenerator::createVehicleInfo(w.s, v).dimmed) << "outside the current city";

	// A shield left shows the shield bar.
	v->shield = 5;
	EXPECT_TRUE(ControlGenerator::createVehicleInfo(w.s, v).shieldShown);

	// Selection lists; passengers alone tell two infos apart.
	w.s.current_city->cityViewSelectedOwnedVehicles = {StateRef<Vehicle>(&w.s, "VEHICLE_1")};
	auto a = ControlGenerator::createVehicleInfo(w.s, v);
	EXPECT_EQ(a.selection, SelectionState::FirstSelected);
	// A copy with 12 passengers in place of 13, equal in all else.
	auto b = a;
	b.passengers--;
	EXPECT_TRUE(a != b);
}

TEST(ControlGeneratorInfo, OrganisationInfoAndDoubleList)
{
	GeneratorWorld w;
	auto org = w.s.organisations["ORG_MEGAPOL"];
	EXPECT_FALSE(ControlGenerator::createOrganisationInfo(w.s, org).selected);
	w.s.current_city->cityViewSelectedOrganisation = StateRef<Organisation>(&w.s, "ORG_MEGAPOL");
	EXPECT_TRUE(ControlGenerator::createOrganisationInfo(w.s, org).selected);
	EXPECT_FALSE(OrganisationInfo({org, true}) != OrganisationInfo({org, true}));

	// An odd width: 401 / 2 is 200 in whole numbers, and that is where the right list begins.
	auto list = ControlGenerator::createDoubleListControl(401);
	auto left = list->findControlTyped<MultilistBox>("LEFT");
	auto right = list->findControlTyped<MultilistBox>("RIGHT");
	ASSERT_TRUE(left && right);
	EXPECT_EQ(left->Location, Vec2<int>(0, 0));
	EXPECT_EQ(right->Location, Vec2<int>(200, 0));
	auto row = std::make_shared<Control>();
	row->Size = {100, 57};
	// Only the right list gets a row, so a height of 57 shows that both lists are considered and
	// the taller one wins.
	right->addItem(row);
	// The container's height is set in a render callback, so it must run before the size is read.
	list->runRenderCallbacks();
	EXPECT_EQ(list->Size.y, 57) << "the container follows the taller list";
}

// Pictures of one colour for the packs and files the generator loads, mapped by aliases.
class ControlGeneratorScreenTest : public TestSupport::ScreenTest
{
  protected:
	// Holds the window's renderer while a recording one stands in its place, and is null
	// otherwise. TearDown() relies on that to know whether it has something to put back.
	std::unique_ptr<Renderer> realRenderer;
	// Distinct colours, one for each kind of picture, so that a pixel names its layer. The shade
	// is half transparent and darkens what lies under it.
	static constexpr Colour FrameColour{90, 90, 90, 255}, RankColour{250, 200, 0, 255},
	    StateColour{0, 250, 250, 255}, PassengerColour{255, 120, 0, 255}, ShadeColour{0, 0, 0, 128};

	void SetUp() override
	{
		ScreenTest::SetUp();
		// A skip in the base class only leaves that function, so it has to be checked again here
		// before the harness is used.
		if (IsSkipped())
			return;
		// Drops pictures kept from an earlier test; the next use loads them anew and then finds
		// the aliases set below.
		ControlGenerator::unload();
		auto &data = *harness->framework().data;
		std::filesystem::create_directories(harness->scratchDataDir() / "generator");
		// Writes a picture of one colour and maps the resource string to it. The hash turns the
		// string into a plain file name, distinct for each resource as long as no two hashes meet.
		auto picture = [&](const UString &resource, Vec2<unsigned> size, Colour colour) {
			const UString file = "generator/" + std::to_string(std::hash<std::string>{}(resource)) + ".png";
			TestSupport::writePNG(std::make_shared<RGBImage>(size, colour), harness->scratchDataDir() / file);
			data.addImageAlias(resource, file);
		};
		// Three frames for the selection states, picked by index: none, selected and first
		// selected.
		for (int i = 25; i <= 27; i++)
			picture(tacticalButtonImage(i), {36, 24}, FrameColour);
		// Seven rank badges, so a rank of 7 or more has no picture.
		for (int i = 28; i <= 34; i++)
			picture(tacticalButtonImage(i), {6, 6}, RankColour);
		for (int i = 37; i <= 39; i++)
			picture(cityIconImage(i), {37, 24}, FrameColour);
		// Four badges, one for each place a unit can be: base, building, vehicle or in motion.
		for (int i = 47; i <= 50; i++)
			picture(cityIconImage(i), {3, 3}, StateColour);
		// Thirteen badges, one for each passenger count from 1 to 13.
		for (int i = 51; i <= 63; i++)
			picture(cityIconImage(i), {8, 8}, PassengerColour);
		picture("battle/battle-icon-shade.png", {32, 22}, ShadeColour);
	}
	void TearDown() override
	{
		// Needed when a failed ASSERT leaves a test while the recorder is in place. It comes
		// before the base class takes the harness down, and harness may be null after a skip.
		if (realRenderer && harness)
			harness->framework().renderer = std::move(realRenderer);
		ScreenTest::TearDown();
	}

	// The control drawn alone at its location, read back from the window's renderer.
	std::shared_ptr<RGBImage> draw(const std::shared_ptr<Control> &control)
	{
		auto &renderer = *harness->framework().renderer;
		// A control must fit into 240 by 60 at its location, or the part outside is not read back.
		auto target = std::make_shared<Surface>(Vec2<unsigned>{240, 60});
		{
			// The binding lasts for this block, so the renderer is back on its former target
			// before the picture is read.
			RendererSurfaceBinding binding(renderer, target);
			renderer.clear(Colour(0, 0, 0, 255));
			control->update();
			// Render uses the resolved position, so a Location set by the test takes effect here.
			control->resolveLocation();
			control->render();
		}
		// Draws may still be queued; they must reach the surface before it is read.
		renderer.flush();
		return std::dynamic_pointer_cast<RGBImage>(target->rendererPrivateData->readBack());
	}
	static Colour at(const std::shared_ptr<RGBImage> &image, int x, int y)
	{
		RGBImageLock lock(image, ImageLockUse::Read);
		return lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
	}
};

// Checks the same icon three ways: as a tree of children, as draw calls and as pixels. The order
// of the children is the order of drawing, so a later one covers an earlier one.
TEST_F(ControlGeneratorScreenTest, AgentIconLayersAreFrameRankPortraitBarBadgeShade)
{
	GeneratorWorld w;
	auto soldier = w.agent("AGENT_1", "AGENTTYPE_SOLDIER", 10, 20);
	// 0 forces the unselected frame, and true asks for the dimming that adds the shade as the
	// fifth layer.
	auto info = ControlGenerator::createAgentInfo(w.s, soldier, 0, true);
	auto icon = ControlGenerator::createAgentIconControl(w.s, info);
	// The frame is the icon's own image and so is not among the children. The indices below depend
	// on this count being right.
	ASSERT_EQ(icon->Controls.size(), 5u) << "portrait, rank, bar, city badge, shade";
	const auto &r = ControlGenerator::resources(w.s);
	auto image = [&](size_t i) { return std::static_pointer_cast<Graphic>(icon->Controls[i])->getImage(); };
	EXPECT_EQ(image(0), w.portrait);
	EXPECT_EQ(icon->Controls[0]->Location, Vec2<int>(2, 1));
	EXPECT_EQ(icon->Controls[0]->ToolTipText, "Agent AGENT_1");
	EXPECT_EQ(image(1), r.rankIcons[static_cast<int>(Rank::Captain)]);
	EXPECT_EQ(image(2), r.healthBarImage);
	// The bar's foot stays at y 22 and it grows upwards: half of 20 pixels is 10, so it starts at
	// 22 - 10 = 12.
	EXPECT_EQ(icon->Controls[2]->Location, Vec2<int>(27, 12)) << "half health: 10 pixels at y 12 to 21";
	EXPECT_EQ(icon->Controls[2]->Size, Vec2<int>(3, 10));
	EXPECT_EQ(image(3), r.cityStateIcons[static_cast<int>(CityUnitState::InMotion)]);
	EXPECT_EQ(image(4), r.iconShade);
	EXPECT_EQ(icon->getData<Agent>(), soldier);
	EXPECT_EQ(icon->Size, Vec2<int>(36, 24));

	// The draw calls: frame, then each layer at its place.
	auto recorder = std::make_unique<TestSupport::FormRecordingRenderer>(Vec2<unsigned>{640, 480});
	// A plain pointer kept before ownership passes to the framework. It is valid until the real
	// renderer is put back, which destroys the recorder.
	auto *rec = recorder.get();
	realRenderer = std::move(harness->framework().renderer);
	harness->framework().renderer = std::move(recorder);
	auto target = std::make_shared<Surface>(Vec2<unsigned>{64, 32});
	{
		RendererSurfaceBinding binding(*rec, target);
		icon->update();
		icon->render();
	}
	// Keeps only calls that draw an image, scaled or not. The check that follows asks whether each
	// picture was drawn, not in which order.
	std::vector<std::shared_ptr<Image>> drawn;
	for (const auto &call : rec->calls)
		if (call.image && (call.kind == TestSupport::FormRecordingRenderer::Kind::Draw ||
		                   call.kind == TestSupport::FormRecordingRenderer::Kind::DrawScaled))
			drawn.push_back(call.image);
	for (auto wanted : {r.battleSelectFrames[0], w.portrait, r.rankIcons[4], r.iconShade})
		EXPECT_NE(std::find(drawn.begin(), drawn.end(), wanted), drawn.end());
	// Leaves realRenderer null, so TearDown() does not restore a second time. The pixels below
	// need the real renderer.
	harness->framework().renderer = std::move(realRenderer);

	// Under Xvfb (not dimmed): the rank badge at the corner, the portrait, the bar's colours.
	icon = ControlGenerator::createAgentIcon(w.s, soldier, 0, false);
	icon->Location = {10, 10};
	auto picture = draw(icon);
	ASSERT_TRUE(picture);
	// The badges overlap at the corner: the 3 pixel state badge covers (1, 1), and the 6 pixel
	// rank badge shows beside it at (4, 4). The portrait spans x 2 to 21, so the bar at x 27 to 29
	// lies on the bare frame.
	EXPECT_EQ(at(picture, 10 + 1, 10 + 1), StateColour) << "city state badge over the rank";
	EXPECT_EQ(at(picture, 10 + 4, 10 + 4), RankColour) << "rank badge over the portrait";
	EXPECT_EQ(at(picture, 10 + 15, 10 + 15), Colour(0, 200, 0, 255)) << "portrait";
	EXPECT_EQ(at(picture, 10 + 28, 10 + 21), Colour(215, 0, 0, 255)) << "bottom of the health bar";
	EXPECT_EQ(at(picture, 10 + 28, 10 + 8), FrameColour) << "above the half bar, the frame";
}

// Each bad value costs the icon one layer and leaves the others, so three children remain of the
// usual four.
TEST_F(ControlGeneratorScreenTest, BadRankGenderOrPortraitSkipsThatLayerWithAWarning)
{
	GeneratorWorld w;
	auto soldier = w.agent("AGENT_1", "AGENTTYPE_SOLDIER", 20, 20);
	auto info = ControlGenerator::createAgentInfo(w.s, soldier, 0, false);
	// Changed in the info and not in the agent, since the icon is built from the info.
	info.rank = 99;
	// Cleared before each call so that a warning found afterwards belongs to that call.
	ScreenHarness::log().clear();
	auto icon = ControlGenerator::createAgentIconControl(w.s, info);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "No rank picture 99"));
	EXPECT_EQ(icon->Controls.size(), 3u) << "portrait, bar, badge";
	soldier->portrait = 7;
	ScreenHarness::log().clear();
	icon = ControlGenerator::createAgentIcon(w.s, soldier, 0, false);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "no portrait 7"));
	EXPECT_EQ(icon->Controls.size(), 3u) << "rank, bar, badge";
	// The type has pictures for one gender only. The portrait index is still 7, but the missing
	// gender is reported first.
	soldier->gender = AgentType::Gender::Male;
	ScreenHarness::log().clear();
	icon = ControlGenerator::createAgentIcon(w.s, soldier, 0, false);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "no portraits of gender"));
	// An empty agent clears the icon.
	ControlGenerator::createAgentIconFromInfo(w.s, icon, AgentInfo{});
	EXPECT_TRUE(icon->Controls.empty());
	EXPECT_FALSE(icon->getImage());
}

// Follows a row from its tree to its pixels: a tile with the vehicle's icon and badges, then the
// name beside it.
TEST_F(ControlGeneratorScreenTest, VehicleRowShowsIconNameAndHealthBar)
{
	GeneratorWorld w;
	auto v = w.vehicle("VEHICLE_1", 50);
	w.agent("AGENT_P", "AGENTTYPE_ENGINEER", 1, 1);
	v->currentAgents.insert(StateRef<Agent>(&w.s, "AGENT_P"));
	// Parked, so not dimmed.
	v->currentBuilding = StateRef<Building>(&w.s, "BUILDING_OTHER");
	auto row = ControlGenerator::createVehicleAssignmentControl(w.s, v);
	// The tile first and the label second; the casts below rely on that order.
	ASSERT_EQ(row->Controls.size(), 2u);
	EXPECT_EQ(row->getData<Vehicle>(), v);
	auto tile = std::dynamic_pointer_cast<Graphic>(row->Controls[0]);
	ASSERT_TRUE(tile);
	EXPECT_EQ(tile->Name, "ICON_V");
	EXPECT_EQ(*tile->getData<int>(), 1);
	// Control names contain the vehicle's name, here "Car VEHICLE_1", so rows can be searched for
	// a particular vehicle.
	auto icon = tile->findControlTyped<Graphic>("OWNED_VEHICLE_ICON_Car VEHICLE_1");
	ASSERT_TRUE(icon);
	EXPECT_TRUE(icon->findControl("OWNED_VEHICLE_PASSENGERS_Car VEHICLE_1")) << "badge on the icon";
	EXPECT_TRUE(tile->findControl("OWNED_VEHICLE_STATE_Car VEHICLE_1"));
	auto name = std::dynamic_pointer_cast<Label>(row->Controls[1]);
	ASSERT_TRUE(name);
	EXPECT_EQ(name->getText(), "Car VEHICLE_1");
	// The text starts right of the 36 pixel tile and is centred in its height of 24.
	const int fh = ControlGenerator::getFontHeight(w.s);
	EXPECT_EQ(name->Location, Vec2<int>(36, (24 - fh) / 2));

	auto picture = draw(row);
	ASSERT_TRUE(picture);
	EXPECT_EQ(at(picture, 10, 15), Colour(0, 0, 220, 255)) << "vehicle icon";
	// The bar lies over the vehicle icon at this column. With 50 of 100 health its lower half is
	// red and the icon shows above it.
	EXPECT_EQ(at(picture, 28, 21), Colour(215, 0, 0, 255)) << "health bar";
	EXPECT_EQ(at(picture, 28, 10), Colour(0, 0, 220, 255)) << "above half the bar, the icon";
	EXPECT_EQ(at(picture, 6, 7), PassengerColour) << "passenger badge on the icon";
	EXPECT_EQ(at(picture, 1, 1), StateColour) << "city state badge";
	// Counts pixels of exactly the text colour right of the tile. More than 30 shows that a name
	// is there without depending on the shape of its letters.
	int ink = 0;
	for (int y = 0; y < 24; y++)
		for (int x = 36; x < 200; x++)
			ink += at(picture, x, y) == Colour(236, 236, 236, 255);
	EXPECT_GT(ink, 30) << "the name is drawn";
}

TEST_F(ControlGeneratorScreenTest, OrganisationBuildingAndLabTiles)
{
	GeneratorWorld w;
	auto org = w.s.organisations["ORG_MEGAPOL"];
	const auto &r = ControlGenerator::resources(w.s);
	// The info is given directly, so the frame follows its flag and not the city's selection:
	// frame 2 when selected, frame 0 when not.
	auto selected = ControlGenerator::createOrganisationControl(w.s, {org, true});
	EXPECT_EQ(selected->getImage(), r.citySelectFrames[2]);
	EXPECT_EQ(selected->Size, Vec2<int>(36, 24));
	EXPECT_EQ(selected->Name, "ORG_FRAME_Megapol");
	EXPECT_EQ(ControlGenerator::createOrganisationControl(w.s, {org, false})->getImage(), r.citySelectFrames[0]);
	auto icon = selected->findControlTyped<Graphic>("ORG_ICON_Megapol");
	ASSERT_TRUE(icon);
	EXPECT_EQ(icon->ToolTipText, "Megapol");

	auto home = ControlGenerator::createBuildingAssignmentControl(w.s, w.s.buildings["BUILDING_HOME"]);
	auto other = ControlGenerator::createBuildingAssignmentControl(w.s, w.s.buildings["BUILDING_OTHER"]);
	// A building that houses a base is listed under the base's name, any other under its own.
	EXPECT_EQ(std::dynamic_pointer_cast<Label>(home->Controls.back())->getText(), "Senate Base");
	EXPECT_EQ(std::dynamic_pointer_cast<Label>(other->Controls.back())->getText(), "Building BUILDING_OTHER");
	EXPECT_TRUE(home->findControl("ORG_ICON"));

	// The lab tile: the sprite with a centred label the research screen fills with progress.
	auto labType = std::make_shared<FacilityType>();
	labType->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64, 40}, Colour(60, 0, 0, 255));
	// Registered before the facility is made, as the facility finds its type through this id.
	w.s.facility_types["FACILITYTYPE_LAB"] = labType;
	auto lab = std::make_shared<Facility>(StateRef<FacilityType>(&w.s, "FACILITYTYPE_LAB"));
	auto tile = ControlGenerator::createLabControl(w.state, lab);
	auto progress = std::dynamic_pointer_cast<Label>(tile->Controls.at(0));
	ASSERT_TRUE(progress);
	const int fh = ControlGenerator::getFontHeight(w.s);
	// Centred on the 64 by 40 sprite: a label 20 wide starts at (64 - 20) / 2 = 22, and its height
	// is the font's.
	EXPECT_EQ(progress->Location, Vec2<int>(22, (40 - fh) / 2));
	// The tile is built first and the text set afterwards, as a screen that updates the progress
	// would do.
	progress->setText("50%");
	tile->Location = {0, 0};
	auto picture = draw(tile);
	ASSERT_TRUE(picture);
	int ink = 0;
	// Searches just the label's own area, x 22 to 41 and one line high, so the pixels found are
	// the progress text.
	for (int y = progress->Location.y; y < progress->Location.y + fh; y++)
		for (int x = 22; x < 42; x++)
			ink += at(picture, x, y) == Colour(236, 236, 236, 255);
	EXPECT_GT(ink, 10) << "the progress is drawn on the sprite";
	EXPECT_EQ(at(picture, 2, 2), Colour(60, 0, 0, 255));
}

TEST_F(ControlGeneratorScreenTest, BarsFromHealthBeyondItsMaximumOrBelowZeroStayWithinTheirLength)
{
	// A save or a mod may give health far above the maximum, or below 0: the bar is full or
	// empty, never longer than its 20 pixels.
	GeneratorWorld w;
	struct Case
	{
		int health, maxHealth;
		float fraction;
		int barHeight;
	};
	// 1000000 / 10 is cut to 1 and gives the full 20 pixels, -50 / 10 is raised to 0, and 5 / 10
	// is an ordinary half for comparison.
	const Case cases[] = {{1000000, 10, 1.0f, 20}, {-50, 10, 0.0f, 0}, {5, 10, 0.5f, 10}};
	int n = 0;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.health);
		// A new id for each case, so that agents and vehicles of earlier cases are not replaced.
		const UString id = "AGENT_" + std::to_string(n++);
		auto agent = w.agent(id, "AGENTTYPE_SOLDIER", c.health, c.maxHealth);
		const auto info = ControlGenerator::createAgentInfo(w.s, agent, 0, false);
		EXPECT_FLOAT_EQ(info.healthFraction, c.fraction);
		auto icon = ControlGenerator::createAgentIconControl(w.s, info);
		// At zero health the bar may be absent, which leaves portrait, rank and badge. Index 2 is
		// therefore taken for the bar only when one is expected.
		ASSERT_GE(icon->Controls.size(), 3u);
		if (c.barHeight > 0)
			EXPECT_EQ(icon->Controls[2]->Size, Vec2<int>(3, c.barHeight)) << "the health bar";
		// A vehicle: its type's health is 100.
		auto v = w.vehicle("VEHICLE_" + id, c.health * 10);
		EXPECT_FLOAT_EQ(ControlGenerator::createVehicleInfo(w.s, v).healthFraction, c.fraction);
		auto row = ControlGenerator::createVehicleAssignmentControl(w.s, v);
		// Walks both trees down to the last child. No control, at whatever depth, may be taller
		// than the 24 pixels of an icon or have a negative height, which is how a bar drawn from
		// an unclamped fraction would show.
		std::vector<sp<Control>> stack{row, icon};
		while (!stack.empty())
		{
			auto control = stack.back();
			stack.pop_back();
			EXPECT_LE(control->Size.y, 24) << control->Name;
			EXPECT_GE(control->Size.y, 0) << control->Name;
			for (const auto &child : control->Controls)
				stack.push_back(child);
		}
	}
}

} // namespace
} // namespace Vantorel
