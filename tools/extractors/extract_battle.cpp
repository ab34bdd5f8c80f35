// The battle side of the extraction (agent body types, agent types and equipment, equipment
// sets, battle maps with their sectors and tilesets, unit image and animation packs, bullet
// sprites). The reading of these files and tables is not built yet: each operation logs one
// line saying so and adds nothing (the pack operations give no pack), so every step runs to
// its end.
#include "framework/logger.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/gamestate.h"
#include "tools/extractors/initialgamestateextractor.h"

namespace Vantorel
{

namespace
{
void notBuilt(const char *operation) { LogInfo("Battle extraction is not built yet: {0} adds nothing", operation); }
} // namespace

void InitialGameStateExtractor::extractBattlescapeMap(GameState &, const std::vector<UString> &) const
{
	notBuilt(__func__);
}

std::shared_ptr<BattleUnitImagePack> InitialGameStateExtractor::extractImagePack(GameState &, const UString &,
                                                                                bool) const
{
	notBuilt(__func__);
	return nullptr;
}
std::shared_ptr<BattleUnitImagePack> InitialGameStateExtractor::extractItemImagePack(GameState &, int) const
{
	notBuilt(__func__);
	return nullptr;
}
int InitialGameStateExtractor::getItemImagePacksCount() const { return 0; }
std::shared_ptr<BattleUnitAnimationPack>
InitialGameStateExtractor::extractAnimationPack(GameState &, const UString &, const UString &) const
{
	notBuilt(__func__);
	return nullptr;
}
std::shared_ptr<BattleMapTileset> InitialGameStateExtractor::extractTilesets(GameState &, const UString &) const
{
	notBuilt(__func__);
	return nullptr;
}
std::map<UString, std::unique_ptr<BattleMapSectorTiles>>
InitialGameStateExtractor::extractMapSectors(GameState &, const UString &) const
{
	notBuilt(__func__);
	return {};
}

// The pack tables and the map list come with the battle extraction; until then they are empty
// and the pack steps have nothing to walk.
const std::map<UString, UString> &InitialGameStateExtractor::unitImagePackPaths()
{
	static const std::map<UString, UString> paths;
	return paths;
}
const std::map<UString, UString> &InitialGameStateExtractor::unitShadowPackPaths()
{
	static const std::map<UString, UString> paths;
	return paths;
}
const std::map<UString, UString> &InitialGameStateExtractor::unitAnimationPackPaths()
{
	static const std::map<UString, UString> paths;
	return paths;
}
const std::vector<UString> &InitialGameStateExtractor::battleMapDirectories()
{
	static const std::vector<UString> directories;
	return directories;
}

} // namespace Vantorel
