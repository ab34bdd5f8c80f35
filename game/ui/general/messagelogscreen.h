#pragma once

#include "game/ui/general/dialogstage.h"
#include <memory>

namespace Vantorel
{

class Control;
class EventMessage;
class Form;
class GameState;
class TileView;
struct FormIdTable;

// The ids the message log takes from its form.
const FormIdTable &messageLogFormIds();

// The height of a message's row: one line for a text of fewer than 56 bytes, else two.
int messageRowHeight(const EventMessage &message);
// Whether the message names a place ((-1, -1, -1) names none).
bool messageHasLocation(const EventMessage &message);

// The game's message log over the city or battle screen: date, time and text of every message,
// with a button on those that have a place, which centres the view there and closes the log.
// Shows its end from the second frame on (the list is laid out when first drawn).
class MessageLogScreen : public DialogStage
{
  public:
	// The view is the screen below that the place buttons centre; one gone by then is skipped.
	// A missing form "messagelog" is logged; the log then only closes on Escape.
	MessageLogScreen(std::shared_ptr<GameState> state, const std::shared_ptr<TileView> &view);
	~MessageLogScreen() override;

	// The row of one message; its place button (when it has one) centres the view and closes.
	static std::shared_ptr<Control> createMessageRow(const EventMessage &message, const std::shared_ptr<GameState> &state,
	                                                 const std::weak_ptr<TileView> &view);

	void begin() override;
	void render() override;

  private:
	std::shared_ptr<GameState> state;
	// Scrolls the list to its end after its first layout.
	bool scrollToEnd = false;
};

// The log the city's message button opens.
std::shared_ptr<Stage> makeMessageLogScreen(std::shared_ptr<GameState> state, const std::shared_ptr<TileView> &view);

} // namespace Vantorel
