/*
 * Checks what extractVehicles builds from a synthetic city data set: vehicle types, their voxel
 * maps and their equipment layouts. One unpatched extraction is run on first use by extracted()
 * and shared, read-only, by the tests, while tests that alter raw records start a run of their
 * own. Expected values come from the fixture manifest by record number, and identifiers are
 * derived from the names found there. Images and voxel slices are compared by path strings, so a
 * wrong frame number shows up as a text difference. extract_crew and extract_equipment_layout are
 * also called directly, on small hand-made records.
 */
#include "framework/image.h"
#include "framework/voxel.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "tools/extractors/extract_city_vehicles.h"
#include "city_extraction.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <numbers>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

using Direction = VehicleType::Direction;
using Banking = VehicleType::Banking;

// Lookups go through at(), so a key the manifest lacks throws and ends the test at once.
const SyntheticCdManifest &manifest() { return fixtureManifest(); }

// The static is initialised on the first call, so the extraction runs once however many tests ask
// for it. The result is released from its owner and kept until the process ends, which keeps
// references handed out by type() valid.
const CityExtraction &extracted()
{
	static const CityExtraction *result = runCityExtraction(
	                                          [](InitialGameStateExtractor &x, GameState &s, LogCapture &log) {
		                                          // Crafts start with items of the equipment table, as
		                                          // in the extractor's own order.
		                                          x.extractVehicleEquipment(s);
		                                          // Drops the messages of the equipment pass, so
		                                          // logged() sees what extractVehicles reports and
		                                          // nothing earlier.
		                                          log.clear();
		                                          x.extractVehicles(s);
	                                          },
	                                          [](RecordingData &data) {
		                                          // Gives the slices the 32 x 32 area that the voxel
		                                          // map tests expect in the map size {32,32,16}.
		                                          data.voxelSliceSize = {32, 32};
		                                          data.missing.insert("ordaxis3/citydata/nofile.pcx");
	                                          })
	                                          .release();
	return *result;
}

// The level and the whole text must match; a prefix is not enough. This searches the shared run,
// so tests with a run of their own need their own search.
bool logged(LogLevel level, const std::string &text)
{
	for (const auto &r : extracted().log)
		if (r.level == level && r.text == text)
			return true;
	return false;
}

std::string name(long v) { return manifest().at("cityp.strtab.vehicle_names." + std::to_string(v)); }
// The identifier is made from the name, so two records with one name share one entry: "Odd Craft"
// becomes VEHICLETYPE_ODD_CRAFT.
std::string id(long v) { return "VEHICLETYPE_" + toIdString(name(v)); }
// Throws with the identifier when the type is absent, so a test stops with a clear message instead
// of dereferencing the end iterator.
const VehicleType &type(long v)
{
	const auto &types = extracted().state.vehicle_types;
	const auto it = types.find(id(v));
	if (it == types.end())
		throw std::runtime_error("no vehicle type " + id(v));
	return *it->second;
}
// The first number of such an entry is the record number, which lets a test pick its record by
// property and not by a fixed index.
long edge(const std::string &which) { return manifestNumbers(manifest().at("city.vehicle." + which)).at(0); }

// firstSprite shadowSprite manufacturer aggressiveness vehicleKind directionalSprites sizeX sizeY shadowOffset
struct Fields
{
	// The order must match both the manifest entry and the positional initialisation in fields().
	long first, shadow, manufacturer, aggressiveness, kind, directional, sizeX, sizeY, shadowOffset;
};
// These are the raw record values, before the extractor converts them; fewer than nine numbers
// throw.
Fields fields(long v)
{
	const auto n = manifestNumbers(manifest().at("city.vehicle." + std::to_string(v) + ".fields"));
	return {n.at(0), n.at(1), n.at(2), n.at(3), n.at(4), n.at(5), n.at(6), n.at(7), n.at(8)};
}

// A null image gives "(none)", so a comparison fails with readable text and does not dereference
// null.
std::string path(const sp<Image> &image) { return image ? std::string(image->path) : std::string("(none)"); }
// The tests expect both flying craft and alien craft to take their frames from this sheet, road
// vehicles from the one in ground().
std::string saucer(long frame) { return "PCK:ordaxis3/citydata/saucer.pck:ordaxis3/citydata/saucer.tab:" + std::to_string(frame); }
std::string ground(long frame) { return "PCK:ordaxis3/citydata/vehicle.pck:ordaxis3/citydata/vehicle.tab:" + std::to_string(frame); }
std::string shadow(long frame)
{
	return "PCKSHADOW:ordaxis3/citydata/shadow.pck:ordaxis3/citydata/shadow.tab:" + std::to_string(frame);
}
std::string loftemps(long slice)
{
	return "LOFTEMPS:ordaxis3/citydata/loftemps.dat:ordaxis3/citydata/loftemps.tab:" + std::to_string(slice);
}

// Sums over the banking groups, so a road vehicle with 8 flat, 4 ascending and 4 descending frames
// counts 16.
size_t spriteCount(const VehicleType &t)
{
	size_t n = 0;
	for (const auto &[banking, sprites] : t.directional_sprites)
		n += sprites.size();
	return n;
}

