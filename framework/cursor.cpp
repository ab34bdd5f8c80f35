/*
 * Loads the raw cursor sprites, turns them into true-colour images and draws the chosen one at the
 * last mouse position. Mouse events write the position and render reads it. If loading fails, the
 * list of images is empty or short, and render draws nothing for an index outside it.
 */
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/renderer.h"

namespace Vantorel
{

namespace
{
constexpr const char *CursorFile = "ordaxis3/tacdata/mouse.dat";
}

MorvCursor::MorvCursor(std::shared_ptr<Palette> palette)
    : MorvCursor(Framework::getInstance().data->fs, palette)
{
}

MorvCursor::MorvCursor(const FileSystem &fs, std::shared_ptr<Palette> palette)
{
	auto file = fs.open(CursorFile);
	if (!file)
	{
		LogError("Failed to open {0}", CursorFile);
		return;
	}
	if (!palette)
	{
		// The palette file is missing or unreadable: without colours there are no sprites.
		LogError("No palette for the cursor sprites of {0}", CursorFile);
		return;
	}
	constexpr size_t spriteBytes = SpriteSize * SpriteSize;
	// The file is headerless, 24 * 24 = 576 bytes a sprite. The division drops an incomplete tail:
	// 5800 bytes give 10 sprites and leave 40 bytes unread.
	const size_t count = file.size() / spriteBytes;
	std::vector<char> row(SpriteSize);
	while (images.size() < count)
	{
		auto sprite = std::make_shared<PaletteImage>(Vec2<unsigned>{SpriteSize, SpriteSize});
		{
			PaletteImageLock lock(sprite, ImageLockUse::Write);
			for (unsigned y = 0; y < SpriteSize; y++)
			{
				// On a short read the unfinished sprite is dropped, while those already converted
				// stay usable.
				if (!file.read(row.data(), SpriteSize))
				{
					LogError("Short read of {0} at sprite {1}", CursorFile, images.size());
					return;
				}
				for (unsigned x = 0; x < SpriteSize; x++)
				{
					// char may be signed; the cast turns a negative value back into its palette
					// index, -56 into 200.
					lock.set({x, y}, static_cast<uint8_t>(row[x]));
				}
			}
		}
		images.push_back(sprite->toRGBImage(palette));
	}
	imageIndex = 0;
}

void MorvCursor::eventOccurred(Event *e)
{
	if (!e || e->type() != EventType::MouseMove)
	{
		return;
	}
	if (auto *mouseEvent = dynamic_cast<MouseEvent *>(e))
	{
		position = {mouseEvent->mouse().x, mouseEvent->mouse().y};
	}
}

void MorvCursor::render() { render(*Framework::getInstance().renderer); }

void MorvCursor::render(Renderer &renderer)
{
	if (imageIndex < 0 || static_cast<size_t>(imageIndex) >= images.size())
	{
		return;
	}
	renderer.draw(images[imageIndex], Vec2<float>{static_cast<float>(position.x), static_cast<float>(position.y)});
}

} // namespace Vantorel
