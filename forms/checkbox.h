#pragma once

#include "forms/control.h"
#include "framework/colour.h"

namespace Vantorel
{

class Image;
class Sample;

// A toggle drawn from a checked and an unchecked image; each click flips it.
class CheckBox : public Control
{
  protected:
	std::shared_ptr<Image> imageChecked;
	std::shared_ptr<Image> imageUnchecked;
	std::shared_ptr<Sample> buttonClick;
	bool Checked = false;

  public:
	// The frame a checked box without a checked image is drawn with, inside its edge.
	static constexpr Colour CheckedFrame{255, 255, 255, 255};

	// Note the order: the checked image first. Empty images draw the background, and a checked
	// box without its image a frame of CheckedFrame.
	CheckBox(std::shared_ptr<Image> imageChecked = nullptr, std::shared_ptr<Image> imageUnchecked = nullptr);
	~CheckBox() override;

	void setClickSound(std::shared_ptr<Sample> sample) { buttonClick = std::move(sample); }
	virtual bool isChecked() const { return Checked; }
	// Raises CheckBoxChange and then CheckBoxSelected or CheckBoxDeSelected; nothing when unchanged.
	virtual void setChecked(bool checked);

	void onRender() override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
	bool click() override;

  protected:
	// Plays the click sound on a press raised by this control; true for a click raised by it.
	bool handleOwnPress(Event *e);
};

} // namespace Vantorel
