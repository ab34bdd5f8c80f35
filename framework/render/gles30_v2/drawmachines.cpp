/*
 * Draws sprites, textured quads and flat-coloured shapes with GLES 3.0 shaders, and owns the GPU
 * copies of images, palettes and surfaces. Sprites are queued as records and go out as one
 * instanced draw on a flush, while textured and coloured shapes are drawn at once, so a caller
 * must flush first where order matters. Textures and sheet entries are made on an image's first
 * draw and cached on the image. Each machine steps through a ring of vertex buffers. Shaders read
 * RGB texels from unit 0, indices from unit 1 and the palette, which the caller binds, from unit
 * 2; uploads use unit 3.
 */
#include "framework/render/gles30_v2/drawmachines.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/render/glreleasequeue.h"
#include "framework/render/glshaders.h"
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Vantorel
{

using gles_wrap::gl;

namespace
{

// Runs for the four corners of each sprite: in_position is 0 or 1 on each axis, and the other
// inputs stay fixed for the instance. The corner scales both the sheet rectangle, in texels, and
// the screen rectangle, in pixels. With a viewport 800 wide, screen x 0, 400 and 800 become clip x
// -1, 0 and 1. flipY negates y so that y 0 lands at the top of the window.
const char *spriteVertexSource = R"(#version 300 es
layout(location = 0) in vec2 in_position;
layout(location = 1) in int in_uses_palette;
layout(location = 2) in int in_page;
layout(location = 3) in vec2 in_spritesheet_position;
layout(location = 4) in vec2 in_spritesheet_size;
layout(location = 5) in vec2 in_screen_position;
layout(location = 6) in vec2 in_screen_size;
layout(location = 7) in vec4 in_tint;
uniform vec2 viewport_size;
uniform bool flipY;
out vec2 texcoord;
out vec4 tint;
flat out int page;
flat out int uses_palette;
void main()
{
	uses_palette = in_uses_palette;
	page = in_page;
	tint = in_tint;
	texcoord = in_spritesheet_position + in_position * in_spritesheet_size;
	vec2 tmp_pos = in_screen_position + in_position * in_screen_size;
	tmp_pos = ((tmp_pos / viewport_size) - vec2(0.5,0.5)) * vec2(2,2);
	if (flipY)
		gl_Position = vec4(tmp_pos.x, -tmp_pos.y, 0.0, 1.0);
	else
		gl_Position = vec4(tmp_pos.x, tmp_pos.y, 0.0, 1.0);
}
)";

// Coordinates are cut to whole texels: a sprite at sheet x 64, drawn unscaled at a whole pixel,
// gets 64.5 at its first pixel centre and fetches texel 64. texelFetch ignores filtering, so
// scaled sprites do not blend with their neighbours on the sheet. Index 0 is discarded before the
// palette lookup, so it is transparent whatever colour entry 0 holds.
const char *spriteFragmentSource = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 texcoord;
in vec4 tint;
flat in int page;
flat in int uses_palette;
uniform highp isampler2DArray paletted_spritesheets;
uniform mediump sampler2DArray rgb_spritesheets;
uniform sampler2D palette;
out vec4 out_colour;
void main()
{
	if (uses_palette != 0)
	{
		int idx = texelFetch(paletted_spritesheets, ivec3(texcoord.x, texcoord.y, page), 0).r;
		if (idx == 0)
			discard;
		out_colour = texelFetch(palette, ivec2(idx, 0), 0) * tint;
	}
	else
	{
		out_colour = texelFetch(rgb_spritesheets, ivec3(texcoord.x, texcoord.y, page), 0) * tint;
	}
}
)";

// Positions arrive in clip space, because drawQuad rotates and maps them on the CPU; only the flip
// is left to do. Texture corners of 0 and 1 are turned into texels of the visible image size.
const char *texturedVertexSource = R"(#version 300 es
layout(location = 0) in vec2 in_position;
layout(location = 1) in vec2 in_texcoords;
layout(location = 2) in vec4 in_tint;
uniform vec2 tex_size;
uniform bool flipY;
out vec2 texcoord;
out vec4 tint;
void main()
{
	texcoord = in_texcoords * tex_size;
	tint = in_tint;
	if (flipY)
		gl_Position = vec4(in_position.x, -in_position.y, 0.0, 1.0);
	else
		gl_Position = vec4(in_position.x, in_position.y, 0.0, 1.0);
}
)";

