/*
 * Holds what the base screens share: the current base, the row of base buttons with their
 * thumbnails, the funds label, and helpers for closing, notices and drawing the stage below. The
 * current base is kept in the game state by reference, so screens that share this state agree on
 * it. begin fills the buttons and can run again on resume, and the callbacks it adds read the base
 * from the button when they fire. refreshBaseButton redraws a thumbnail only when the key of what
 * it shows has changed.
 */
#include "game/ui/base/basestage.h"
#include <limits>
#include "forms/form.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/event.h"
#include "framework/renderer.h"
#include "game/state/city/base.h"
#include "game/state/gamestate.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>
#include <SDL_keycode.h>

namespace Vantorel
{

// The index is the position in the map's order, so it can shift when bases are added or removed.
// Bases from position MaxPlayerBases on count as not found.
int playerBaseIndex(const GameState &state, const std::shared_ptr<Base> &base)
{
	if (!base)
		return NoBaseIndex;
	int index = 0;
	for (const auto &entry : state.player_bases)
	{
		if (index >= MaxPlayerBases)
			break;
		if (entry.second == base)
			return index;
		index++;
	}
	return NoBaseIndex;
}

std::shared_ptr<Base> playerBaseAt(const GameState &state, int index)
{
	if (index < 0 || index >= MaxPlayerBases)
		return nullptr;
	for (const auto &entry : state.player_bases)
	{
		// Counts down to the wanted entry: index 2 is compared as 2, 1 and 0, so the third base is
		// returned. Too high an index runs off the end and gives null.
		if (index-- == 0)
			return entry.second;
	}
	return nullptr;
}

void setFormLabel(const std::shared_ptr<Form> &form, const UString &id, const UString &text)
{
	if (auto label = formControl<Label>(form, id))
		label->setText(text);
}

bool StageCloseGuard::admit()
{
	// Lets one request through per frame; a second in the same frame gets false. Without a
	// framework the frame is taken as 0.
	const uint64_t frame = Framework::hasInstance() ? Framework::getInstance().frameNumber() : 0;
	if (admittedFrame == frame)
		return false;
	admittedFrame = frame;
	return true;
}

bool balanceCovers(int64_t balance, int64_t change)
{
	// Added in 64 bits, so that int-sized amounts cannot wrap. The result must lie between 0 and
	// the largest int: 1000 with -1000 passes, 1000 with -1001 does not, and neither does
	// 2147483647 with 1.
	const int64_t result = balance + change;
	return result >= 0 && result <= std::numeric_limits<int>::max();
}

bool isCloseKey(Event *e, bool spaceToo)
{
	// The type has to be checked before the cast, since only a key event is a KeyboardEvent.
	if (!e || e->type() != EventType::KeyDown)
		return false;
	const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
	return key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER || (spaceToo && key == SDLK_SPACE);
}

bool clickOkButton(const std::shared_ptr<Form> &form)
{
	auto ok = formControl<Control>(form, "BUTTON_OK");
	if (!ok)
		return false;
	ok->click();
	return true;
}

// True means that the caller is done with the event, which includes a null one. A close key counts
// as taken even if the form has no OK button to click.
bool formTakesEvent(const std::shared_ptr<Form> &form, Event *e, bool spaceToo)
{
	if (!e)
		return true;
	if (form)
		form->eventOccured(e);
	if (!isCloseKey(e, spaceToo))
		return false;
	clickOkButton(form);
	return true;
}

void renderStageBelow(const std::shared_ptr<Stage> &stage)
{
	auto &fw = Framework::getInstance();
	if (auto below = fw.previousStage(stage))
		below->render();
}

void pushNotice(const UString &title, const UString &text)
{
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeMessageBox(title, text, MessageBox::Ok)));
}

BaseStage::BaseStage(std::shared_ptr<GameState> state) : state(std::move(state)) {}

BaseStage::~BaseStage() = default;

std::shared_ptr<Base> BaseStage::currentBase() const
{
	// Null without a state, without a current base or when its id is no longer among the player's
	// bases, so callers must test the result.
	if (!state || state->current_base.id.empty())
		return nullptr;
	// By identifier, so that a base that has gone since the reference was resolved is none.
	auto found = state->player_bases.find(state->current_base.id);
	return found == state->player_bases.end() ? nullptr : found->second;
}

void BaseStage::changeBase(std::shared_ptr<Base> newBase)
{
	if (!newBase || !state)
		return;
	state->current_base = StateRef<Base>(state.get(), newBase);
}

void BaseStage::refreshFunds()
{
	if (textFunds && state)
		textFunds->setText(state->getPlayerBalanceText());
}

