/*
 * Draws a single image within a control's own area. The image arrives through the constructor,
 * setImage or the form XML, and update can shrink or grow the control to it before the next
 * drawing. onRender then reads the size, the placement and the two alignments to decide where the
 * pixels go. The image is shared and not owned alone, so copies of the control draw from the same
 * one.
 */
#include "forms/graphic.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include <pugixml.hpp>

namespace Vantorel
{

Graphic::Graphic(std::shared_ptr<Image> image) : Control(true), image(std::move(image)) {}

Graphic::~Graphic() = default;

void Graphic::setImage(std::shared_ptr<Image> newImage)
{
	image = std::move(newImage);
	setDirty();
}

void Graphic::onRender()
{
	Control::onRender();
	auto *renderer = FormsServices::renderer();
	if (!image || !renderer)
		return;
	const Vec2<int> imageSize(image->size);
	// At equal size stretching, fitting and tiling all give the same picture, so the image goes
	// straight to the origin without scaling.
	if (Size == imageSize)
	{
		renderer->draw(image, {0, 0});
		return;
	}
	switch (ImagePosition)
	{
		case ImagePlacement::Stretch:
			renderer->drawScaled(image, {0, 0}, Vec2<float>(Size), Renderer::Scaler::Linear);
			break;
		case ImagePlacement::Fit:
		{
			// Fit never scales. An image larger than the control gets a negative offset when
			// centred or aligned to the far edge: a width of 100 and an image of 140 centred give
			// (100 - 140) / 2 = -20.
			Vec2<int> offset;
			switch (ImageVAlign)
			{
				case VerticalAlignment::Top:
					offset.y = 0;
					break;
				case VerticalAlignment::Centre:
					offset.y = (Size.y - imageSize.y) / 2;
					break;
				case VerticalAlignment::Bottom:
					offset.y = Size.y - imageSize.y;
					break;
				default:
					LogError("Unknown ImageVAlign");
					return;
			}
			switch (ImageHAlign)
			{
				case HorizontalAlignment::Left:
					offset.x = 0;
					break;
				case HorizontalAlignment::Centre:
					offset.x = (Size.x - imageSize.x) / 2;
					break;
				case HorizontalAlignment::Right:
					offset.x = Size.x - imageSize.x;
					break;
				default:
					LogError("Unknown ImageHAlign");
					return;
			}
			renderer->draw(image, Vec2<float>(offset));
			break;
		}
		case ImagePlacement::Tile:
			// An image without width or height has nothing to repeat.
			if (imageSize.x <= 0 || imageSize.y <= 0)
				break;
			// Tiles start at the top-left corner and ignore the alignments. With a width of 100
			// and an image of 40 they start at 0, 40 and 80, the last one reaching 20 past the
			// edge.
			for (int x = 0; x < Size.x; x += imageSize.x)
				for (int y = 0; y < Size.y; y += imageSize.y)
					renderer->draw(image, Vec2<float>(x, y));
			break;
	}
}

void Graphic::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	FormXml::readImageElement(*node, "image", image);
	if (auto e = node->child("alignment"))
		FormXml::readAlignmentElement(e, ImageHAlign, ImageVAlign);
	if (auto e = node->child("imageposition"))
	{
		const UString text = e.text().as_string();
		if (text == "stretch")
			ImagePosition = ImagePlacement::Stretch;
		else if (text == "fit")
			ImagePosition = ImagePlacement::Fit;
		else if (text == "tile")
			ImagePosition = ImagePlacement::Tile;
	}
	if (auto e = node->child("autosize"))
		AutoSize = FormXml::readBool(e.text().as_string());
}

void Graphic::update()
{
	// While AutoSize is on, a Size set elsewhere lasts only until the next update.
	Control::update();
	if (AutoSize && image)
		Size = Vec2<int>(image->size);
}

// Drops only this control's reference; the image lives on while others hold it.
void Graphic::unloadResources() { image.reset(); }

std::shared_ptr<Control> Graphic::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<Graphic>(image);
	if (CopyParent)
		copy->setParent(CopyParent);
	copy->ImageHAlign = ImageHAlign;
	copy->ImageVAlign = ImageVAlign;
	copy->ImagePosition = ImagePosition;
	copy->AutoSize = AutoSize;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