// Clockwise from north, in the order the frames are stored: the index is also the offset from the
// first frame of a group.
const std::vector<Direction> mainDirections{Direction::N, Direction::NE, Direction::E, Direction::SE,
                                            Direction::S, Direction::SW, Direction::W, Direction::NW};

} // namespace

TEST(VehicleTypes, OneTypePerRecordWithItsNameValuesAndManufacturer)
{
	// The types are keyed by identifier, so 33 entries for 33 records also shows that no two
	// records share a name.
	EXPECT_EQ(extracted().state.vehicle_types.size(), 33u);
	for (long v = 0; v < 33; v++)
	{
		SCOPED_TRACE(id(v));
		const auto &t = type(v);
		const Fields f = fields(v);
		EXPECT_EQ(std::string(t.name), name(v));
		EXPECT_EQ(std::string(t.manufacturer.id),
		          "ORG_" + toIdString(manifest().at("cityp.strtab.organisation_names." + std::to_string(f.manufacturer))));
		EXPECT_EQ(std::string(t.codexium_entry.id), "CODEXENTRY_" + toIdString(name(v)));
		// Manufacturer 0 overrides the stored aggressiveness with 1000; the other manufacturers
		// keep the record's value.
		EXPECT_FLOAT_EQ(t.aggressiveness, f.manufacturer == 0 ? 1000.0f : static_cast<float>(f.aggressiveness));
		// Vehicle icons start at frame 4, so record 0 has frame 4 and record 32 has frame 36.
		EXPECT_EQ(path(t.icon), "PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:" + std::to_string(v + 4) +
		                            ":ordaxis3/citydata/pal_01.dat");
		EXPECT_EQ(t.armour.size(), 6u);
	}
	// Pins one record down: it stores 7 and must come out as 1000, which shows that the value was
	// replaced and not merely copied.
	const long zero = edge("manufacturer_0");
	EXPECT_EQ(fields(zero).aggressiveness, 7);
	EXPECT_FLOAT_EQ(type(zero).aggressiveness, 1000.0f);
}

TEST(VehicleTypes, AlienCraftRecordsUnlockTheirResearch)
{
	for (long v = 0; v < 33; v++)
	{
		SCOPED_TRACE(id(v));
		const auto &unlocks = type(v).researchUnlock;
		// Records 0 to 9 are the alien craft; from 10 on nothing is unlocked.
		if (v >= 10)
		{
			EXPECT_TRUE(unlocks.empty());
			continue;
		}
		ASSERT_EQ(unlocks.size(), 4u);
		// The entries are compared in order, with the craft's own topic last. Its number starts at
		// 1, so record 0 unlocks UFO_TYPE_1 and record 9 unlocks UFO_TYPE_10.
		auto it = unlocks.begin();
		EXPECT_EQ(std::string((it++)->id), "RESEARCH_UNLOCK_ALIEN_CRAFT_CONTROL_SYSTEMS");
		EXPECT_EQ(std::string((it++)->id), "RESEARCH_UNLOCK_ALIEN_CRAFT_ENERGY_SOURCE");
		EXPECT_EQ(std::string((it++)->id), "RESEARCH_UNLOCK_ALIEN_CRAFT_PROPULSION");
		EXPECT_EQ(std::string(it->id), "RESEARCH_UNLOCK_UFO_TYPE_" + std::to_string(v + 1));
	}
}

TEST(VehicleTypes, AlienCraftFromRecordTwoOnHaveTheUfoBattleMaps)
{
	EXPECT_TRUE(type(0).battle_map.id.empty());
	EXPECT_TRUE(type(1).battle_map.id.empty());
	// A craft's map is list entry v + 48. Record 9 needs entry 57, hence the least size of 58;
	// record 2 takes entry 50, whose name begins with 51.
	const auto &directories = InitialGameStateExtractor::battleMapDirectories();
	if (directories.size() < 58)
	{
		// Without the battle map list no craft names a map, and each says so.
		for (long v = 2; v < 10; v++)
		{
			EXPECT_TRUE(type(v).battle_map.id.empty());
			EXPECT_TRUE(logged(LogLevel::Error, "No battle map directory at list entry " + std::to_string(v + 48) +
			                                        " for vehicle " + id(v)));
		}
		return;
	}
	EXPECT_EQ(std::string(type(2).battle_map.id), "BATTLEMAP_51ufo1");
	EXPECT_EQ(std::string(type(9).battle_map.id), "BATTLEMAP_58ufo8");
}

