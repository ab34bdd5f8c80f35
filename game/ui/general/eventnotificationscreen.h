#pragma once

#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include "game/state/gameeventtype.h"
#include <functional>
#include <memory>
#include <optional>

namespace Vantorel
{

class BattleView;
class CityView;
class Form;
class GameState;
struct FormIdTable;

// The ids the notification screen takes from its form.
const FormIdTable &eventNotificationFormIds();

// The full key of the bool option that says whether events of the type stop the game: the 38
// notification options of the city and the battle and "Notifications.City.CommenceInvestigation";
// empty for a type without one.
std::optional<UString> notificationOptionKey(GameEventType type);

// The box the city or battle screen pushes when an event stops the game: its message, "pause" (the view
// centred on the event, the game paused) or "resume", and whether to stop for this kind again.
// (Named apart from the NotificationScreen that tells the city's options from the battle's.)
class EventNotificationScreen : public DialogStage
{
  public:
	// The view is the city screen below; one gone when "pause" is pressed is skipped. A missing
	// form "notification" is logged; the box then only closes on Escape.
	EventNotificationScreen(std::shared_ptr<GameState> state, const std::shared_ptr<CityView> &view, const UString &text,
	                        GameEventType type);
	// The same over the battle screen.
	EventNotificationScreen(std::shared_ptr<GameState> state, const std::shared_ptr<BattleView> &view,
	                        const UString &text, GameEventType type);
	~EventNotificationScreen() override;

	void begin() override;
	void resume() override;
	// Stores the check box as the type's option.
	void finish() override;
	void eventOccurred(Event *e) override;

  private:
	// "pause" centres the view on the latest event and stops the game, then closes the box.
	EventNotificationScreen(std::shared_ptr<GameState> state, std::function<void()> pauseView, const UString &text,
	                        GameEventType type);
	GameEventType eventType;
	std::shared_ptr<GameState> state;
};

// The box the city screen pushes for an event that stops the game.
std::shared_ptr<Stage> makeEventNotificationScreen(std::shared_ptr<GameState> state, const std::shared_ptr<CityView> &view,
                                                   const UString &text, GameEventType type);

} // namespace Vantorel
