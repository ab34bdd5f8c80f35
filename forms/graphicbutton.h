#pragma once

#include "forms/control.h"

namespace Vantorel
{

class Image;
class Sample;
class ScrollBar;

// A push button drawn from a normal, a pressed and a hover image. It plays the click sound
// on press, raises ButtonClick on a click and steps its linked scroll bars.
class GraphicButton : public Control
{
  private:
	std::shared_ptr<Image> image;
	std::shared_ptr<Image> imageDepressed;
	std::shared_ptr<Image> imageHover;
	std::shared_ptr<Sample> buttonClick;
	// A width or height of 0 becomes the normal image's.
	void takeImageSize();

  protected:
	// A side of 0 takes the normal image's size, so a button without a size shows its image.
	void beforeDrawing() override;

  public:
	// Stepped by the bar's own step (Prev, Next) or by 1 (PrevOne, NextOne) on every click.
	std::shared_ptr<ScrollBar> ScrollBarPrev;
	std::shared_ptr<ScrollBar> ScrollBarNext;
	std::shared_ptr<ScrollBar> ScrollBarPrevOne;
	std::shared_ptr<ScrollBar> ScrollBarNextOne;

	// Empty images draw nothing in their state.
	GraphicButton(std::shared_ptr<Image> image = nullptr, std::shared_ptr<Image> imageDepressed = nullptr,
	              std::shared_ptr<Image> imageHover = nullptr);
	~GraphicButton() override;

	void setImage(std::shared_ptr<Image> newImage);
	void setDepressedImage(std::shared_ptr<Image> newImage);
	// An empty sample silences the button.
	void setClickSound(std::shared_ptr<Sample> sample);

	void onRender() override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
	bool click() override;
};

} // namespace Vantorel