TEST(VehicleTypes, GroundVehiclesTakeSixteenFramesByBanking)
{
	const long v = edge("first_sprite_100");
	const auto &t = type(v);
	EXPECT_EQ(t.type, VehicleType::Type::Road);
	EXPECT_EQ(t.mapIconType, VehicleType::MapIconType::SmallCircle);
	// The frame numbers below are written out for a first sprite of 100, so the fixture is checked
	// before they are used.
	ASSERT_EQ(fields(v).first, 100);
	ASSERT_EQ(spriteCount(t), 16u);
	for (size_t k = 0; k < 8; k++)
		EXPECT_EQ(path(t.directional_sprites.at(Banking::Flat).at(mainDirections[k])), ground(100 + static_cast<long>(k)));
	// Sloped frames exist for the four square directions alone: ascending takes 108 to 111 and
	// descending 112 to 115, after the flat frames 100 to 107.
	const Direction square[] = {Direction::N, Direction::E, Direction::S, Direction::W};
	for (size_t k = 0; k < 4; k++)
	{
		EXPECT_EQ(path(t.directional_sprites.at(Banking::Ascending).at(square[k])), ground(108 + static_cast<long>(k)));
		EXPECT_EQ(path(t.directional_sprites.at(Banking::Descending).at(square[k])), ground(112 + static_cast<long>(k)));
	}
	EXPECT_TRUE(t.directional_shadow_sprites.empty());
}

TEST(VehicleTypes, FlyingCraftTakeFiftySixFramesAndTheSpaceLinerEight)
{
	const long craft = 14;
	const auto &t = type(craft);
	const Fields f = fields(craft);
	// The expectations below hold for a directional flying craft, so a changed fixture record
	// stops the test here.
	ASSERT_EQ(f.kind, 1);
	ASSERT_NE(f.directional, 0);
	EXPECT_EQ(t.type, VehicleType::Type::Flying);
	EXPECT_EQ(spriteCount(t), 56u);
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Flat).at(Direction::N)), saucer(f.first));
	// The frames run flat 0 to 7, descending 8 to 15, ascending 16 to 23, right 24 to 39 and left
	// 40 to 55. Descending comes before ascending here, the reverse of the road vehicles.
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Descending).at(Direction::N)), saucer(f.first + 8));
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Ascending).at(Direction::NW)), saucer(f.first + 23));
	// The two sideways groups have 16 frames each and do not start at north, so single directions
	// are checked: NWW opens the right group and SWW the left one.
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Right).at(Direction::NWW)), saucer(f.first + 24));
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Right).at(Direction::W)), saucer(f.first + 39));
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Left).at(Direction::SWW)), saucer(f.first + 40));
	EXPECT_EQ(path(t.directional_sprites.at(Banking::Left).at(Direction::N)), saucer(f.first + 51));
	ASSERT_EQ(t.directional_shadow_sprites.size(), 8u);
	for (size_t k = 0; k < 8; k++)
		EXPECT_EQ(path(t.directional_shadow_sprites.at(mainDirections[k])), shadow(f.shadow + static_cast<long>(k)));
	// The stored offset is halved as an integer before it becomes a float, so 7 would give 3 and
	// not 3.5.
	EXPECT_FLOAT_EQ(t.shadow_offset.x, static_cast<float>(f.shadowOffset >> 1));

	// The liner has just eight frames, and looking up a missing banking group with at() would
	// throw, so the absent groups are tested with count().
	const auto &liner = extracted().state.vehicle_types.at("VEHICLETYPE_SPACE_LINER");
	EXPECT_EQ(spriteCount(*liner), 8u);
	EXPECT_EQ(liner->directional_sprites.count(Banking::Left), 0u);
	EXPECT_EQ(liner->directional_sprites.count(Banking::Ascending), 0u);
	EXPECT_EQ(liner->directional_shadow_sprites.size(), 8u);
}

TEST(VehicleTypes, AlienCraftAnimateAndCarryTheirCrews)
{
	const long probe = 0;
	const auto &t = type(probe);
	const Fields f = fields(probe);
	ASSERT_EQ(id(probe), "VEHICLETYPE_ALIEN_PROBE");
	EXPECT_EQ(t.type, VehicleType::Type::UFO);
	EXPECT_EQ(t.mapIconType, VehicleType::MapIconType::Arrow);
	ASSERT_EQ(t.animation_sprites.size(), 6u);
	// The animation takes consecutive frames from the first sprite, and the crashed sprite is the
	// one after them: offsets 0 to 5, then 6.
	long frame = f.first;
	for (const auto &sprite : t.animation_sprites)
		EXPECT_EQ(path(sprite), saucer(frame++));
	EXPECT_EQ(path(t.crashed_sprite), saucer(f.first + 6));
	// An alien craft has a single shadow, filed under north.
	ASSERT_EQ(t.directional_shadow_sprites.size(), 1u);
	EXPECT_EQ(path(t.directional_shadow_sprites.at(Direction::N)), shadow(f.shadow));
	EXPECT_TRUE(t.directional_sprites.empty());

	// A footprint two tiles wide changes the map icon to the large circle, and this craft has
	// three animation frames where the probe has six.
	const long battleship = 8;
	ASSERT_EQ(fields(battleship).sizeX, 2);
	EXPECT_EQ(type(battleship).mapIconType, VehicleType::MapIconType::LargeCircle);
	EXPECT_EQ(type(battleship).animation_sprites.size(), 3u);

	std::map<std::string, int> expected;
	// The entry is a list of pairs, agent identifier then count, so the loop reads a name and its
	// body reads the number.
	std::istringstream in(manifest().at("city.crew.downed.3"));
	for (std::string agent; in >> agent;)
		in >> expected[agent];
	std::map<std::string, int> got;
	for (const auto &[agent, count] : type(3).crew_downed)
		got[agent.id] = count;
	EXPECT_EQ(got, expected);
	EXPECT_TRUE(type(1).crew_downed.empty());
	EXPECT_TRUE(type(12).crew_downed.empty());
}

