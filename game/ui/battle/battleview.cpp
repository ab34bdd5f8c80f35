#include "game/ui/battle/battleview.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

const std::vector<UString> &battleHiddenPictures()
{
	static const std::vector<UString> pictures{"ordaxis3/tacdata/hidden1.pcx", "ordaxis3/tacdata/hidden2.pcx",
	                                           "ordaxis3/tacdata/hidden3.pcx", "ordaxis3/tacdata/hidden4.pcx"};
	return pictures;
}

const std::vector<AlienBuildingFunction> &alienBuildingFunctions()
{
	static const std::vector<AlienBuildingFunction> functions{
	    {"Megapod Chamber", 1},          {"Control Chamber", 2},     {"Alien Farm", 3},
	    {"Food Chamber", 4},             {"Dimension Gate Generator", 5}, {"Incubator Chamber", 6},
	    {"Maintenance Factory", 7},      {"Organic Factory", 8},     {"Sleeping Chamber", 9},
	    {"Spawning Chamber", 10}};
	return functions;
}

int alienBuildingFunctionCode(std::string_view name)
{
	for (const auto &function : alienBuildingFunctions())
		if (function.name == name)
			return function.code;
	return 0;
}

BattleView::BattleView(std::shared_ptr<GameState> gameState)
    : BattleTileView(*gameState->current_battle->map, {48, 24, 40}, {8, 8}, TileViewMode::Isometric,
                     gameState->current_battle->battleViewScreenCenter, *gameState),
      state(std::move(gameState))
{
}

BattleView::~BattleView() = default;

void BattleView::begin() { BattleTileView::begin(); }

void BattleView::finish() { BattleTileView::finish(); }

} // namespace Vantorel
