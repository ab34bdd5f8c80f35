#pragma once

#include "forms/control.h"

namespace Vantorel
{

class Image;

// One image inside a control: placed by alignment, stretched or tiled.
class Graphic : public Control
{
  private:
	std::shared_ptr<Image> image;

  public:
	HorizontalAlignment ImageHAlign = HorizontalAlignment::Left;
	VerticalAlignment ImageVAlign = VerticalAlignment::Top;
	ImagePlacement ImagePosition = ImagePlacement::Fit;
	// On every update the control takes the image's size.
	bool AutoSize = false;

	// An empty image draws only the background.
	Graphic(std::shared_ptr<Image> image = nullptr);
	~Graphic() override;

	std::shared_ptr<Image> getImage() const { return image; }
	// Marks the control dirty even when the image is the same.
	void setImage(std::shared_ptr<Image> newImage);

	void onRender() override;
	// Unknown element texts leave the field unchanged.
	void configureSelfFromXml(pugi::xml_node *node) override;
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
