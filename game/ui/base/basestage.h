#pragma once

#include "forms/form.h"
#include "framework/stage.h"
#include "framework/ustring.h"
#include "game/ui/base/basegraphics.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace Vantorel
{

class Base;
class Facility;
class Form;
class GameState;
class GraphicButton;
class Label;

// What the base miniatures of a base screen mark (the thumbnail's highlight).
using MiniBaseHighlight = FacilityHighlight;

// The most player bases the base screens show: one button each, "BUTTON_BASE_1" to
// "BUTTON_BASE_8"; a base's index 0 to 7 is its place in the identifier order of the game's
// player bases, and index 8 stands for none (the market, destruction, the hire pool).
inline constexpr int MaxPlayerBases = 8;
inline constexpr int NoBaseIndex = 8;

// The index of the base among the game's player bases in identifier order; NoBaseIndex for an
// empty base or one that is not the player's (a ninth base as well).
int playerBaseIndex(const GameState &state, const std::shared_ptr<Base> &base);
// The base of that index; empty for an index outside 0 .. MaxPlayerBases - 1 or past the last base.
std::shared_ptr<Base> playerBaseAt(const GameState &state, int index);

// The control of the id and class in the form; empty (the lookup logs it) without one.
template <typename T> std::shared_ptr<T> formControl(const std::shared_ptr<Form> &form, const UString &id)
{
	return form ? form->findControlTyped<T>(id) : nullptr;
}
// Sets the text of the form's label of the id; nothing without one.
void setFormLabel(const std::shared_ptr<Form> &form, const UString &id, const UString &text);
// Whether the event is a key-down of Escape, Return or keypad Enter (and Space when asked): the
// keys that press a base screen's "BUTTON_OK".
bool isCloseKey(Event *e, bool spaceToo = false);
// Clicks the form's "BUTTON_OK" (its callbacks run and its click is queued); false without one.
bool clickOkButton(const std::shared_ptr<Form> &form);
// Hands the event to the form, then presses "BUTTON_OK" for a close key; true when the event
// was such a key (or none at all), which the screen then leaves alone.
bool formTakesEvent(const std::shared_ptr<Form> &form, Event *e, bool spaceToo = false);
// Draws the stage below the given one on the framework's stack; nothing at the bottom.
void renderStageBelow(const std::shared_ptr<Stage> &stage);
// Pushes a message box with the OK button over the current stage.
void pushNotice(const UString &title, const UString &text);
// Whether the balance covers the change, both counted in 64 bits: false when the result would
// be negative or would not fit the balance's int (the orders are refused then).
bool balanceCovers(int64_t balance, int64_t change);

// The asking before a screen closes, taken once a frame: every event of a frame reaches the same
// stage before its stage commands are applied, so a second close key or OK click in the frame of
// the first would push a second confirmation box. (A second close itself does nothing: the
// stage stack closes a stage once.) A screen that asks before closing asks one of these first.
class StageCloseGuard
{
  public:
	// True for the first close of the current frame; false for any later one in that frame.
	bool admit();

  private:
	std::optional<uint64_t> admittedFrame;
};

// What a base's miniature is drawn from: the base, the highlight, the marked facility and each
// facility's place, build time and lab. Equal keys draw the same picture.
struct MiniBaseKey
{
	const Base *base = nullptr;
	MiniBaseHighlight highlight = MiniBaseHighlight::None;
	const Facility *marked = nullptr;
	std::vector<std::tuple<const Facility *, int, int, int, bool>> facilities;
	bool operator==(const MiniBaseKey &other) const = default;
};
MiniBaseKey miniBaseKey(const Base &base, MiniBaseHighlight highlight, const std::shared_ptr<Facility> &marked);

// The screen of every view that works on one of the player's bases: the base-selector buttons
// "BUTTON_BASE_{n}" with their miniatures, the hovered base's name "TEXT_BUTTON_BASE", the funds
// "TEXT_FUNDS" and a red frame around the current base's button. The base shown is the game
// state's current base, read when needed; changeBase is the one place that changes it.
class BaseStage : public Stage
{
  public:
	// The state must not be empty; the concrete screen loads the form.
	explicit BaseStage(std::shared_ptr<GameState> state);
	~BaseStage() override;

	// Fills the views (changeBase with an empty base), the funds text and the base buttons. A
	// missing form, label or button is logged by the lookup and left out; bases past the last
	// button get none.
	void begin() override;
	void pause() override = 0;
	void resume() override = 0;
	void finish() override = 0;
	void eventOccurred(Event *e) override = 0;
	void update() override = 0;
	// The red frame two pixels outside the current base's button; nothing when that button
	// does not stand for the current base. Concrete screens call it last.
	void render() override;
	bool isTransition() override = 0;

	// Makes the base the game's current base; an empty base changes nothing. Overrides call
	// this first, then refresh their views for the current base.
	virtual void changeBase(std::shared_ptr<Base> newBase);

	std::shared_ptr<Form> getForm() const { return form; }
	std::shared_ptr<GameState> getState() const { return state; }
	// The game state's current base, resolved; empty when there is none.
	std::shared_ptr<Base> currentBase() const;
	// The button that gets the frame; empty when none does.
	std::shared_ptr<GraphicButton> getCurrentBaseButton() const { return currentBaseButton.lock(); }
	const std::vector<std::shared_ptr<GraphicButton>> &getBaseButtons() const { return baseButtons; }
	// The number of miniatures refreshBaseButton has drawn (for the frame-cost checks).
	int getMiniatureRedraws() const { return miniatureRedraws; }

  protected:
	std::shared_ptr<Form> form;
	std::vector<std::shared_ptr<GraphicButton>> baseButtons;
	std::shared_ptr<Label> textFunds;
	std::shared_ptr<Label> textButtonBase;
	std::shared_ptr<Base> initialBase;
	// Not owned: a button that has gone leaves it empty.
	std::weak_ptr<GraphicButton> currentBaseButton;
	MiniBaseHighlight highlight = MiniBaseHighlight::None;
	std::shared_ptr<Facility> viewFacility;
	int storesDelta = 0;
	int aliensDelta = 0;
	int quartersDelta = 0;
	std::shared_ptr<GameState> state;

  private:
	std::weak_ptr<GraphicButton> keyedButton;
	std::vector<std::weak_ptr<GraphicButton>> wiredButtons;
	std::optional<MiniBaseKey> shownKey;
	int miniatureRedraws = 0;

  protected:
	// Redraws the current base's button from the current base, highlight and viewFacility; a
	// button whose picture would not change keeps it (no new image, no upload).
	void refreshBaseButton();

	// Draws the stage below this one (the screens are drawn over it); nothing at the bottom.
	void renderPreviousStage();
	// The funds label's text: the player's balance.
	void refreshFunds();
	// The stage command that closes this screen.
	void popScreen();
	// Whether a close key or OK click may ask before closing now: once a frame.
	bool admitClose() { return closeGuard.admit(); }

  private:
	StageCloseGuard closeGuard;
};

} // namespace Vantorel
