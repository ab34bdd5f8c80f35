/*
 * Plays a video by popping frames from it as steady-clock time passes, and hands over to the next
 * stage as soon as there is no current frame. The constructor loads and places the video, begin
 * pops the first frame and starts the music, and render does the later popping. An empty
 * currentFrame is the one signal for the end, whether the video ran out, was skipped or never
 * loaded.
 */
#include "game/ui/general/videoscreen.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include "framework/video.h"
#include "game/ui/general/frontend_geometry.h"

namespace Vantorel
{

VideoScreen::VideoScreen(const UString &videoPath, std::shared_ptr<Stage> nextStage)
    : nextStage(std::move(nextStage))
{
	if (videoPath.empty())
	{
		LogInfo("No video");
		return;
	}
	auto &fw = Framework::getInstance();
	video = fw.data->loadVideo(videoPath);
	if (!video)
	{
		LogWarning("Failed to load video \"{0}\"", videoPath);
		return;
	}
	const auto size = video->getFrameSize();
	const auto placement = placeVideo({size.x, size.y}, fw.windowSize());
	if (!placement)
	{
		LogWarning("Failed to load video \"{0}\": it is {1}x{2}", videoPath, size.x, size.y);
		video.reset();
		return;
	}
	frameSize = placement->size;
	framePosition = placement->position;
	LogInfo("Scaling video from {{{0},{1}}} to {{{2},{3}}}", size.x, size.y, frameSize.x, frameSize.y);
}

VideoScreen::~VideoScreen() = default;

void VideoScreen::begin()
{
	// Set here and not on construction, so time spent waiting to be shown does not count against
	// the first frame.
	lastFrameTime = std::chrono::steady_clock::now();
	if (!video)
		return;
	currentFrame = video->popImage();
	auto &fw = Framework::getInstance();
	if (fw.soundBackend)
	{
		fw.soundBackend->setTrack(video->getMusicTrack());
		fw.soundBackend->playMusic([](void *) {}, nullptr);
	}
}

void VideoScreen::skip()
{
	if (video)
	{
		video->stop();
		video.reset();
	}
	currentFrame.reset();
}

void VideoScreen::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (e->type() == EventType::KeyDown)
	{
		if (static_cast<KeyboardEvent *>(e)->keyboard().keyCode == 27)
			skip();
		return;
	}
	if (e->type() == EventType::MouseDown || e->type() == EventType::FingerDown)
		skip();
}

void VideoScreen::update()
{
	if (currentFrame)
		return;
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Replace, nextStage));
}

void VideoScreen::render()
{
	if (video)
	{
		const auto frameTime = std::chrono::nanoseconds(video->getFrameTime());
		const auto now = std::chrono::steady_clock::now();
		// A zero frame time would never catch up: one frame per render then.
		if (frameTime.count() == 0)
		{
			currentFrame = video->popImage();
			if (!currentFrame)
				video.reset();
		}
		// Catches up after a slow render: with 66 ms a frame and 200 ms gone by, three frames are
		// popped, the third is shown and the 2 ms left over count towards the next.
		while (video && now - lastFrameTime >= frameTime && frameTime.count() > 0)
		{
			lastFrameTime += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
			auto frame = video->popImage();
			if (!frame)
			{
				video.reset();
				currentFrame.reset();
				break;
			}
			currentFrame = frame;
		}
	}
	if (!currentFrame || !currentFrame->image)
		return;
	auto &fw = Framework::getInstance();
	if (!fw.renderer)
		return;
	auto &renderer = *fw.renderer;
	// A frame without a palette is drawn with the one already set.
	if (currentFrame->palette)
		renderer.setPalette(currentFrame->palette);
	renderer.drawScaled(currentFrame->image, Vec2<float>(framePosition), Vec2<float>(frameSize),
	                    Renderer::Scaler::Nearest);
}

} // namespace Vantorel
