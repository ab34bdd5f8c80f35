#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <memory>
#include <optional>

namespace Vantorel
{

struct FormIdTable;
// The ids the difficulty menu takes from its form, its campaign-options button piece and the
// campaign options.
const FormIdTable &difficultyMenuFormIds();
const FormIdTable &campaignOptionsButtonFormIds();
const FormIdTable &campaignOptionsFormIds();


class Form;

// The difficulty of a "BUTTON_DIFFICULTY1" to "BUTTON_DIFFICULTY5" click (0 to 4); empty for
// any other id.
std::optional<int> difficultyOfButton(const UString &buttonId);

// The new campaign's first choice: five difficulties and the campaign options (choose the
// starting building, lay out the starting base), which open over the menu. A difficulty starts
// the new game; while it is being set up the menu ignores every event, until it is on top again.
class DifficultyMenu : public Stage
{
  public:
	// A missing form "difficultymenu" (or its "campaignoptionsbutton" piece) is logged; the
	// menu then only answers Escape.
	DifficultyMenu();
	~DifficultyMenu() override;

	void resume() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	std::shared_ptr<Form> getForm() const { return menuform; }
	bool isLocked() const { return locked; }

  private:
	std::shared_ptr<Form> menuform;
	bool locked = false;
};

// The campaign options, a screen of their own over the difficulty menu (so that the second click
// of a double click on their "OK" does not reach the menu): "LOCATION" and "LAYOUT" flip their
// option, "OK" and Escape go back to the menu. Only its own form is drawn.
class CampaignOptions : public Stage
{
  public:
	// A missing form "startingbaseoptions" is logged; the screen then only closes on Escape.
	CampaignOptions();
	~CampaignOptions() override;

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	std::shared_ptr<Form> getForm() const { return form; }

  private:
	std::shared_ptr<Form> form;

	void refreshTexts();
};

} // namespace Vantorel
