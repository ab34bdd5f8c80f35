#pragma once
// The synthetic CD's city content for the vehicle, building, map and scenery extraction: the
// records of the city executable and the city files that carry the edge cases, with manifest
// entries (under "city.") for the values the tests expect.
#include "support/synthetic_cd.h"
#include <filesystem>
#include <vector>

namespace Vantorel::TestSupport
{

// Rewrites vehicle, crew, layout and minimap records of the city executable's bytes (before
// its checksum is forged) and notes them:
//   city.vehicle.<case> = "<record> ..." (first_sprite_100, manufacturer_0, screen_6, screen_8,
//     screen_missing), city.crew.downed.<record> = "<agent type id> <count> ..." (may be empty),
//   city.voxel.<case> = "<record> <layer 0 first> <layer 0 end> [<layer 1 first> <layer 1 end>]",
//   city.layout.<record>.slot.<k> = "x y width height slotType alignX alignY",
//   city.layout.<record>.slots, city.layout.<record>.vehicle, city.layout.<record>.initial,
//   city.layout.over_45 = "<record> <count>", city.scenery.minimap.<record> = palette index.
void addSyntheticCityRecords(std::vector<uint8_t> &cityExecutable, SyntheticCdManifest &manifest);

// Writes (or patches) the city files below `cd`: building files edgecase.bld, edge451.bld and
// edge452.bld, the map files shortmap and alienmap2, cells of citymap1, scenery records of
// citymap.dat and alienmap.dat and the scenery files edge104.dat and edge105.dat, and notes:
//   city.bld.<stem>.count, city.bld.edgecase.<i> = "name function owner minX maxX minY maxY
//   price purchasable", city.bld.edgecase.map_entry.<i> = the battle map list entry,
//   city.map.cell.<name> = "<file> <column> <row> <level> <index>",
//   city.map.short.size, city.scenery.<case> = "<file> <record>".
void writeSyntheticCityFiles(const std::filesystem::path &cd, SyntheticCdManifest &manifest);

} // namespace Vantorel::TestSupport
