// A city vehicle with fuzzed type (of any size), position, flags, equipment and orders on a small text city, with
// shots in flight to dodge and scenery of fuzzed strength to fall through: 300 updates of fuzzed
// lengths and 3 per-second steps must end without undefined behaviour.
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "support/city_text.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Vantorel;

namespace
{

class Reader : public TestSupport::FuzzReader
{
  public:
	using FuzzReader::FuzzReader;
	// Reads one byte as a selector: 255 takes a whole word as the float's raw bits, so NaN,
	// infinities and huge values occur. Otherwise the result runs from -1 to just under extent +
	// 1, a tile past either end. With extent 8, a whole part of 9 and a fraction byte of 128 give
	// 9 - 1 + 0.5 = 8.5.
	float coordinate(int extent)
	{
		if (byte() == 255)
		{
			const int32_t bits = word();
			float f;
			std::memcpy(&f, &bits, sizeof f);
			return f;
		}
		return static_cast<float>(byte() % (extent + 2)) - 1.0f + byte() / 256.0f;
	}
};

const std::vector<std::string> &cityText()
{
	// Eight levels of four rows of eight characters, so the city is 8 by 4 by 8. The coordinate
	// and target ranges further down are chosen around these extents and must follow them if the
	// text changes.
	static const std::vector<std::string> levels{
	    "########\n########\n########\n########", "AAA..BBB\nA=A..BrB\nrrrrrr.B\n#....#..",
	    "........\n........\n........\n........", "........\n........\n........\n........",
	    "........\n........\n........\n........", "........\n........\n........\n........",
	    "........\n........\n........\n........", "........\n........\n........\n........"};
	return levels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// The static initialiser runs on the first input only, so output and options are set up once
	// per process.
	static const bool ready = (TestSupport::silenceOutput(), TestSupport::parseTestOptions(), true);
	(void)ready;
	// The order of reads is the input format: adding, removing or moving one shifts the meaning of
	// all later bytes, and vehicle_seeds.cpp spells out its inputs byte by byte.
	Reader in(data, size);
	TestSupport::CityTextOptions options;
	if (in.byte() & 1)
		options.cityId = "CITYMAP_ALIEN";
	auto c = TestSupport::cityFromText(cityText(), options);
	GameState &state = *c.state;
	// These options outlive a single input, so both are set every time; otherwise a result would
	// depend on the input run before.
	Options::crashingOutOfFuelOption.set(in.byte() & 1);
	Options::crashingGroundVehiclesOption.set(in.byte() & 1);
	state.skipTurboCalculations = in.byte() & 1;
	state.organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
	state.organisations["ORG_ALIEN"] = std::make_shared<Organisation>();
	state.player = StateRef<Organisation>(&state, "ORG_PLAYER");
	state.aliens = StateRef<Organisation>(&state, "ORG_ALIEN");
	state.city_common_image_list = std::make_shared<CityCommonImageList>();
	state.city_common_image_list->strategyImages = std::make_shared<std::vector<sp<Image>>>();

	auto type = std::make_shared<VehicleType>();
	type->type = static_cast<VehicleType::Type>(in.below(5));
	type->top_speed = in.below(200);
	type->health = in.below(300);
	type->crash_health = in.below(50) - 10;
	type->weight = in.below(400);
	// Sizes of 1 to 3, or (after a 255) any size a mod may give.
	const auto extent = [&in] {
		// A byte of 4 gives 1 + 4 % 3 = 2 tiles, while 255 takes the next word as it is, zero and
		// negative sizes included.
		const int b = in.byte();
		return b == 255 ? in.word() : 1 + b % 3;
	};
	// The width is read from the tenth byte on, which is where the seeds insert their oversized
	// widths.
	const int sizeX = extent(), sizeY = extent();
	type->size[0.0f] = {sizeX, sizeY, 1};
	EquipmentLayoutCell cell;
	cell.type = static_cast<EquipmentSlotType>(8 + in.below(3));
	// The pairs are drawn independently, so the second can be smaller than the first.
	cell.bounds = {{in.below(3), in.below(3)}, {in.below(5), in.below(5)}};
	type->equipment_layout_slots.push_back(cell);
	state.vehicle_types["VEHICLETYPE_F"] = type;
	auto equipmentType = std::make_shared<VEquipmentType>();
	// Types 0 to 11 against a slot of 8 to 10: the item often does not match the slot.
	equipmentType->type = static_cast<EquipmentSlotType>(in.below(12));
	equipmentType->equipscreen_size = {in.below(4), in.below(4)};
	equipmentType->max_ammo = in.word() % 1000;
	equipmentType->shielding = in.below(100);
	equipmentType->teleporting = in.byte() & 1;
	equipmentType->cloaking = in.byte() & 1;
	equipmentType->range = in.below(200);
	state.vehicle_equipment["VEQUIPMENTTYPE_E"] = equipmentType;

	// A parked vehicle starts in BUILDING_A; any other is given a position and put on the map
	// further down.
	const bool parked = in.byte() & 1;
	auto v = parked ? c.city->createVehicle(state, {&state, "VEHICLETYPE_F"},
	                                        {&state, in.byte() & 1 ? "ORG_PLAYER" : "ORG_ALIEN"},
	                                        {&state, "BUILDING_A"})
	                : c.city->createVehicle(state, {&state, "VEHICLETYPE_F"},
	                                        {&state, in.byte() & 1 ? "ORG_PLAYER" : "ORG_ALIEN"});
	if (!v)
		return 0;
	// The altitudes are multiples of three: a draw of 2 gives 3 * (1 + 2) = 9, and the range is 3
	// to 12.
	v->altitude = static_cast<Vehicle::Altitude>(3 * (1 + in.below(4)));
	v->health = in.below(300) - 5;
	v->stunTicksRemaining = in.below(100) - 10;
	// The three flags are drawn separately, so all eight combinations can occur.
	v->crashed = in.byte() & 1;
	v->falling = in.byte() & 1;
	v->sliding = in.byte() & 1;
	v->fuelSpentTicks = in.word();
	v->facing = in.coordinate(7);
	v->velocity = {in.coordinate(40), in.coordinate(40), in.coordinate(40)};
	// Ammunition is set only if the item was fitted, and may be far from the type's max_ammo.
	if (auto item = v->addEquipment(state, {in.below(4), in.below(4)}, {&state, "VEQUIPMENTTYPE_E"}))
		item->ammo = in.word();
	if (!parked)
	{
		v->position = {in.coordinate(8), in.coordinate(4), in.coordinate(8)};
		v->goalPosition = {in.coordinate(8), in.coordinate(4), in.coordinate(8)};
		c.city->map->addObjectToMap(state, v);
	}
	const int missions = in.below(5);
	for (int i = 0; i < missions; i++)
	{
		VehicleMission m;
		m.type = static_cast<VehicleMission::MissionType>(in.below(22));
		// Targets reach one tile outside the city on each side: -1 to 8 across and up, -1 to 4 in
		// depth.
		m.targetLocation = {in.below(10) - 1, in.below(6) - 1, in.below(10) - 1};
		m.missionCounter = static_cast<unsigned>(in.below(12));
		m.timeToSnooze = static_cast<unsigned>(in.below(300));
		m.reRouteAttempts = in.below(30);
		m.pickNearest = in.byte() & 1;
		m.allowTeleporter = in.byte() & 1;
		m.patrolHome = in.byte() & 1;
		m.targetBuilding = StateRef<Building>(&state, in.byte() & 1 ? "BUILDING_B" : "BUILDING_A");
		if (in.byte() & 1)
			m.currentPlannedPath = {{in.below(8), in.below(4), in.below(8)}, {in.below(8), in.below(4), in.below(8)}};
		// Half of the orders go straight into the list, without the handling addMission gives the
		// others.
		if (in.byte() & 1)
			v->missions.push_back(m);
		else
			v->addMission(state, m, in.byte() & 1);
	}
	// Shots in flight to dodge, some fight in the type, and scenery of fuzzed strength and height
	// to fall onto.
	type->aggressiveness = static_cast<float>(in.below(3));
	v->attackMode = static_cast<Vehicle::AttackMode>(in.below(4));
	const int shots = in.below(4);
	for (int i = 0; i < shots; i++)
	{
		auto shot = std::make_shared<Projectile>();
		shot->position = {in.coordinate(8), in.coordinate(4), in.coordinate(8)};
		shot->velocity = {in.coordinate(400), in.coordinate(400), in.coordinate(100)};
		shot->lifetime = in.coordinate(1000);
		shot->age = in.coordinate(400);
		// Some shots name the vehicle itself as their firer.
		if (in.byte() & 1)
			shot->firerVehicle = StateRef<Vehicle>(&state, v);
		c.city->projectiles.insert(shot);
	}
	for (auto &[id, sceneryType] : state.scenery_tile_types)
	{
		// The values belong to the scenery type, so they change every tile of that type at once.
		// Strength runs from -5 to 54.
		sceneryType->constitution = in.below(60) - 5;
		sceneryType->height = in.below(20);
	}
	for (int i = 0; i < 300; i++)
	{
		// A step is 1 to 150 ticks, never zero, and the clock moves before the vehicle sees the
		// step. Only the vehicle is updated here, not the city.
		const unsigned ticks = 1 + in.below(150);
		state.gameTime.addTicks(ticks);
		v->update(state, ticks);
		// True at i = 99, 199 and 299.
		if (i % 100 == 99)
			v->updateEachSecond(state);
	}
	v->removeFromMap(state);
	return 0;
}
