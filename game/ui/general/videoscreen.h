#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <chrono>
#include <memory>

namespace Vantorel
{

class FrameImage;
class Video;

// Plays one Smacker video with its sound, scaled to the display and centred, until it ends
// or the player skips it (Escape, a mouse button or a touch), then replaces itself by the
// next stage.
class VideoScreen : public Stage
{
  public:
	// An empty path is no video ("No video"); a path that does not load, or a video with a
	// side of 0, is logged as a warning and is no video either: the screen then gives way on
	// its first update. A null next stage is the fatal assertion of StageCmd when it is due.
	VideoScreen(const UString &videoPath, std::shared_ptr<Stage> nextStage);
	~VideoScreen() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	// Whether a video is still playing (for tests).
	bool hasVideo() const { return video != nullptr; }

  private:
	std::shared_ptr<Stage> nextStage;
	std::shared_ptr<Video> video;
	std::shared_ptr<FrameImage> currentFrame;
	std::chrono::steady_clock::time_point lastFrameTime;
	Vec2<int> frameSize = {0, 0};
	Vec2<int> framePosition = {0, 0};

	void skip();
};

} // namespace Vantorel
