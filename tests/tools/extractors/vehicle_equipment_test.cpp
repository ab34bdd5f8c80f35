/*
 * Extracts the vehicle equipment from the synthetic city executable and checks every stored type
 * against its manifest records. One extraction is shared by the tests: it takes the research
 * topics first and the equipment second, because equipment is linked to topics that are already in
 * the state. The helpers go from a record number to its raw fields and to the extracted type, and
 * from a weapon's data record back to the equipment that uses it. Records without a known user are
 * dropped, so the tests have to skip them wherever they walk the table. The last test runs a
 * second extraction with an altered name table.
 */
#include "framework/image.h"
#include "framework/sample.h"
#include "game/state/city/research.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "tools/extractors/initialgamestateextractor.h"
#include "city_extraction.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }

// One extraction of the research topics and then the vehicle equipment, as the steps run
// them, with the log and the resources asked for.
const CityExtraction &extracted()
{
	static const CityExtraction *result =
	    runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &log) {
		    x.extractResearch(s);
		    // Drops what the research step logged, so the tests that count messages see only those
		    // of the equipment step.
		    log.clear();
		    x.extractVehicleEquipment(s);
	    }).release();
	return *result;
}

std::vector<long> numbers(const std::string &text) { return manifestNumbers(text); }

// The number of names serves as the number of records, since record i and name i belong together.
int recordCount() { return std::stoi(manifest().at("cityp.strtab.vehicle_equipment_names.count")); }
std::string name(int i) { return manifest().at("cityp.strtab.vehicle_equipment_names." + std::to_string(i)); }
std::string id(int i) { return "VEQUIPMENTTYPE_" + toIdString(name(i)); }
int edge(const std::string &which) { return std::stoi(manifest().at("cityp.vequipment.edge." + which)); }

// kind dataIndex usable_by weight maxAmmo spriteIndex sizeX sizeY manufacturer storeSpace
struct Record
{
	// Kind 0 is an engine, 1 a weapon and 2 a general item, and dataIndex picks the record in the
	// table of that kind. A usableBy above 3 has no known user.
	long kind, dataIndex, usableBy, weight, maxAmmo, sprite, sizeX, sizeY, manufacturer, storeSpace;
};
Record record(int i)
{
	const auto v = numbers(manifest().at("cityp.record.vehicle_equipment_data." + std::to_string(i)));
	// Checked before the ten values are taken by index, so a manifest line that is too short ends
	// in a clear error and not in a read past the end.
	if (v.size() != 10)
		throw std::runtime_error("bad record " + std::to_string(i));
	return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}
std::vector<long> weaponFields(long w)
{
	return numbers(manifest().at("cityp.record.vehicle_weapon_data." + std::to_string(w)));
}

// Returns null when no type was stored under the identifier, which is the expected result for a
// dropped record. Use equipment() where the type has to exist.
const VEquipmentType *find(int i)
{
	const auto &all = extracted().state.vehicle_equipment;
	const auto it = all.find(id(i));
	return it == all.end() ? nullptr : it->second.get();
}
const VEquipmentType &equipment(int i)
{
	const auto *e = find(i);
	if (!e)
		throw std::runtime_error("no equipment " + id(i));
	return *e;
}

// The record index of the weapon with data record w that the table stores.
int weaponRecordOf(long w)
{
	// Finds the first match in table order and passes over dropped records, which have no type to
	// look at.
	for (int i = 0; i < recordCount(); i++)
		if (record(i).kind == 1 && record(i).dataIndex == w && record(i).usableBy <= 3)
			return i;
	throw std::runtime_error("no stored weapon for data record " + std::to_string(w));
}

std::vector<std::string> spritePaths(const VEquipmentType &e)
{
	std::vector<std::string> out;
	// A missing image gives "(none)", while an image with an empty path gives an empty string, so
	// the tail tests can tell the two apart.
	for (const auto &image : e.projectile_sprites)
		out.push_back(image ? image->path : "(none)");
	return out;
}

} // namespace

