// Vehicle types: flight and combat values, sprites by direction and banking, alien craft
// animation, battle maps and crews, equipment layouts and the voxel maps of each facing.
#include "tools/extractors/extract_city_vehicles.h"
#include "framework/data.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "tools/extractors/extract_city_common.h"
#include <algorithm>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace Vantorel
{

namespace
{

using Direction = VehicleType::Direction;
using Banking = VehicleType::Banking;

// Builds a vehicle type from each vehicle record, joined with the tables that share its index,
// such as names and alien crews. extractVehicles registers the type, chooses sprites by kind
// (road, flying or UFO), copies the combat values, and hands over to extract_equipment_layout and
// buildVoxelMaps. Vehicle equipment types must already be in the state, since starting equipment
// not found there is left out. The kind must be set before the voxel maps are built, because road
// vehicles are placed differently in height.
const char *const crewTypes[13] = {
    "AGENTTYPE_MULTIWORM_EGG", "AGENTTYPE_BRAINSUCKER", "AGENTTYPE_MULTIWORM", "AGENTTYPE_HYPERWORM",
    "AGENTTYPE_CHRYSALIS",     "AGENTTYPE_ANTHROPOD",   "AGENTTYPE_SKELETOID", "AGENTTYPE_SPITTER",
    "AGENTTYPE_POPPER",        "AGENTTYPE_MEGASPAWN",   "AGENTTYPE_PSIMORPH",  "AGENTTYPE_QUEENSPAWN",
    "AGENTTYPE_MICRONOID_AGGREGATE"};

// Matched against the full vehicle id; a type absent from these sets gets false for the matching
// ability.
const std::set<UString> freightAgentTypes{"VEHICLETYPE_AIRTAXI"};
const std::set<UString> freightCargoTypes{"VEHICLETYPE_AIRTRANS"};
const std::set<UString> freightBioTypes{"VEHICLETYPE_AIRTRANS"};
const std::set<UString> rescueTypes{"VEHICLETYPE_ANNIHILATOR",       "VEHICLETYPE_VALKYRIE_INTERCEPTOR",
                                    "VEHICLETYPE_RETALIATOR",        "VEHICLETYPE_HAWK_AIR_WARRIOR",
                                    "VEHICLETYPE_RESCUE_TRANSPORT", "VEHICLETYPE_CONSTRUCTION_VEHICLE"};

// One frame number serves both the big and the small icon pack. Vehicles missing from the table
// get neither icon.
const std::map<UString, int> &equipmentIconIndex()
{
	static const std::map<UString, int> table{
	    {"VEHICLETYPE_ANNIHILATOR", 0},   {"VEHICLETYPE_WOLFHOUND_APC", 1},        {"VEHICLETYPE_BLAZER_TURBO_BIKE", 2},
	    {"VEHICLETYPE_BIOTRANS", 3},      {"VEHICLETYPE_VALKYRIE_INTERCEPTOR", 4}, {"VEHICLETYPE_PHOENIX_HOVERCAR", 5},
	    {"VEHICLETYPE_DIMENSION_PROBE", 6}, {"VEHICLETYPE_RETALIATOR", 7},         {"VEHICLETYPE_STORMDOG", 8},
	    {"VEHICLETYPE_EXPLORER", 9},      {"VEHICLETYPE_HOVERBIKE", 10},           {"VEHICLETYPE_HAWK_AIR_WARRIOR", 11},
	    {"VEHICLETYPE_GRIFFON_AFV", 12}};
	return table;
}

// The number of animation frames, which also locates the crashed sprite right after them: with 6,
// frames 0 to 5 animate and frame 6 is the wreck.
const std::map<UString, int> &ufoAnimationFrames()
{
	static const std::map<UString, int> table{
	    {"VEHICLETYPE_ALIEN_PROBE", 6},       {"VEHICLETYPE_ALIEN_SCOUT", 6},
	    {"VEHICLETYPE_ALIEN_TRANSPORTER", 12}, {"VEHICLETYPE_ALIEN_FAST_ATTACK_SHIP", 12},
	    {"VEHICLETYPE_ALIEN_DESTROYER", 12},  {"VEHICLETYPE_ALIEN_ASSAULT_SHIP", 12},
	    {"VEHICLETYPE_ALIEN_BOMBER", 12},     {"VEHICLETYPE_ALIEN_ESCORT", 12},
	    {"VEHICLETYPE_ALIEN_BATTLESHIP", 3},  {"VEHICLETYPE_ALIEN_MOTHERSHIP", 6}};
	return table;
}

// The order of these three lists is the order of the frames in the sprite packs, so reordering one
// would attach pictures to the wrong directions.
const std::vector<Direction> mainDirections{Direction::N, Direction::NE, Direction::E, Direction::SE,
                                            Direction::S, Direction::SW, Direction::W, Direction::NW};
// Sixteen steps clockwise, from NWW round to W.
const std::vector<Direction> rightTurn{Direction::NWW, Direction::NW, Direction::NNW, Direction::N,
                                       Direction::NNE, Direction::NE, Direction::NEE, Direction::E,
                                       Direction::SEE, Direction::SE, Direction::SSE, Direction::S,
                                       Direction::SSW, Direction::SW, Direction::SWW, Direction::W};
// Sixteen steps anticlockwise, from SWW round to W.
const std::vector<Direction> leftTurn{Direction::SWW, Direction::SW, Direction::SSW, Direction::S,
                                      Direction::SSE, Direction::SE, Direction::SEE, Direction::E,
                                      Direction::NEE, Direction::NE, Direction::NNE, Direction::N,
                                      Direction::NNW, Direction::NW, Direction::NWW, Direction::W};

// The largest footprint along one axis that gets voxel maps (the classic craft are 1 or 2).
constexpr int maxVehicleFootprint = 8;

// These values serve as map keys and are compared exactly. Use the constants for lookups: an angle
// computed another way may differ in its last bit and miss the entry.
constexpr float facing0 = 0.0f;
constexpr float facing90 = std::numbers::pi_v<float> / 2.0f;
constexpr float facing180 = std::numbers::pi_v<float>;
constexpr float facing270 = std::numbers::pi_v<float> * 1.5f;

UString loftemps(int slice)
{
	return format("LOFTEMPS:ordaxis3/citydata/loftemps.dat:ordaxis3/citydata/loftemps.tab:{0}", slice);
}

// The slice sources of one shape: per facing the collision slice (by tile for shape 150),
// and the line-of-sight slice.
struct Shape
{
	std::vector<float> facings;
	std::map<float, UString> collision;
	UString lineOfSight;
};

// Returns false for an unsupported number and leaves the shape as it was.
bool shapeOf(int index, Shape &shape)
{
	switch (index)
	{
		case 119:
		case 120:
		{
			// The turned slice lies three before the straight one, so 119 pairs with 116 and 120
			// with 117. Opposite facings share a slice.
			const UString straight = loftemps(index), turned = loftemps(index - 3);
			shape = {{facing0, facing90, facing180, facing270},
			         {{facing0, straight}, {facing90, turned}, {facing180, straight}, {facing270, turned}},
			         loftemps(109)};
			return true;
		}
		case 121:
			shape = {{facing0}, {{facing0, loftemps(121)}}, loftemps(110)};
			return true;
		case 122:
			shape = {{facing0, facing90, facing180, facing270},
			         {{facing0, loftemps(122)}, {facing90, loftemps(123)}, {facing180, loftemps(124)},
			          {facing270, loftemps(125)}},
			         loftemps(111)};
			return true;
		case 150:
			// Has a single facing and no slices of its own, because buildVoxelMaps supplies one
			// for each quarter of the footprint.
			shape = {{facing0}, {}, {}};
			return true;
		case 151:
			shape = {{facing0, facing90, facing180, facing270},
			         {{facing0, "city/loftemps-151n.png"},
			          {facing90, "city/loftemps-151e.png"},
			          {facing180, "city/loftemps-151s.png"},
			          {facing270, "city/loftemps-151w.png"}},
			         loftemps(111)};
			return true;
		default:
			return false;
	}
}

// Sets slice s of the map when the data layer gave one (it has logged the failure otherwise).
void putSlice(VoxelMap &map, int s, const std::shared_ptr<VoxelSlice> &slice)
{
	if (slice)
		map.setSlice(s, slice);
}

// The voxel maps of every facing of the type, from its footprint, height and shape number.
void buildVoxelMaps(Data &data, VehicleType &type, int sizeX, int sizeY, int sizeZ, int height, int shapeIndex)
{
	Shape shape;
	const bool known = shapeOf(shapeIndex, shape);
	if (!known)
		LogError("Unsupported vehicle loftemps index {0}!", shapeIndex);
	const int zc = sizeZ * 16;
	// Centres the craft in its column of levels; when the free space is odd, the extra level goes
	// below. Size 1 and height 11 leave 5 free, so bottom is 3 and top is 14, which is levels 3 to
	// 13.
	const int free = zc - height;
	int bottom = (free + 1) / 2;
	int top = zc - free / 2;
	if (top > 16)
	{
		LogInfo("Vehicle {0} has height {1}", type.name, top);
		// Converts the top into a level within the uppermost tile. Size 2 and height 20 give
		// bottom 6 and top 26, which becomes 10: ten levels in the lower tile and ten in the
		// upper.
		top = top % 16;
	}
	// Only the lowest tile applies the bottom, so it must not exceed 16; 33 free levels would
	// already put it at 17. The error does not stop the work.
	if (free > 32)
		LogError("Modded game? too much free space in voxelmap, logic below won't work properly");
	// Road vehicles stand on the middle of the column instead of being centred: size 1 and height
	// 6 fill levels 8 to 13.
	if (type.type == VehicleType::Type::Road)
	{
		bottom = zc / 2;
		top = zc / 2 + height;
		if (top > zc)
			LogError("Modded game? Too high ground vehicle");
	}
	// Leaves the type registered but without sizes or voxel maps.
	if (!known)
		return;
	// Sizes are 16-bit record values, so this has to come before the allocation below, whose
	// length is their product.
	if (sizeX > maxVehicleFootprint || sizeY > maxVehicleFootprint || sizeZ > maxVehicleFootprint)
	{
		LogError("Vehicle {0} footprint {1}x{2}x{3} is too large for voxel maps", type.name, sizeX, sizeY, sizeZ);
		return;
	}
	if (shapeIndex == 150 && (sizeX != 2 || sizeY != 2))
		LogError("Vehicle Type using loftemps 150 has invalid x and y size: expected 2x2, got {0}x{1}", sizeX,
		         sizeY);
	// Negative sizes hold no tiles.
	const size_t tiles = static_cast<size_t>(std::max(sizeX, 0)) * static_cast<size_t>(std::max(sizeY, 0)) *
	                     static_cast<size_t>(std::max(sizeZ, 0));
	for (const float facing : shape.facings)
	{
		type.size[facing] = {sizeX, sizeY, sizeZ};
		// Sized in full up front because fillTile writes by index. A tile that is never filled
		// keeps a null map.
		type.voxelMaps[facing] = std::vector<sp<VoxelMap>>(tiles);
		type.voxelMapsLOS[facing] = std::vector<sp<VoxelMap>>(tiles);
	}
	// Builds both maps of one tile for each facing. A given tileSlice serves for collision and
	// sight alike; null means the shape's own slices.
	auto fillTile = [&](int x, int y, int z, const UString *tileSlice) {
		// x runs fastest, then y, then z: in a 2 x 2 x 2 craft, tile (1, 0, 1) has index 5.
		const size_t index = static_cast<size_t>(x + sizeX * (y + sizeY * z));
		// A map holds 16 levels: a height from the record may reach far past them.
		const int first = std::max(z == 0 ? bottom : 0, 0);
		// Only the uppermost tile stops at top; those below it are filled to their full 16 levels.
		const int end = std::min(z == sizeZ - 1 ? top : 16, 16);
		for (const float facing : shape.facings)
		{
			auto map = std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16});
			auto los = std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16});
			const UString &collision = tileSlice ? *tileSlice : shape.collision[facing];
			const UString &sight = tileSlice ? *tileSlice : shape.lineOfSight;
			// Only the map's 16 levels take a slice: a height from a changed executable may ask for
			// far more.
			for (int s = std::max(first, 0); s < std::min(end, 16); s++)
			{
				putSlice(*map, s, data.loadVoxelSlice(collision));
				putSlice(*los, s, data.loadVoxelSlice(sight));
			}
			type.voxelMaps[facing][index] = map;
			type.voxelMapsLOS[facing][index] = los;
		}
	};
	if (shapeIndex == 150)
	{
		// The four fixed tiles of a 2 x 2 footprint; a smaller footprint skips those outside it.
		const std::pair<Vec2<int>, int> quarters[] = {{{0, 0}, 93}, {{1, 0}, 94}, {{0, 1}, 96}, {{1, 1}, 95}};
		// The slices go round the square, not row by row: 96 belongs to (0, 1) and 95 to (1, 1).
		// The same four repeat on each z.
		for (int z = 0; z < sizeZ; z++)
			for (const auto &[tile, slice] : quarters)
			{
				if (tile.x >= sizeX || tile.y >= sizeY)
					continue;
				const UString path = loftemps(slice);
				fillTile(tile.x, tile.y, z, &path);
			}
		return;
	}
	for (int z = 0; z < sizeZ; z++)
		for (int y = 0; y < sizeY; y++)
			for (int x = 0; x < sizeX; x++)
				fillTile(x, y, z, nullptr);
}

