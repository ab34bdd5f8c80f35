#pragma once

#include "framework/render/gles30_v2/gleswrap_gles3.h"
#include "framework/renderer.h"
#include "framework/vec.h"
#include <functional>
#include <memory>
#include <stb_rect_pack.h>
#include <vector>

namespace Vantorel
{

// An image's place on a sprite sheet, kept in the image's rendererPrivateData.
class SpritesheetEntry : public RendererImageData
{
  public:
	SpritesheetEntry(std::shared_ptr<Image> parent);
	~SpritesheetEntry() override;

	std::weak_ptr<Image> parent;
	Vec2<int> position = {-1, -1};
	Vec2<int> size = {0, 0};
	int page = -1;
};

// One layer of a sheet, packed with the best-fit skyline packer.
class SpritesheetPage
{
  public:
	SpritesheetPage(int index, Vec2<int> size, int nodeCount);
	// False (entry unchanged) when there is no room left for it.
	bool addEntry(const std::shared_ptr<SpritesheetEntry> &entry);

	int index;
	std::vector<stbrp_node> nodes;
	stbrp_context context;
	std::vector<std::weak_ptr<SpritesheetEntry>> entries;
};

// A 2-D array texture of pages holding every small image drawn through the sprite path.
// Space is never reclaimed. The layers are only as tall as the packed rows need (a power of
// two, at most the page height): the texture is rebuilt taller when a sprite lands below
// them, so a sheet holding a few sprites does not keep a whole page. Render thread only.
class Spritesheet
{
  public:
	Spritesheet(GLenum format, Vec2<int> pageSize, int nodeCount = 4096);
	~Spritesheet();
	Spritesheet(const Spritesheet &) = delete;
	Spritesheet &operator=(const Spritesheet &) = delete;

	void addSprite(const std::shared_ptr<SpritesheetEntry> &entry);
	void upload(const std::shared_ptr<SpritesheetEntry> &entry);
	void reuploadTextures();

	int nodeCount;
	std::vector<std::shared_ptr<SpritesheetPage>> pages;
	Vec2<int> page_size;
	GLenum format;
	GLuint texture = 0;
	// The height of the texture's layers (0 before the first upload).
	int textureHeight = 0;
	// Called before the texture is rebuilt, so sprites queued for drawing are drawn from the
	// texture that still holds them.
	std::function<void()> beforeRebuild;
};

} // namespace Vantorel
