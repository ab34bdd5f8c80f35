#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantorel
{

class BitmapFont;
class Event;
class Image;
class Palette;
class Renderer;
class Sample;
class Surface;

// The forms library's one road to the running framework: renderer, resources, sound, the
// event queue, text input and tooltips. Without a live framework every call does nothing
// and every load gives empty, so controls can be made and driven by tools and tests.
namespace FormsServices
{
// The renderer, or null (no framework, or one without a window).
Renderer *renderer();
Vec2<int> windowSize();
void queueEvent(std::unique_ptr<Event> e);
// Loads through the resource manager; empty on failure (the manager logs it).
std::shared_ptr<Image> loadImage(const UString &path);
std::shared_ptr<Sample> loadSample(const UString &path);
std::shared_ptr<Palette> loadPalette(const UString &path);
// A font definition of the resource file system; empty when it cannot be loaded (logged).
std::shared_ptr<BitmapFont> loadFont(const UString &path);

// The bytes of a file of the resource file system, refused above maxSize.
struct FileBytes
{
	enum class Result
	{
		Read,
		NotOpened,
		TooLarge,
		NotRead,
	};
	Result result = Result::NotOpened;
	std::unique_ptr<char[]> bytes;
	uint64_t size = 0;
};
FileBytes readFile(const UString &path, uint64_t maxSize);
// The virtual paths of the files below the directory with the extension; none without a
// framework.
std::vector<UString> enumerateDirectory(const UString &directory, const UString &extension);
// Plays at full gain; an empty sample is silent.
void playSample(const std::shared_ptr<Sample> &sample);
void startTextInput();
void stopTextInput();
UString clipboardText();
void startTooltipTimer(std::unique_ptr<Event> e);
void stopTooltipTimer();
void showTooltip(std::shared_ptr<Surface> tooltip, Vec2<int> position);
// Forms.TooltipFont, or its default "smallset" before the options are parsed.
UString tooltipFontName();
// Vantorel.NewFeature.NoScrollSounds, false before the options are parsed.
bool noScrollSounds();
} // namespace FormsServices

// The standard click sound of buttons and toggles.
inline constexpr const char *ButtonClickSound = "RAWSOUND:ordaxis3/rawsound/strategc/intrface/button1.raw:22050";

} // namespace Vantorel
