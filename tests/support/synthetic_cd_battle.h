#pragma once

#include "support/synthetic_cd.h"
#include <filesystem>

namespace Vantorel::TestSupport
{

// Rewrites a few battle map directories of the CD (written before by writeSyntheticCdFiles) so
// that they hold the map, sector and tileset cases worth checking, and the humanoid animation
// tables with values that follow from their indices ("battle.anim.unit.*"), and notes them in the
// manifest under "battle.": for each case the directory, the record and the value the classic
// formats give. Only the full CD gets them.
void writeSyntheticCdBattleMaps(const std::filesystem::path &cd, const SyntheticCdOptions &options,
                                SyntheticCdManifest &manifest);

} // namespace Vantorel::TestSupport