TEST(VehicleEquipmentExtraction, EveryRecordWithAKnownUserBecomesAType)
{
	using User = VEquipmentType::User;
	// Indexed by usableBy, which is why the larger values are sorted out below before the array is
	// used.
	const std::set<User> usersOf[4] = {{User::Ground}, {User::Air}, {User::Ammo}, {User::Ground, User::Air}};
	size_t stored = 0;
	for (int i = 0; i < recordCount(); i++)
	{
		SCOPED_TRACE(id(i));
		const Record r = record(i);
		if (r.usableBy > 3)
		{
			EXPECT_EQ(find(i), nullptr);
			continue;
		}
		stored++;
		const VEquipmentType &e = equipment(i);
		EXPECT_EQ(e.id, id(i));
		EXPECT_EQ(e.name, name(i));
		EXPECT_EQ(e.users, usersOf[r.usableBy]);
		EXPECT_EQ(e.weight, r.weight);
		EXPECT_EQ(e.max_ammo, r.maxAmmo);
		ASSERT_TRUE(e.equipscreen_sprite);
		EXPECT_EQ(e.equipscreen_sprite->path, "PCK:ordaxis3/citydata/vehequip.pck:ordaxis3/citydata/vehequip.tab:" +
		                                          std::to_string(r.sprite) + ":ordaxis3/citydata/vhawk.pcx");
		EXPECT_EQ(e.equipscreen_size, (Vec2<int>{static_cast<int>(r.sizeX), static_cast<int>(r.sizeY)}));
		EXPECT_EQ(e.manufacturer.id,
		          "ORG_" + toIdString(manifest().at("cityp.strtab.organisation_names." + std::to_string(r.manufacturer))));
		EXPECT_EQ(e.store_space, r.storeSpace);
		const EquipmentSlotType types[3] = {EquipmentSlotType::VehicleEngine, EquipmentSlotType::VehicleWeapon,
		                                    EquipmentSlotType::VehicleGeneral};
		// The comparison with 2 keeps the index inside the array. Kind 3 therefore ends up as
		// VehicleGeneral, like a real general item.
		EXPECT_EQ(e.type, r.kind <= 2 ? types[r.kind] : EquipmentSlotType::VehicleGeneral);
		EXPECT_EQ(e.burst, 1);
		EXPECT_TRUE(e.ammo_type.id.empty());
	}
	// Equal sizes mean that nothing was stored beyond the records counted in the loop.
	EXPECT_EQ(extracted().state.vehicle_equipment.size(), stored);
	for (const auto &[path, lazy] : extracted().data.images)
		EXPECT_FALSE(lazy) << path;
}

TEST(VehicleEquipmentExtraction, UnknownUsersAndKindsAreReported)
{
	const int dropped = edge("usable_by_4");
	int warnings = 0;
	// Each match adds one, so the test notices a message that is missing as well as one that is
	// logged twice.
	for (const auto &r : extracted().log)
		warnings += r.level == LogLevel::Warning && r.text == "Unexpected 'usable_by' 4 for ID " + id(dropped);
	EXPECT_EQ(warnings, 1);
	const int odd = edge("kind_3");
	int errors = 0;
	for (const auto &r : extracted().log)
		errors += r.level == LogLevel::Error && r.text == "Unexpected vequipment type 3 for ID " + id(odd);
	EXPECT_EQ(errors, 1);
	const VEquipmentType &e = equipment(odd);
	EXPECT_EQ(e.type, EquipmentSlotType::VehicleGeneral);
	// An unknown kind is stored as a general item but gets no values from the general table, so
	// these members stay at zero.
	EXPECT_EQ(e.cargo_space, 0);
	EXPECT_EQ(e.accuracy_modifier, 0);
	EXPECT_FALSE(e.icon);
}