// The RGB branch divides by the real texture size and not by tex_size, because a surface's storage
// size is computed separately and may differ from its visible size. If 100 visible texels were
// stored in 128, the right edge would sample at 100 / 128 = 0.78125 and leave the unused part out.
const char *texturedFragmentSource = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 texcoord;
in vec4 tint;
uniform int uses_palette;
uniform vec2 tex_size;
uniform highp isampler2D palette_texture;
uniform mediump sampler2D rgb_texture;
uniform sampler2D palette;
out vec4 out_colour;
void main()
{
	if (uses_palette != 0)
	{
		// Rotated edges may sample just outside the image: keep to its texels.
		ivec2 texel = ivec2(clamp(texcoord, vec2(0.0), tex_size - vec2(1.0)));
		int idx = texelFetch(palette_texture, texel, 0).r;
		if (idx == 0)
			discard;
		out_colour = texelFetch(palette, ivec2(idx, 0), 0) * tint;
	}
	else
	{
		vec2 normalised_texture_coords = texcoord / vec2(textureSize(rgb_texture, 0));
		out_colour = texture(rgb_texture, normalised_texture_coords) * tint;
	}
}
)";

// Takes corners in viewport pixels and maps them to clip space here, so viewport_size has to be
// current for each draw.
const char *colouredVertexSource = R"(#version 300 es
layout(location = 0) in vec2 in_position;
layout(location = 1) in vec4 in_colour;
uniform bool flipY;
uniform vec2 viewport_size;
out vec4 colour;
void main()
{
	colour = in_colour;
	vec2 tmp_pos = ((in_position / viewport_size) - vec2(0.5, 0.5)) * vec2(2, 2);
	if (flipY)
		gl_Position = vec4(tmp_pos.x, -tmp_pos.y, 0.0, 1.0);
	else
		gl_Position = vec4(tmp_pos.x, tmp_pos.y, 0.0, 1.0);
}
)";

const char *colouredFragmentSource = R"(#version 300 es
precision highp float;
in vec4 colour;
out vec4 out_colour;
void main()
{
	out_colour = colour;
}
)";

