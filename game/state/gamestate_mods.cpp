// Building the campaign world from the configured mods, and the message log of game events.
#include "framework/logger.h"
#include "framework/modinfo.h"
#include "framework/options.h"
#include "framework/strings.h"
#include "game/state/tilecell.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

namespace
{

constexpr size_t maxLoggedMessages = 50;

// A saved position may be any float: its cell is held inside the int range.
Vec3<int> truncated(Vec3<float> p) { return toTile(p); }

// Where on the map an event happened; (-1, -1, -1) when it has no place or its object is gone.
Vec3<int> eventLocation(const GameState &state, GameEvent *event)
{
	const Vec3<int> nowhere{-1, -1, -1};
	if (auto *e = dynamic_cast<GameVehicleEvent *>(event))
	{
		auto vehicle = state.vehicles.findObject(e->vehicle.id);
		return vehicle ? truncated(vehicle->position) : nowhere;
	}
	if (auto *e = dynamic_cast<GameBuildingEvent *>(event))
	{
		auto building = state.buildings.findObject(e->building.id);
		return building ? Vec3<int>{building->bounds.p0.x, building->bounds.p0.y, 1} : nowhere;
	}
	if (auto *e = dynamic_cast<GameAgentEvent *>(event))
	{
		auto agent = state.agents.findObject(e->agent.id);
		if (!agent)
			return nowhere;
		if (!agent->unit.id.empty() && agent->unit)
			return truncated(agent->unit->position);
		return truncated(agent->position);
	}
	if (auto *e = dynamic_cast<GameBaseEvent *>(event))
	{
		auto base = state.player_bases.findObject(e->base.id);
		auto building = base ? state.buildings.findObject(base->building.id) : sp<Building>{};
		if (!building)
			return nowhere;
		const auto &b = building->bounds;
		return {(b.p0.x + b.p1.x) / 2, (b.p0.y + b.p1.y) / 2, 0};
	}
	if (auto *e = dynamic_cast<GameSomethingDiedEvent *>(event))
		return e->location;
	return nowhere;
}

} // namespace

void GameState::loadMods()
{
	const auto mods = split(Options::modsOption.get(), ":");
	for (const auto &modName : mods)
	{
		if (modName.empty())
			continue;
		LogWarning("loading mod \"{0}\"", modName);
		const UString modPath = Options::modPathOption.get() + "/" + modName;
		auto info = ModInfo::getInfo(modPath);
		if (!info)
		{
			LogError("Failed to load ModInfo for mod \"{0}\"", modName);
			continue;
		}
		LogInfo("Loaded modinfo for mod ID \"{0}\"", info->id);
		if (!info->statePath.empty())
		{
			const UString path = modPath + "/" + info->statePath;
			LogInfo("Loading mod gamestate \"{0}\"", path);
			if (!loadGame(path))
				LogError("Failed to load mod ID \"{0}\"", info->id);
		}

		LogInfo("Loading mod language");
		if (auto language = getModLanguageInfo(*info, host ? host->language() : UString{}, host ? host->country() : UString{}))
		{
			LogWarning("Loading mod language {0}", language->id);
			if (!language->patchPath.empty())
			{
				const UString path = modPath + "/" + language->patchPath;
				LogInfo("Loading mod language patch \"{0}\"", path);
				if (!loadGame(path))
					LogError("Failed to load mod language patch \"{0}\"", path);
			}
		}
		LogInfo("Loading mod language complete");

		if (auto submod = info->difficultySubmods.find(difficulty); submod != info->difficultySubmods.end())
		{
			LogInfo("Loading difficulty-{0} submod \"{1}\" for mod \"{2}\"", difficulty, submod->second, info->id);
			if (!appendGameState(submod->second))
				LogError("Failed to load difficulty-{0} submod \"{1}\" for mod \"{2}\"", difficulty, submod->second,
				         info->id);
		}
	}
}

void GameState::logEvent(GameEvent *event)
{
	if (!event)
		return;
	// Only a log at exactly the limit loses its oldest entry: a longer log read from a save is
	// left as it is.
	if (messages.size() == maxLoggedMessages)
		messages.pop_front();
	EventMessage message;
	message.time = gameTime;
	message.text = event->message();
	message.location = eventLocation(*this, event);
	messages.push_back(std::move(message));
}

} // namespace Vantorel