TEST(VehicleEquipmentExtraction, WeaponsTakeTheirShotRulesSoundsAndIconsInWeaponOrder)
{
	int counter = 0;
	for (int i = 0; i < recordCount(); i++)
	{
		const Record r = record(i);
		if (r.kind != 1 || r.usableBy > 3)
			continue;
		SCOPED_TRACE(id(i));
		const VEquipmentType &e = equipment(i);
		const auto f = weaponFields(r.dataIndex);
		// The fields below are taken by index up to 16, so all 17 have to be there.
		ASSERT_EQ(f.size(), 17u);
		EXPECT_EQ(e.speed, f[0]);
		EXPECT_EQ(e.damage, f[2]);
		// The record holds inaccuracy, so 30 becomes an accuracy of 70. Values above 100 are not
		// clamped and give a negative result.
		EXPECT_EQ(e.accuracy, 100 - f[3]);
		// The stored delay is multiplied by eight: 5 in the record becomes 40.
		EXPECT_EQ(e.fire_delay, 8 * f[4]);
		EXPECT_EQ(e.tail_size, f[5]);
		EXPECT_EQ(e.guided, f[6] != 0);
		EXPECT_EQ(e.turn_rate, f[7]);
		EXPECT_EQ(e.range, f[8]);
		EXPECT_EQ(e.ttl, static_cast<float>(f[9]));
		EXPECT_EQ(e.firing_arc_1, f[10]);
		EXPECT_EQ(e.firing_arc_2, f[11]);
		EXPECT_EQ(e.point_defence, f[12] != 0);
		// The value 0xFFFF means that the shot does not split. Any other value gives four
		// references, all to the same fragment type.
		EXPECT_EQ(e.splitIntoTypes.size(), f[13] == 0xFFFF ? 0u : 4u);
		for (const auto &ref : e.splitIntoTypes)
			EXPECT_EQ(ref.id, "VEQUIPMENTTYPE_DISRUPTOR_MULTI-BOMB_FRAGMENT");
		ASSERT_TRUE(e.impact_sfx);
		// Guided weapons take the second explosion sound and all others the first.
		EXPECT_EQ(e.impact_sfx->path, std::string("RAWSOUND:ordaxis3/rawsound/strategc/explosns/") +
		                                  (f[6] ? "explosn2" : "explosn1") + ".raw:22050");
		// Sound numbers 71 to 94 name a weapon sound, both ends included. Outside that range the
		// weapon has none.
		if (f[14] >= 71 && f[14] <= 94)
			EXPECT_TRUE(e.fire_sfx && e.fire_sfx->path.rfind("RAWSOUND:ordaxis3/rawsound/strategc/weapons/", 0) == 0);
		else
			EXPECT_FALSE(e.fire_sfx);
		EXPECT_EQ(e.explosion_graphic.id.empty(), f[16] > 15);
		// The icon counts stored weapons only: engines, general items and dropped records
		// before it do not move it.
		ASSERT_TRUE(e.icon);
		EXPECT_EQ(e.icon->path,
		          "PCK:ordaxis3/citydata/vs_obs.pck:ordaxis3/citydata/vs_obs.tab:" + std::to_string(counter));
		// Counted only for weapons that got this far. For an engine, a weapon, a dropped weapon
		// and another weapon, the two stored weapons have icons 0 and 1.
		counter++;
	}
	// Makes sure the loop really checked several weapons and did not skip the whole table.
	EXPECT_GT(counter, 3);
}

TEST(VehicleEquipmentExtraction, WeaponEdgeCases)
{
	struct SoundCase
	{
		long fireSound;
		const char *expected;
	};
	// Sound numbers at and past both ends of the list.
	for (int w = 0; w < 24; w++)
	{
		const auto f = weaponFields(w);
		// The first and last sound number with a path, and their neighbours just outside. A case
		// is checked only for the data records that hold its number.
		const SoundCase cases[] = {{71, "RAWSOUND:ordaxis3/rawsound/strategc/weapons/airguard.raw:22050"},
		                           {94, "RAWSOUND:ordaxis3/rawsound/strategc/weapons/tnkcanon.raw:22050"},
		                           {70, nullptr},
		                           {95, nullptr}};
		for (const auto &c : cases)
		{
			if (f[14] != c.fireSound)
				continue;
			SCOPED_TRACE(c.fireSound);
			const VEquipmentType &e = equipment(weaponRecordOf(w));
			if (c.expected)
			{
				ASSERT_TRUE(e.fire_sfx);
				EXPECT_EQ(e.fire_sfx->path, c.expected);
			}
			else
				EXPECT_FALSE(e.fire_sfx);
		}
		struct ExplosionCase
		{
			long graphic;
			const char *expected;
		};
		// Graphics 0 and 3 lead to the same doodad, 15 is the last one with a doodad, and 16 gives
		// an empty reference.
		for (const auto &c : {ExplosionCase{0, "DOODAD_3_EXPLOSION"}, ExplosionCase{3, "DOODAD_3_EXPLOSION"},
		                      ExplosionCase{15, "DOODAD_15_INFILTRATION_SMALL"}, ExplosionCase{16, ""}})
			if (f[16] == c.graphic)
			{
				EXPECT_EQ(equipment(weaponRecordOf(w)).explosion_graphic.id, c.expected) << c.graphic;
			}
	}
	// An inaccuracy of 120 gives 100 - 120 = -20.
	EXPECT_EQ(equipment(weaponRecordOf(edge("inaccuracy_120"))).accuracy, -20);
	EXPECT_TRUE(equipment(weaponRecordOf(edge("tail_0"))).projectile_sprites.empty());
	// The middle byte of 255 still takes up a place in the tail. It gives an image with an empty
	// path, so the sprite after it keeps its position.
	EXPECT_EQ(spritePaths(equipment(weaponRecordOf(edge("tail_5_255_12")))),
	          (std::vector<std::string>{"bulletsprites/city/05.png", "", "bulletsprites/city/12.png"}));
	// A tail longer than a sprite record: positions past it draw nothing.
	const long longTail = edge("tail_40");
	const auto f = weaponFields(longTail);
	const auto bytes = numbers(manifest().at("cityp.record.projectile_sprites_data." + std::to_string(f[1])));
	ASSERT_EQ(bytes.size(), 36u);
	std::vector<std::string> expected;
	for (long p = 0; p < f[5]; p++)
	{
		// The record has 36 positions. Later ones count as 255, so in a tail of 40 the positions
		// 36 to 39 are expected to be empty, and the array is not read past its end.
		const long b = p < 36 ? bytes[static_cast<size_t>(p)] : 255;
		// The number is padded to two digits, so 5 becomes 05.png.
		expected.push_back(b == 255 ? "" : format("bulletsprites/city/{0:02}.png", b));
	}
	EXPECT_EQ(spritePaths(equipment(weaponRecordOf(longTail))), expected);
}

