#pragma once

#include "forms/control.h"
#include "framework/colour.h"

namespace Vantorel
{

class Image;
class Sample;

// A toggle that cycles through the states 1, 2 and 3 on each click. A state without its image
// (a form that gives the box only a colour) is drawn as the background alone for 1, with the
// check box's checked frame for 2 and with MixedFrame for 3.
class TriStateBox : public Control
{
  private:
	std::shared_ptr<Image> image1, image2, image3;
	std::shared_ptr<Sample> buttonClick;
	int State = 1;

  public:
	// The frame inside the edge of a box in state 3 that has no image for it.
	static constexpr Colour MixedFrame{150, 150, 150, 255};

	TriStateBox(std::shared_ptr<Image> image1 = nullptr, std::shared_ptr<Image> image2 = nullptr,
	            std::shared_ptr<Image> image3 = nullptr);
	~TriStateBox() override;

	void setClickSound(std::shared_ptr<Sample> sample) { buttonClick = std::move(sample); }
	virtual int getState() const { return State; }
	// Raises TriStateBoxChange and, for 1 to 3, the state's event; any other value is kept
	// and raises only the change.
	virtual void setState(int state);
	// 1 -> 2 -> 3 -> 1; any other state stays.
	virtual void nextState();

	void onRender() override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
	bool click() override;
};

} // namespace Vantorel
