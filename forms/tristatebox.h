#pragma once

#include "forms/control.h"

namespace Vantorel
{

class Image;
class Sample;

// A toggle that cycles through the states 1, 2 and 3 on each click.
class TriStateBox : public Control
{
  private:
	std::shared_ptr<Image> image1, image2, image3;
	std::shared_ptr<Sample> buttonClick;
	int State = 1;

  public:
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