// Reads at most eight characters from byte 71 on and stops at the first zero, so a name that fills
// all eight needs no terminator.
UString equipmentScreenStem(const VehicleData &record)
{
	std::string stem;
	for (size_t k = 0; k < 8; k++)
	{
		const char c = static_cast<char>(record.u8(71 + k));
		if (c == 0)
			break;
		stem.push_back(c);
	}
	return toLower(UString(stem));
}

} // namespace

// Count k is a 32-bit value at byte 4k and belongs to entry k of crewTypes, so the one at byte 20
// counts AGENTTYPE_ANTHROPOD. Zero counts add no entry, and entries already in the map are not
// cleared.
void extract_crew(GameState &state, const CrewData &record, std::map<StateRef<AgentType>, int> &crew)
{
	for (size_t k = 0; k < 13; k++)
	{
		const int32_t count = record.i32(4 * k);
		if (count != 0)
			crew[{&state, UString(crewTypes[k])}] = count;
	}
}

// The layout is a 16-bit slot count followed by eight bytes per slot: x, y, width, height, slot
// type, a byte not read here, and the two alignments. Slots and items are appended, so calling
// this twice for one type would double them.
void extract_equipment_layout(GameState &state, const std::shared_ptr<VehicleType> &type, const CITYP &city,
                              VehicleEquipmentLayout layout,
                              const std::array<uint8_t, maxEquipmentLayoutSlots> &initialEquipment)
{
	int slots = layout.u16(0);
	if (slots > maxEquipmentLayoutSlots)
	{
		LogError("Invalid equipment slot count {0}", slots);
		// The clamp also keeps k within initialEquipment, which has exactly this many entries.
		slots = maxEquipmentLayoutSlots;
	}
	const UString prefix{StateObject<VEquipmentType>::getPrefix()};
	for (int k = 0; k < slots; k++)
	{
		const size_t at = 2 + 8 * static_cast<size_t>(k);
		// Added before the item is looked at, so a slot exists even when it starts empty or its
		// item is left out.
		type->equipment_layout_slots.emplace_back();
		EquipmentLayoutCell &cell = type->equipment_layout_slots.back();
		// For an unknown value here or in the alignments below, the error is logged and the cell
		// keeps its default.
		switch (layout.u8(at + 4))
		{
			case 0:
				cell.type = EquipmentSlotType::VehicleEngine;
				break;
			case 1:
				cell.type = EquipmentSlotType::VehicleWeapon;
				break;
			case 2:
				cell.type = EquipmentSlotType::VehicleGeneral;
				break;
			default:
				LogError("Invalid equipment slot type {0}", static_cast<unsigned>(layout.u8(at + 4)));
		}
		switch (layout.u8(at + 6))
		{
			case 0:
				cell.align_x = AlignmentX::Left;
				break;
			case 1:
				cell.align_x = AlignmentX::Centre;
				break;
			case 2:
				cell.align_x = AlignmentX::Right;
				break;
			default:
				LogError("Invalid equipment align_x type {0}", static_cast<unsigned>(layout.u8(at + 6)));
		}
		switch (layout.u8(at + 7))
		{
			case 0:
				cell.align_y = AlignmentY::Top;
				break;
			case 1:
				cell.align_y = AlignmentY::Centre;
				break;
			case 2:
				cell.align_y = AlignmentY::Bottom;
				break;
			default:
				LogError("Invalid equipment align_y type {0}", static_cast<unsigned>(layout.u8(at + 7)));
		}
		const int x = layout.u8(at), y = layout.u8(at + 1);
		// Stored as two corners, not corner and size: x 2, y 3, width 2, height 1 give {2, 3, 4,
		// 4}.
		cell.bounds = {x, y, x + layout.u8(at + 2), y + layout.u8(at + 3)};
		const uint8_t item = initialEquipment[static_cast<size_t>(k)];
		// Both 0 and 255 mean that the slot starts empty.
		if (item == 0 || item == 255)
			continue;
		// An item the equipment table left out (an unknown user, say) would leave the craft
		// pointing at nothing, and a new campaign could not be started from these files.
		const UString itemId = prefix + toIdString(city.vehicle_equipment_names->get(item));
		if (state.vehicle_equipment.find(itemId) == state.vehicle_equipment.end())
		{
			LogWarning("Initial equipment {0} of vehicle {1} is no vehicle equipment type; left out", itemId,
			           type->name);
			continue;
		}
		// The item is placed by the slot's first corner, the same x and y as in its bounds.
		type->initial_equipment_list.emplace_back(Vec2<int>{x, y}, StateRef<VEquipmentType>{&state, itemId});
	}
}