void BaseStage::begin()
{
	// The null leaves the current base alone; the call is virtual and gives a derived screen the
	// chance to refresh what it shows about that base.
	changeBase(nullptr);
	if (!form || !state)
	{
		LogError("A base screen has no form to bind its base buttons in");
		return;
	}
	textFunds = form->findControlTyped<Label>("TEXT_FUNDS");
	refreshFunds();

	baseButtons.clear();
	// Forgetting the key makes the next refreshBaseButton draw, whatever was shown before.
	shownKey.reset();
	const auto current = currentBase();
	std::weak_ptr<BaseStage> weakThis = std::static_pointer_cast<BaseStage>(shared_from_this());
	int n = 1;
	for (const auto &entry : state->player_bases)
	{
		const auto &base = entry.second;
		auto button = form->findControlTyped<GraphicButton>(format("BUTTON_BASE_{0}", n));
		// The buttons are numbered without gaps, so the first missing one ends the row and further
		// bases get no button.
		if (!button)
			break;
		if (base && base == current)
		{
			currentBaseButton = button;
			initialBase = base;
		}
		// Set again on each run, because the base at this position may have changed while the
		// callbacks, added only once, read it from here.
		button->setData(base);
		if (base)
		{
			auto image = makeMiniBaseImage(*base, highlight, viewFacility);
			button->setImage(image);
			button->setDepressedImage(image);
		}
		baseButtons.push_back(button);
		n++;
		// A screen that begins again (on resume) keeps the callbacks its buttons already have.
		if (std::any_of(wiredButtons.begin(), wiredButtons.end(),
		                [&button](const std::weak_ptr<GraphicButton> &wired) { return wired.lock() == button; }))
			continue;
		wiredButtons.push_back(button);
		std::weak_ptr<GraphicButton> weakButton = button;
		button->addCallback(FormEventType::ButtonClick, [weakThis, weakButton](FormsEvent *) {
			auto self = weakThis.lock();
			auto clicked = weakButton.lock();
			if (!self || !clicked)
				return;
			auto target = clicked->getData<Base>();
			if (!target || target == self->currentBase())
				return;
			self->changeBase(target);
			// changeBase knows nothing of buttons, so the clicked one is recorded here for render
			// and refreshBaseButton.
			self->currentBaseButton = clicked;
		});
		button->addCallback(FormEventType::MouseEnter, [weakThis, weakButton](FormsEvent *) {
			auto self = weakThis.lock();
			auto hovered = weakButton.lock();
			if (!self || !hovered || !self->textButtonBase)
				return;
			auto target = hovered->getData<Base>();
			self->textButtonBase->setText(target ? target->name : UString());
			self->textButtonBase->setVisible(true);
		});
		button->addCallback(FormEventType::MouseLeave, [weakThis](FormsEvent *) {
			auto self = weakThis.lock();
			if (!self || !self->textButtonBase)
				return;
			self->textButtonBase->setText("");
			self->textButtonBase->setVisible(false);
		});
	}
	// Looked up after the callbacks are added, which works because they read the member only when
	// they fire and test it for null.
	textButtonBase = form->findControlTyped<Label>("TEXT_BUTTON_BASE");
	if (textButtonBase)
		textButtonBase->setVisible(false);
	update();
}

MiniBaseKey miniBaseKey(const Base &base, MiniBaseHighlight highlight, const std::shared_ptr<Facility> &marked)
{
	MiniBaseKey key;
	// The pointers in the key serve only for comparison. Anything else that comes to affect the
	// thumbnail has to be added to the key, or refreshBaseButton would keep an outdated picture.
	key.base = &base;
	key.highlight = highlight;
	key.marked = marked.get();
	key.facilities.reserve(base.facilities.size());
	for (const auto &facility : base.facilities)
		if (facility)
			key.facilities.emplace_back(facility.get(), facility->pos.x, facility->pos.y, facility->buildTime,
			                            !facility->lab.id.empty());
	return key;
}

void BaseStage::refreshBaseButton()
{
	auto button = currentBaseButton.lock();
	auto base = currentBase();
	if (!button || !base)
		return;
	auto key = miniBaseKey(*base, highlight, viewFacility);
	// The button is compared too: the same base on another button still needs its image set there.
	if (shownKey && *shownKey == key && keyedButton.lock() == button)
		return;
	shownKey = std::move(key);
	keyedButton = button;
	miniatureRedraws++;
	auto image = makeMiniBaseImage(*base, highlight, viewFacility);
	button->setImage(image);
	button->setDepressedImage(image);
}

void BaseStage::render()
{
	auto button = currentBaseButton.lock();
	if (!button)
		return;
	auto base = button->getData<Base>();
	// Draws no frame if the remembered button stands for another base than the current one.
	if (!base || base != currentBase())
		return;
	auto &fw = Framework::getInstance();
	if (!fw.renderer)
		return;
	// The frame lies two pixels outside the button on each side: a 32 x 32 button at (100, 50)
	// gets a 36 x 36 frame at (98, 48).
	const Vec2<float> position{static_cast<float>(button->resolvedLocation.x - 2),
	                           static_cast<float>(button->resolvedLocation.y - 2)};
	const Vec2<float> size{static_cast<float>(button->Size.x + 4), static_cast<float>(button->Size.y + 4)};
	fw.renderer->drawRect(position, size, Colour(255, 0, 0, 255), 1.0f);
}

void BaseStage::renderPreviousStage() { renderStageBelow(shared_from_this()); }

void BaseStage::popScreen()
{
	// Queued instead of done at once, as this is called from button callbacks that are still
	// running inside the screen's own form.
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
}

} // namespace Vantorel