// Acts on the texture bound to the target on the active unit. These textures have only level 0,
// and GL's default minifying filter expects mipmaps, so without this they would be incomplete.
// Integer textures also allow no filter but nearest.
void setupTexture(GLenum target)
{
	gl->TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	gl->TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	gl->TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl->TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Changes the texture bound on the active unit, so bind it first. The filter is stored in the
// texture and outlasts the draw; setting it before each draw keeps one linear draw from blurring a
// later nearest one.
void setFilter(Renderer::Scaler scaler)
{
	GLint filter = scaler == Renderer::Scaler::Linear ? GL_LINEAR : GL_NEAREST;
	gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Program 0 gives -1 without a GL call that would raise an error. GL also returns -1 for a uniform
// the linker dropped as unused, and it ignores writes to location -1.
GLint uniformLocation(GLuint program, const char *name)
{
	return program ? gl->GetUniformLocation(program, name) : -1;
}

// Deletes a draw machine's program and the vertex arrays and buffers of its buffers.
template <typename Buffers> void deleteProgramAndBuffers(GLuint program, Buffers &buffers)
{
	// GL ignores program 0 here. These deletions go straight to GL and not through the release
	// queue, so the context must be current on the calling thread.
	gl->DeleteProgram(program);
	for (auto &buffer : buffers)
	{
		gl->DeleteVertexArrays(1, &buffer.vertexArray);
		gl->DeleteBuffers(1, &buffer.vertexBuffer);
	}
}

// Sends the vertices into the start of the buffer and draws them; no vertex array is
// bound afterwards.
void streamAndDraw(GLuint vertexArray, GLuint vertexBuffer, const void *vertices, GLsizeiptr bytes, GLenum mode,
                   GLsizei count)
{
	gl->BindVertexArray(vertexArray);
	// A vertex array does not restore the GL_ARRAY_BUFFER binding. Without this line the upload
	// would go into whichever buffer was bound last.
	gl->BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
	// The bytes must fit the storage allocated when the buffer was set up, since BufferSubData
	// cannot enlarge it.
	gl->BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
	gl->DrawArrays(mode, 0, count);
	gl->BindVertexArray(0);
}

} // namespace

GLuint CreateShader(GLenum type, const UString &source)
{
	return GlShaders::compileShader(*gl, type, source.c_str());
}

GLuint CompileProgram(const UString &vertexSource, const UString &fragmentSource)
{
	return GlShaders::buildProgram(*gl, vertexSource.c_str(), fragmentSource.c_str());
}

// ---- GPU data ----

GLSurface::GLSurface(Vec2<unsigned> size, std::shared_ptr<GLReleaseQueue> releaseQueue)
    : size(size), releaseQueue(std::move(releaseQueue))
{
	const Vec2<unsigned> storage = surfaceStorageSize(size);
	GLint previous = 0;
	gl->GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
	// No shader here samples unit 3, so creating a texture leaves the bindings on units 0 to 2
	// untouched.
	gl->ActiveTexture(GL_TEXTURE3);
	gl->GenTextures(1, &tex);
	gl->BindTexture(GL_TEXTURE_2D, tex);
	setupTexture(GL_TEXTURE_2D);
	// The null pointer reserves storage with undefined contents; the surface has to be cleared or
	// fully drawn before its pixels mean anything.
	gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, storage.x, storage.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	gl->GenFramebuffers(1, &fbo);
	gl->BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
	gl->FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
	// A failure is only logged: the object keeps both ids, and drawing into it then raises GL
	// errors.
	if (gl->CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
		LogError("Surface framebuffer not complete");
	// Creating a surface must not change where drawing goes.
	gl->BindFramebuffer(GL_DRAW_FRAMEBUFFER, previous);
}

// Builds the window's surface. The unnamed bool only selects this overload and its value is not
// read. No GL objects are created; readBack recognises the window by an fbo of 0.
GLSurface::GLSurface(Vec2<unsigned> size, std::shared_ptr<GLReleaseQueue> releaseQueue, bool)
    : size(size), releaseQueue(std::move(releaseQueue))
{
}

GLSurface::~GLSurface()
{
	// The window owns neither object. Other surfaces hand both ids to the queue, because the last
	// reference may be dropped on a thread without the GL context.
	if (fbo == 0 && tex == 0)
		return;
	releaseQueue->releaseTexture(tex, "GLSurface");
	releaseQueue->releaseFramebuffer(fbo, "GLSurface");
}

// Copies the pixels row by row so that the window's rows can be reversed on the way. Only the read
// framebuffer is switched, so drawing continues into the same target. Returns null when the queue
// reports that GL cannot be used.
std::shared_ptr<Image> GLSurface::readBack()
{
	if (!releaseQueue->canUseGL("GLSurface"))
		return nullptr;
	GLint previous = 0;
	gl->GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
	if (static_cast<GLuint>(previous) != fbo)
		gl->BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
	auto image = std::make_shared<RGBImage>(size);
	// Pack settings belong to the context and may hold values from another reader. A leftover skip
	// or row length would shift the pixels within the image memory.
	gl->PixelStorei(GL_PACK_ROW_LENGTH, 0);
	gl->PixelStorei(GL_PACK_SKIP_PIXELS, 0);
	gl->PixelStorei(GL_PACK_SKIP_ROWS, 0);
	gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
	RGBImageLock lock(image, ImageLockUse::Write);
	auto *pixels = static_cast<uint8_t *>(lock.getData());
	// The window is drawn with y turned downwards; off-screen surfaces store their top row first.
	const bool window = fbo == 0;
	for (unsigned row = 0; row < size.y; row++)
	{
		// For a window 480 rows high, image row 0 comes from GL row 479 and image row 479 from GL
		// row 0.
		GLint sourceRow = window ? static_cast<GLint>(size.y - 1 - row) : static_cast<GLint>(row);
		gl->ReadPixels(0, sourceRow, size.x, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels + size_t(row) * size.x * 4);
	}
	if (static_cast<GLuint>(previous) != fbo)
		gl->BindFramebuffer(GL_READ_FRAMEBUFFER, previous);
	return image;
}

GLRGBTexture::GLRGBTexture(std::shared_ptr<RGBImage> image, std::shared_ptr<GLReleaseQueue> releaseQueue)
    : size(image->size), releaseQueue(std::move(releaseQueue))
{
	// The lock has to last until TexImage2D returns. GL has copied the pixels by then, so later
	// changes to the image do not reach this texture.
	RGBImageLock lock(image, ImageLockUse::Read);
	gl->ActiveTexture(GL_TEXTURE3);
	gl->GenTextures(1, &tex);
	gl->BindTexture(GL_TEXTURE_2D, tex);
	setupTexture(GL_TEXTURE_2D);
	gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, lock.getData());
}

GLRGBTexture::~GLRGBTexture() { releaseQueue->releaseTexture(tex, "GLRGBTexture"); }

GLPaletteTexture::GLPaletteTexture(std::shared_ptr<PaletteImage> image,
                                   std::shared_ptr<GLReleaseQueue> releaseQueue)
    : size(image->size), releaseQueue(std::move(releaseQueue))
{
	PaletteImageLock lock(image, ImageLockUse::Read);
	gl->ActiveTexture(GL_TEXTURE3);
	gl->GenTextures(1, &tex);
	gl->BindTexture(GL_TEXTURE_2D, tex);
	setupTexture(GL_TEXTURE_2D);
	// An integer format keeps each byte as an index; a normalised one would hold 200 as the
	// fraction 200 / 255.
	gl->TexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, size.x, size.y, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
	               lock.getData());
}

GLPaletteTexture::~GLPaletteTexture() { releaseQueue->releaseTexture(tex, "GLPaletteTexture"); }

GLPalette::GLPalette(std::shared_ptr<Palette> palette, std::shared_ptr<GLReleaseQueue> releaseQueue)
    : releaseQueue(std::move(releaseQueue))
{
	// Always 256 entries: indices beyond a short palette are transparent black.
	std::vector<Colour> colours(256, Colour(0, 0, 0, 0));
	// Stops at the shorter of the two lists. A palette of 16 colours leaves entries 16 to 255
	// clear, and colours past the 256th are dropped, as a one-byte index could not reach them.
	for (size_t i = 0; i < colours.size() && i < palette->colours.size(); i++)
		colours[i] = palette->colours[i];
	gl->ActiveTexture(GL_TEXTURE3);
	gl->GenTextures(1, &tex);
	gl->BindTexture(GL_TEXTURE_2D, tex);
	setupTexture(GL_TEXTURE_2D);
	gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
}

