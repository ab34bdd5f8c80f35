// Seed inputs for the city extraction: record changes, building records, scenery records and
// map cells, joined as the fuzz target splits them.
#include "support/fuzzing.h"
#include <cstdint>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes building(unsigned name, unsigned function)
{
	Bytes r(226, 0);
	r[0] = static_cast<uint8_t>(name);
	r[2] = 1, r[4] = 3, r[6] = 1, r[8] = 3;
	r[170] = static_cast<uint8_t>(function);
	r[182] = 1, r[186] = 3, r[200] = 2;
	return r;
}

Bytes scenery(unsigned count)
{
	Bytes out(count * 52, 0);
	for (unsigned i = 0; i < count; i++)
	{
		uint8_t *r = out.data() + i * 52;
		r[0] = static_cast<uint8_t>(i % 6), r[1] = static_cast<uint8_t>(i % 4), r[10] = static_cast<uint8_t>(i % 12);
		r[13] = i % 2 ? 255 : 0, r[14] = i % 5 == 0, r[15] = static_cast<uint8_t>(i % 4), r[16] = 3, r[42] = 1;
		r[6] = i % 3 == 0;
	}
	return out;
}

Bytes join(const Bytes &changes, const Bytes &human, const Bytes &alien, const Bytes &tiles, const Bytes &map)
{
	return Vantorel::TestSupport::joinFuzzParts({changes, human, alien, tiles, map});
}

} // namespace

int main(int argc, char **argv)
{
	Bytes twoBuildings = building(3, 13);
	const Bytes second = building(3, 31);
	twoBuildings.insert(twoBuildings.end(), second.begin(), second.end());
	Bytes map(4000, 0);
	map[0] = 1; // citymap1
	map[2] = 7, map[3999] = 1;
	Bytes fullMap(200000, 1);
	fullMap[0] = 0; // alienmap
	// Vehicle record 5: a 3 x 1 alien craft of shape 150; layout 0 asks for 200 slots; an
	// economy record past the known ones.
	const Bytes changes{0xFF, 6, 5, 6, 3, 6, 5, 40, 150, 6, 5, 41, 0, 12, 0, 0, 200, 14, 82, 0, 9};
	return Vantorel::TestSupport::writeSeedCorpus(
	    argc, argv,
	    std::vector<std::pair<std::string, std::vector<uint8_t>>>{
	        {"empty", {}},
	        {"records", join(changes, twoBuildings, twoBuildings, scenery(40), map)},
	        {"tables_only", join({0x01, 9, 3, 0, 7, 9, 4, 10, 40}, {}, {}, {}, {})},
	        {"full_map", join({}, building(1, 0), building(1, 9), scenery(3), fullMap)},
	        {"odd_sizes", join({0x0E, 7, 0, 6, 1}, Bytes(300, 5), Bytes(451, 9), Bytes(105, 200), Bytes(1001, 3))},
	    });
}
