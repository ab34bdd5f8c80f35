#pragma once

#include "forms/checkbox.h"
#include <list>

namespace Vantorel
{

class RadioButton;

// The radio buttons that uncheck each other: children of one control with one group id.
class RadioButtonGroup
{
  public:
	UString ID;
	// Members in joining order; destroyed buttons are skipped.
	std::list<std::weak_ptr<RadioButton>> radioList;

	RadioButtonGroup(const UString &id) : ID(id) {}
};

// A check box of a group: checking it unchecks the others, and a click can only check.
// Without a group it works as a check box.
class RadioButton : public CheckBox
{
  private:
	std::shared_ptr<RadioButtonGroup> group;

  public:
	// The constructor does not add the button to the group's list; its maker does.
	RadioButton(std::shared_ptr<RadioButtonGroup> group, std::shared_ptr<Image> imageChecked = nullptr,
	            std::shared_ptr<Image> imageUnchecked = nullptr);
	~RadioButton() override;

	std::shared_ptr<RadioButtonGroup> getGroup() const { return group; }
	// Checking unchecks the group's other members first (their events come first).
	void setChecked(bool checked) override;
	void eventOccured(Event *e) override;
	// The copy joins the copy parent's group of the same id and starts unchecked.
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