// A palette freed by a loading task must not call GL on that thread: it goes through the
// release queue like every other texture.
GLPalette::~GLPalette() { releaseQueue->releaseTexture(tex, "GLPalette"); }

GLESImageData::~GLESImageData() = default;

// Finds or creates the record that caches an image's textures and sheet entry. The cast gives null
// for an empty slot and also for data of another type; in both cases the slot is overwritten and
// the image lets go of what it held.
std::shared_ptr<GLESImageData> getGLESImageData(const std::shared_ptr<Image> &image)
{
	auto data = std::dynamic_pointer_cast<GLESImageData>(image->rendererPrivateData);
	if (!data)
	{
		data = std::make_shared<GLESImageData>();
		image->rendererPrivateData = data;
	}
	return data;
}

// ---- sprite buffer ----

SpriteBuffer::SpriteBuffer(int buffer_size, std::vector<SpriteRecord> &staging)
    : capacity(buffer_size), records(staging)
{
	LogAssert(buffer_size > 0);
	if (records.size() < static_cast<size_t>(buffer_size))
		records.resize(buffer_size);
	// Corner order for a triangle strip: top left, bottom left, top right, bottom right, with y
	// pointing down.
	static const float corners[8] = {0, 0, 0, 1, 1, 0, 1, 1};
	gl->GenVertexArrays(1, &vertexArray);
	gl->BindVertexArray(vertexArray);
	gl->GenBuffers(1, &cornerBuffer);
	gl->BindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
	gl->BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
	gl->EnableVertexAttribArray(0);
	gl->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
	gl->GenBuffers(1, &instanceBuffer);
	gl->BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
	const GLsizei stride = sizeof(SpriteRecord);
	// The pointer argument is a byte offset into the buffer bound at the time of the call, so
	// instanceBuffer must be bound before the attributes below are set.
	auto offset = [](size_t bytes) { return reinterpret_cast<const void *>(bytes); };
	gl->EnableVertexAttribArray(1);
	gl->VertexAttribIPointer(1, 1, GL_INT, stride, offset(offsetof(SpriteRecord, usesPalette)));
	gl->EnableVertexAttribArray(2);
	gl->VertexAttribIPointer(2, 1, GL_INT, stride, offset(offsetof(SpriteRecord, page)));
	gl->EnableVertexAttribArray(3);
	gl->VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteRecord, sheetPosition)));
	gl->EnableVertexAttribArray(4);
	gl->VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteRecord, sheetSize)));
	gl->EnableVertexAttribArray(5);
	gl->VertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteRecord, screenPosition)));
	gl->EnableVertexAttribArray(6);
	gl->VertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteRecord, screenSize)));
	gl->EnableVertexAttribArray(7);
	// Normalised: a tint byte of 255 reaches the shader as 1.0, so opaque white leaves the texel
	// colour as it is.
	gl->VertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(SpriteRecord, tint)));
	// Locations 1 to 7 advance once per sprite. Location 0 keeps divisor 0 and runs through the
	// four corners for every sprite.
	for (GLuint location = 1; location <= 7; location++)
		gl->VertexAttribDivisor(location, 1);
	gl->BindVertexArray(0);
}

SpriteBuffer::~SpriteBuffer()
{
	gl->DeleteVertexArrays(1, &vertexArray);
	gl->DeleteBuffers(1, &instanceBuffer);
	gl->DeleteBuffers(1, &cornerBuffer);
}

// Writes one record to the staging memory; nothing reaches the GPU before draw. Page and sheet
// position are copied, so a queued sprite does not follow its entry if that moves later. The
// buffer must have room, and the entry must already have a page.
void SpriteBuffer::push(int usesPalette, const SpritesheetEntry *e, Vec2<float> screenPosition,
                        Vec2<float> screenSize, Colour tint)
{
	LogAssert(!this->isFull());
	LogAssert(e->page != -1);
	auto &r = records[count++];
	r.usesPalette = usesPalette;
	r.page = e->page;
	r.sheetPosition[0] = static_cast<float>(e->position.x);
	r.sheetPosition[1] = static_cast<float>(e->position.y);
	r.sheetSize[0] = static_cast<float>(e->size.x);
	r.sheetSize[1] = static_cast<float>(e->size.y);
	r.screenPosition[0] = screenPosition.x;
	r.screenPosition[1] = screenPosition.y;
	r.screenSize[0] = screenSize.x;
	r.screenSize[1] = screenSize.y;
	r.tint[0] = tint.r;
	r.tint[1] = tint.g;
	r.tint[2] = tint.b;
	r.tint[3] = tint.a;
}

