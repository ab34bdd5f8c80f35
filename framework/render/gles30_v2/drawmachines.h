#pragma once

#include "framework/colour.h"
#include "framework/render/gles30_v2/gleswrap_gles3.h"
#include "framework/render/gles30_v2/spritesheet.h"
#include "framework/renderer.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class GLReleaseQueue;
class PaletteImage;
class RGBImage;

// Compiles one shader; 0 (after logging) on failure.
GLuint CreateShader(GLenum type, const UString &source);
// Compiles and links a program; 0 (after logging) on failure.
GLuint CompileProgram(const UString &vertexSource, const UString &fragmentSource);

// GPU data of the GLES renderer. Each shares the renderer's release queue, so it may be
// destroyed on any thread and after the renderer.
class GLSurface : public RendererImageData
{
  public:
	// An off-screen target of the size.
	GLSurface(Vec2<unsigned> size, std::shared_ptr<GLReleaseQueue> releaseQueue);
	// The window: framebuffer 0, no texture.
	GLSurface(Vec2<unsigned> size, std::shared_ptr<GLReleaseQueue> releaseQueue, bool window);
	~GLSurface() override;
	// The pixels, top row first, for the window and off-screen surfaces alike; the read
	// framebuffer bound before is bound again.
	std::shared_ptr<Image> readBack() override;

	GLuint fbo = 0;
	GLuint tex = 0;
	Vec2<unsigned> size;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

class GLRGBTexture
{
  public:
	GLRGBTexture(std::shared_ptr<RGBImage> image, std::shared_ptr<GLReleaseQueue> releaseQueue);
	~GLRGBTexture();
	GLuint tex = 0;
	Vec2<unsigned> size;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

class GLPaletteTexture
{
  public:
	GLPaletteTexture(std::shared_ptr<PaletteImage> image, std::shared_ptr<GLReleaseQueue> releaseQueue);
	~GLPaletteTexture();
	GLuint tex = 0;
	Vec2<unsigned> size;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

class GLPalette : public RendererImageData
{
  public:
	GLPalette(std::shared_ptr<Palette> palette, std::shared_ptr<GLReleaseQueue> releaseQueue);
	~GLPalette() override;
	GLuint tex = 0;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

// What the GLES renderer keeps for an RGB or palette image: its place on a sprite sheet
// and/or its own texture, whichever paths it has been drawn through. Keeping both means an
// image drawn alternately batched and filtered keeps one sheet place instead of taking a
// new one each time.
class GLESImageData : public RendererImageData
{
  public:
	~GLESImageData() override;
	std::shared_ptr<SpritesheetEntry> sheetEntry;
	std::unique_ptr<GLRGBTexture> rgbTexture;
	std::unique_ptr<GLPaletteTexture> paletteTexture;
};

// Finds the image's GLES data, replacing any other kind of data.
std::shared_ptr<GLESImageData> getGLESImageData(const std::shared_ptr<Image> &image);

// One sprite as the sprite shader reads it, 44 bytes.
#pragma pack(push, 1)
struct SpriteRecord
{
	int32_t usesPalette = 0;
	int32_t page = 0;
	float sheetPosition[2] = {0, 0};
	float sheetSize[2] = {0, 0};
	float screenPosition[2] = {0, 0};
	float screenSize[2] = {0, 0};
	uint8_t tint[4] = {0, 0, 0, 255};
};
#pragma pack(pop)
static_assert(sizeof(SpriteRecord) == 44, "sprite record must be 44 packed bytes");

// One buffer of the ring. Records are gathered in the machine's staging array, which only
// the buffer being filled uses, and the GL storage grows to the largest batch it has drawn
// (at most the buffer size), so a ring of mostly small batches keeps little memory.
class SpriteBuffer
{
  public:
	SpriteBuffer(int buffer_size, std::vector<SpriteRecord> &staging);
	~SpriteBuffer();
	SpriteBuffer(const SpriteBuffer &) = delete;
	SpriteBuffer &operator=(const SpriteBuffer &) = delete;

	bool isFull() const { return count >= capacity; }
	void pushPalette(const SpritesheetEntry *e, Vec2<float> screenPosition, Vec2<float> screenSize, Colour tint);
	void pushRGB(const SpritesheetEntry *e, Vec2<float> screenPosition, Vec2<float> screenSize, Colour tint);
	// Returns the number of draw calls made (0 or 1).
	int draw();

	GLuint instanceBuffer = 0;
	GLuint cornerBuffer = 0;
	GLuint vertexArray = 0;
	int count = 0;
	int capacity = 0;
	// Records the GL storage holds room for.
	int storedRecords = 0;
	std::vector<SpriteRecord> &records;