TEST(VehicleTypes, OddRecordsAreReportedAndStillStored)
{
	// Record 1 renamed out of the animation table, record 2 made a 3 x 1 craft, record 12 of
	// an unknown kind, and record 11 named like record 10.
	auto e = runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &log) {
		// The raw tables are patched before extraction, in a run of their own, so the shared
		// result stays as the other tests expect it.
		auto &names = x.city->vehicle_names->readStrings;
		names[1] = "Odd Craft";
		names[11] = names[10];
		auto &records = x.city->vehicle_data->readData;
		// The fields here are two bytes wide, low byte first. Setting the low byte alone gives the
		// intended value because the high byte is already zero.
		records[2].bytes[6] = 3;
		records[2].bytes[8] = 1;
		records[12].bytes[2] = 2;
		records[13].bytes[6] = 9;
		log.clear();
		x.extractVehicles(s);
	});
	// Hides the outer function of the same name, which would search the log of the shared run
	// instead of this one.
	auto logged = [&](LogLevel level, const std::string &text) {
		for (const auto &r : e->log)
			if (r.level == level && r.text == text)
				return true;
		return false;
	};
	const auto &types = e->state.vehicle_types;
	// Looked up by its literal identifier because id(1) still gives the name from the manifest,
	// not the patched one.
	const auto &odd = *types.at("VEHICLETYPE_ODD_CRAFT");
	EXPECT_EQ(odd.type, VehicleType::Type::UFO);
	EXPECT_TRUE(odd.animation_sprites.empty());
	// With no animation frames ahead of it, the crashed sprite is the first sprite itself, at
	// offset 0 and not 6.
	EXPECT_EQ(path(odd.crashed_sprite), saucer(fields(1).first));

	EXPECT_TRUE(logged(LogLevel::Error, "Unknown vehicle size {3,1}"));
	// An unknown size is reported and the icon falls back to the arrow.
	EXPECT_EQ(types.at(id(2))->mapIconType, VehicleType::MapIconType::Arrow);

	EXPECT_TRUE(logged(LogLevel::Error, "Unknown type for vehicle " + id(12)));
	const auto &unknown = *types.at(id(12));
	// An unknown kind costs the craft its sprites, while its equipment slots are still read.
	EXPECT_TRUE(unknown.directional_sprites.empty());
	EXPECT_FALSE(unknown.equipment_layout_slots.empty());
	EXPECT_EQ(unknown.researchUnlock.size(), 0u);

	// A footprint wider than eight tiles gets no voxel maps (the classic craft are 1 or 2 wide).
	EXPECT_TRUE(logged(LogLevel::Error, "Vehicle " + name(13) + " footprint 9x1x1 is too large for voxel maps"));
	EXPECT_TRUE(types.at(id(13))->voxelMaps.empty());
	// The oversized footprint drops the voxel maps alone; the sprites are still loaded.
	EXPECT_FALSE(types.at(id(13))->directional_sprites.empty());

	// The later of two records with one identifier is the one kept.
	EXPECT_EQ(types.size(), 32u);
	// Frame 15 is record 11 plus 4. Had record 10 been kept, the frame would be 14.
	EXPECT_EQ(path(types.at(id(10))->icon),
	          "PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:15:ordaxis3/citydata/pal_01.dat");
}

TEST(VehicleTypes, CrewRecordsBecomeCountsOfTheirAgentTypes)
{
	GameState state;
	CrewData record{};
	std::map<StateRef<AgentType>, int> crew;
	// A record of zeros adds no entries, not even entries with a count of zero.
	extract_crew(state, record, crew);
	EXPECT_TRUE(crew.empty());
	record.bytes[4] = 2;
	record.bytes[44] = 5;
	record.bytes[52] = 9; // not read
	// Filled in beforehand to show how old entries are treated: the spitter's count in the record
	// is zero, so its 1 stays, while the queenspawn's 1 is replaced by 5 and not raised to 6.
	crew[{&state, UString("AGENTTYPE_SPITTER")}] = 1;
	crew[{&state, UString("AGENTTYPE_QUEENSPAWN")}] = 1;
	extract_crew(state, record, crew);
	std::map<std::string, int> got;
	for (const auto &[agent, count] : crew)
		got[agent.id] = count;
	EXPECT_EQ(got, (std::map<std::string, int>{
	                   {"AGENTTYPE_BRAINSUCKER", 2}, {"AGENTTYPE_QUEENSPAWN", 5}, {"AGENTTYPE_SPITTER", 1}}));
}