void SpriteBuffer::pushPalette(const SpritesheetEntry *e, Vec2<float> screenPosition, Vec2<float> screenSize,
                               Colour tint)
{
	push(1, e, screenPosition, screenSize, tint);
}

void SpriteBuffer::pushRGB(const SpritesheetEntry *e, Vec2<float> screenPosition, Vec2<float> screenSize,
                           Colour tint)
{
	push(0, e, screenPosition, screenSize, tint);
}

// Uploads the queued records, draws them in one call and returns the number of draw calls made, 0
// or 1. It leaves count alone: flush resets it, and without that the same sprites would be drawn
// again.
int SpriteBuffer::draw()
{
	if (count == 0)
	{
		LogWarning("Calling draw with no sprites stored?");
		return 0;
	}
	gl->BindVertexArray(vertexArray);
	gl->BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
	if (count > storedRecords)
	{
		// Grows by doubling from 256 records, never beyond the buffer size.
		int wanted = std::max(storedRecords, 256);
		// With a capacity of 1000 and 600 records, wanted goes from 256 to 512 to 1024 and is then
		// cut to 1000. That is enough as long as count stays within the capacity.
		while (wanted < count)
			wanted *= 2;
		storedRecords = std::min(wanted, capacity);
		// Reallocating discards the old contents, which costs nothing because all records are sent
		// again just below.
		gl->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(storedRecords) * sizeof(SpriteRecord), nullptr,
		               GL_STREAM_DRAW);
	}
	gl->BufferSubData(GL_ARRAY_BUFFER, 0, count * sizeof(SpriteRecord), records.data());
	gl->DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
	gl->BindVertexArray(0);
	return 1;
}

// ---- sprite machine ----

SpriteDrawMachine::SpriteDrawMachine(int bufferSize, int bufferCount, Vec2<int> pageSize)
    : vertexSource(spriteVertexSource), fragmentSource(spriteFragmentSource), palettedSheet(GL_R8UI, pageSize),
      rgbSheet(GL_RGBA8, pageSize)
{
	LogAssert(bufferSize > 0);
	LogAssert(bufferCount > 0);
	for (int i = 0; i < bufferCount; i++)
		buffers.push_back(std::make_unique<SpriteBuffer>(bufferSize, staging));
	program = CompileProgram(vertexSource, fragmentSource);
	viewport_size_location = uniformLocation(program, "viewport_size");
	flip_y_location = uniformLocation(program, "flipY");
	paletted_spritesheets_location = uniformLocation(program, "paletted_spritesheets");
	rgb_spritesheets_location = uniformLocation(program, "rgb_spritesheets");
	palette_location = uniformLocation(program, "palette");
	LogAssert(this->viewport_size_location >= 0);
	LogAssert(this->flip_y_location >= 0);
	LogAssert(this->paletted_spritesheets_location >= 0);
	LogAssert(this->rgb_spritesheets_location >= 0);
	LogAssert(this->palette_location >= 0);
	gl->UseProgram(program);
	// Samplers all start at unit 0, and GL refuses to draw when samplers of different types share
	// a unit. The assignment is stored in the program, so once is enough, but the program must be
	// in use. The units must match those bound in flush.
	gl->Uniform1i(rgb_spritesheets_location, 0);
	gl->Uniform1i(paletted_spritesheets_location, 1);
	gl->Uniform1i(palette_location, 2);
	// Queued records hold copies of sheet positions, so they have to be drawn before a rebuild can
	// move the sprites. The callback receives no viewport and uses the one from the latest draw.
	// It captures this, so the machine must stay at the same address.
	auto flushQueued = [this]() { flush(queuedViewport, queuedFlipY); };
	palettedSheet.beforeRebuild = flushQueued;
	rgbSheet.beforeRebuild = flushQueued;
}

SpriteDrawMachine::~SpriteDrawMachine() { gl->DeleteProgram(program); }

// Returns the image's place on the sheet, adding it on first use. Adding can run beforeRebuild and
// so flush the queue before this returns.
std::shared_ptr<SpritesheetEntry> SpriteDrawMachine::entryFor(const std::shared_ptr<Image> &image,
                                                             Spritesheet &sheet)
{
	auto data = getGLESImageData(image);
	if (!data->sheetEntry)
	{
		auto entry = std::make_shared<SpritesheetEntry>(image);
		sheet.addSprite(entry);
		data->sheetEntry = entry;
	}
	return data->sheetEntry;
}

SpriteBuffer &SpriteDrawMachine::bufferFor(Vec2<unsigned> viewport, bool flipY)
{
	if (buffers[currentBuffer]->isFull())
		flush(viewport, flipY);
	// Looks the index up again, because flush has moved on to the next buffer.
	return *buffers[currentBuffer];
}

