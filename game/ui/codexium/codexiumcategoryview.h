#pragma once

#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include "game/ui/city/citydialog.h"
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{

struct FormIdTable;
// The ids the encyclopaedia's page view and title page take from their forms.
const FormIdTable &codexiumCategoryViewFormIds();
const FormIdTable &codexiumViewFormIds();

class CodexiumCategory;
class CodexiumEntry;
class Control;
class Form;
class GameState;
class Label;
class ListBox;

// Where topic stepping goes in a category's entries (the end stands for the introduction page),
// skipping entries that are not visible: forward cycles introduction, visible entries in order,
// introduction; backward the other way.
using CodexiumPosition = std::list<StateRef<CodexiumEntry>>::const_iterator;
CodexiumPosition nextCodexiumTopic(const std::list<StateRef<CodexiumEntry>> &entries, CodexiumPosition at);
CodexiumPosition previousCodexiumTopic(const std::list<StateRef<CodexiumEntry>> &entries, CodexiumPosition at);
// The category after (or before) the given one in identifier order, wrapping; empty when the
// category is not one of the game's.
StateRef<CodexiumCategory> adjacentCodexiumCategory(const GameState &state, const CodexiumCategory &category,
                                                    bool next);

// One category of the encyclopaedia: its introduction page or one of its entries, with the
// background, title, description, statistics block and shortcuts to the visible entries.
class CodexiumCategoryView : public CityDialog
{
  public:
	// An entry that is not in the category is logged and the introduction page shown.
	CodexiumCategoryView(std::shared_ptr<GameState> state, std::shared_ptr<CodexiumCategory> category,
	                     std::shared_ptr<CodexiumEntry> entry = nullptr);
	~CodexiumCategoryView() override;

	void begin() override;

	void setNextTopic();
	void setPreviousTopic();
	void setNextSection();
	void setPreviousSection();

	const std::shared_ptr<CodexiumCategory> &getCategory() const { return category; }
	// The entry shown; empty on the introduction page.
	StateRef<CodexiumEntry> currentEntry() const;

  private:
	std::shared_ptr<CodexiumCategory> category;
	std::vector<std::shared_ptr<Label>> orgLabels, orgValues, statsLabels, statsValues;
	std::shared_ptr<Label> infoLabel;
	int baseY = 0;
	int baseH = 0;
	CodexiumPosition position;

	void setFormData();
	void setFormStats();
	void showShortcut(const std::shared_ptr<Control> &shortcut);
	void replaceBySection(bool next);
	void controlClicked(const UString &id, const std::shared_ptr<Control> &source) override;
	// The arrow keys.
	void otherEvent(Event *e) override;
};

// The title page of the encyclopaedia: one button per category ("BUTTON_" and the category's
// identifier) opening its page view, and a quit button.
class CodexiumView : public CityDialog
{
  public:
	explicit CodexiumView(std::shared_ptr<GameState> state);
	~CodexiumView() override;

  private:
	void buttonClicked(const UString &id) override;
};

// What the city screen and the base screens open: the title page, or a category's page on an
// entry (the category holding the entry, found among the game's; an entry no category holds is
// logged and gives no screen).
std::shared_ptr<Stage> makeCodexiumView(std::shared_ptr<GameState> state);
std::shared_ptr<Stage> makeCodexiumEntryView(std::shared_ptr<GameState> state, StateRef<CodexiumEntry> entry);

} // namespace Vantorel