TEST(VehicleTypes, EquipmentScreensAreLowerCasedStemsOfUpToEightLetters)
{
	struct Case
	{
		const char *key;
		bool loaded;
	};
	for (const Case c : {Case{"screen_6", true}, Case{"screen_8", true}, Case{"screen_missing", false}})
	{
		SCOPED_TRACE(c.key);
		// Each entry holds a record number followed by the file name expected for its screen.
		std::istringstream in(manifest().at(std::string("city.vehicle.") + c.key));
		long v = 0;
		std::string file;
		in >> v >> file;
		if (c.loaded)
			EXPECT_EQ(path(type(v).equipment_screen), file);
		else
		{
			EXPECT_EQ(type(v).equipment_screen, nullptr);
			EXPECT_TRUE(logged(LogLevel::Info, "Skipping missing equipment screen image \"" + file + "\""));
		}
	}
	// Alien craft have no screen name: nothing is asked for.
	EXPECT_EQ(type(0).equipment_screen, nullptr);
}

TEST(VehicleTypes, FixedListsGiveFreightRescueAndIconCapabilities)
{
	const auto &types = extracted().state.vehicle_types;
	EXPECT_TRUE(types.at("VEHICLETYPE_AIRTAXI")->provideFreightAgent);
	EXPECT_FALSE(types.at("VEHICLETYPE_AIRTAXI")->provideFreightCargo);
	EXPECT_TRUE(types.at("VEHICLETYPE_AIRTRANS")->provideFreightCargo);
	EXPECT_TRUE(types.at("VEHICLETYPE_AIRTRANS")->provideFreightBio);
	for (const char *rescue : {"VEHICLETYPE_ANNIHILATOR", "VEHICLETYPE_RESCUE_TRANSPORT", "VEHICLETYPE_CONSTRUCTION_VEHICLE"})
		EXPECT_TRUE(types.at(rescue)->canRescueCrashed) << rescue;
	EXPECT_FALSE(types.at("VEHICLETYPE_AIRTAXI")->canRescueCrashed);
	// The big icon's path names no palette, while the small icon's path ends with the one it is
	// drawn in.
	EXPECT_EQ(path(types.at("VEHICLETYPE_GRIFFON_AFV")->equip_icon_big),
	          "PCK:ordaxis3/citydata/bigveh.pck:ordaxis3/citydata/bigveh.tab:12");
	EXPECT_EQ(path(types.at("VEHICLETYPE_ANNIHILATOR")->equip_icon_small),
	          "PCK:ordaxis3/citydata/smalveh.pck:ordaxis3/citydata/smalveh.tab:0:ordaxis3/citydata/researc2.pcx");
	// A craft outside the fixed icon list keeps a null icon.
	EXPECT_EQ(types.at("VEHICLETYPE_AIRTAXI")->equip_icon_big, nullptr);
}

// --- Voxel maps ---

namespace
{

// The slice numbers set on each level of a map ("" for an empty level).
std::vector<std::string> levels(const sp<VoxelMap> &map)
{
	// A map is compared over 16 levels. A null map gives the same result as an empty one, so tests
	// check that the map exists, or its size, separately.
	std::vector<std::string> out(16);
	if (!map)
		return out;
	for (size_t s = 0; s < map->slices.size() && s < 16; s++)
		if (map->slices[s])
			out[s] = map->slices[s]->path;
	return out;
}

// The range excludes its end: first 0 and end 10 fill levels 0 to 9. The end must not exceed 16,
// the size of the list.
std::vector<std::string> expectedLevels(long first, long end, const std::string &slice)
{
	std::vector<std::string> out(16);
	for (long s = first; s < end; s++)
		out[static_cast<size_t>(s)] = slice;
	return out;
}

// Quarter turns in the order north, east, south, west. They are used as lookup keys, so they must
// compare equal to the angles the extractor stores.
const float facings[4] = {0.0f, std::numbers::pi_v<float> / 2.0f, std::numbers::pi_v<float>,
                          std::numbers::pi_v<float> * 1.5f};

} // namespace

TEST(VehicleVoxelMaps, SliceRangesFollowTheHeightInTheFootprint)
{
	struct Case
	{
		const char *key;
		// The length is also the expected number of facings: one entry means that the vehicle has
		// a map for angle 0 alone.
		std::vector<std::string> collision; // by facing
		std::string sight;
	};
	// Collision slices may differ by facing, and the ground vehicle repeats its pair for opposite
	// facings. The line-of-sight slice is one for the whole vehicle.
	const Case cases[] = {
	    {"flying_height_10", {loftemps(122), loftemps(123), loftemps(124), loftemps(125)}, loftemps(111)},
	    {"flying_height_7", {loftemps(121)}, loftemps(110)},
	    {"ground_height_6", {loftemps(119), loftemps(116), loftemps(119), loftemps(116)}, loftemps(109)},
	    {"shape_151",
	     {"city/loftemps-151n.png", "city/loftemps-151e.png", "city/loftemps-151s.png", "city/loftemps-151w.png"},
	     loftemps(111)},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.key);
		// The numbers are the record, the first level filled and the level after the last one
		// filled.
		const auto n = manifestNumbers(manifest().at(std::string("city.voxel.") + c.key));
		const auto &t = type(n.at(0));
		ASSERT_EQ(t.size.size(), c.collision.size());
		ASSERT_EQ(t.voxelMaps.size(), c.collision.size());
		for (size_t f = 0; f < c.collision.size(); f++)
		{
			const float facing = facings[f];
			EXPECT_EQ(t.size.at(facing), (Vec3<int>{1, 1, 1}));
			ASSERT_EQ(t.voxelMaps.at(facing).size(), 1u);
			EXPECT_EQ(t.voxelMaps.at(facing)[0]->size, (Vec3<int>{32, 32, 16}));
			EXPECT_EQ(levels(t.voxelMaps.at(facing)[0]), expectedLevels(n.at(1), n.at(2), c.collision[f]));
			EXPECT_EQ(levels(t.voxelMapsLOS.at(facing)[0]), expectedLevels(n.at(1), n.at(2), c.sight));
		}
	}
}