TEST(VehicleEquipmentExtraction, EnginesGeneralItemsAndResearchLinks)
{
	for (int i = 0; i < recordCount(); i++)
	{
		const Record r = record(i);
		if (r.usableBy > 3)
			continue;
		SCOPED_TRACE(id(i));
		const VEquipmentType &e = equipment(i);
		if (r.kind == 0)
		{
			const auto v = numbers(manifest().at("cityp.record.vehicle_engine_data." + std::to_string(r.dataIndex)));
			ASSERT_EQ(v.size(), 2u);
			EXPECT_EQ(e.power, v[0]);
			EXPECT_EQ(e.top_speed, v[1]);
			EXPECT_FALSE(e.icon);
		}
		else if (r.kind == 2)
		{
			const auto v = numbers(
			    manifest().at("cityp.record.vehicle_general_equipment_data." + std::to_string(r.dataIndex)));
			ASSERT_EQ(v.size(), 9u);
			// The order follows the fields of the general equipment record. The last three are
			// flags, so any value other than zero in the record is expected as 1 here.
			const long fields[9] = {e.accuracy_modifier, e.cargo_space, e.passengers, e.alien_space, e.missile_jamming,
			                        e.shielding, e.cloaking,    e.teleporting, e.dimensionShifting};
			for (int k = 0; k < 9; k++)
				EXPECT_EQ(fields[k], k >= 6 ? long{v[k] != 0} : v[k]) << k;
		}
		// Equipment is linked to research by name alone: the same name with the other prefix has
		// to be a topic in the state. Without such a topic the dependency stays empty.
		const std::string research = "RESEARCH_" + toIdString(name(i));
		const bool known = extracted().state.research.topics.count(research) > 0;
		EXPECT_EQ(e.research_dependency.topics.size(), known ? 1u : 0u);
		if (known)
		{
			EXPECT_EQ(e.research_dependency.topics.begin()->id, research);
		}
	}
	// The first research topics share their names with equipment, so some links exist.
	size_t linked = 0;
	for (const auto &[key, e] : extracted().state.vehicle_equipment)
		linked += e->research_dependency.topics.size();
	// If no link existed, the checks in the loop above would all have passed on empty
	// dependencies.
	EXPECT_GT(linked, 0u);
}

TEST(VehicleEquipmentExtraction, TheLaterOfTwoRecordsWithOneIdentifierIsKept)
{
	// The shared extraction holds the file system session this one needs too.
	const size_t allStored = extracted().state.vehicle_equipment.size();
	RecordingData data;
	GameState state;
	std::ifstream in(std::filesystem::path(manifest().at("cd")) / "ordaxis3/cityexe/cityp.exe", std::ios::binary);
	// A new extractor is needed because its name table is changed below, which must not reach the
	// shared result.
	InitialGameStateExtractor extractor(std::make_unique<CITYP>(in, "ordaxis3/cityexe/cityp.exe"), nullptr);
	extractor.resources = &data;
	auto &names = extractor.city->vehicle_equipment_names->readStrings;
	// Done after the tables are read and before the extraction, so records 0 and 1 now give the
	// same identifier.
	names[1] = names[0];
	{
		LogCapture quiet;
		extractor.extractVehicleEquipment(state);
	}
	// Two records share one entry, so exactly one type fewer is stored than in the shared
	// extraction.
	EXPECT_EQ(state.vehicle_equipment.size(), allStored - 1);
	const auto engine = numbers(manifest().at("cityp.record.vehicle_engine_data." + std::to_string(record(1).dataIndex)));
	ASSERT_EQ(engine.size(), 2u);
	// The manifest still has the original names, so id(0) is the identifier that both records were
	// given. The values under it have to be those of record 1.
	const auto &kept = state.vehicle_equipment.at(id(0));
	EXPECT_EQ(kept->power, engine[0]);
	EXPECT_EQ(kept->weight, record(1).weight);
}

} // namespace Vantorel
