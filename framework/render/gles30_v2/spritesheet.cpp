/*
 * Packs sprites into the layers of an array texture and keeps that texture in step with the
 * packing. addSprite offers an entry to the pages in order; the page that takes it writes position
 * and layer into the entry, and then either that entry alone is uploaded or the whole texture is
 * rebuilt. Pages refer weakly to entries and entries weakly to images, so a rebuild copies only
 * what is still alive. Uploads and rebuilds leave the array texture bound on unit 3.
 */
#include "framework/render/gles30_v2/spritesheet.h"
#include "framework/image.h"
#include "framework/logger.h"
#include <algorithm>

namespace Vantorel
{

using gles_wrap::gl;

SpritesheetEntry::SpritesheetEntry(std::shared_ptr<Image> image)
    : parent(image), size(static_cast<int>(image->size.x), static_cast<int>(image->size.y))
{
}

SpritesheetEntry::~SpritesheetEntry() = default;

// The packer keeps pointers into nodes and into context itself, so neither may be resized, copied
// or moved afterwards. Holding pages by shared_ptr keeps them in place when the page list grows.
SpritesheetPage::SpritesheetPage(int index, Vec2<int> size, int nodeCount) : index(index)
{
	LogAssert(nodeCount > 0);
	LogAssert(size.x > 0);
	LogAssert(size.y > 0);
	nodes.resize(nodeCount);
	stbrp_init_target(&context, size.x, size.y, nodes.data(), nodeCount);
	// Must follow stbrp_init_target, which resets the heuristic to its default.
	stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BF_sortHeight);
}

bool SpritesheetPage::addEntry(const std::shared_ptr<SpritesheetEntry> &entry)
{
	LogAssert(entry->page == -1);
	stbrp_rect rect = {};
	rect.w = entry->size.x;
	rect.h = entry->size.y;
	stbrp_pack_rects(&context, &rect, 1);
	if (!rect.was_packed)
		return false;
	entry->position = {rect.x, rect.y};
	entry->page = index;
	entries.push_back(entry);
	return true;
}

Spritesheet::Spritesheet(GLenum format, Vec2<int> pageSize, int nodeCount)
    : nodeCount(nodeCount), page_size(pageSize), format(format)
{
}

Spritesheet::~Spritesheet()
{
	// Sheets live and die with the renderer's draw machines, on the render thread.
	if (texture)
		gl->DeleteTextures(1, &texture);
}

void Spritesheet::addSprite(const std::shared_ptr<SpritesheetEntry> &entry)
{
	LogAssert(entry->page == -1);
	LogAssert(entry->size.x < page_size.x);
	LogAssert(entry->size.y < page_size.y);
	for (auto &page : pages)
	{
		if (page->addEntry(entry))
		{
			// With layers 64 high, a sprite at y 50 that is 20 tall ends at 70 and forces a
			// rebuild; one ending exactly at 64 is uploaded alone.
			if (entry->position.y + entry->size.y > textureHeight)
				reuploadTextures();
			else
				upload(entry);
			return;
		}
	}
	LogInfo("Creating spritesheet page {0}", pages.size());
	auto page = std::make_shared<SpritesheetPage>(static_cast<int>(pages.size()), page_size, nodeCount);
	if (!page->addEntry(entry))
	{
		LogError("Failed to pack a {{{0},{1}}} sized sprite in a new page of size {{{2},{3}}}?", entry->size.x,
		         entry->size.y, page_size.x, page_size.y);
	}
	// The page joins the list before the rebuild, because the layer count and the upload loop both
	// come from pages. A new page needs the rebuild even for a short sprite, since existing
	// storage cannot gain a layer.
	pages.push_back(page);
	reuploadTextures();
}

void Spritesheet::upload(const std::shared_ptr<SpritesheetEntry> &entry)
{
	LogAssert(entry->page >= 0);
	LogAssert(entry->page < (int)this->pages.size());
	auto image = entry->parent.lock();
	if (!image)
	{
		LogError("Spritesheet entry has no parent");
	}
	const void *pixels = nullptr;
	GLenum pixelFormat = GL_RGBA;
	// Declared outside the branches so that the lock, and with it the pixel pointer, lasts until
	// TexSubImage3D has copied the data.
	std::unique_ptr<RGBImageLock> rgbLock;
	std::unique_ptr<PaletteImageLock> paletteLock;
	if (auto rgb = std::dynamic_pointer_cast<RGBImage>(image))
	{
		LogAssert(format == GL_RGBA8);
		rgbLock = std::make_unique<RGBImageLock>(rgb, ImageLockUse::Read);
		pixels = rgbLock->getData();
		pixelFormat = GL_RGBA;
	}
	else if (auto pal = std::dynamic_pointer_cast<PaletteImage>(image))
	{
		LogAssert(format == GL_R8UI);
		paletteLock = std::make_unique<PaletteImageLock>(pal, ImageLockUse::Read);
		pixels = paletteLock->getData();
		pixelFormat = GL_RED_INTEGER;
	}
	else
	{
		LogError("Unknown image type");
		return;
	}
	gl->ActiveTexture(GL_TEXTURE3);
	gl->BindTexture(GL_TEXTURE_2D_ARRAY, texture);
	gl->TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, entry->position.x, entry->position.y, entry->page, entry->size.x,
	                  entry->size.y, 1, pixelFormat, GL_UNSIGNED_BYTE, pixels);
}

void Spritesheet::reuploadTextures()
{
	if (beforeRebuild)
		beforeRebuild();
	int needed = 1;
	for (auto &page : pages)
		for (auto &weakEntry : page->entries)
			if (auto entry = weakEntry.lock())
				needed = std::max(needed, entry->position.y + entry->size.y);
	// Doubling from 64, a need of 600 gives 1024, which a page 1000 high cuts to 1000. Dead
	// entries don't count, so a rebuild can also make the layers shorter.
	int height = 64;
	while (height < needed && height < page_size.y)
		height *= 2;
	textureHeight = std::min(height, page_size.y);
	if (texture)
		gl->DeleteTextures(1, &texture);
	gl->ActiveTexture(GL_TEXTURE3);
	gl->GenTextures(1, &texture);
	gl->BindTexture(GL_TEXTURE_2D_ARRAY, texture);
	// Integer textures can only be sampled with nearest filtering, and the default minifying
	// filter expects mipmaps, while only level 0 is allocated here.
	gl->TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	gl->TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	gl->TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl->TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	GLenum pixelFormat = GL_RGBA;
	switch (format)
	{
		case GL_RGBA8:
			pixelFormat = GL_RGBA;
			break;
		case GL_R8UI:
			pixelFormat = GL_RED_INTEGER;
			break;
		default:
			LogError("Unknown GL internal format {0:x}", format);
			break;
	}
	gl->TexImage3D(GL_TEXTURE_2D_ARRAY, 0, format, page_size.x, textureHeight, static_cast<GLsizei>(pages.size()), 0,
	               pixelFormat, GL_UNSIGNED_BYTE, nullptr);
	for (auto &page : pages)
	{
		for (auto &weakEntry : page->entries)
		{
			auto entry = weakEntry.lock();
			if (entry && !entry->parent.expired())
				upload(entry);
		}
	}
}

} // namespace Vantorel
