// The battle side of the extraction (agent body types, agent types and equipment, equipment
// sets, shared battle resources, bullet sprites). The reading of these files and tables is not built yet: each operation logs one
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

void InitialGameStateExtractor::extractAgentBodyTypes(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractAgentTypes(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractAgentEquipment(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractAlienEquipmentSets(GameState &, Difficulty) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractSharedBattleResources(GameState &) const { notBuilt(__func__); }

std::map<UString, std::shared_ptr<PaletteImage>> InitialGameStateExtractor::extractBattleBulletSprites() const
{
	notBuilt(__func__);
	return {};
}

} // namespace Vantorel