void SpriteDrawMachine::draw(const std::shared_ptr<PaletteImage> &image, Vec2<float> position, Vec2<float> size,
                             Vec2<unsigned> viewport, bool flipY, Colour tint)
{
	// Set before entryFor, since adding the image to the sheet can trigger a flush that reads
	// these two values. One viewport and one flip apply to a whole batch, so the caller must flush
	// before changing either.
	queuedViewport = viewport;
	queuedFlipY = flipY;
	auto entry = entryFor(image, palettedSheet);
	// Fetch the buffer only after the entry: a flush caused by entryFor switches buffers, and a
	// reference taken earlier would point to the old one.
	bufferFor(viewport, flipY).pushPalette(entry.get(), position, size, tint);
}

void SpriteDrawMachine::draw(const std::shared_ptr<RGBImage> &image, Vec2<float> position, Vec2<float> size,
                             Vec2<unsigned> viewport, bool flipY, Colour tint)
{
	queuedViewport = viewport;
	queuedFlipY = flipY;
	auto entry = entryFor(image, rgbSheet);
	// RGB and paletted sprites go into the same buffer and are told apart per record, so their
	// drawing order is kept when they are mixed.
	bufferFor(viewport, flipY).pushRGB(entry.get(), position, size, tint);
}

void SpriteDrawMachine::flush(Vec2<unsigned> viewport, bool flipY)
{
	auto &buffer = *buffers[currentBuffer];
	// Leaving early also keeps the ring in place, so an empty flush does not use up a buffer.
	if (buffer.count == 0)
		return;
	gl->UseProgram(program);
	// The palette on unit 2 is not bound here. Queued sprites take whichever palette is bound at
	// the flush, so flush before changing it.
	gl->ActiveTexture(GL_TEXTURE1);
	gl->BindTexture(GL_TEXTURE_2D_ARRAY, palettedSheet.texture);
	gl->ActiveTexture(GL_TEXTURE0);
	gl->BindTexture(GL_TEXTURE_2D_ARRAY, rgbSheet.texture);
	gl->Uniform1i(flip_y_location, flipY ? 1 : 0);
	gl->Uniform2f(viewport_size_location, static_cast<float>(viewport.x), static_cast<float>(viewport.y));
	drawCalls += buffer.draw();
	buffer.count = 0;
	// Three buffers are used in the order 0, 1, 2, 0. Moving on avoids overwriting, straight away,
	// memory the GPU may still be reading.
	currentBuffer = (currentBuffer + 1) % buffers.size();
	buffersDrawnThisFrame++;
}

// ---- textured machine ----

TexturedDrawMachine::TexturedDrawMachine(int bufferCount, std::shared_ptr<GLReleaseQueue> releaseQueue)
    : vertexSource(texturedVertexSource), fragmentSource(texturedFragmentSource),
      releaseQueue(std::move(releaseQueue))
{
	LogAssert(bufferCount > 0);
	for (int i = 0; i < bufferCount; i++)
	{
		Buffer buffer;
		gl->GenVertexArrays(1, &buffer.vertexArray);
		gl->BindVertexArray(buffer.vertexArray);
		gl->GenBuffers(1, &buffer.vertexBuffer);
		gl->BindBuffer(GL_ARRAY_BUFFER, buffer.vertexBuffer);
		// Room for four vertices of 20 bytes: position at byte 0, texture corner at 8 and tint at
		// 16. This must match the Vertex struct in drawQuad.
		gl->BufferData(GL_ARRAY_BUFFER, 80, nullptr, GL_STREAM_DRAW);
		gl->EnableVertexAttribArray(0);
		gl->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void *>(0));
		gl->EnableVertexAttribArray(1);
		gl->VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void *>(8));
		gl->EnableVertexAttribArray(2);
		gl->VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, reinterpret_cast<const void *>(16));
		buffers.push_back(buffer);
	}
	gl->BindVertexArray(0);
	program = CompileProgram(vertexSource, fragmentSource);
	flip_y_location = uniformLocation(program, "flipY");
	palette_texture_location = uniformLocation(program, "palette_texture");
	rgb_texture_location = uniformLocation(program, "rgb_texture");
	palette_location = uniformLocation(program, "palette");
	tex_size_location = uniformLocation(program, "tex_size");
	uses_palette_location = uniformLocation(program, "uses_palette");
	LogAssert(this->flip_y_location >= 0);
	LogAssert(this->palette_texture_location >= 0);
	LogAssert(this->rgb_texture_location >= 0);
	LogAssert(this->palette_location >= 0);
	LogAssert(this->tex_size_location >= 0);
	LogAssert(this->uses_palette_location >= 0);
	gl->UseProgram(program);
	// The same units as in the sprite program, so one palette binding on unit 2 serves both.
	gl->Uniform1i(rgb_texture_location, 0);
	gl->Uniform1i(palette_texture_location, 1);
	gl->Uniform1i(palette_location, 2);
}

TexturedDrawMachine::~TexturedDrawMachine() { deleteProgramAndBuffers(program, buffers); }

