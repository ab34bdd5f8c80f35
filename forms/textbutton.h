#pragma once

#include "forms/control.h"

namespace Vantorel
{

class BitmapFont;
class Image;
class Label;
class Sample;

// A push button: a background drawn once per size into a cached surface, and an inner label
// with the text. It plays the click sound on press and raises ButtonClick on a click.
class TextButton : public Control
{
  public:
	enum class ButtonRenderStyle : int
	{
		Flat = 0,
		Bevel = 1,
		Textured = 2,
	};

  private:
	std::shared_ptr<Label> label;
	std::shared_ptr<Surface> cached;
	std::shared_ptr<Sample> buttonClick;
	std::shared_ptr<Image> buttonBackground;

  public:
	HorizontalAlignment TextHAlign = HorizontalAlignment::Centre;
	VerticalAlignment TextVAlign = VerticalAlignment::Centre;
	// An unknown style draws no background.
	ButtonRenderStyle RenderStyle = ButtonRenderStyle::Textured;

	TextButton(const UString &text = "", std::shared_ptr<BitmapFont> font = nullptr);
	~TextButton() override;

	UString getText() const;
	void setText(const UString &text);
	std::shared_ptr<Label> getLabel() const { return label; }

	void onRender() override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	// The button's children (its label among them) are not updated.
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
