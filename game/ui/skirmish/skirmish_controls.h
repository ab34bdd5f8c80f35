#pragma once

#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/forms_enums.h"
#include "framework/format.h"
#include "game/ui/components/formids.h"
#include "forms/scrollbar.h"
#include <memory>

// The slider and box reads and writes of the skirmish's screens. A form without the control
// (the typed lookup has logged it) reads as the fallback, unchecked, and takes no write.
namespace Vantorel
{

inline int sliderValue(const std::shared_ptr<Form> &form, const char *id, int fallback = 0)
{
	auto slider = form ? form->findControlTyped<ScrollBar>(id) : nullptr;
	return slider ? slider->getValue() : fallback;
}

inline void setSliderValue(const std::shared_ptr<Form> &form, const char *id, int value)
{
	if (auto slider = form ? form->findControlTyped<ScrollBar>(id) : nullptr)
		slider->setValue(value);
}

inline bool boxChecked(const std::shared_ptr<Form> &form, const char *id)
{
	auto box = form ? form->findControlTyped<CheckBox>(id) : nullptr;
	return box && box->isChecked();
}

inline void setBoxChecked(const std::shared_ptr<Form> &form, const char *id, bool checked)
{
	if (auto box = form ? form->findControlTyped<CheckBox>(id) : nullptr)
		box->setChecked(checked);
}

// The value as the count labels show it.
inline UString plainNumber(int value) { return format("{0}", value); }

// Keeps the label showing the slider's value (through text) on every change of the slider;
// returns the slider (empty when the form lacks it).
inline std::shared_ptr<ScrollBar> showSliderIn(const std::shared_ptr<Form> &form, const char *sliderId,
                                               const char *labelId, UString (*text)(int) = plainNumber)
{
	auto label = form ? form->findControlTyped<Label>(labelId) : nullptr;
	return connectControl<ScrollBar>(form, sliderId, FormEventType::ScrollBarChange, [label, text](FormsEvent *e) {
		auto *bar = dynamic_cast<ScrollBar *>(e->forms().RaisedBy.get());
		if (label && bar)
			label->setText(text(bar->getValue()));
	});
}

} // namespace Vantorel
