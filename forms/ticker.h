#pragma once

#include "forms/control.h"
#include <deque>

namespace Vantorel
{

class BitmapFont;

// A one-line news ticker: shows one message at a time and scrolls the next one in from
// below. Timings are counted in updates (frames).
class Ticker : public Control
{
  private:
	bool animating = false;
	int animTimer = 0;
	int displayTimer = 0;
	UString text;
	std::deque<UString> messages;
	std::shared_ptr<BitmapFont> font;

  public:
	// A message with others waiting stays this many frames; a lone one this many.
	static constexpr int MinimumDisplayFrames = 120;
	static constexpr int LoneDisplayFrames = 600;
	static constexpr int ScrollFrames = 60;

	HorizontalAlignment TextHAlign = HorizontalAlignment::Left;
	// Read and copied, not used for drawing.
	VerticalAlignment TextVAlign = VerticalAlignment::Top;

	// Without a font nothing is drawn.
	Ticker(std::shared_ptr<BitmapFont> font = nullptr);
	~Ticker() override;

	// Queued behind the waiting messages.
	void addMessage(const UString &message);
	UString getText() const { return text; }
	bool isAnimating() const { return animating; }
	int getAnimTimer() const { return animTimer; }
	size_t waitingMessages() const { return messages.size(); }

	void onRender() override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
