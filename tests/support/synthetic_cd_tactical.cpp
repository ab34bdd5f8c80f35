#include "support/synthetic_cd_tactical.h"
#include <stdexcept>
#include <string>

namespace Vantorel::TestSupport
{

namespace
{

using Bytes = std::vector<uint8_t>;

// Little-endian access to the records of one executable's tables.
class Tables
{
  public:
	Tables(Bytes &bytes, std::vector<SyntheticTable> tables) : bytes(bytes), tables(std::move(tables)) {}

	size_t at(const std::string &member, uint32_t record) const
	{
		const SyntheticTable &t = table(member);
		if (record >= t.count)
			throw std::runtime_error("record past " + member);
		return static_cast<size_t>(t.start) + static_cast<size_t>(record) * t.recordSize;
	}
	const SyntheticTable &table(const std::string &member) const
	{
		for (const auto &t : tables)
			if (t.member == member)
				return t;
		throw std::runtime_error("no table " + member);
	}
	uint32_t u8(size_t offset) const { return bytes.at(offset); }
	uint32_t u16(size_t offset) const { return u8(offset) | (u8(offset + 1) << 8); }
	int32_t i32(size_t offset) const { return static_cast<int32_t>(u16(offset) | (u16(offset + 2) << 16)); }
	void put8(size_t offset, uint32_t v) { bytes.at(offset) = static_cast<uint8_t>(v); }
	void put16(size_t offset, uint32_t v) { put8(offset, v & 0xFF), put8(offset + 1, (v >> 8) & 0xFF); }
	void put32(size_t offset, uint32_t v) { put16(offset, v & 0xFFFF), put16(offset + 2, v >> 16); }