// Draws one quad, rotated about center, with the texture the caller has already bound on unit 0
// for RGB or unit 1 for indices. The angle is in radians, and center is measured from the quad's
// own top left corner. texSize is the visible size in texels, not the size on screen.
void TexturedDrawMachine::drawQuad(Vec2<float> position, Vec2<float> size, Vec2<unsigned> viewport, bool flipY,
                                   Vec2<float> center, float angle, Colour tint, bool usesPalette,
                                   Vec2<unsigned> texSize)
{
#pragma pack(push, 1)
	struct Vertex
	{
		float position[2];
		float texcoord[2];
		uint8_t tint[4];
	};
#pragma pack(pop)
	static_assert(sizeof(Vertex) == 20, "textured vertex must be 20 packed bytes");
	static const Vec2<float> corners[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
	const float c = std::cos(angle), s = std::sin(angle);
	const Vec2<float> v(viewport);
	Vertex vertices[4];
	for (int i = 0; i < 4; i++)
	{
		// Moves the pivot to the origin, rotates, then moves back. For size 10 x 20, center (5,
		// 10), position (100, 50) and a quarter turn, corner (0, 0) gives q (-5, -10), rotated
		// (10, -5) and world (115, 55). In a 200 x 100 viewport that is clip (0.15, 0.1).
		Vec2<float> q = size * corners[i] - center;
		Vec2<float> rotated = {q.x * c - q.y * s, q.x * s + q.y * c};
		Vec2<float> world = rotated + center + position;
		Vec2<float> clip = ((world / v) - 0.5f) * 2.0f;
		vertices[i] = {{clip.x, clip.y}, {corners[i].x, corners[i].y}, {tint.r, tint.g, tint.b, tint.a}};
	}
	gl->UseProgram(program);
	gl->Uniform1i(flip_y_location, flipY ? 1 : 0);
	gl->Uniform1i(uses_palette_location, usesPalette ? 1 : 0);
	gl->Uniform2f(tex_size_location, static_cast<float>(texSize.x), static_cast<float>(texSize.y));
	auto &buffer = buffers[currentBuffer];
	currentBuffer = (currentBuffer + 1) % buffers.size();
	quadsDrawnThisFrame++;
	streamAndDraw(buffer.vertexArray, buffer.vertexBuffer, vertices, sizeof(vertices), GL_TRIANGLE_STRIP, 4);
	drawCalls++;
}

void TexturedDrawMachine::draw(const std::shared_ptr<PaletteImage> &image, Vec2<float> position, Vec2<float> size,
                               Vec2<unsigned> viewport, bool flipY, Vec2<float> center, float angle, Colour tint)
{
	auto data = getGLESImageData(image);
	// Uploaded once, on the first draw. Later draws reuse the texture and do not look at the
	// image's pixels again.
	if (!data->paletteTexture)
		data->paletteTexture = std::make_unique<GLPaletteTexture>(image, releaseQueue);
	gl->ActiveTexture(GL_TEXTURE1);
	gl->BindTexture(GL_TEXTURE_2D, data->paletteTexture->tex);
	drawQuad(position, size, viewport, flipY, center, angle, tint, true, image->size);
}

void TexturedDrawMachine::draw(const std::shared_ptr<RGBImage> &image, Vec2<float> position, Vec2<float> size,
                               Renderer::Scaler scaler, Vec2<unsigned> viewport, bool flipY, Vec2<float> center,
                               float angle, Colour tint)
{
	auto data = getGLESImageData(image);
	if (!data->rgbTexture)
		data->rgbTexture = std::make_unique<GLRGBTexture>(image, releaseQueue);
	gl->ActiveTexture(GL_TEXTURE0);
	gl->BindTexture(GL_TEXTURE_2D, data->rgbTexture->tex);
	// Must follow the bind on unit 0, as it alters whatever texture is bound there.
	setFilter(scaler);
	drawQuad(position, size, viewport, flipY, center, angle, tint, false, image->size);
}

// Samples the surface's texture like an RGB image. A surface without GPU data still gets a texture
// and is drawn, though with undefined pixels. The window, or the surface being drawn into, is
// refused with a logged error and nothing is drawn.
void TexturedDrawMachine::draw(const std::shared_ptr<Surface> &surface, Vec2<float> position, Vec2<float> size,
                               Renderer::Scaler scaler, Vec2<unsigned> viewport, bool flipY, Vec2<float> center,
                               float angle, Colour tint)
{
	auto data = std::dynamic_pointer_cast<GLSurface>(surface->rendererPrivateData);
	if (!data)
	{
		LogWarning("Drawing using undefined surface contents");
		data = std::make_shared<GLSurface>(surface->size, releaseQueue);
		surface->rendererPrivateData = data;
	}
	if (data->tex == 0)
	{
		LogError("The window's surface cannot be drawn as an image");
		return;
	}
	// Sampling a texture while rendering into it gives undefined results in GL. The binding is
	// read from GL itself, as this class does not track the current target.
	GLint drawFramebuffer = 0;
	gl->GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
	if (static_cast<GLuint>(drawFramebuffer) == data->fbo)
	{
		LogError("A surface cannot be drawn into itself");
		return;
	}
	gl->ActiveTexture(GL_TEXTURE0);
	gl->BindTexture(GL_TEXTURE_2D, data->tex);
	setFilter(scaler);
	// Passes the visible size and not the storage size, so that only the used part of the texture
	// is shown.
	drawQuad(position, size, viewport, flipY, center, angle, tint, false, surface->size);
}

// ---- coloured machine ----

ColouredDrawMachine::ColouredDrawMachine(int bufferCount)
    : vertexSource(colouredVertexSource), fragmentSource(colouredFragmentSource)
{
	LogAssert(bufferCount > 0);
	buffers.resize(bufferCount);
	for (auto &buffer : buffers)
	{
		gl->GenVertexArrays(1, &buffer.vertexArray);
		gl->BindVertexArray(buffer.vertexArray);
		gl->GenBuffers(1, &buffer.vertexBuffer);
		gl->BindBuffer(GL_ARRAY_BUFFER, buffer.vertexBuffer);
		// Reserves as many bytes as each later draw sends, so streamAndDraw never has to enlarge
		// the buffer.
		gl->BufferData(GL_ARRAY_BUFFER, sizeof(buffer.vertices), buffer.vertices, GL_STREAM_DRAW);
		gl->EnableVertexAttribArray(0);
		// A vertex is 12 bytes: two floats, then four colour bytes at offset 8.
		gl->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void *>(0));
		gl->EnableVertexAttribArray(1);
		gl->VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 12, reinterpret_cast<const void *>(8));
	}
	gl->BindVertexArray(0);
	program = CompileProgram(vertexSource, fragmentSource);
	flip_y_location = uniformLocation(program, "flipY");
	viewport_size_location = uniformLocation(program, "viewport_size");
	LogAssert(this->flip_y_location >= 0);
	LogAssert(this->viewport_size_location >= 0);
}

