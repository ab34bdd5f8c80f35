// Writes the seed corpus of the world-screens target: each screen on the world as saved, and
// each hostile change on the screen that reads it.
#include "support/fuzzing.h"
#include <string>
#include <vector>

using namespace Vantorel;

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	// Screen, number of changes, then the changes; a change is its kind and the reader's
	// choices (kind 0 of the hostile number: small; 1: near the top of int; 3: a power of two).
	const char *const screens[] = {"base",    "buysell", "transfer", "recruit", "research",
	                               "containment", "vequip",  "basebuy",  "city",    "aequip"};
	for (uint8_t screen = 0; screen < 10; screen++)
		seeds.emplace_back(std::string("plain_") + screens[screen], std::vector<uint8_t>{screen, 0, 3, 0, 1, 0, 0});
	seeds.emplace_back("huge_facility_size", std::vector<uint8_t>{0, 1, 0, 0, 1, 0, 2, 0, 1});
	seeds.emplace_back("far_facility", std::vector<uint8_t>{0, 1, 1, 0, 1, 0, 2, 0});
	seeds.emplace_back("huge_bounds", std::vector<uint8_t>{0, 1, 2, 2, 0, 2, 0, 1, 0, 1, 0});
	seeds.emplace_back("many_agents", std::vector<uint8_t>{3, 1, 3, 0});
	seeds.emplace_back("many_agents_transfer", std::vector<uint8_t>{2, 1, 3, 0});
	seeds.emplace_back("full_market", std::vector<uint8_t>{1, 2, 4, 0, 1, 0, 1, 0, 1, 5, 1, 0});
	seeds.emplace_back("last_base_index", std::vector<uint8_t>{7, 1, 6, 1, 0, 2, 1, 10, 200});
	seeds.emplace_back("huge_stores", std::vector<uint8_t>{1, 1, 7, 0, 1, 0});
	seeds.emplace_back("no_clip_size", std::vector<uint8_t>{1, 1, 8, 0, 0, 4});
	// A rank outside the ranks (small: 9; near the top of int) on the sheets of the equipment
	// screen and the city's soldier tab.
	seeds.emplace_back("unknown_rank_equip", std::vector<uint8_t>{9, 1, 9, 0, 13, 4, 1, 100, 100, 1, 100, 100});
	seeds.emplace_back("huge_rank_city", std::vector<uint8_t>{8, 1, 9, 1, 0, 3, 1, 200, 100});
	return TestSupport::writeSeedCorpus(argc, argv, seeds);
}
