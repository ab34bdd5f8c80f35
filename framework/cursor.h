#pragma once

#include "framework/vec.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class Event;
class FileSystem;
class Palette;
class Renderer;
class RGBImage;

// The game's own mouse pointer: the classic cursor sprites, converted to true colour once
// with the palette given at construction, drawn last in every frame at the mouse position.
class MorvCursor
{
  public:
	// Every sprite of "ordaxis3/tacdata/mouse.dat", in file order.
	std::vector<std::shared_ptr<RGBImage>> images;
	// The last mouse position in window coordinates; (0, 0) until the first mouse move.
	Vec2<int> position = {0, 0};
	// The sprite drawn; screens choose it.
	int imageIndex = 0;

	// Loads the sprites through the running framework's file system.
	explicit MorvCursor(std::shared_ptr<Palette> palette);
	// Loads the sprites through the given file system.
	MorvCursor(const FileSystem &fs, std::shared_ptr<Palette> palette);

	// Follows mouse-move events; every other event is ignored.
	void eventOccurred(Event *e);
	// Draws the chosen sprite with its top-left pixel at the mouse position through the
	// running framework's renderer; nothing when imageIndex names no loaded sprite.
	void render();
	void render(Renderer &renderer);

	static constexpr unsigned SpriteSize = 24;
};

} // namespace Vantorel
