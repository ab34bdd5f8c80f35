#pragma once

// A campaign on the extracted synthetic CD with a small battle begun and entered, ready for the
// battle screen (`std::make_shared<BattleView>(state)`): the player's new agents raid a building
// of neither the player nor the aliens, against the crew of an alien craft type. Used under the
// screen harness (extractedDataOptions with the base mod, then setupModDataPaths), whose
// framework becomes the game state's host.
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "game/state/stateobject.h"
#include <list>
#include <memory>
#include <string>

namespace Vantorel
{
class Agent;
class AEquipmentType;
class Building;
class VehicleType;
}

namespace Vantorel::TestSupport
{

struct BattleScreenWorldOptions
{
	Battle::Mode mode = Battle::Mode::RealTime;
	// The player's agents (new agents of the first directly controlled agent type).
	int agents = 4;
	// The aliens at most (the craft type's downed crew is cut to this many units by the map).
	bool aliens = true;
	// With aliens: the crew is this many units of this alien type instead (empty: the craft's).
	std::string alienType;
	int alienCount = 3;
	// The agents are soldiers (of the first playable soldier type, identifier order), each with
	// the first weapon that fires clips (identifier order) in the right hand, loaded with one of
	// its clips, as a player equips his soldiers before the battle.
	bool armed = false;
};

struct BattleScreenWorld
{
	std::shared_ptr<GameState> state;
	std::list<StateRef<Agent>> agents;
	// Why no battle was made (empty when `state->current_battle` is set).
	std::string failure;

	explicit operator bool() const { return state && state->current_battle && failure.empty(); }
};

// A new campaign (difficulty 1) on the mounted data with the battle begun and entered in the
// chosen mode. A failure leaves the reason in `failure`.
BattleScreenWorld makeBattleScreenWorld(const BattleScreenWorldOptions &options = {});

// The first craft type (identifier order) with a battle map of the data and a downed crew.
StateRef<VehicleType> alienCraftType(GameState &state);

// The first building (identifier order) of neither the player nor the aliens whose battle map
// has sectors of one cell only (they fill any grid); empty when there is none.
StateRef<Building> raidBuilding(GameState &state);

// New agents of the player in its first base, of the first directly controlled agent type
// (identifier order), or with `soldiers` of the first playable soldier type.
std::list<StateRef<Agent>> newPlayerAgents(GameState &state, int count, bool soldiers = false);

// The first weapon type that fires clips (identifier order); empty when there is none.
StateRef<AEquipmentType> clipWeaponType(GameState &state);

// Puts a new item of the weapon type in the agent's right hand and loads one of its clips into
// it; false when the hand or the clip is refused (or the type takes no clips).
bool armAgent(GameState &state, Agent &agent, const StateRef<AEquipmentType> &weapon);

} // namespace Vantorel::TestSupport
