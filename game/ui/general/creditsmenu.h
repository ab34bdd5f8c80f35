#pragma once

#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class Form;
struct FormIdTable;

// The ids the credits take from their form.
const FormIdTable &creditsMenuFormIds();

// One section of the credits: its heading and its entries, the last one empty (a blank row).
struct CreditsSection
{
	UString heading;
	std::vector<UString> entries;
};
// The six sections in order, and the closing dedication.
const std::vector<CreditsSection> &creditsSections();
const UString &creditsDedication();

// The credits over the main menu: one scrolling list of headings and names; OK, Escape or
// Return closes it.
class CreditsMenu : public DialogStage
{
  public:
	// A missing form "creditsmenu" is logged; the screen then only closes on Escape.
	CreditsMenu();
	~CreditsMenu() override;

	void begin() override;

  private:
};

} // namespace Vantorel
