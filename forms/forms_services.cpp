/*
 * Gives the form code its access to the framework: renderer, window, events, resources, files,
 * sound, text input and tooltips. These functions look the framework up at the time of the call,
 * and without one they do nothing or return an empty or zero result, so controls can exist without
 * it. The two option readers at the end use the configuration instead and fall back to fixed
 * defaults.
 */
#include "forms/forms_services.h"
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "framework/sound.h"

namespace Vantorel::FormsServices
{

namespace
{
// Callers must test for null; the pointer is fetched anew on each call, so none is kept beyond the
// framework's life.
Framework *live() { return Framework::hasInstance() ? &Framework::getInstance() : nullptr; }
} // namespace

Renderer *renderer()
{
	auto *fw = live();
	// The pointer is not owning: the framework keeps the renderer, so callers must not delete it.
	return fw ? fw->renderer.get() : nullptr;
}

Vec2<int> windowSize()
{
	auto *fw = live();
	return fw ? fw->windowSize() : Vec2<int>{0, 0};
}

void queueEvent(std::unique_ptr<Event> e)
{
	// Without a framework the event is not queued; it is destroyed with the parameter e.
	if (auto *fw = live())
		fw->queueEvent(std::move(e));
}

std::shared_ptr<Image> loadImage(const UString &path)
{
	auto *fw = live();
	return fw && fw->data ? fw->data->loadImage(path) : nullptr;
}

std::shared_ptr<Sample> loadSample(const UString &path)
{
	auto *fw = live();
	return fw && fw->data ? fw->data->loadSample(path) : nullptr;
}

std::shared_ptr<Palette> loadPalette(const UString &path)
{
	auto *fw = live();
	return fw && fw->data ? fw->data->loadPalette(path) : nullptr;
}

std::shared_ptr<BitmapFont> loadFont(const UString &path)
{
	auto *fw = live();
	// The loader takes the data by reference, so the null test has to come before the dereference.
	return fw && fw->data ? KelvaranFont::loadFont(*fw->data, path) : nullptr;
}

FileBytes readFile(const UString &path, uint64_t maxSize)
{
	FileBytes read;
	auto *fw = live();
	if (!fw || !fw->data)
		return read;
	auto file = fw->data->fs.open(path);
	if (!file)
		return read;
	// Stored before the limit is tested, so that a TooLarge result still carries the size for the
	// caller's message.
	read.size = file.size();
	// Tested before readAll, so an oversized file is never loaded into memory. A file of exactly
	// maxSize bytes is accepted.
	if (read.size > maxSize)
	{
		read.result = FileBytes::Result::TooLarge;
		return read;
	}
	read.bytes = file.readAll();
	read.result = read.bytes ? FileBytes::Result::Read : FileBytes::Result::NotRead;
	return read;
}

std::vector<UString> enumerateDirectory(const UString &directory, const UString &extension)
{
	auto *fw = live();
	if (!fw || !fw->data)
		return {};
	auto found = fw->data->fs.enumerateDirectory(directory, extension);
	return std::vector<UString>(found.begin(), found.end());
}

void playSample(const std::shared_ptr<Sample> &sample)
{
	auto *fw = live();
	// A null sample is ignored, so callers can pass on the result of a failed load.
	if (sample && fw && fw->soundBackend)
		fw->soundBackend->playSample(sample, 1.0f);
}

void startTextInput()
{
	if (auto *fw = live())
		fw->startTextInput();
}

void stopTextInput()
{
	if (auto *fw = live())
		fw->stopTextInput();
}

UString clipboardText()
{
	auto *fw = live();
	return fw ? fw->clipboardText() : UString();
}

void startTooltipTimer(std::unique_ptr<Event> e)
{
	if (auto *fw = live())
		fw->startTooltipTimer(std::move(e));
}

void stopTooltipTimer()
{
	if (auto *fw = live())
		fw->stopTooltipTimer();
}

void showTooltip(std::shared_ptr<Surface> tooltip, Vec2<int> position)
{
	if (auto *fw = live())
		fw->showTooltip(std::move(tooltip), position);
}

UString tooltipFontName()
{
	// An exception derived from std::exception ends here and, like an unparsed configuration,
	// leads to the default font name below.
	try
	{
		if (config().isParsed())
			return config().getString("Forms.TooltipFont");
	}
	catch (const std::exception &)
	{
	}
	return "smallset";
}

bool noScrollSounds()
{
	// Handled as in tooltipFontName: an unparsed configuration or a failed lookup gives false.
	try
	{
		if (config().isParsed())
			return config().getBool("Vantorel.NewFeature.NoScrollSounds");
	}
	catch (const std::exception &)
	{
	}
	return false;
}

} // namespace Vantorel::FormsServices