TEST(VehicleVoxelMaps, TwoLayersSplitTheRangeAndReportTheHeight)
{
	// The record number is followed by two level ranges, first for the lower map and then for the
	// upper one.
	const auto n = manifestNumbers(manifest().at("city.voxel.two_layers"));
	const auto &t = type(n.at(0));
	EXPECT_TRUE(logged(LogLevel::Info, "Vehicle " + name(n.at(0)) + " has height 28"));
	ASSERT_EQ(t.voxelMaps.at(0.0f).size(), 2u);
	// A height of 28 does not fit the 16 levels of one map, so the vehicle is two tiles high and
	// has two maps per facing.
	EXPECT_EQ(t.size.at(0.0f), (Vec3<int>{1, 1, 2}));
	EXPECT_EQ(levels(t.voxelMaps.at(0.0f)[0]), expectedLevels(n.at(1), n.at(2), loftemps(120)));
	EXPECT_EQ(levels(t.voxelMaps.at(0.0f)[1]), expectedLevels(n.at(3), n.at(4), loftemps(120)));
	EXPECT_EQ(levels(t.voxelMaps.at(facings[1])[1]), expectedLevels(n.at(3), n.at(4), loftemps(117)));
}

TEST(VehicleVoxelMaps, ShapeOneFiftyTakesFourQuartersAndSkipsTilesOutsideASmallFootprint)
{
	const auto n = manifestNumbers(manifest().at("city.voxel.shape_150"));
	const auto &t = type(n.at(0));
	ASSERT_EQ(t.voxelMaps.size(), 1u);
	const auto &maps = t.voxelMaps.at(0.0f);
	const auto &sight = t.voxelMapsLOS.at(0.0f);
	ASSERT_EQ(maps.size(), 4u);
	// The last two quarters are swapped against their numbering: the third tile takes 96 and the
	// fourth 95. Collision and sight use the same slices for this shape.
	const long slices[4] = {93, 94, 96, 95};
	for (size_t k = 0; k < 4; k++)
	{
		EXPECT_EQ(levels(maps[k]), expectedLevels(n.at(1), n.at(2), loftemps(slices[k])));
		EXPECT_EQ(levels(sight[k]), expectedLevels(n.at(1), n.at(2), loftemps(slices[k])));
	}

	const auto small = manifestNumbers(manifest().at("city.voxel.shape_150_small"));
	const auto &s = type(small.at(0));
	EXPECT_TRUE(logged(LogLevel::Error,
	                   "Vehicle Type using loftemps 150 has invalid x and y size: expected 2x2, got 1x1"));
	// In a 1 x 1 footprint just the first quarter has a tile, so one map with slice 93 remains and
	// the other three are left out.
	ASSERT_EQ(s.voxelMaps.at(0.0f).size(), 1u);
	EXPECT_EQ(levels(s.voxelMaps.at(0.0f)[0]), expectedLevels(small.at(1), small.at(2), loftemps(93)));
}

TEST(VehicleVoxelMaps, AHugeHeightLoadsNoMoreThanTheSixteenLevelsOfAMap)
{
	// The first record made a 1 x 1 x 1 vehicle of shape 119 with a height of 65535: its maps
	// have 16 levels, two slices each for four facings, whatever the height says.
	const auto slices = [](bool patched, unsigned kind, unsigned flies) {
		auto run = runCityExtraction(
		    [&](InitialGameStateExtractor &x, GameState &s, LogCapture &log) {
			    if (patched)
			    {
				    auto &v = x.city->vehicle_data->readData.at(0);
				    const auto put = [&](size_t offset, unsigned value) {
					    // Stores the value low byte first: 65535 becomes FF FF and 119 becomes 77
					    // 00.
					    v.bytes[offset] = static_cast<uint8_t>(value & 0xFF);
					    v.bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
				    };
				    // By offset: 2 is the kind, 4 the flying flag, 6, 8 and 10 the size, 38 the
				    // height and 40 the shape.
				    put(2, kind);
				    put(4, flies);
				    put(6, 1);
				    put(8, 1);
				    put(10, 1);
				    put(38, 65535);
				    put(40, 119);
			    }
			    log.clear();
			    x.extractVehicles(s);
		    },
		    [](RecordingData &data) { data.voxelSliceSize = {32, 32}; });
		return run->data.voxelSlices.size();
	};
	// The other records load slices too, so the unpatched run gives the base. The patched record
	// may add at most 2 * 16 * 4 = 128 to it.
	const size_t unchanged = slices(false, 0, 0);
	EXPECT_LE(slices(true, 0, 0), unchanged + 2 * 16 * 4) << "road vehicle";
	EXPECT_LE(slices(true, 1, 1), unchanged + 2 * 16 * 4) << "flying craft";
}