  private:
	void push(int usesPalette, const SpritesheetEntry *e, Vec2<float> screenPosition, Vec2<float> screenSize,
	          Colour tint);
};

class SpriteDrawMachine
{
  public:
	SpriteDrawMachine(int bufferSize, int bufferCount, Vec2<int> pageSize);
	~SpriteDrawMachine();

	void draw(const std::shared_ptr<PaletteImage> &image, Vec2<float> position, Vec2<float> size,
	          Vec2<unsigned> viewport, bool flipY, Colour tint);
	void draw(const std::shared_ptr<RGBImage> &image, Vec2<float> position, Vec2<float> size,
	          Vec2<unsigned> viewport, bool flipY, Colour tint);
	void flush(Vec2<unsigned> viewport, bool flipY);

	UString vertexSource, fragmentSource;
	// The records of the buffer being filled; declared before the buffers that refer to it.
	std::vector<SpriteRecord> staging;
	std::vector<std::unique_ptr<SpriteBuffer>> buffers;
	size_t currentBuffer = 0;
	GLuint program = 0;
	Spritesheet palettedSheet;
	Spritesheet rgbSheet;
	GLint viewport_size_location = -1, flip_y_location = -1, paletted_spritesheets_location = -1,
	      rgb_spritesheets_location = -1, palette_location = -1;
	int buffersDrawnThisFrame = 0;
	uint64_t drawCalls = 0;

  private:
	SpriteBuffer &bufferFor(Vec2<unsigned> viewport, bool flipY);
	// Where the queued sprites are drawn, for a flush a sheet rebuild asks for.
	Vec2<unsigned> queuedViewport = {0, 0};
	bool queuedFlipY = false;
	std::shared_ptr<SpritesheetEntry> entryFor(const std::shared_ptr<Image> &image, Spritesheet &sheet);
};

class TexturedDrawMachine
{
  public:
	TexturedDrawMachine(int bufferCount, std::shared_ptr<GLReleaseQueue> releaseQueue);
	~TexturedDrawMachine();

	void draw(const std::shared_ptr<PaletteImage> &image, Vec2<float> position, Vec2<float> size,
	          Vec2<unsigned> viewport, bool flipY, Vec2<float> center, float angle, Colour tint);
	void draw(const std::shared_ptr<RGBImage> &image, Vec2<float> position, Vec2<float> size,
	          Renderer::Scaler scaler, Vec2<unsigned> viewport, bool flipY, Vec2<float> center, float angle,
	          Colour tint);
	void draw(const std::shared_ptr<Surface> &surface, Vec2<float> position, Vec2<float> size,
	          Renderer::Scaler scaler, Vec2<unsigned> viewport, bool flipY, Vec2<float> center, float angle,
	          Colour tint);

	UString vertexSource, fragmentSource;
	struct Buffer
	{
		GLuint vertexBuffer = 0;
		GLuint vertexArray = 0;
	};
	std::vector<Buffer> buffers;
	size_t currentBuffer = 0;
	GLuint program = 0;
	GLint flip_y_location = -1, palette_texture_location = -1, rgb_texture_location = -1, palette_location = -1,
	      tex_size_location = -1, uses_palette_location = -1;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
	int quadsDrawnThisFrame = 0;
	uint64_t drawCalls = 0;

  private:
	void drawQuad(Vec2<float> position, Vec2<float> size, Vec2<unsigned> viewport, bool flipY, Vec2<float> center,
	              float angle, Colour tint, bool usesPalette, Vec2<unsigned> texSize);
};

class ColouredDrawMachine
{
  public:
	ColouredDrawMachine(int bufferCount);
	~ColouredDrawMachine();

	void draw(Vec2<float> position, Vec2<float> size, Vec2<unsigned> viewport, bool flipY, Colour colour);
	void drawLine(Vec2<float> p0, Vec2<float> p1, Vec2<unsigned> viewport, bool flipY, Colour colour,
	              float thickness);

	UString vertexSource, fragmentSource;
#pragma pack(push, 1)
	struct Vertex
	{
		float position[2] = {0, 0};
		uint8_t colour[4] = {0, 0, 0, 255};
	};
#pragma pack(pop)
	struct Buffer
	{
		GLuint vertexBuffer = 0;
		GLuint vertexArray = 0;
		Vertex vertices[4];
	};
	std::vector<Buffer> buffers;
	size_t currentBuffer = 0;
	GLuint program = 0;
	GLint flip_y_location = -1, viewport_size_location = -1;
	int primitivesDrawnThisFrame = 0;
	uint64_t drawCalls = 0;

  private:
	Buffer &nextBuffer(Vec2<unsigned> viewport, bool flipY);
};

} // namespace Vantorel
