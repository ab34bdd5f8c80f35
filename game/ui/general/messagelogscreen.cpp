/*
 * Builds the rows of the log once, when the screen is made, so messages that arrive while it is
 * open do not appear. The constructor loads the font and button picture for all rows, adds one row
 * per message in the order of the game's list, and requests the jump to the end, which render()
 * carries out after the first drawing. The place buttons hold the view weakly, so an open log does
 * not keep it alive.
 */
#include "game/ui/general/messagelogscreen.h"
#include "forms/form.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/tileview/tileview.h"
#include <SDL_keycode.h>
#include <vector>

namespace Vantorel
{

namespace
{
constexpr FormControlId messageLogControls[] = {
    controlId<ListBox>("LISTBOX_MESSAGES"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<TextButton>("BUTTON_OK"),
};
constexpr FormIdTable messageLogTable{"messagelog", messageLogControls};

constexpr const char *locationButtonImage =
    "PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:57:ui/menuopt.pal";
constexpr size_t LongMessageBytes = 56;

// What every row draws with, looked up once for a whole log.
struct RowResources
{
	std::shared_ptr<BitmapFont> font;
	std::shared_ptr<Image> locationImage;
	static RowResources load()
	{
		auto &fw = Framework::getInstance();
		// Without the data object the picture is null; the row still gets its button.
		return {ui().getFont("smalfont"), fw.data ? fw.data->loadImage(locationButtonImage) : nullptr};
	}
};

// Each column starts at the right edge of the one before: date at 0, time at 100, text at 160,
// button at 488, for a row 510 wide. Changing one width moves the later columns, but the row's own
// sum has to be adjusted with it.
std::shared_ptr<Control> makeRow(const EventMessage &message, const RowResources &resources,
                                 const std::weak_ptr<TileView> &view)
{
	const auto &font = resources.font;
	const int height = messageRowHeight(message);
	auto row = std::make_shared<Control>();
	row->Size = {100 + 60 + 328 + 22, height};
	auto date = row->createChild<Label>(message.time.getShortDateString(), font);
	date->Location = {0, 0};
	date->Size = {100, height};
	auto time = row->createChild<Label>(message.time.getTimeString(), font);
	time->Location = {date->Location.x + date->Size.x, date->Location.y};
	time->Size = {60, height};
	auto text = row->createChild<Label>(message.text, font);
	text->Location = {time->Location.x + time->Size.x, time->Location.y};
	text->Size = {328, height};
	if (!messageHasLocation(message))
		return row;
	auto button = row->createChild<GraphicButton>(resources.locationImage, resources.locationImage);
	// In a row 44 high the button, 21 high, moves down 11 to sit about in the middle; in a row of
	// 21 it fills the height.
	button->Location = {text->Location.x + text->Size.x, text->Location.y + (height > 21 ? 11 : 0)};
	button->Size = {22, 21};
	// Copied for the callback, which may run long after this function has returned and so must not
	// refer to the message itself.
	const Vec3<int> location = message.location;
	// The log closes even when the view is gone; only the centring is left out then.
	button->addCallback(FormEventType::ButtonClick, [view, location](FormsEvent *) {
		if (auto shown = view.lock())
			shown->setScreenCenterTile(location);
		popStage();
	});
	return row;
}
} // namespace

const FormIdTable &messageLogFormIds() { return messageLogTable; }

// Counts bytes, not characters, so a text with multi-byte letters reaches the limit sooner: 55
// bytes give 21, 56 give 44.
int messageRowHeight(const EventMessage &message) { return message.text.size() < LongMessageBytes ? 21 : 44; }

// One component other than -1 is enough to count as a place.
bool messageHasLocation(const EventMessage &message) { return message.location != Vec3<int>{-1, -1, -1}; }

MessageLogScreen::MessageLogScreen(std::shared_ptr<GameState> state, const std::shared_ptr<TileView> &view)
    : DialogStage("messagelog"), state(std::move(state))
{
	if (!menuform)
		return;
	auto list = menuform->findControlTyped<ListBox>("LISTBOX_MESSAGES");
	if (!list)
		return;
	const std::weak_ptr<TileView> weakView = view;
	const auto resources = RowResources::load();
	std::vector<std::shared_ptr<Control>> rows;
	// The member is meant: the parameter of the same name was moved from in the initialiser list
	// and is empty by now.
	if (this->state)
		for (const auto &message : this->state->messages)
			rows.push_back(makeRow(message, resources, weakView));
	list->addItems(rows);
	menuform->update();
	// The list's range is known once it has been laid out, on its first drawing.
	scrollToEnd = true;
}

MessageLogScreen::~MessageLogScreen() = default;

// Loads font and picture for this one row. For many rows, share one RowResources as the
// constructor does. The game state is not used.
std::shared_ptr<Control> MessageLogScreen::createMessageRow(const EventMessage &message,
                                                            const std::shared_ptr<GameState> &,
                                                            const std::weak_ptr<TileView> &view)
{
	return makeRow(message, RowResources::load(), view);
}

// The balance is written here alone, so a change while the log is open does not show.
void MessageLogScreen::begin()
{
	if (menuform && state)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
}

void MessageLogScreen::render()
{
	// Has to come first: this drawing lays the list out, and before that the scroller's maximum is
	// not the real end.
	DialogStage::render();
	if (!menuform || !scrollToEnd)
		return;
	// Cleared before the lookups, so the jump is tried once and later frames leave the player's
	// own scrolling alone.
	scrollToEnd = false;
	if (auto list = menuform->findControlTyped<ListBox>("LISTBOX_MESSAGES"))
		if (auto scroller = list->getScroller())
			scroller->setValue(scroller->getMaximum());
}

std::shared_ptr<Stage> makeMessageLogScreen(std::shared_ptr<GameState> state, const std::shared_ptr<TileView> &view)
{
	return std::make_shared<MessageLogScreen>(std::move(state), view);
}

} // namespace Vantorel