TEST(VehicleVoxelMaps, AnUnknownShapeGetsNoMaps)
{
	const long v = manifestNumbers(manifest().at("city.voxel.shape_118")).at(0);
	EXPECT_TRUE(logged(LogLevel::Error, "Unsupported vehicle loftemps index 118!"));
	// An unsupported shape leaves even the size table empty, not just the maps.
	EXPECT_TRUE(type(v).size.empty());
	EXPECT_TRUE(type(v).voxelMaps.empty());
	EXPECT_TRUE(type(v).voxelMapsLOS.empty());
}

// --- Equipment layouts ---

TEST(VehicleEquipmentLayouts, SlotsTakeTheirKindAlignmentBoundsAndInitialEquipment)
{
	const long v = std::stol(manifest().at("city.layout.12.vehicle"));
	const auto &t = type(v);
	const long count = std::stol(manifest().at("city.layout.12.slots"));
	// Must hold before the loop, which advances the iterator once for each slot the manifest
	// lists.
	ASSERT_EQ(static_cast<long>(t.equipment_layout_slots.size()), count);
	// The raw code is the index into these tables; a code above 2 has no entry and takes the
	// fallback checked below.
	const EquipmentSlotType kinds[] = {EquipmentSlotType::VehicleEngine, EquipmentSlotType::VehicleWeapon,
	                                   EquipmentSlotType::VehicleGeneral};
	const AlignmentX xs[] = {AlignmentX::Left, AlignmentX::Centre, AlignmentX::Right};
	const AlignmentY ys[] = {AlignmentY::Top, AlignmentY::Centre, AlignmentY::Bottom};
	auto it = t.equipment_layout_slots.begin();
	std::vector<Vec2<int>> corners;
	for (long k = 0; k < count; k++, ++it)
	{
		SCOPED_TRACE(k);
		const auto f = manifestNumbers(manifest().at("city.layout.12.slot." + std::to_string(k)));
		const int x = static_cast<int>(f[0]), y = static_cast<int>(f[1]);
		corners.push_back({x, y});
		// The record gives a corner with width and height, the bounds two corners: 2, 3, 4, 5
		// becomes {2,3,6,8}.
		EXPECT_EQ(it->bounds, (Rect<int>{x, y, x + static_cast<int>(f[2]), y + static_cast<int>(f[3])}));
		// A bad code is logged and replaced, not dropped: the slot becomes General, which differs
		// from VehicleGeneral, and bad alignments become Left and Top.
		EXPECT_EQ(it->type, f[4] <= 2 ? kinds[f[4]] : EquipmentSlotType::General);
		EXPECT_EQ(it->align_x, f[5] <= 2 ? xs[f[5]] : AlignmentX::Left);
		EXPECT_EQ(it->align_y, f[6] <= 2 ? ys[f[6]] : AlignmentY::Top);
		if (f[4] > 2)
		{
			EXPECT_TRUE(logged(LogLevel::Error, "Invalid equipment slot type " + std::to_string(f[4])));
		}
		if (f[5] > 2)
		{
			EXPECT_TRUE(logged(LogLevel::Error, "Invalid equipment align_x type " + std::to_string(f[5])));
		}
		if (f[6] > 2)
		{
			EXPECT_TRUE(logged(LogLevel::Error, "Invalid equipment align_y type " + std::to_string(f[6])));
		}
	}
	// Bytes 0 and 255 add nothing; bytes past the slot count are not read.
	const auto initial = manifestNumbers(manifest().at("city.layout.12.initial"));
	// Byte k of the initial list belongs to slot k, so the item is stored with the corner of that
	// slot. The lists are compared in order.
	std::vector<std::pair<Vec2<int>, std::string>> expected;
	// The record of an unknown user is no equipment type, so no craft starts with it.
	const long dropped = std::stol(manifest().at("cityp.vequipment.edge.usable_by_4"));
	for (size_t k = 0; k < initial.size(); k++)
		if (initial[k] != 0 && initial[k] != 255 && initial[k] != dropped)
			expected.emplace_back(corners[k],
			                      "VEQUIPMENTTYPE_" + toIdString(manifest().at("cityp.strtab.vehicle_equipment_names." +
			                                                                   std::to_string(initial[k]))));
	std::vector<std::pair<Vec2<int>, std::string>> got;
	for (const auto &[position, item] : t.initial_equipment_list)
		got.emplace_back(position, item.id);
	EXPECT_EQ(got, expected);
}