  private:
	Bytes &bytes;
	std::vector<SyntheticTable> tables;
};

enum class Field
{
	U8,
	U16,
	I32
};

// Writes tacp.record.<member>.<i> (or cityp...) for every record: the listed fields.
void dumpTable(const Tables &t, const std::string &exe, const std::string &member,
               const std::vector<std::pair<size_t, Field>> &fields, SyntheticCdManifest &manifest)
{
	const SyntheticTable &table = t.table(member);
	for (uint32_t i = 0; i < table.count; i++)
	{
		const size_t r = t.at(member, i);
		std::string text;
		for (const auto &[offset, kind] : fields)
		{
			if (!text.empty())
				text += ' ';
			text += kind == Field::U8    ? std::to_string(t.u8(r + offset))
			        : kind == Field::U16 ? std::to_string(t.u16(r + offset))
			                             : std::to_string(t.i32(r + offset));
		}
		manifest[exe + ".record." + member + "." + std::to_string(i)] = text;
	}
}

std::vector<std::pair<size_t, Field>> run(size_t from, size_t count, size_t step, Field kind)
{
	std::vector<std::pair<size_t, Field>> out;
	for (size_t k = 0; k < count; k++)
		out.emplace_back(from + k * step, kind);
	return out;
}

} // namespace

void addSyntheticTacticalAgentCases(std::vector<uint8_t> &tacp, SyntheticCdManifest &manifest)
{
	Tables t(tacp, tacticalTables());
	auto edge = [&](const char *name, const std::string &value) { manifest[std::string("tacp.agent.edge.") + name] = value; };
	const auto item = [&](uint32_t i) { return t.at("agent_equipment_data", i); };
	const auto weapon = [&](uint32_t w) { return t.at("agent_weapon_data", w); };
	const auto general = [&](uint32_t g) { return t.at("agent_general_data", g); };

	// Item 81 is a grenade record: the popper.
	t.put8(item(81) + 2, 1), t.put8(item(81) + 3, 30);
	edge("popper", "81");
	// Grenade 46 takes the pictures of item 30, so no research stands before it: the grenade a
	// player can buy from the start.
	t.put16(item(46) + 6, 30);
	edge("grenade", "46");
	// Gadget 85 (general record 33) is the medikit.
	t.put16(general(33) + 10, 12);
	edge("medikit", "85");
	// The aliens' own weapons (items 32 to 39) recharge and need no clip.
	edge("alien_weapon", "32");
	// No clip fits weapon 29 (item 45): it recharges whatever its rate.
	t.put16(general(29) + 6, 200);
	edge("recharge_from_29", "45");
	// Weapon 0 (item 16) finds no clip either (general record 0 is never searched); its rate is 0.
	edge("no_recharge", "16");
	// The clip of weapon 8 (item 60) names key 77, which no weapon has: weapon 8 (item 24)
	// keeps built-in ammunition with a rate of 2.
	t.put16(general(8) + 8, 77);
	edge("clip_without_weapon", "60");
	edge("recharge_below_29", "24");
	edge("special_clip", "52");
	edge("key_8_weapon", "23");
	edge("clip", "53 17");
	// Item 86 has a sprite index past every pack.
	t.put16(item(86) + 6, 95);
	edge("held_clamp", "86");
	// Grenade record 31 (item 47) names a payload past the table.
	t.put16(weapon(31) + 14, 50);
	edge("payload_past", "47");
	// Triggers: payload 38 proximity (item 48), 39 boomeroid (item 49), 36 timed (item 46).
	t.put16(t.at("agent_payload_data", 38) + 34, 1);
	t.put16(t.at("agent_payload_data", 39) + 34, 2);
	edge("trigger_proximity", "48");
	edge("trigger_boomeroid", "49");
	edge("trigger_timed", "46");
	// The brainsucker pod (item 44, weapon 28) is a grenade: proximity by its name.
	t.put8(weapon(28) + 0, 0xFF), t.put16(weapon(28) + 14, 36);
	edge("brainsucker_pod", "44");
	// Sound codes of the table on payloads 0 (item 16) and 29 (item 45); the others hold codes
	// below 24, which the table lacks.
	t.put16(t.at("agent_payload_data", 0) + 28, 161), t.put16(t.at("agent_payload_data", 0) + 30, 184);
	t.put16(t.at("agent_payload_data", 29) + 28, 37), t.put16(t.at("agent_payload_data", 29) + 30, 100);
	edge("sounds", "16 45");
	edge("entropy_pod", "45");
	// Projectile sprites: record 13 has none, record 12 a gap at position 3 (clips 65 and 64).
	for (size_t k = 0; k < 36; k++)
		t.put8(t.at("projectile_sprites_data", 13) + k, 0xFF);
	t.put8(t.at("projectile_sprites_data", 12) + 3, 0xFF);
	edge("tail_empty", "65");
	edge("tail_gap", "64");
	// Armour: body armour of modifier 18 (item 2) flies; record 12 (item 13) has modifier 5,
	// record 13 (item 14) body part 7.
	t.put8(t.at("agent_armor_data", 12) + 5, 5);
	t.put8(t.at("agent_armor_data", 13) + 3, 7);
	edge("flight", "2");
	edge("bad_modifier", "13");
	edge("bad_body_part", "14");
	// Damage types: record 4 holds 2 (not 1: no shield bypass), 9 holds 1.
	t.put8(t.at("damage_type_data", 4), 2);
	edge("shield_byte_2", "4");
	edge("shield_byte_1", "9");
	// Damage modifier 5 is all zeros.
	for (size_t k = 0; k < 18; k++)
		t.put16(t.at("damage_modifier_data", 5) + 2 * k, 0);
	edge("zero_modifier", "5");
	// Bullet sprite 0 holds 0 to 8 in byte order.
	for (uint32_t p = 0; p < 9; p++)
		t.put8(t.at("bullet_sprite_data", 0) + p, p);
	edge("pixel_order", "0");
	// Built-in record 5 has no items; record 2 a left item too (ignored by the multiworm).
	t.put32(t.at("agent_equipment_set_built_in_data", 5), 0xFFFFFFFFu);
	t.put32(t.at("agent_equipment_set_built_in_data", 2) + 16, 19);

	// Human set 1 (index 0): slot 0 a clip with count 0, slot 1 a weapon without clip but a
	// count, slot 2 a grenade with count 0, slot 3 only the second item; set 2 slot 4 a first
	// item past the names.
	const size_t human = t.at("agent_equipment_set_score_human_data", 0);
	t.put16(human + 6 * (0 * 12 + 0) + 4, 0);
	t.put16(human + 6 * (1 * 12 + 0) + 2, 0), t.put16(human + 6 * (1 * 12 + 0) + 4, 3);
	t.put16(human + 720 + 4 * (2 * 12 + 0) + 2, 0);
	t.put16(human + 1200 + 4 * (3 * 12 + 0), 0);
	t.put16(human + 1200 + 4 * (4 * 12 + 1), 500);
	edge("item_past_names", "1 4");

	dumpTable(t, "tacp", "agent_equipment_data",
	          {{0, Field::U16}, {2, Field::U8}, {3, Field::U8}, {4, Field::U16}, {6, Field::U16}, {8, Field::U8},
	           {9, Field::U8}, {10, Field::U16}, {12, Field::U8}, {13, Field::U8}, {17, Field::U8}},
	          manifest);
	dumpTable(t, "tacp", "agent_armor_data", {{3, Field::U8}, {4, Field::U8}, {5, Field::U8}}, manifest);
	dumpTable(t, "tacp", "agent_weapon_data",
	          {{0, Field::U8}, {3, Field::U8}, {6, Field::U8}, {12, Field::U16}, {14, Field::U16}}, manifest);
	dumpTable(t, "tacp", "agent_general_data",
	          {{0, Field::U8}, {1, Field::U8}, {2, Field::U8}, {6, Field::U16}, {8, Field::U16}, {10, Field::U16}},
	          manifest);
	dumpTable(t, "tacp", "agent_payload_data",
	          {{0, Field::U16}, {2, Field::U16}, {4, Field::U16}, {6, Field::U16}, {8, Field::U16}, {12, Field::U16},
	           {14, Field::U16}, {16, Field::U16}, {18, Field::U16}, {24, Field::U16}, {28, Field::U16},
	           {30, Field::U16}, {32, Field::U16}, {34, Field::U16}, {36, Field::U16}},
	          manifest);
	dumpTable(t, "tacp", "projectile_sprites_data", run(0, 36, 1, Field::U8), manifest);
	dumpTable(t, "tacp", "bullet_sprite_data", run(0, 9, 1, Field::U8), manifest);
	dumpTable(t, "tacp", "damage_type_data", {{0, Field::U8}}, manifest);
	dumpTable(t, "tacp", "damage_modifier_data", run(0, 18, 2, Field::U16), manifest);
	dumpTable(t, "tacp", "agent_equipment_set_built_in_data", {{0, Field::I32}, {16, Field::I32}}, manifest);
	dumpTable(t, "tacp", "agent_equipment_set_score_requirement_data", run(0, 35, 4, Field::I32), manifest);
	// The set entries: tacp.sets.<human|alien>.<set>.<slot> = weapon clip count grenade count a b.
	for (const auto &[kind, member, sets, grenades, items] :
	     {std::tuple{"human", "agent_equipment_set_score_human_data", 12u, 720u, 1200u},
	      std::tuple{"alien", "agent_equipment_set_score_alien_data", 8u, 480u, 800u}})
	{
		const size_t r = t.at(member, 0);
		for (uint32_t s = 0; s < sets; s++)
			for (uint32_t j = 0; j < 10; j++)
			{
				const size_t e = j * sets + s;
				manifest[std::string("tacp.sets.") + kind + "." + std::to_string(s) + "." + std::to_string(j)] =
				    std::to_string(t.u16(r + 6 * e)) + " " + std::to_string(t.u16(r + 6 * e + 2)) + " " +
				    std::to_string(t.u16(r + 6 * e + 4)) + " " + std::to_string(t.u16(r + grenades + 4 * e)) + " " +
				    std::to_string(t.u16(r + grenades + 4 * e + 2)) + " " + std::to_string(t.u16(r + items + 4 * e)) +
				    " " + std::to_string(t.u16(r + items + 4 * e + 2));
			}
	}
}

void addSyntheticCityAgentCases(std::vector<uint8_t> &cityp, SyntheticCdManifest &manifest)
{
	Tables t(cityp, cityTables());
	auto edge = [&](const char *name, const std::string &value) {
		manifest[std::string("cityp.agent_type.edge.") + name] = value;
	};
	const auto type = [&](uint32_t i) { return t.at("agent_type_data", i); };
	// Type 7: inaccuracy 30 + 20, bravery 2 + 5.
	t.put8(type(7) + 26, 30), t.put8(type(7) + 27, 20);
	t.put8(type(7) + 16, 2), t.put8(type(7) + 17, 5);
	edge("stats", "7");
	// Type 8: inventory flag 2.
	t.put8(type(8) + 68, 2);
	edge("inventory_flag_2", "8");
	// The brainsucker has no built-in record and portrait index 3; the multiworm has record 2,
	// the chrysalis record 5 (no items), the micronoid none. The anthropod and the skeletoid
	// carry an inventory (they are armed from the alien equipment sets).
	t.put8(type(35) + 83, 0xFF), t.put16(type(35) + 104, 3);
	edge("portrait_index_3", "35");
	t.put8(type(36) + 83, 2);
	t.put8(type(38) + 83, 5);
	t.put8(type(39) + 68, 1), t.put8(type(40) + 68, 1);
	edge("armed_aliens", "39 40");
	t.put8(type(46) + 83, 0xFF);
	edge("built_in_empty", "38");
	edge("built_in_none", "46");
	// The psimorph's portrait lies past the small portraits.
	t.put16(type(44) + 104, 20);
	edge("portrait_past", "44");

	dumpTable(t, "cityp", "agent_type_data",
	          {{0, Field::U16},  {2, Field::U8},   {3, Field::U8},   {4, Field::U16},  {6, Field::U16},
	           {10, Field::U8},  {11, Field::U8},  {12, Field::U8},  {13, Field::U8},  {14, Field::U8},
	           {15, Field::U8},  {16, Field::U8},  {17, Field::U8},  {18, Field::U8},  {19, Field::U8},
	           {20, Field::U8},  {21, Field::U8},  {22, Field::U8},  {23, Field::U8},  {26, Field::U8},
	           {27, Field::U8},  {32, Field::U8},  {33, Field::U8},  {34, Field::U8},  {35, Field::U8},
	           {36, Field::U8},  {37, Field::U8},  {68, Field::U8},  {70, Field::U16}, {72, Field::U16},
	           {74, Field::U16}, {76, Field::U16}, {78, Field::U16}, {83, Field::U8},  {88, Field::U16},
	           {104, Field::U16}},
	          manifest);
	dumpTable(t, "cityp", "agent_infiltration_speed_data", {{0, Field::I32}}, manifest);
}

} // namespace Vantorel::TestSupport
