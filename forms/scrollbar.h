#pragma once

#include "forms/control.h"

namespace Vantorel
{

class Image;
class Sample;

// An integer value between a minimum and a maximum, shown as a gripper along the bar. A bar
// at least as wide as it is high is horizontal. Every change raises ScrollBarChange; a step
// that cannot move beeps.
class ScrollBar : public Control
{
  public:
	enum class ScrollBarOrientation : int
	{
		Vertical = 0,
		Horizontal = 1,
	};
	enum class ScrollBarRenderStyle : int
	{
		Flat = 0,
		Gripper = 1,
	};

  private:
	bool capture = false;
	float gripperSize = 1.0f;
	float segmentSize = 1.0f;
	std::shared_ptr<Image> gripperImage;
	std::shared_ptr<Sample> scrollSound;
	int Value = 0;

	// True when the bar has room to move a gripper: a positive range and a gripper that fits.
	bool canMove() const;
	int gripperOffset() const;
	// The orientation and the gripper's size and step from the bar's size and range.
	void layoutGripper();
	// Sets one end of the range (Minimum or Maximum), keeping the value within it and the
	// gripper fitted to the new range; false when unchanged.
	bool setLimit(int &limit, int value);

  public:
	ScrollBarOrientation BarOrientation = ScrollBarOrientation::Vertical;
	int Minimum = 0;
	int Maximum = 10;
	ScrollBarRenderStyle RenderStyle = ScrollBarRenderStyle::Gripper;
	Colour GripperColour = {220, 192, 192, 255};
	// The bar's own step: a click beside the gripper, a wheel notch, a step of amount 0.
	int LargeChange = 1;
	// Percentage of the range that updateLargeChange makes the step.
	int LargePercent = 10;

	// Without an image the default gripper picture is loaded.
	ScrollBar(std::shared_ptr<Image> gripperImage = nullptr);
	~ScrollBar() override;

	virtual int getValue() const { return Value; }
	virtual int getMinimum() const { return Minimum; }
	virtual int getMaximum() const { return Maximum; }
	// Clamped to the range (Maximum wins when the range is inverted); false when unchanged.
	virtual bool setValue(int value);
	virtual bool setMinimum(int value);
	virtual bool setMaximum(int value);
	// Steps by amount (0: LargeChange); beeps when already at the end.
	virtual void scrollPrev(int amount = 0);
	virtual void scrollNext(int amount = 0);
	// A wheel movement of a form event: up steps back, down steps forward.
	void scrollWheel(FormsEvent *e);
	void updateLargeChange();

	float getGripperSize() const { return gripperSize; }
	float getSegmentSize() const { return segmentSize; }
	bool isCapturing() const { return capture; }

	void onRender() override;
	// Values from the file are stored as they are: no clamping and no event.
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

// The copy most recently made of a linked scroll bar, for re-pointing links in copied
// controls; empty when there is none or it is gone.
std::shared_ptr<ScrollBar> copiedScrollBar(const std::shared_ptr<ScrollBar> &original);

} // namespace Vantorel