void InitialGameStateExtractor::extractVehicles(GameState &state) const
{
	Data &data = extractorResources(*this);
	const auto &names = *city->vehicle_names;
	LogInfo("Number of vehicle strings: {0}", names.readStrings.size());
	const auto &directories = battleMapDirectories();
	for (uint32_t i = 0; i < city->vehicle_data->size(); i++)
	{
		const VehicleData v = city->vehicle_data->get(i);
		const int index = static_cast<int>(i);
		const UString id = city->getVehicleId(index);
		auto type = std::make_shared<VehicleType>();
		// Registered before it is filled; the map shares the object, so later changes reach it,
		// and a record of unknown kind stays in the state as well.
		state.vehicle_types[id] = type;

		type->name = names.get(index);
		type->manufacturer = {&state, city->getOrgId(v.u16(0))};
		// The vertical offset is scaled by three quarters, so 24 becomes 18.
		type->image_offset = {static_cast<float>(v.u16(12)), static_cast<float>(v.u16(14)) * 3.0f * 0.25f};
		type->codexium_entry = {&state, "CODEXENTRY_" + toIdString(type->name)};
		// The first ten records share three topics and add one of their own, numbered from 1:
		// record 0 gets RESEARCH_UNLOCK_UFO_TYPE_1.
		if (i < 10)
		{
			for (const char *topic : {"RESEARCH_UNLOCK_ALIEN_CRAFT_CONTROL_SYSTEMS",
			                          "RESEARCH_UNLOCK_ALIEN_CRAFT_ENERGY_SOURCE", "RESEARCH_UNLOCK_ALIEN_CRAFT_PROPULSION"})
				type->researchUnlock.emplace_back(&state, UString(topic));
			type->researchUnlock.emplace_back(&state, format("RESEARCH_UNLOCK_UFO_TYPE_{0}", i + 1));
		}

		const unsigned first = v.u16(20);
		const unsigned firstShadow = v.u16(28);
		// k counts from the record's first sprite, so the cases below can number their frames from
		// zero.
		auto sprite = [&](const char *pack, unsigned k) {
			return data.loadImage(format("PCK:ordaxis3/citydata/{0}.pck:ordaxis3/citydata/{0}.tab:{1}", pack, first + k),
			                      false);
		};
		auto shadow = [&](unsigned k) {
			return data.loadImage(
			    format("PCKSHADOW:ordaxis3/citydata/shadow.pck:ordaxis3/citydata/shadow.tab:{0}", firstShadow + k),
			    false);
		};
		switch (v.u16(2))
		{
			case 0:
			{
				type->type = VehicleType::Type::Road;
				// One counter runs through all 16 frames: 0 to 7 flat, 8 to 11 ascending, 12 to 15
				// descending.
				unsigned k = 0;
				for (const auto d : mainDirections)
					type->directional_sprites[Banking::Flat][d] = sprite("vehicle", k++);
				for (const auto banking : {Banking::Ascending, Banking::Descending})
					for (const auto d : {Direction::N, Direction::E, Direction::S, Direction::W})
						type->directional_sprites[banking][d] = sprite("vehicle", k++);
				type->mapIconType = VehicleType::MapIconType::SmallCircle;
				break;
			}
			case 1:
				// The shift halves the value and drops the remainder, so 7 gives 3.
				type->shadow_offset = {static_cast<float>(v.u16(30) >> 1), 0.0f};
				// Kind 1 covers both flying vehicles and UFOs; this field tells them apart.
				if (v.u16(4) != 0)
				{
					type->type = VehicleType::Type::Flying;
					unsigned k = 0;
					// Frames follow this order: flat 0 to 7, descending 8 to 15, ascending 16 to
					// 23, right 24 to 39, left 40 to 55. Descending comes before ascending, the
					// reverse of road vehicles.
					const std::pair<Banking, const std::vector<Direction> *> bankings[] = {
					    {Banking::Flat, &mainDirections},
					    {Banking::Descending, &mainDirections},
					    {Banking::Ascending, &mainDirections},
					    {Banking::Right, &rightTurn},
					    {Banking::Left, &leftTurn}};
					for (const auto &[banking, directions] : bankings)
					{
						for (const auto d : *directions)
							type->directional_sprites[banking][d] = sprite("saucer", k++);
						// This vehicle takes just the eight flat frames; going on would give it
						// frames beyond those as banking sprites.
						if (banking == Banking::Flat && id == "VEHICLETYPE_SPACE_LINER")
							break;
					}
					type->mapIconType = VehicleType::MapIconType::Arrow;
					unsigned s = 0;
					for (const auto d : mainDirections)
						type->directional_shadow_sprites[d] = shadow(s++);
				}
				else
				{
					type->type = VehicleType::Type::UFO;
					const unsigned sx = v.u16(6), sy = v.u16(8);
					if (sx == 1 && sy == 1)
						type->mapIconType = VehicleType::MapIconType::Arrow;
					else if (sx == 2 && sy == 2)
						type->mapIconType = VehicleType::MapIconType::LargeCircle;
					else
						LogError("Unknown vehicle size {{{0},{1}}}", sx, sy);
					const auto frames = ufoAnimationFrames().find(id);
					// A UFO missing from the table gets no animation, and its first frame becomes
					// the crashed sprite.
					const unsigned n = frames == ufoAnimationFrames().end() ? 0 : static_cast<unsigned>(frames->second);
					for (unsigned k = 0; k < n; k++)
						type->animation_sprites.push_back(sprite("saucer", k));
					type->crashed_sprite = sprite("saucer", n);
					type->directional_shadow_sprites[Direction::N] = shadow(0);
					// The first two records get no battle map; from there on the directory is
					// entry i + 48, so record 2 uses entry 50.
					if (i >= 2)
					{
						// A list position outside the directory list, or an empty entry, names no map.
						const size_t m = i + 48;
						if (m < directories.size() && !directories[m].empty())
							type->battle_map = {&state, "BATTLEMAP_" + directories[m]};
						else
							LogError("No battle map directory at list entry {0} for vehicle {1}", m, id);
					}
					extract_crew(state, city->alien_craft_crew_data_1->get(i), type->crew_downed);
					extract_crew(state, city->alien_craft_crew_data_2->get(i), type->crew_deposit);
				}
				break;
			default:
				LogError("Unknown type for vehicle {0}", id);
		}

		type->acceleration = static_cast<float>(v.u16(22));
		type->top_speed = static_cast<float>(v.u16(26));
		type->health = v.u16(46);
		type->crash_health = v.u16(48);
		type->weight = v.u16(50);
		type->canEnterDimensionGate = v.u16(24) != 0;
		using A = VehicleType::ArmourDirection;
		// The fields are not in the order of these lines: right is at 56 and left at 58.
		type->armour[A::Rear] = v.u16(52);
		type->armour[A::Top] = v.u16(54);
		type->armour[A::Left] = v.u16(58);
		type->armour[A::Right] = v.u16(56);
		type->armour[A::Bottom] = v.u16(60);
		type->armour[A::Front] = v.u16(62);
		type->passengers = v.u16(64);
		// When the manufacturer number is 0, the record's own value is ignored and 1000 is used.
		type->aggressiveness = v.u16(0) != 0 ? static_cast<float>(v.u16(66)) : 1000.0f;
		type->score = v.u16(68);
		type->provideFreightAgent = freightAgentTypes.count(id) != 0;
		type->provideFreightCargo = freightCargoTypes.count(id) != 0;
		type->provideFreightBio = freightBioTypes.count(id) != 0;
		type->canRescueCrashed = rescueTypes.count(id) != 0;

		// Byte 71 is the first character of the screen name, so zero means that no screen is
		// named.
		if (v.u8(71) != 0)
		{
			const UString path = "ordaxis3/citydata/" + equipmentScreenStem(v) + ".pcx";
			auto screen = data.loadImage(path, false);
			if (!screen)
				LogInfo("Skipping missing equipment screen image \"{0}\"", path);
			else
				type->equipment_screen = screen;
		}
		type->icon = data.loadImage(
		    format("PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:{0}:ordaxis3/citydata/pal_01.dat",
		           i + 4),
		    false);
		const auto icon = equipmentIconIndex().find(id);
		if (icon != equipmentIconIndex().end())
		{
			type->equip_icon_big = data.loadImage(
			    format("PCK:ordaxis3/citydata/bigveh.pck:ordaxis3/citydata/bigveh.tab:{0}", icon->second), false);
			type->equip_icon_small = data.loadImage(
			    format("PCK:ordaxis3/citydata/smalveh.pck:ordaxis3/citydata/smalveh.tab:{0}:ordaxis3/citydata/researc2.pcx",
			           icon->second),
			    false);
		}

		std::array<uint8_t, maxEquipmentLayoutSlots> initial{};
		// Starting items lie one byte per slot from byte 81, in the same order as the slots of the
		// layout.
		for (size_t k = 0; k < initial.size(); k++)
			initial[k] = v.u8(81 + k);
		// Byte 70 selects the layout, so several vehicles can share one while keeping their own
		// starting items.
		extract_equipment_layout(state, type, *city, city->vehicle_equipment_layout_data->get(v.u8(70)), initial);

		type->height = v.u16(38);
		buildVoxelMaps(data, *type, v.u16(6), v.u16(8), v.u16(10), type->height, v.u16(40));
	}
}

} // namespace Vantorel