TEST(VehicleEquipmentLayouts, EveryInitialItemIsAnExtractedEquipmentType)
{
	const auto &state = extracted().state;
	const auto dropped = manifest().at("cityp.vequipment.edge.usable_by_4");
	const UString droppedId =
	    "VEQUIPMENTTYPE_" + toIdString(manifest().at("cityp.strtab.vehicle_equipment_names." + dropped));
	size_t items = 0;
	for (const auto &[typeId, t] : state.vehicle_types)
		for (const auto &[position, item] : t->initial_equipment_list)
		{
			// Counted so that the test cannot pass merely because no craft had an item to check.
			items++;
			EXPECT_NE(state.vehicle_equipment.find(item.id), state.vehicle_equipment.end()) << typeId << " " << item.id;
		}
	EXPECT_GT(items, 0u);
	int warnings = 0;
	for (const auto &r : extracted().log)
		warnings += r.level == LogLevel::Warning && r.text.find("Initial equipment " + droppedId + " of vehicle ") == 0;
	EXPECT_GT(warnings, 0);
}

TEST(VehicleEquipmentLayouts, EveryCraftWithAnEngineSlotStartsWithAnEngine)
{
	// A craft without its engine cannot set out, so the city's traffic and ferries would stand.
	const auto &state = extracted().state;
	for (const auto &[typeId, t] : state.vehicle_types)
	{
		const bool engineSlot =
		    std::any_of(t->equipment_layout_slots.begin(), t->equipment_layout_slots.end(),
		                [](const EquipmentLayoutCell &s) { return s.type == EquipmentSlotType::VehicleEngine; });
		if (!engineSlot)
			continue;
		bool engine = false;
		for (const auto &[position, item] : t->initial_equipment_list)
		{
			auto it = state.vehicle_equipment.find(item.id);
			// The item's own type is checked, so something other than an engine placed in the
			// engine slot does not count.
			engine = engine || (it != state.vehicle_equipment.end() && it->second->type == EquipmentSlotType::VehicleEngine);
		}
		EXPECT_TRUE(engine) << typeId;
	}
}

TEST(VehicleEquipmentLayouts, FerriesStartWithTheBaysOfWhatTheyCarry)
{
	const auto &state = extracted().state;
	int ferries = 0;
	for (long v = 0; v < 33; v++)
	{
		// Just the records with a bays entry are ferries; the others are passed over.
		const auto bays = manifest().find("cityp.vehicle.bays." + std::to_string(v));
		if (bays == manifest().end())
			continue;
		ferries++;
		const auto &t = type(v);
		SCOPED_TRACE(name(v));
		std::vector<std::string> got;
		int cargo = 0, bio = 0, passengers = 0;
		for (const auto &[position, item] : t.initial_equipment_list)
		{
			got.push_back(item.id);
			auto it = state.vehicle_equipment.find(item.id);
			// Stops the test before the iterator is dereferenced in the sums below.
			ASSERT_NE(it, state.vehicle_equipment.end()) << item.id;
			cargo += it->second->cargo_space, bio += it->second->alien_space, passengers += it->second->passengers;
		}
		for (long item : manifestNumbers(bays->second))
		{
			const std::string id = "VEQUIPMENTTYPE_" +
			                       toIdString(manifest().at("cityp.strtab.vehicle_equipment_names." + std::to_string(item)));
			EXPECT_NE(std::find(got.begin(), got.end(), id), got.end()) << id;
		}
		// What the type is made to carry has room aboard.
		EXPECT_EQ(t.provideFreightCargo, cargo > 0);
		EXPECT_EQ(t.provideFreightBio, bio > 0);
		EXPECT_EQ(t.provideFreightAgent, passengers > 0);
		EXPECT_TRUE(t.provideFreightCargo || t.provideFreightBio || t.provideFreightAgent);
	}
	// Guards the loop above, which would check nothing if the manifest keys were not found.
	EXPECT_EQ(ferries, 2);
}

TEST(VehicleEquipmentLayouts, ASlotCountAboveFortyFiveReadsFortyFiveSlots)
{
	const auto n = manifestNumbers(manifest().at("city.layout.over_45"));
	// The message carries the raw count from the record, before it is cut down to the limit.
	EXPECT_TRUE(logged(LogLevel::Error, "Invalid equipment slot count " + std::to_string(n.at(1))));
	const auto &types = extracted().state.vehicle_types;
	bool found = false;
	for (const auto &[typeId, t] : types)
		if (t->equipment_layout_slots.size() == static_cast<size_t>(maxEquipmentLayoutSlots))
			found = true;
	EXPECT_TRUE(found);
}

TEST(VehicleEquipmentLayouts, ACountOfZeroLeavesTheListsAsTheyWere)
{
	GameState state;
	auto city = readSyntheticCity();
	auto t = std::make_shared<VehicleType>();
	// A slot placed beforehand shows whether the call clears or extends the list; the size must
	// still be 1 afterwards.
	t->equipment_layout_slots.emplace_back();
	VehicleEquipmentLayout layout{};
	std::array<uint8_t, maxEquipmentLayoutSlots> initial{};
	// Nonzero bytes would name equipment if they were read, so an empty initial list shows that a
	// zero count stops the call from using them.
	initial.fill(7);
	extract_equipment_layout(state, t, *city, layout, initial);
	EXPECT_EQ(t->equipment_layout_slots.size(), 1u);
	EXPECT_TRUE(t->initial_equipment_list.empty());
}

} // namespace Vantorel