ColouredDrawMachine::~ColouredDrawMachine() { deleteProgramAndBuffers(program, buffers); }

// Prepares the program and its uniforms, then hands out the next buffer of the ring. Call it once
// per primitive, because each call advances the ring and the counter.
ColouredDrawMachine::Buffer &ColouredDrawMachine::nextBuffer(Vec2<unsigned> viewport, bool flipY)
{
	gl->UseProgram(program);
	gl->Uniform1i(flip_y_location, flipY ? 1 : 0);
	gl->Uniform2f(viewport_size_location, static_cast<float>(viewport.x), static_cast<float>(viewport.y));
	auto &buffer = buffers[currentBuffer];
	currentBuffer = (currentBuffer + 1) % buffers.size();
	primitivesDrawnThisFrame++;
	return buffer;
}

void ColouredDrawMachine::draw(Vec2<float> position, Vec2<float> size, Vec2<unsigned> viewport, bool flipY,
                               Colour colour)
{
	static const Vec2<float> corners[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
	auto &buffer = nextBuffer(viewport, flipY);
	for (int i = 0; i < 4; i++)
	{
		// Position (10, 20) with size (30, 5) gives (10, 20), (10, 25), (40, 20) and (40, 25), in
		// strip order.
		Vec2<float> p = position + size * corners[i];
		buffer.vertices[i] = {{p.x, p.y}, {colour.r, colour.g, colour.b, colour.a}};
	}
	streamAndDraw(buffer.vertexArray, buffer.vertexBuffer, buffer.vertices, sizeof(buffer.vertices),
	              GL_TRIANGLE_STRIP, 4);
	drawCalls++;
}

void ColouredDrawMachine::drawLine(Vec2<float> p0, Vec2<float> p1, Vec2<unsigned> viewport, bool flipY,
                                   Colour colour, float thickness)
{
	auto &buffer = nextBuffer(viewport, flipY);
	// The half pixel moves the ends from pixel corners to pixel centres: (10, 20) becomes (10.5,
	// 20.5). Without it a horizontal line would run exactly along the border between two rows.
	buffer.vertices[0] = {{p0.x + 0.5f, p0.y + 0.5f}, {colour.r, colour.g, colour.b, colour.a}};
	buffer.vertices[1] = {{p1.x + 0.5f, p1.y + 0.5f}, {colour.r, colour.g, colour.b, colour.a}};
	// Line width stays set in the context. GL limits it to the range the device supports, which
	// may be just 1, and rejects a width of 0 or less, keeping the previous one.
	gl->LineWidth(thickness);
	// All four vertices are uploaded but only the first two are drawn; the other two may still
	// hold values from an earlier rectangle.
	streamAndDraw(buffer.vertexArray, buffer.vertexBuffer, buffer.vertices, sizeof(buffer.vertices),
	              GL_LINE_STRIP, 2);
	drawCalls++;
}

} // namespace Vantorel
