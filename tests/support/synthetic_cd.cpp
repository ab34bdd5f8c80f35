#include "support/synthetic_cd.h"
#include "support/synthetic_cd_city.h"
#include "support/synthetic_cd_tactical.h"
#include "support/synthetic_cd_battle.h"
#include "tools/extractors/common/cityp.h"
#include "tools/extractors/common/tacp.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace Vantorel::TestSupport
{

namespace
{

using Bytes = std::vector<uint8_t>;

// The executable's bytes, all zero until a table is put in.
class ExeImage
{
  public:
	Bytes bytes;
	explicit ExeImage(size_t size) : bytes(size, 0) {}

	void put8(size_t offset, uint32_t value) { bytes.at(offset) = static_cast<uint8_t>(value); }
	void put16(size_t offset, uint32_t value)
	{
		put8(offset, value & 0xFF);
		put8(offset + 1, (value >> 8) & 0xFF);
	}
	void put32(size_t offset, uint32_t value)
	{
		put16(offset, value & 0xFFFF);
		put16(offset + 2, value >> 16);
	}
};

std::string hex8(uint32_t value)
{
	char text[16];
	std::snprintf(text, sizeof(text), "%08x", value);
	return text;
}

// Filler of `length` characters for a name lengthened to fill its run: words of x marks, each
// after a blank, so that the name wraps on a screen like any text ("" for 0, "x" for 1).
std::string paddingWords(size_t length)
{
	std::string filler;
	for (size_t i = 0; i < length; i++)
		filler += length > 1 && i % 8 == 0 ? ' ' : 'x';
	return filler;
}

// Writes the names as a run of NUL-terminated strings from start up to the NUL at endNul,
// filling it exactly: the entry at padIndex is lengthened until the last NUL lands on endNul.
// The entries as written go into the manifest.
std::vector<std::string> fillRun(ExeImage &exe, const std::string &key, uint32_t start, uint32_t endNul,
                                 std::vector<std::string> names, size_t padIndex, SyntheticCdManifest &manifest,
                                 bool append = false)
{
	size_t total = 0;
	for (const auto &name : names)
		total += name.size() + 1;
	const size_t budget = endNul - start + 1;
	if (total > budget)
		throw std::runtime_error("names of " + key + " need " + std::to_string(total) + " bytes, the run holds " +
		                         std::to_string(budget));
	if (total < budget)
	{
		std::string &padded = names.at(padIndex);
		const size_t extra = budget - total;
		padded += paddingWords(extra);
	}
	size_t at = start;
	for (const auto &name : names)
	{
		for (char c : name)
			exe.put8(at++, static_cast<uint8_t>(c));
		exe.put8(at++, 0);
	}
	if (at != static_cast<size_t>(endNul) + 1)
		throw std::runtime_error("run of " + key + " is not filled exactly");
	size_t first = 0;
	if (append)
		first = std::stoul(manifest.at(key + ".count"));
	for (size_t i = 0; i < names.size(); i++)
		manifest[key + "." + std::to_string(first + i)] = names[i];
	manifest[key + ".count"] = std::to_string(first + names.size());
	return names;
}

std::vector<std::string> numbered(const std::string &stem, int from, int to)
{
	std::vector<std::string> out;
	for (int i = from; i <= to; i++)
		out.push_back(stem + " " + (i < 10 ? "0" : "") + std::to_string(i));
	return out;
}

// The four bytes that, appended, give the whole file the CRC-32 `wanted`.
void forgeCrc(Bytes &bytes, uint32_t wanted)
{
	uint32_t table[256];
	for (uint32_t n = 0; n < 256; n++)
	{
		uint32_t c = n;
		for (int k = 0; k < 8; k++)
			c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
		table[n] = c;
	}
	uint8_t topIndex[256];
	for (uint32_t n = 0; n < 256; n++)
		topIndex[table[n] >> 24] = static_cast<uint8_t>(n);
	// The register after the file so far (before the final inversion).
	const uint32_t state = ~syntheticCrc32(bytes);
	// Walk back from the wanted register through four table steps.
	uint32_t w = ~wanted;
	for (int i = 0; i < 4; i++)
	{
		const uint8_t index = topIndex[w >> 24];
		w = ((w ^ table[index]) << 8) | index;
	}
	const uint32_t patch = w ^ state;
	for (int i = 0; i < 4; i++)
		bytes.push_back(static_cast<uint8_t>(patch >> (8 * i)));
	if (syntheticCrc32(bytes) != wanted)
		throw std::runtime_error("could not forge the checksum");
}

void finishExecutable(const std::string &exe, Bytes &bytes, bool forge, uint32_t wanted,
                      const std::vector<SyntheticTable> &tables, SyntheticCdManifest &manifest)
{
	if (forge)
		forgeCrc(bytes, wanted);
	manifest[exe + ".size"] = std::to_string(bytes.size());
	manifest[exe + ".crc32"] = hex8(syntheticCrc32(bytes));
	manifest[exe + ".forged"] = forge ? "1" : "0";
	int n = 0;
	for (const auto &table : tables)
	{
		if (table.recordSize == 0)
			continue;
		manifest[exe + ".chunk." + std::to_string(n++)] = table.member + " " + hex8(table.start) + " " +
		                                                   hex8(table.end) + " " + std::to_string(table.recordSize) +
		                                                   " " + std::to_string(table.count);
	}
	manifest[exe + ".chunks"] = std::to_string(n);
}

const SyntheticTable &tableOf(const std::vector<SyntheticTable> &tables, const std::string &member)
{
	for (const auto &table : tables)
		if (table.member == member)
			return table;
	throw std::runtime_error("no table " + member);
}

} // namespace

uint32_t syntheticCrc32(const std::vector<uint8_t> &bytes)
{
	static const auto table = [] {
		std::vector<uint32_t> t(256);
		for (uint32_t n = 0; n < 256; n++)
		{
			uint32_t c = n;
			for (int k = 0; k < 8; k++)
				c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
			t[n] = c;
		}
		return t;
	}();
	uint32_t c = 0xFFFFFFFFu;
	for (uint8_t b : bytes)
		c = table[(c ^ b) & 0xFF] ^ (c >> 8);
	return c ^ 0xFFFFFFFFu;
}

std::vector<SyntheticTable> tacticalTables()
{
	// Member order, which is the reading order; record counts are whole ranges.
	return {
	    {"damage_type_names", 0x2E25E1, 0x2E26B9, 0, 0},
	    {"damage_type_data", 0x2020A0, 0x2020B0, 1, 16},
	    {"damage_modifier_data", 0x30165C, 0x301998, 36, 23},
	    {"agent_equipment_data", 0x3022F6, 0x302914, 18, 87},
	    {"agent_armor_data", 0x302020, 0x3020B6, 10, 15},
	    {"agent_weapon_data", 0x3020B6, 0x3022F6, 16, 36},
	    {"agent_general_data", 0x302914, 0x302B00, 12, 41},
	    {"agent_payload_data", 0x301998, 0x302020, 38, 44},
	    {"agent_equipment_set_built_in_data", 0x300E70, 0x3015A0, 92, 20},
	    {"agent_equipment_set_score_alien_data", 0x302B8C, 0x302FEC, 1120, 1},
	    {"agent_equipment_set_score_human_data", 0x302FEC, 0x30367C, 1680, 1},
	    {"agent_equipment_set_score_requirement_data", 0x302B00, 0x302B8C, 140, 1},
	    {"bullet_sprite_data", 0x202254, 0x20245E, 9, 58},
	    {"projectile_sprites_data", 0x20245E, 0x202656, 36, 14},
	};
}

std::vector<SyntheticTable> cityTables()
{
	// Reading order (not member order).
	return {
	    {"research_data", 0x13EE80, 0x13F954, 28, 99},
	    {"research_names", 0x14E3BA, 0x14EA20, 0, 0},
	    {"research_descriptions", 0x14EA22, 0x1501F1, 0, 0},
	    {"other_names", 0x152ADD, 0x152B56, 0, 0},
	    {"organisation_data", 0x141468, 0x141660, 18, 28},
	    {"organisation_raid_loot_data", 0x192004, 0x192658, 60, 27},
	    {"organisation_starting_relationships_data", 0x189040, 0x189C80, 112, 28},
	    {"vehicle_data", 0x189C8C, 0x18ACCA, 126, 33},
	    {"vehicle_names", 0x1495A2, 0x14976E, 0, 0},
	    {"organisation_names", 0x14AF11, 0x14B02E, 0, 0},
	    {"building_names", 0x149DD2, 0x14A66A, 0, 0},
	    {"building_function_names", 0x14AB46, 0x14ADCB, 0, 0},
	    {"alien_building_names", 0x14AD23, 0x14ADCB, 0, 0},
	    {"raw_sound_data", 0x19337C, 0x19693C, 64, 215},
	    {"base_layout_data", 0x14258C, 0x14298C, 64, 16},
	    {"agent_equipment_names", 0x149770, 0x149DB0, 0, 0},
	    {"agent_type_names", 0x153C0F, 0x153EA0, 0, 0},
	    {"agent_type_data", 0x155574, 0x1568EA, 106, 47},
	    {"vehicle_equipment_names", 0x14A7A9, 0x14AB44, 0, 0},
	    {"vehicle_equipment_data", 0x18AD48, 0x18B1E0, 24, 49},
	    {"vehicle_weapon_data", 0x18B1E0, 0x18B530, 34, 24},
	    {"vehicle_engine_data", 0x18B534, 0x18B576, 6, 11},
	    {"vehicle_general_equipment_data", 0x18B576, 0x18B660, 18, 13},
	    {"vehicle_equipment_layout_data", 0x18B9C0, 0x18DBB0, 362, 24},
	    {"facility_names", 0x14A66C, 0x14A7A7, 0, 0},
	    {"facility_data", 0x13D794, 0x13D8D4, 16, 20},
	    {"economy_data_1", 0x18DBB0, 0x18E2D2, 22, 83},
	    {"economy_data_2", 0x18E2D4, 0x18E41E, 22, 15},
	    {"economy_data_3", 0x18E7E8, 0x18EF62, 22, 87},
	    {"scenery_minimap_colour_data", 0x13D8D4, 0x13DC91, 1, 957},
	    {"bullet_sprite_data", 0x18B660, 0x18B7A4, 9, 36},
	    {"projectile_sprites_data", 0x18B7A4, 0x18B9C0, 36, 15},
	    {"alien_craft_crew_data_1", 0x13E560, 0x13E790, 56, 10},
	    {"alien_craft_crew_data_2", 0x13E790, 0x13E9C0, 56, 10},
	    {"alien_building_crew_data", 0x191BA4, 0x191E08, 56, 10},
	    {"organisation_infiltration_speed_data", 0x1424B0, 0x142520, 4, 28},
	    {"organisation_vehicle_park_data", 0x188EA8, 0x188F18, 4, 28},
	    {"agent_infiltration_speed_data", 0x15541C, 0x155454, 4, 14},
	    {"building_infiltration_speed_data", 0x1423EC, 0x1424B0, 4, 49},
	    {"building_cost_data", 0x1405C0, 0x14080C, 12, 49},
	};
}

// --- The tactical executable ---

std::vector<uint8_t> syntheticTacticalExecutable(bool forgeChecksum, SyntheticCdManifest &manifest)
{
	const auto tables = tacticalTables();
	ExeImage exe(0x30367C);
	auto at = [&](const char *member, uint32_t record) {
		const auto &t = tableOf(tables, member);
		if (record >= t.count)
			throw std::runtime_error(std::string("record past ") + member);
		return static_cast<size_t>(t.start) + static_cast<size_t>(record) * t.recordSize;
	};

	// Damage types, each named for what its entry does in battle: 0 to 3 the gases and fire, 4
	// and 15 blasts ("Explosive" twice: the reader makes the second "Explosive 1"), 5 stuns, 6
	// psionic; 8 to 12 and 14 do no harm; 7 and 13 wound (kinetic and acid rounds), and 17 (the
	// map parts that fall on a unit); 16 is the entropy enzyme, 18 the brainsucker's effect.
	const std::vector<std::string> damageTypes{
	    "Smoke",   "Anti-Alien Gas", "Incendiary", "Stun Gas",       "Explosive",      "Stun",        "Psionic Blast",
	    "Kinetic", "Mind Bender",    "Disruptor",  "Tracker",        "Probe",          "Scan",        "Acid",
	    "Vortex",  "Explosive",      "Entropy Enzyme", "Falling Object", "Brainsucker", "Freezer"};
	auto written = fillRun(exe, "tacp.strtab.damage_type_names", 0x2E25E1, 0x2E26B9, damageTypes, 19, manifest);
	// The reader renames the second "Explosive".
	manifest["tacp.strtab.damage_type_names.15"] = "Explosive 1";

	for (uint32_t i = 0; i < 16; i++)
		exe.put8(at("damage_type_data", i), i == 9 ? 1 : 0);
	for (uint32_t m = 0; m < 23; m++)
		for (uint32_t t = 0; t < 18; t++)
			exe.put16(at("damage_modifier_data", m) + 2 * t, (m + t) % 5 == 0 ? 50 : 100);

	// Items: 0 empty, 1-15 armour, 16-51 weapons and grenades, 52-86 general items.
	for (uint32_t i = 0; i < 87; i++)
	{
		const size_t r = at("agent_equipment_data", i);
		uint32_t type = 3, index = 0;
		if (i >= 1 && i <= 15)
			type = 0, index = i - 1;
		else if (i >= 16 && i <= 51)
			type = 1, index = i - 16;
		else if (i >= 52)
			type = 2, index = i - 52;
		exe.put16(r + 0, 10 + i);
		exe.put8(r + 2, type);
		exe.put8(r + 3, index);
		exe.put16(r + 4, 1 + i % 7);
		exe.put16(r + 6, i);
		exe.put8(r + 8, 1 + i % 2);
		exe.put8(r + 9, 1 + i % 3);
		exe.put16(r + 10, i % 28);
		exe.put8(r + 12, 1 + i % 4);
		exe.put8(r + 13, type == 0 ? 20 + i : 0);
		exe.put8(r + 17, i >= 80 ? 1 : 0);
	}
	for (uint32_t a = 0; a < 15; a++)
	{
		const size_t r = at("agent_armor_data", a);
		exe.put8(r + 3, a % 5);
		exe.put8(r + 4, 10 + a);
		exe.put8(r + 5, 17 + a % 3);
	}
	// Weapons 0-29 fire clips (weapon w takes the clip with key w + 1, so weapon 7 has key 8),
	// but for the aliens' weapons 16-23, which hold their own recharging rounds (a key no clip
	// names); 30-35 are grenades.
	for (uint32_t w = 0; w < 36; w++)
	{
		const size_t r = at("agent_weapon_data", w);
		const bool grenade = w >= 30;
		const bool alien = w >= 16 && w <= 23;
		exe.put8(r + 0, grenade ? 0xFF : w);
		exe.put8(r + 3, grenade ? 1 : 10 + w);
		exe.put8(r + 6, alien ? 1 + w % 3 : w % 3);
		exe.put16(r + 12, grenade ? 0 : alien ? 0x100 + w : w + 1);
		exe.put16(r + 14, grenade ? 36 + (w - 30) : 0);
	}
	// General items 0-29 are the clips of weapons 0-29 (16-23, whose weapons need none, are
	// alien relics), the rest other kinds.
	for (uint32_t g = 0; g < 41; g++)
	{
		const size_t r = at("agent_general_data", g);
		const bool clip = g < 30 && !(g >= 16 && g <= 23);
		exe.put8(r + 0, clip ? g : 0xFF);
		exe.put8(r + 1, clip ? 10 + g : 0);
		exe.put8(r + 2, 0);
		exe.put16(r + 6, clip ? g + 1 : 0);
		exe.put16(r + 8, 0xFFFF);
		exe.put16(r + 10, g < 30 ? 0 : 1 + (g - 30) % 12);
	}
	// Payload ranges (24 a tile) of 20 to 27 tiles: a soldier's gun reaches across a battle map.
	for (uint32_t p = 0; p < 44; p++)
	{
		const size_t r = at("agent_payload_data", p);
		exe.put16(r + 0, 10 + p % 20);
		exe.put16(r + 2, p % 14);
		exe.put16(r + 4, 20 + p);
		exe.put16(r + 6, p % 10);
		exe.put16(r + 8, 4 + p % 8);
		exe.put16(r + 12, p % 7 == 0 ? 1 : 0);
		exe.put16(r + 14, p % 7 == 0 ? 10 : 0);
		exe.put16(r + 16, 480 + 4 * p);
		exe.put16(r + 18, 200);
		exe.put16(r + 24, 21 + p % 8);
		exe.put16(r + 28, p % 24);
		exe.put16(r + 30, p % 12);
		// The guns' payloads wound in turn by kinetic and acid rounds; the grenades' blast, burn,
		// gas and stun.
		static const uint32_t woundingTypes[] = {7, 13};
		static const uint32_t grenadeTypes[] = {4, 15, 2, 0, 3, 1, 6, 5};
		exe.put16(r + 32, p < 36 ? woundingTypes[p % 2] : grenadeTypes[(p - 36) % 8]);
		exe.put16(r + 34, p >= 36 ? 0xFFFF : 0);
		// The grenades' blasts lose 12 to 15 of their 56 to 63 a straight step, as a grenade's
		// should: each covers two to four tiles around where it goes off, not the battle map.
		exe.put16(r + 36, p >= 36 ? 12 + (p - 36) % 4 : p % 3);
	}
	// The aliens' built-in weapons are weapons 16 to 23 (items 32 to 39), which hold their own
	// rounds (see below).
	for (uint32_t b = 0; b < 20; b++)
	{
		const size_t r = at("agent_equipment_set_built_in_data", b);
		exe.put32(r + 0, 32 + b % 8);
		exe.put32(r + 16, 0xFFFFFFFFu);
	}
	// Equipment set scores: weapon, clip, count per slot and set, then grenades, then items.
	// The sets' weapons are those that fire clips, each with its own clip (general record w).
	static const uint32_t clipWeapons[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27};
	auto scoreTable = [&](const char *member, uint32_t sets, size_t grenades, size_t items) {
		const size_t r = at(member, 0);
		for (uint32_t j = 0; j < 10; j++)
			for (uint32_t s = 0; s < sets; s++)
			{
				const uint32_t e = j * sets + s;
				const uint32_t w = clipWeapons[(j + s) % std::size(clipWeapons)];
				exe.put16(r + 6 * e, 16 + w);
				exe.put16(r + 6 * e + 2, 52 + w);
				exe.put16(r + 6 * e + 4, 1 + s % 3);
				exe.put16(r + grenades + 4 * e, 46 + s % 6);
				exe.put16(r + grenades + 4 * e + 2, 1 + j % 2);
				exe.put16(r + items + 4 * e, 82 + j % 5);
				exe.put16(r + items + 4 * e + 2, 82 + s % 5);
			}
	};
	scoreTable("agent_equipment_set_score_alien_data", 8, 480, 800);
	scoreTable("agent_equipment_set_score_human_data", 12, 720, 1200);
	for (uint32_t d = 0; d < 5; d++)
		for (uint32_t t = 0; t < 7; t++)
			exe.put32(at("agent_equipment_set_score_requirement_data", 0) + 4 * (7 * d + t), (d + 1) * 100 + t * 50);
	for (uint32_t s = 0; s < 58; s++)
		for (uint32_t p = 0; p < 9; p++)
			exe.put8(at("bullet_sprite_data", s) + p, (p % 2 == 0) ? 16 + s : 0);
	for (uint32_t s = 0; s < 14; s++)
		for (uint32_t k = 0; k < 36; k++)
			exe.put8(at("projectile_sprites_data", s) + k, k <= s ? (s * 4 + k) % 58 : 255);

	Bytes bytes = std::move(exe.bytes);
	addSyntheticTacticalAgentCases(bytes, manifest);
	finishExecutable("tacp", bytes, forgeChecksum, TACP::ExpectedCrc32, tables, manifest);
	(void)written;
	return bytes;
}

// --- The city executable ---

namespace
{

// The vehicle names fill their run exactly (33 names, 461 bytes): records 0-9 are the alien
// craft.
const std::vector<std::string> &vehicleNames()
{
	static const std::vector<std::string> names{
	    "Alien Probe", "Alien Scout", "Alien Transporter", "Alien Fast Attack Ship", "Alien Destroyer",
	    "Alien Assault Ship", "Alien Bomber", "Alien Escort", "Alien Battleship", "Alien Mothership",
	    "Construction Vehicle", "Rescue Transport", "Civilian Car", "Blazer Turbo Bike", "Phoenix Hovercar",
	    "Hoverbike", "Valkyrie Interceptor", "Hawk Air Warrior", "Airtaxi", "Airtrans", "Autotaxi", "Autotrans",
	    "Space Liner", "Police Hovercar", "Police Car", "Griffon AFV", "Annihilator", "Retaliator",
	    "Wolfhound APC", "Biotrans", "Dimension Probe", "Stormdog", "Explorer"};
	return names;
}

bool groundVehicle(size_t i)
{
	static const std::vector<size_t> ground{10, 11, 12, 13, 20, 21, 24, 25, 26, 28, 31};
	return std::find(ground.begin(), ground.end(), i) != ground.end();
}

std::vector<std::string> vehicleEquipmentNames()
{
	std::vector<std::string> names = numbered("Engine", 0, 10);
	for (auto &n : numbered("Cannon", 0, 22))
		names.push_back(n);
	names.push_back("Disruptor Multi-Bomb Fragment");
	for (auto &n : numbered("Module", 0, 13))
		names.push_back(n);
	return names; // 11 + 24 + 14 = 49
}

} // namespace

std::vector<uint8_t> syntheticCityExecutable(bool forgeChecksum, SyntheticCdManifest &manifest)
{
	const auto tables = cityTables();
	ExeImage exe(0x19693C);
	auto at = [&](const char *member, uint32_t record) {
		const auto &t = tableOf(tables, member);
		if (record >= t.count)
			throw std::runtime_error(std::string("record past ") + member);
		return static_cast<size_t>(t.start) + static_cast<size_t>(record) * t.recordSize;
	};
	const std::string s = "cityp.strtab.";

	// --- Name tables ---
	const auto equipmentNames = vehicleEquipmentNames();
	// Research topics: the first ten share their names with vehicle equipment.
	std::vector<std::string> research;
	for (int i = 0; i < 10; i++)
		research.push_back(equipmentNames[11 + i]);
	for (auto &n : numbered("Topic", 10, 98))
		research.push_back(n);
	// Names whose identifiers meet: 41 differs from 40 only in case, 43 from 42 only in its
	// punctuation; 44 is made of bytes of 0x80 and above.
	research[41] = "topic 40";
	research[43] = "Topic.42";
	research[44] = "\xC4\xD6\xDC\xE9 44";
	manifest["cityp.research.collision.case"] = "40 41";
	manifest["cityp.research.collision.punctuation"] = "42 43";
	manifest["cityp.research.high_bytes"] = "44";
	fillRun(exe, s + "research_names", 0x14E3BA, 0x14EA20, research, 98, manifest);
	std::vector<std::string> descriptions;
	for (int i = 0; i <= 98; i++)
		descriptions.push_back("Findings of research topic " + std::to_string(i) + ".");
	fillRun(exe, s + "research_descriptions", 0x14EA22, 0x1501F1, descriptions, 98, manifest);
	fillRun(exe, s + "vehicle_names", 0x1495A2, 0x14976E, vehicleNames(), 32, manifest);
	std::vector<std::string> orgs{"Ordaxis", "Alien", "Government"};
	for (auto &n : numbered("Org", 3, 26))
		orgs.push_back(n);
	orgs.push_back("Civilian");
	fillRun(exe, s + "organisation_names", 0x14AF11, 0x14B02E, orgs, 26, manifest);
	fillRun(exe, s + "building_names", 0x149DD2, 0x14A66A, numbered("Building", 0, 79), 79, manifest);
	// The human functions, then the alien ones from 0x14AD23 on (their table is the tail).
	// Function 37 is the city's spaceport, where the organisations' space liners come and go
	// (not the last name: that one is padded to fill its run).
	std::vector<std::string> humanFunctions{"Nothing"};
	for (auto &n : numbered("Function", 1, 36))
		humanFunctions.push_back(n);
	humanFunctions.push_back("Space Port");
	humanFunctions.push_back("Function 38");
	fillRun(exe, s + "building_function_names", 0x14AB46, 0x14AD22, humanFunctions, 38, manifest);
	const std::vector<std::string> alienFunctions{"Incubator",   "Spawning Pool", "Food Chamber", "Mega Pod",
	                                              "Sleep Pod",   "Organ Chamber", "Farm",         "Control",
	                                              "Maintenance", "Gate"};
	fillRun(exe, s + "building_function_names", 0x14AD23, 0x14ADCB, alienFunctions, 9, manifest, true);
	fillRun(exe, s + "alien_building_names", 0x14AD23, 0x14ADCB, alienFunctions, 9, manifest);
	manifest["cityp.boundary.alien_building_names"] = hex8(0x14AD23);
	fillRun(exe, s + "other_names", 0x152ADD, 0x152B56, numbered("Other", 0, 9), 9, manifest);
	// The items by runs of numbered names (a run of one item with its own name has no number).
	std::vector<std::string> items;
	const std::tuple<const char *, int, int> itemRuns[] = {
	    {"None", 0, -1},      {"Armour", 1, 15},      {"Weapon", 16, 43}, {"Brainsucker Pod", 44, -1},
	    {"Entropy Pod", 45, -1}, {"Grenade", 46, 51}, {"Clip", 52, 67},   {"Alien Relic", 68, 75},
	    {"Clip", 76, 81},     {"Gadget", 82, 84},     {"Medikit", 85, -1}, {"Gadget", 86, 86}};
	for (const auto &[stem, from, to] : itemRuns)
		for (auto &n : to < 0 ? std::vector<std::string>{stem} : numbered(stem, from, to))
			items.push_back(n);
	fillRun(exe, s + "agent_equipment_names", 0x149770, 0x149DB0, items, 86, manifest);
	std::vector<std::string> agentTypes{"Unused"};
	for (auto &n : numbered("Agent Type", 1, 29))
		agentTypes.push_back(n);
	agentTypes.push_back("Ordaxis Base Turret Laser");
	agentTypes.push_back("Ordaxis Base Turret Disruptor");
	agentTypes.push_back("Agent Type 32");
	agentTypes.push_back("Agent Type 33");
	for (const char *species : {"Multiworm Egg", "Brainsucker", "Multiworm", "Hyperworm", "Chrysalis", "Anthropod",
	                            "Skeletoid", "Spitter", "Popper", "Megaspawn", "Psimorph", "Queenspawn",
	                            "Micronoid Aggregate"})
		agentTypes.push_back(species);
	fillRun(exe, s + "agent_type_names", 0x153C0F, 0x153EA0, agentTypes, 33, manifest);
	fillRun(exe, s + "vehicle_equipment_names", 0x14A7A9, 0x14AB44, equipmentNames, 48, manifest);
	std::vector<std::string> facilities{"Base Access", "Corridor"};
	for (auto &n : numbered("Facility", 2, 19))
		facilities.push_back(n);
	fillRun(exe, s + "facility_names", 0x14A66C, 0x14A7A7, facilities, 19, manifest);

	// --- Records ---
	// Research records with edge cases: 60 names topic 7 in two slots, 61 names itself, 62
	// has research group 2, 63 the score 0xFFFF, 64 lab size 2, 65 no dependency at all and
	// 66 uses its last slot alone.
	manifest["cityp.research.edge.duplicate_slot"] = "60";
	manifest["cityp.research.edge.self_dependency"] = "61";
	manifest["cityp.research.edge.group_2"] = "62";
	manifest["cityp.research.edge.score_ffff"] = "63";
	manifest["cityp.research.edge.lab_size_2"] = "64";
	manifest["cityp.research.edge.no_dependency"] = "65";
	manifest["cityp.research.edge.last_slot"] = "66";
	for (uint32_t i = 0; i < 99; i++)
	{
		const size_t r = at("research_data", i);
		uint32_t labSize = i % 2;
		uint32_t group = (i / 2) % 2;
		uint32_t score = 10 + i;
		uint32_t slots[3] = {i > 0 && i % 3 == 0 ? i - 1 : 0xFFFF, i > 1 && i % 5 == 0 ? i - 2 : 0xFFFF, 0xFFFF};
		if (i == 60)
			slots[0] = 7, slots[1] = 0xFFFF, slots[2] = 7;
		if (i == 61)
			slots[0] = 61, slots[1] = 0xFFFF;
		if (i == 62)
			group = 2;
		if (i == 63)
			score = 0xFFFF;
		if (i == 64)
			labSize = 2;
		if (i == 65)
			slots[0] = slots[1] = slots[2] = 0xFFFF;
		if (i == 66)
			slots[0] = slots[1] = 0xFFFF, slots[2] = 12;
		exe.put8(r + 0, labSize);
		for (int k = 0; k < 3; k++)
			exe.put16(r + 12 + 2 * k, slots[k]);
		exe.put16(r + 18, score);
		exe.put32(r + 20, 100 * (i + 1));
		exe.put8(r + 24, group);
		const std::string k = "cityp.record.research_data." + std::to_string(i) + ".";
		manifest[k + "labSize"] = std::to_string(labSize);
		manifest[k + "researchGroup"] = std::to_string(group);
		manifest[k + "score"] = std::to_string(score);
		manifest[k + "manHours"] = std::to_string(100 * (i + 1));
		manifest[k + "dependencies"] =
		    std::to_string(slots[0]) + " " + std::to_string(slots[1]) + " " + std::to_string(slots[2]);
	}
	// Organisation 25 has the park code 1, which no park knows; organisation 5 has a loot row
	// of five zeros (row 1).
	manifest["cityp.organisation.edge.park_1"] = "25";
	manifest["cityp.organisation.edge.zero_loot_row"] = "5 1";
	for (uint32_t o = 0; o < 28; o++)
	{
		const std::string k = "cityp.record.organisation_data." + std::to_string(o) + ".";
		const size_t r = at("organisation_data", o);
		exe.put8(r + 6, 1 + o % 5);
		exe.put8(r + 7, o % 10);
		exe.put32(r + 8, 100000 + 1000 * o);
		exe.put32(r + 12, 5000 + 100 * o);
		exe.put16(r + 16, 1 + o % 4);
		manifest[k + "techLevel"] = std::to_string(1 + o % 5);
		manifest[k + "averageGuards"] = std::to_string(o % 10);
		manifest[k + "balance"] = std::to_string(100000 + 1000 * o);
		manifest[k + "income"] = std::to_string(5000 + 100 * o);
		manifest[k + "rebuildingRate"] = std::to_string(1 + o % 4);
		std::string relationList;
		for (uint32_t other = 0; other < 28; other++)
		{
			const int32_t relation = o == other ? 100 : (o == 1 || other == 1) ? -100 : static_cast<int32_t>((o * 7 + other * 3) % 101) - 50;
			exe.put32(at("organisation_starting_relationships_data", o) + 4 * other, static_cast<uint32_t>(relation));
			relationList += (other ? " " : "") + std::to_string(relation);
		}
		manifest[k + "relations"] = relationList;
		exe.put32(at("organisation_infiltration_speed_data", o), o % 4);
		manifest[k + "infiltrationSpeed"] = std::to_string(o % 4);
		// Vehicle park codes: 55 only for organisation 3, 3 only for organisation 9.
		static const uint32_t parks[] = {0, 2, 4, 5, 6, 10, 20, 30, 60};
		const uint32_t park = o == 3 ? 55 : o == 9 ? 3 : o == 25 ? 1 : parks[o % 9];
		exe.put32(at("organisation_vehicle_park_data", o), park);
		manifest[k + "vehiclePark"] = std::to_string(park);
	}
	for (uint32_t o = 0; o < 27; o++)
	{
		std::string lootList;
		for (uint32_t k = 0; k < 15; k++)
		{
			const uint32_t item = k % 3 == 0 && !(o == 5 && k / 5 == 1) ? 16 + (o + k) % 30 : 0;
			exe.put32(at("organisation_raid_loot_data", o) + 4 * k, item);
			lootList += (k ? " " : "") + std::to_string(item);
		}
		manifest["cityp.record.organisation_raid_loot_data." + std::to_string(o)] = lootList;
	}
	// Base layouts 0-10 are a ring of corridor with the lift on the top row; 11-15 are the
	// edge cases, with the corridor rectangles they end as ("x0 y0 x1 y1" each, in width,
	// height, x, y order) and the lift in the manifest.
	for (uint32_t l = 0; l < 11; l++)
	{
		for (uint32_t y = 0; y < 8; y++)
			for (uint32_t x = 0; x < 8; x++)
			{
				const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
				exe.put8(at("base_layout_data", l) + 8 * y + x, (x == l % 8 && y == 0) ? 2 : edge ? 1 : 0);
			}
		manifest["cityp.base_layout." + std::to_string(l) + ".lift"] = std::to_string(l % 8) + " 0";
	}
	auto layoutTile = [&](uint32_t l, uint32_t x, uint32_t y, uint32_t module) {
		exe.put8(at("base_layout_data", l) + 8 * y + x, module);
	};
	// 11: a full row of corridor and a lone lift.
	for (uint32_t x = 0; x < 8; x++)
		layoutTile(11, x, 2, 1);
	layoutTile(11, 3, 5, 2);
	manifest["cityp.base_layout.11.corridors"] = "3 5 4 6;0 2 8 3";
	manifest["cityp.base_layout.11.lift"] = "3 5";
	// 12: a 2 x 2 block of corridor and the lift in the corner.
	for (uint32_t k = 0; k < 4; k++)
		layoutTile(12, 4 + k % 2, 4 + k / 2, 1);
	layoutTile(12, 0, 0, 2);
	manifest["cityp.base_layout.12.corridors"] = "0 0 1 1;4 4 6 6";
	manifest["cityp.base_layout.12.lift"] = "0 0";
	// 13: three tiles that could join either way: the vertical pair is met first.
	layoutTile(13, 0, 0, 1), layoutTile(13, 1, 0, 1), layoutTile(13, 0, 1, 1);
	layoutTile(13, 7, 7, 2);
	manifest["cityp.base_layout.13.corridors"] = "1 0 2 1;7 7 8 8;0 0 1 2";
	manifest["cityp.base_layout.13.lift"] = "7 7";
	// 14: empty ground only, no lift.
	manifest["cityp.base_layout.14.corridors"] = "";
	manifest["cityp.base_layout.14.lift"] = "0 0";
	manifest["cityp.base_layout.edge.no_lift"] = "14";
	// 15: a module byte 0xFF at (5, 1) and two lifts, at (1, 3) and then (6, 4).
	layoutTile(15, 5, 1, 0xFF);
	layoutTile(15, 1, 3, 2), layoutTile(15, 6, 4, 2);
	manifest["cityp.base_layout.15.corridors"] = "1 3 2 4;6 4 7 5";
	manifest["cityp.base_layout.15.lift"] = "6 4";
	manifest["cityp.base_layout.edge.bad_module"] = "15 5 1 -1";
	manifest["cityp.base_layout.edge.repeated_lift"] = "15 6 4";
	for (uint32_t a = 0; a < 47; a++)
	{
		const size_t r = at("agent_type_data", a);
		exe.put16(r + 0, 5 + a);
		exe.put8(r + 2, 40), exe.put8(r + 3, 20);
		exe.put16(r + 4, 30), exe.put16(r + 6, 20);
		for (size_t f : {10, 12, 14, 16, 18, 20, 22, 26, 32, 34, 36})
			exe.put8(r + f, 10 + a % 20), exe.put8(r + f + 1, 10);
		exe.put8(r + 68, a < 34 ? 1 : 0);
		for (size_t f = 70; f <= 78; f += 2)
			exe.put16(r + f, a % 10);
		exe.put8(r + 83, a >= 34 ? a - 34 : 0xFF);
		exe.put16(r + 88, a % 23);
		exe.put16(r + 104, a % 8);
	}
	for (uint32_t a = 0; a < 14; a++)
		exe.put32(at("agent_infiltration_speed_data", a), 1 + a % 3);
	for (uint32_t e = 0; e < 49; e++)
	{
		const size_t r = at("vehicle_equipment_data", e);
		const uint32_t kind = e < 11 ? 0 : e < 35 ? 1 : 2;
		const uint32_t index = kind == 0 ? e : kind == 1 ? e - 11 : (e - 35) % 13;
		// Record 12 (a weapon) may be fitted by no known user; record 47 is of no known kind.
		const uint32_t usableBy = e == 12 ? 4 : e % 4;
		const uint32_t storedKind = e == 47 ? 3 : kind;
		// Engines take one cell, as the engine slots of the layouts do.
		const uint32_t values[10] = {storedKind, index, usableBy, 50 + e, kind == 1 ? 100u : 0u, e,
		                             kind == 0 ? 1 : 1 + e % 3, kind == 0 ? 1 : 1 + e % 2, e % 28, 1 + e % 5};
		exe.put8(r + 0, values[0]);
		exe.put8(r + 1, values[1]);
		exe.put16(r + 2, values[2]);
		exe.put16(r + 4, values[3]);
		exe.put16(r + 6, values[4]);
		exe.put16(r + 12, values[5]);
		exe.put8(r + 14, values[6]);
		exe.put8(r + 15, values[7]);
		exe.put16(r + 20, values[8]);
		exe.put16(r + 22, values[9]);
		std::string text;
		for (uint32_t v : values)
			text += (text.empty() ? "" : " ") + std::to_string(v);
		// kind dataIndex usable_by weight maxAmmo spriteIndex sizeX sizeY manufacturer storeSpace
		manifest["cityp.record.vehicle_equipment_data." + std::to_string(e)] = text;
	}
	manifest["cityp.vequipment.edge.usable_by_4"] = "12";
	manifest["cityp.vequipment.edge.kind_3"] = "47";
	for (uint32_t w = 0; w < 24; w++)
	{
		const size_t r = at("vehicle_weapon_data", w);
		uint32_t fields[17] = {20 + w, w % 15, 10 + w, w % 6, 2 + w % 4, w % 37, w % 3 == 0, 5, 20 + w,
		                       300, 90, 90, w == 5, w == 6 ? 1u : 0xFFFFu, 71 + w % 24, 0, w % 16};
		// Weapon 7 is off by more than 100; 8 and 9 have firing sounds just outside the
		// list, 10 an explosion past the last; 11 a tail longer than a sprite record.
		if (w == 7)
			fields[3] = 120;
		if (w == 8 || w == 9)
			fields[14] = w == 8 ? 70 : 95;
		if (w == 10)
			fields[16] = 16;
		if (w == 11)
			fields[5] = 40;
		std::string text;
		for (uint32_t f = 0; f < 17; f++)
		{
			exe.put16(r + 2 * f, fields[f]);
			text += (f ? " " : "") + std::to_string(fields[f]);
		}
		manifest["cityp.record.vehicle_weapon_data." + std::to_string(w)] = text;
	}
	manifest["cityp.vequipment.edge.inaccuracy_120"] = "7";
	manifest["cityp.vequipment.edge.tail_0"] = "0";
	manifest["cityp.vequipment.edge.tail_40"] = "11";
	manifest["cityp.vequipment.edge.tail_5_255_12"] = "3";
	for (uint32_t e = 0; e < 11; e++)
	{
		exe.put32(at("vehicle_engine_data", e), 1000 + 100 * e);
		exe.put16(at("vehicle_engine_data", e) + 4, 20 + e);
		manifest["cityp.record.vehicle_engine_data." + std::to_string(e)] =
		    std::to_string(1000 + 100 * e) + " " + std::to_string(20 + e);
	}
	for (uint32_t g = 0; g < 13; g++)
	{
		exe.put16(at("vehicle_general_equipment_data", g) + 2 * (g % 9), 5 + g);
		std::string text;
		for (uint32_t k = 0; k < 9; k++)
			text += (k ? " " : "") + std::to_string(k == g % 9 ? 5 + g : 0);
		manifest["cityp.record.vehicle_general_equipment_data." + std::to_string(g)] = text;
	}
	for (uint32_t l = 0; l < 24; l++)
	{
		const size_t r = at("vehicle_equipment_layout_data", l);
		const uint32_t slots = 3 + l % 5;
		exe.put16(r, slots);
		for (uint32_t k = 0; k < slots; k++)
		{
			const size_t slot = r + 2 + 8 * k;
			exe.put8(slot + 0, 16 * k), exe.put8(slot + 1, 16 * (k % 2));
			exe.put8(slot + 2, 1 + k % 2), exe.put8(slot + 3, 1 + k % 3);
			exe.put8(slot + 4, k % 3), exe.put8(slot + 6, k % 3), exe.put8(slot + 7, (k + 1) % 3);
		}
	}
	for (uint32_t f = 0; f < 20; f++)
	{
		const size_t r = at("facility_data", f);
		const int32_t cost = 10000 + 1000 * static_cast<int32_t>(f);
		exe.put32(r + 0, static_cast<uint32_t>(cost));
		exe.put8(r + 4, 2 * f);
		exe.put8(r + 5, f % 3 == 0 ? 2 : 1);
		exe.put16(r + 6, 5 + f);
		exe.put16(r + 8, 100 + 10 * f);
		// Capacity 1 stands for 12; 0 and 2 are plain amounts.
		const uint32_t capacity = f == 4 ? 1 : f == 5 ? 0 : f == 6 ? 2 : 10 + f;
		exe.put16(r + 10, capacity);
		exe.put16(r + 12, 0x1200 + f);
		exe.put16(r + 14, 0x3400 + f);
		const std::string k = "cityp.record.facility_data." + std::to_string(f) + ".";
		manifest[k + "cost"] = std::to_string(cost);
		manifest[k + "image_offset"] = std::to_string(2 * f);
		manifest[k + "size"] = std::to_string(f % 3 == 0 ? 2 : 1);
		manifest[k + "build_time"] = std::to_string(5 + f);
		manifest[k + "maint"] = std::to_string(100 + 10 * f);
		manifest[k + "capacity"] = std::to_string(capacity);
		manifest[k + "u2"] = std::to_string(0x3400 + f);
	}
	manifest["cityp.facility.edge.capacity_1"] = "4";
	manifest["cityp.facility.edge.capacity_0"] = "5";
	manifest["cityp.facility.edge.capacity_2"] = "6";
	// The items on sale from the first week whatever their record: a grenade (item 46), the
	// medikit (item 85), and a ground and a flying engine (vehicle equipment 0 and 1, records 34
	// and 35 of the first table) in the place of two engines both kinds use (3 and 7, records 37
	// and 41, which come in the weeks of 0 and 1): the shop's two vehicle equipment lists differ
	// from the start, and as many items are on sale. The alien craft (records 0 to 9 of the first
	// table) are never on sale.
	auto economy = [&](const char *member, uint32_t count) {
		const bool vehicles = std::string(member) == "economy_data_1";
		const bool agentItems = std::string(member) == "economy_data_3";
		for (uint32_t e = 0; e < count; e++)
		{
			const size_t r = at(member, e);
			// Record 5 of each table has all-ones week and base price (65535 and -1 once read).
			const bool ones = e == 5;
			uint32_t week = ones ? 0xFFFF : e % 4;
			if (vehicles && e < 10 && !ones)
				week = 0;
			if ((agentItems && (e == 46 || e == 85)) || (vehicles && (e == 34 || e == 35)))
				week = 1;
			if (vehicles && (e == 37 || e == 41))
				week = e == 37 ? 2 : 3;
			const uint32_t price = ones ? 0xFFFFFFFFu : 1000 + 10 * e;
			const uint32_t values[7] = {week, price, 2 + e % 3, 20 + e, 1000 + 10 * e, 10 + e % 7, 10 + e % 5};
			exe.put16(r + 0, values[0]);
			exe.put32(r + 2, values[1]);
			exe.put16(r + 6, values[2]), exe.put16(r + 8, values[3]);
			exe.put32(r + 10, values[4]);
			exe.put32(r + 14, values[5]), exe.put32(r + 18, values[6]);
			std::string text = std::to_string(values[0]) + " " + std::to_string(static_cast<int32_t>(values[1]));
			for (int v = 2; v < 7; v++)
				text += " " + std::to_string(values[v]);
			manifest["cityp.record." + std::string(member) + "." + std::to_string(e)] = text;
		}
	};
	manifest["cityp.economy.edge.all_ones"] = "5";
	economy("economy_data_1", 83);
	economy("economy_data_2", 15);
	economy("economy_data_3", 87);
	// The item each economy record is written for, as "<name table> <index>" ("ammo <index>" for
	// the vehicle ammunition, which has no names; empty for the spare record 33 of the first).
	auto feeds = [&](int table, uint32_t first, uint32_t count, const std::string &names, uint32_t firstName) {
		for (uint32_t k = 0; k < count; k++)
			manifest["cityp.economy.feeds." + std::to_string(table) + "." + std::to_string(first + k)] =
			    names + " " + std::to_string(firstName + k);
	};
	feeds(1, 0, 33, "vehicle_names", 0);
	manifest["cityp.economy.feeds.1.33"] = "";
	feeds(1, 34, 49, "vehicle_equipment_names", 0);
	feeds(2, 0, 15, "ammo", 0);
	feeds(3, 0, 87, "agent_equipment_names", 0);
	for (uint32_t m = 0; m < 957; m++)
		exe.put8(at("scenery_minimap_colour_data", m), 1 + m % 254);
	for (uint32_t b = 0; b < 36; b++)
		for (uint32_t p = 0; p < 9; p++)
			exe.put8(at("bullet_sprite_data", b) + p, p == 4 ? 200 + b % 50 : 0);
	for (uint32_t s2 = 0; s2 < 15; s2++)
	{
		std::string text;
		for (uint32_t k = 0; k < 36; k++)
		{
			// Record 3 starts 5, 255, 12: a gap in the middle of a tail.
			uint32_t sprite = k <= s2 ? (s2 + k) % 36 : 255;
			if (s2 == 3 && k < 3)
				sprite = k == 0 ? 5 : k == 1 ? 255 : 12;
			exe.put8(at("projectile_sprites_data", s2) + k, sprite);
			text += (k ? " " : "") + std::to_string(sprite);
		}
		manifest["cityp.record.projectile_sprites_data." + std::to_string(s2)] = text;
	}
	auto crew = [&](const char *member, uint32_t record, uint32_t seed) {
		for (uint32_t k = 0; k < 13; k++)
			exe.put32(at(member, record) + 4 * k, (seed + k) % 4 == 0 ? 1 + (seed + k) % 3 : 0);
	};
	for (uint32_t c = 0; c < 10; c++)
	{
		crew("alien_craft_crew_data_1", c, c);
		crew("alien_craft_crew_data_2", c, c + 1);
		crew("alien_building_crew_data", c, c + 2);
	}
	for (uint32_t b = 0; b < 49; b++)
	{
		const uint32_t values[6] = {1000 + 100 * b, 10 + b, 100 + b, b % 3, b % 5, b % 7};
		for (uint32_t k = 0; k < 6; k++)
			exe.put16(at("building_cost_data", b) + 2 * k, values[k]);
		exe.put32(at("building_infiltration_speed_data", b), b % 4);
	}

	// Vehicles: ground vehicles take 16 frames of "vehicle.pck", flying craft 56 of
	// "saucer.pck", alien craft 12 of "saucer.pck" after those; 8 shadows each.
	uint32_t groundSprite = 0, flyingSprite = 0;
	for (uint32_t v = 10; v < 33; v++)
		if (!groundVehicle(v))
			flyingSprite += 56;
	uint32_t ufoSprite = flyingSprite;
	flyingSprite = 0;
	for (uint32_t v = 0; v < 33; v++)
	{
		const size_t r = at("vehicle_data", v);
		const bool ground = groundVehicle(v);
		const bool ufo = v < 10;
		const bool large = v == 8 || v == 9 || v == 22;
		exe.put16(r + 0, ufo ? 1 : v % 28);
		exe.put16(r + 2, ground ? 0 : 1);
		exe.put16(r + 4, ufo ? 0 : ground ? 0 : 1);
		exe.put16(r + 6, large ? 2 : 1), exe.put16(r + 8, large ? 2 : 1), exe.put16(r + 10, 1);
		exe.put16(r + 12, 32), exe.put16(r + 14, 24);
		uint32_t first = 0;
		if (ufo)
			first = ufoSprite, ufoSprite += 12;
		else if (ground)
			first = groundSprite, groundSprite += 16;
		else
			first = flyingSprite, flyingSprite += 56;
		exe.put16(r + 20, first);
		exe.put16(r + 22, 5);
		exe.put16(r + 24, v == 30 ? 1 : 0);
		exe.put16(r + 26, 10 + v);
		exe.put16(r + 28, 8 * v);
		exe.put16(r + 30, 4);
		exe.put16(r + 38, 8);
		exe.put16(r + 40, large ? 150 : 119 + v % 4);
		exe.put16(r + 46, 100 + v), exe.put16(r + 48, 20 + v), exe.put16(r + 50, 500 + v);
		for (size_t a = 52; a <= 62; a += 2)
			exe.put16(r + a, 5 + v % 10);
		exe.put16(r + 64, v % 5), exe.put16(r + 66, v % 3), exe.put16(r + 68, 50 + v);
		exe.put8(r + 70, v % 24);
		if (!ufo && v % 2 == 0)
		{
			const std::string screen = "veq" + std::to_string(v);
			for (size_t k = 0; k < screen.size(); k++)
				exe.put8(r + 71 + k, static_cast<uint8_t>(screen[k]));
		}
		// The first slot of every layout is an engine slot: it starts with one of the engines
		// 1-10 (0 means empty), so that every craft can set out.
		for (uint32_t k = 0; k < 45; k++)
			exe.put8(r + 81 + k, k == 0 ? 1 + v % 10 : k < 3 ? 1 + (v + 11 * k) % 48 : 0);
		// The city's ferries carry what they are for: their general slots (2 and 5) hold a
		// passenger module (Module 11) in the Airtaxi, a cargo bay (Module 10) and a bio bay
		// (Module 03) in the Airtrans.
		if (vehicleNames()[v] == "Airtaxi")
			exe.put8(r + 81 + 2, 46), manifest["cityp.vehicle.bays." + std::to_string(v)] = "46";
		if (vehicleNames()[v] == "Airtrans")
			exe.put8(r + 81 + 2, 45), exe.put8(r + 81 + 5, 38),
			    manifest["cityp.vehicle.bays." + std::to_string(v)] = "45 38";
	}
	manifest["cityp.sprites.vehicle"] = std::to_string(groundSprite);
	manifest["cityp.sprites.saucer"] = std::to_string(ufoSprite);
	manifest["cityp.sprites.shadow"] = std::to_string(8 * 33);

	addSyntheticCityRecords(exe.bytes, manifest);
	Bytes bytes = std::move(exe.bytes);
	addSyntheticCityAgentCases(bytes, manifest);
	finishExecutable("cityp", bytes, forgeChecksum, CITYP::ExpectedCrc32, tables, manifest);
	return bytes;
}

// --- The CD tree ---

void writeSyntheticCdFile(const std::filesystem::path &root, const std::string &relative,
                          const std::vector<uint8_t> &bytes, SyntheticCdManifest &manifest)
{
	const auto path = root / relative;
	std::filesystem::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	if (!out)
		throw std::runtime_error("cannot write " + path.string());
	manifest["file." + relative] = std::to_string(bytes.size());
}

void writeSyntheticCdManifest(const std::filesystem::path &file, const SyntheticCdManifest &manifest)
{
	std::ofstream out(file, std::ios::trunc);
	for (const auto &[key, value] : manifest)
		out << key << "=" << value << "\n";
	if (!out)
		throw std::runtime_error("cannot write " + file.string());
}

SyntheticCdManifest readSyntheticCdManifest(const std::filesystem::path &file)
{
	std::ifstream in(file);
	if (!in)
		throw std::runtime_error("cannot read " + file.string());
	SyntheticCdManifest manifest;
	std::string line;
	while (std::getline(in, line))
	{
		if (line.empty())
			continue;
		const auto eq = line.find('=');
		if (eq == std::string::npos)
			throw std::runtime_error("manifest line without '=': " + line);
		manifest[line.substr(0, eq)] = line.substr(eq + 1);
	}
	return manifest;
}

SyntheticCdManifest writeSyntheticCd(const std::filesystem::path &root, const SyntheticCdOptions &options)
{
	SyntheticCdManifest manifest;
	const auto cd = root / "cd";
	const auto data = root / "data";
	std::filesystem::create_directories(cd);
	std::filesystem::create_directories(data);
	manifest["cd"] = cd.string();
	manifest["data"] = data.string();
	manifest["size"] = options.size == SyntheticCdSize::Full ? "full" : "small";
	manifest["forged.none"] = options.forgeChecksums ? "0" : "1";

	// Seven quiet seconds of 16-bit stereo at 22050 Hz, the whole tracks the music aliases name.
	writeSyntheticCdFile(cd, "music", Bytes(7 * 88200, 0), manifest);
	writeSyntheticCdFile(cd, "ordaxis3/tacexe/tacp.exe", syntheticTacticalExecutable(options.forgeChecksums, manifest), manifest);
	writeSyntheticCdFile(cd, "ordaxis3/cityexe/cityp.exe", syntheticCityExecutable(options.forgeChecksums, manifest), manifest);
	writeSyntheticCdFiles(cd, data, options, manifest);
	writeSyntheticCityFiles(cd, manifest);
	writeSyntheticCdBattleMaps(cd, options, manifest);

	writeSyntheticCdManifest(root / "manifest.txt", manifest);
	return manifest;
}

} // namespace Vantorel::TestSupport
