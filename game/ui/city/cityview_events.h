#pragma once

#include "game/state/gameeventtype.h"
#include <optional>

namespace Vantorel
{

// What a game event opens on the city screen, decided without a window.
enum class CityEventScreen : int
{
	None = 0,
	// The battle of a crashed craft's recovery (or, without its map, the unmanned recovery).
	RecoveryBattle,
	BaseDefense,
	Alert,
	// The question whether to start the investigation of a building.
	Investigation,
	// The notification naming the organisation the aliens took over.
	TakeoverNotice,
	Treaty,
	ResearchCompleted,
	ManufactureCompleted,
	ManufactureHalted,
	FacilityCompleted,
	Score,
	WeeklyFunding,
	Victory,
	Defeat,
	// The question what to do with alien specimens a base cannot hold.
	NoContainment,
};

struct CityEventResponse
{
	CityEventScreen screen = CityEventScreen::None;
	// The speed set before the screen opens (none: the speed stays).
	std::optional<int> speed;
	// A message is shown by the notification screen when the player's option for the type is set.
	bool offersNotification = true;
};

// Every type's response; the message, when there is one, is always logged and put on the ticker
// first, and the response runs also when the message is empty.
CityEventResponse cityEventResponse(GameEventType type);
// The screen's name as the player reads it ("base defence", …); empty for None.
const char *cityEventScreenName(CityEventScreen screen);

} // namespace Vantorel
