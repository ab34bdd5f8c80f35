// Seed inputs: the synthetic CD's agent and equipment tables as the fuzz target splits them,
// whole and cut short.
#include "support/fuzzing.h"
#include "support/synthetic_cd.h"
#include <string>

using namespace Vantorel::TestSupport;

// Builds the 15 parts in the positions the fuzz target reads them from, then derives two
// variations from that whole set.
int main(int argc, char **argv)
{
	SyntheticCdManifest manifest;
	const auto tacp = syntheticTacticalExecutable(true, manifest);
	const auto cityp = syntheticCityExecutable(true, manifest);
	// Cuts a table's raw bytes out of an executable image: a start of 100 with 3 records of 10
	// bytes gives bytes 100 to 129. An unknown member name gives an empty part, which still holds
	// its position.
	auto table = [](const std::vector<uint8_t> &exe, const std::vector<SyntheticTable> &tables, const char *member) {
		for (const auto &t : tables)
			if (t.member == member)
				return std::vector<uint8_t>(exe.begin() + t.start, exe.begin() + t.start + t.count * t.recordSize);
		return std::vector<uint8_t>{};
	};
	const auto tac = tacticalTables();
	const auto city = cityTables();
	std::vector<std::vector<uint8_t>> parts;
	// The order is the contract here: these become parts 0 to 11, and the target assigns them by
	// index, not by name.
	for (const char *member : {"agent_equipment_data", "agent_armor_data", "agent_weapon_data", "agent_general_data",
	                           "agent_payload_data", "projectile_sprites_data", "damage_type_data",
	                           "damage_modifier_data", "agent_equipment_set_built_in_data",
	                           "agent_equipment_set_score_human_data", "agent_equipment_set_score_alien_data",
	                           "agent_equipment_set_score_requirement_data"})
		parts.push_back(table(tacp, tac, member));
	parts.push_back(table(cityp, city, "agent_type_data"));
	parts.push_back(table(tacp, tac, "bullet_sprite_data"));
	// The difficulty byte, part 14: 2 % 7 stays 2.
	parts.push_back({2});
	auto shortTables = parts;
	// Stops before the last part, since a third of its single byte would be nothing. The cut
	// counts bytes, not records, so a table may end in a partial record, which the target drops.
	for (size_t k = 0; k + 1 < shortTables.size(); k++)
		shortTables[k].resize(shortTables[k].size() / 3);
	auto noSets = parts;
	// Parts 9 to 11 are the three score tables; the built-in sets in part 8 stay.
	noSets[9].clear(), noSets[10].clear(), noSets[11].clear();
	// 9 % 7 is 2, the same difficulty as the other seeds, but reached through the remainder.
	noSets.back() = {9};
	return writeSeedCorpus(argc, argv,
	                       std::vector<std::pair<std::string, std::vector<uint8_t>>>{
	                           {"whole", joinFuzzParts(parts)},
	                           {"short_tables", joinFuzzParts(shortTables)},
	                           {"no_sets", joinFuzzParts(noSets)},
	                       });
}
