#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/stateobject.h"
#include <cstdint>

namespace Vantorel
{
class Agent;
class Building;
class GameState;
}

namespace Vantorel::TestSupport
{

// The size of a synthetic campaign world; the defaults are those of a real late campaign.
struct WorldSize
{
	int agents = 10000;
	int vehicles = 2000;
	Vec3<int> citySize{100, 100, 10};
	// Layers of the city (from the ground up) that hold destructible scenery objects.
	int sceneryLayers = 2;
	int buildings = 200;
	int organisations = 30;
	int sceneryTileTypes = 400;
	int researchTopics = 300;
	int economyEntries = 300;
	int messages = 500;
};

// A whole world built in memory, deterministic for a seed: organisations with relations,
// one city with a tile at every position and scenery on the lower layers, buildings, bases,
// agents with stats, vehicles placed in the city, research topics and labs, the market, the
// message log and the counters. Every reference is an identifier of an object the world
// holds. Never fails (sizes below 1 give none of that kind).
sp<GameState> buildSyntheticWorld(const WorldSize &size = {}, uint64_t seed = 1);

// A new agent of the state like the model (its type, owner, gender and portrait, and its current
// stats as every stat of the new one) named `name`, held under a fresh identifier, homed at the
// building and entered into it; the new agent. An empty home leaves it in no building.
sp<Agent> addAgentLike(GameState &state, const Agent &model, const UString &name, StateRef<Building> home);

} // namespace Vantorel::TestSupport
