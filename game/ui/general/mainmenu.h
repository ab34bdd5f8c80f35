#pragma once

#include "framework/stage.h"
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the main menu takes from its form.
const FormIdTable &mainMenuFormIds();


class Form;

// The title menu: new game, load game, credits, debug menu and quit; Escape quits.
class MainMenu : public Stage
{
  public:
	// A missing form "mainmenu" is logged; the menu then only answers Escape.
	MainMenu();
	~MainMenu() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	std::shared_ptr<Form> getForm() const { return menuform; }

  private:
	std::shared_ptr<Form> menuform;
};

} // namespace Vantorel
