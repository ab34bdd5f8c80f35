/*
 * Adds to a check box the rule that checking one member of a group unchecks the others, and
 * rebuilds that grouping among copies through the copy parent's radioGroups.
 */
#include "forms/radiobutton.h"

namespace Vantorel
{

RadioButton::RadioButton(std::shared_ptr<RadioButtonGroup> group, std::shared_ptr<Image> imageChecked,
                         std::shared_ptr<Image> imageUnchecked)
    : CheckBox(std::move(imageChecked), std::move(imageUnchecked)), group(std::move(group))
{
}

RadioButton::~RadioButton() = default;

void RadioButton::setChecked(bool checked)
{
	// This also keeps the loop below harmless: this button is in its own group's list but still
	// unchecked, so its own setChecked(false) returns here.
	if (checked == Checked)
		return;
	if (checked && group)
	{
		// Over a snapshot: a callback of a member may change the group.
		const auto members = group->radioList;
		for (const auto &weak : members)
			if (auto member = weak.lock())
				member->setChecked(false);
	}
	CheckBox::setChecked(checked);
}

void RadioButton::eventOccured(Event *e)
{
	Control::eventOccured(e);
	if (handleOwnPress(e) && !isChecked())
		setChecked(true);
}

std::shared_ptr<Control> RadioButton::copyTo(std::shared_ptr<Control> CopyParent)
{
	std::shared_ptr<RadioButtonGroup> copyGroup;
	if (CopyParent && group)
	{
		// The first member copied creates the group under its ID, and later ones copied to the
		// same parent find it there.
		auto &slot = CopyParent->radioGroups[group->ID];
		if (!slot)
			slot = std::make_shared<RadioButtonGroup>(group->ID);
		copyGroup = slot;
	}
	auto copy = std::make_shared<RadioButton>(copyGroup, imageChecked, imageUnchecked);
	if (CopyParent)
		copy->setParent(CopyParent);
	copy->buttonClick = buttonClick;
	copyControlData(copy);
	// The list holds weak pointers while each button owns the group, so they form no ownership
	// cycle.
	if (copyGroup)
		copyGroup->radioList.push_back(copy);
	return copy;
}

} // namespace Vantorel
