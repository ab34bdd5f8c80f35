// Draws RGB images, palette images, surfaces, rectangles and lines with OpenGL 2.0 shaders, each
// as a quad or line sent to GL at once. The factory fills a table of entry points from the current
// context, and every GL call here goes through it, so that must succeed before a renderer is
// built. A draw finds the GL data kept on the image, surface or palette, or creates it on first
// use, then selects a program, its uniforms and its textures. The current surface decides the
// framebuffer, the viewport and the screen size given to the shaders. GL names owned by that data
// are given up through a release queue, which the renderer drains at certain calls and once more
// when destroyed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/render/gl20/ogl_2_0_renderer.h"
#include "framework/render/glreleasequeue.h"
#include "framework/render/glshaders.h"
#include <SDL.h>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Vantorel
{

namespace gl20
{
// Our own table of the GL 1.0 to 2.0 and GL_EXT_framebuffer_object entry points the
// renderer uses, filled through SDL from the current context's library.
#define VANTOREL_GL20_ENTRIES                                                                \
	X(GetString)                                                                             \
	X(GetIntegerv)                                                                           \
	X(Viewport)                                                                              \
	X(Enable)                                                                                \
	X(BlendFuncSeparate)                                                                     \
	X(ClearColor)                                                                            \
	X(Clear)                                                                                 \
	X(GenTextures)                                                                           \
	X(DeleteTextures)                                                                        \
	X(BindTexture)                                                                           \
	X(ActiveTexture)                                                                         \
	X(TexParameteri)                                                                         \
	X(GetTexParameteriv)                                                                     \
	X(TexImage2D)                                                                            \
	X(PixelStorei)                                                                           \
	X(ReadPixels)                                                                            \
	X(LineWidth)                                                                             \
	X(DrawArrays)                                                                            \
	X(CreateShader)                                                                          \
	X(ShaderSource)                                                                          \
	X(CompileShader)                                                                         \
	X(GetShaderiv)                                                                           \
	X(GetShaderInfoLog)                                                                      \
	X(DeleteShader)                                                                          \
	X(CreateProgram)                                                                         \
	X(AttachShader)                                                                          \
	X(LinkProgram)                                                                           \
	X(GetProgramiv)                                                                          \
	X(GetProgramInfoLog)                                                                     \
	X(DeleteProgram)                                                                         \
	X(UseProgram)                                                                            \
	X(GetAttribLocation)                                                                     \
	X(GetUniformLocation)                                                                    \
	X(Uniform1i)                                                                             \
	X(Uniform2f)                                                                             \
	X(Uniform4f)                                                                             \
	X(EnableVertexAttribArray)                                                               \
	X(DisableVertexAttribArray)                                                              \
	X(VertexAttribPointer)                                                                   \
	X(GenFramebuffersEXT)                                                                    \
	X(DeleteFramebuffersEXT)                                                                 \
	X(BindFramebufferEXT)                                                                    \
	X(FramebufferTexture2DEXT)                                                               \
	X(CheckFramebufferStatusEXT)

// Declares one pointer per entry, typed from the prototype in the GL headers; that is why
// GL_GLEXT_PROTOTYPES has to be defined before they are included. A name added to the list is
// declared here, exposed in Entries and loaded by loadFunctions without further edits.
#define X(name) decltype(&::gl##name) name = nullptr;
VANTOREL_GL20_ENTRIES
#undef X

// The table as one object, for code shared with the other GL renderers.
struct Entries
{
// Each member is a reference to the pointer variable, not a copy of its value. Entries therefore
// sees the addresses that loadFunctions stores later, although the references are bound at compile
// time.
#define X(name) static constexpr auto &name = gl20::name;
	VANTOREL_GL20_ENTRIES
#undef X
};

constexpr GLenum FRAMEBUFFER_EXT = GL_FRAMEBUFFER_EXT;
constexpr GLenum FRAMEBUFFER_COMPLETE_EXT = GL_FRAMEBUFFER_COMPLETE_EXT;

// Fills the table; returns the number of entry points not found.
int loadFunctions()
{
	// The whole list is tried even after a miss, so the count logged by the factory is the full
	// one. A pointer that was found does not prove that the context supports the function, so the
	// factory checks the version as well.
	int missing = 0;
#define X(name)                                                                              \
	name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name));               \
	if (!name)                                                                               \
		missing++;
	VANTOREL_GL20_ENTRIES
#undef X
	return missing;
}

} // namespace gl20

namespace
{

// Maps pixels to clip space: x = 160 on a screen 640 wide gives 0.25, then -0.25, then -0.5. With
// flipY, y = 0 lands at +1, the top of the window. Without it, y = 0 lands at -1, the first row of
// a surface's texture, which is the row that texture coordinate 0 reads when the surface is drawn
// as an image.
const char *spriteVertexSource = "#version 110\n"
                                 "attribute vec2 position;\n"
                                 "attribute vec2 texcoord_in;\n"
                                 "varying vec2 texcoord;\n"
                                 "uniform vec2 screenSize;\n"
                                 "uniform bool flipY;\n"
                                 "void main() {\n"
                                 "  texcoord = texcoord_in;\n"
                                 "  vec2 tmpPos = position;\n"
                                 "  tmpPos /= screenSize;\n"
                                 "  tmpPos -= vec2(0.5,0.5);\n"
                                 "  if (flipY) gl_Position = vec4((tmpPos.x*2.0), -(tmpPos.y*2.0),0.0,1.0);\n"
                                 "  else gl_Position = vec4((tmpPos.x*2.0), (tmpPos.y*2.0),0.0,1.0);\n"
                                 "}\n";

// The position arithmetic has to stay the same as in the sprite shader, or rectangles and lines
// would no longer line up with images drawn at the same coordinates.
const char *colourVertexSource = "#version 110\n"
                                 "attribute vec2 position;\n"
                                 "uniform vec2 screenSize;\n"
                                 "uniform bool flipY;\n"
                                 "void main() {\n"
                                 "  vec2 tmpPos = position;\n"
                                 "  tmpPos /= screenSize;\n"
                                 "  tmpPos -= vec2(0.5,0.5);\n"
                                 "  if (flipY) gl_Position = vec4((tmpPos.x*2.0), -(tmpPos.y*2.0),0.0,1.0);\n"
                                 "  else gl_Position = vec4((tmpPos.x*2.0), (tmpPos.y*2.0),0.0,1.0);\n"
                                 "}\n";

// The tint multiplies all four channels, so a white tint with alpha 255 leaves the texel unchanged
// and a lower alpha fades the image.
const char *rgbFragmentSource = "#version 110\n"
                                "varying vec2 texcoord;\n"
                                "uniform sampler2D tex;\n"
                                "uniform vec4 tint;\n"
                                "void main() {\n"
                                " gl_FragColor = tint * texture2D(tex, texcoord);\n"
                                "}\n";

// Index 0 is transparent whatever the palette holds there, as in the GLES renderer. The
// palette texture is always 256 texels wide and is read at the texel's centre.
const char *paletteFragmentSource = "#version 110\n"
                                    "varying vec2 texcoord;\n"
                                    "uniform sampler2D tex;\n"
                                    "uniform sampler2D pal;\n"
                                    "uniform vec4 tint;\n"
                                    "void main() {\n"
                                    " float idx = texture2D(tex, texcoord,0.0).r;\n"
                                    " float index = floor(idx * 255.0 + 0.5);\n"
                                    " if (index < 0.5) discard;\n"
                                    " gl_FragColor = tint * texture2D(pal, vec2((index + 0.5) / 256.0, 0.5),0.0);\n"
                                    "}\n";

const char *solidFragmentSource = "#version 110\n"
                                  "uniform vec4 colour;\n"
                                  "void main() {\n"
                                  " gl_FragColor = colour;\n"
                                  "}\n";

gl20::Entries gl20Entries;

// Set false at the end of construction, true at the start of destruction.
std::atomic<bool> rendererDestroyed{true};

// The bound 2D texture samples its nearest texel and clamps at the edges.
void setNearestClamped()
{
	// GL's default minifying filter expects mipmaps. These textures have only level 0, so without
	// this line they would be incomplete and could not be sampled properly.
	gl20::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	gl20::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	gl20::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl20::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Owns one linked GL program for its whole life. Building it needs the entry table filled and a
// context current.
class Program
{
  public:
	GLuint prog = 0;
	Program(const char *vertexSource, const char *fragmentSource)
	    : prog(GlShaders::buildProgram(gl20Entries, vertexSource, fragmentSource))
	{
	}
	virtual ~Program()
	{
		// The flag keeps GL from being called once the renderer is gone. The renderer's destructor
		// resets its programs before it sets the flag, so they do get deleted there.
		if (prog && !rendererDestroyed.load())
			gl20::DeleteProgram(prog);
	}
	// A copy would hold the same GL name, and both destructors would delete it.
	Program(const Program &) = delete;
	Program &operator=(const Program &) = delete;
};

class SpriteProgram : public Program
{
  public:
	// GL returns -1 for a name it cannot find or that the linker removed as unused. Setting a
	// uniform at -1 is silently ignored, but -1 is not a valid index for a vertex attribute.
	GLint posLoc = -1, texcoordLoc = -1, screenSizeLoc = -1, texLoc = -1, flipYLoc = -1, tintLoc = -1;

	// Looks up the names shared by both sprite fragment shaders. With reportMissing false, a
	// missing name is left at -1 without a log entry.
	SpriteProgram(const char *fragmentSource, bool reportMissing) : Program(spriteVertexSource, fragmentSource)
	{
		posLoc = gl20::GetAttribLocation(prog, "position");
		texcoordLoc = gl20::GetAttribLocation(prog, "texcoord_in");
		screenSizeLoc = gl20::GetUniformLocation(prog, "screenSize");
		texLoc = gl20::GetUniformLocation(prog, "tex");
		flipYLoc = gl20::GetUniformLocation(prog, "flipY");
		tintLoc = gl20::GetUniformLocation(prog, "tint");
		if (!reportMissing)
			return;
		if (posLoc < 0)
			LogError("\"position\" attribute not found in shader");
		if (texcoordLoc < 0)
			LogError("\"texcoord_in\" attribute not found in shader");
		if (screenSizeLoc < 0)
			LogError("\"screenSize\" uniform not found in shader");
		if (texLoc < 0)
			LogError("\"tex\" uniform not found in shader");
		if (flipYLoc < 0)
			LogError("\"flipY\" uniform not found in shader");
		if (tintLoc < 0)
			LogError("\"tint\" uniform not found in shader");
	}
};

// Scales bytes from 0..255 to the 0..1 range the shaders use, so 255 becomes 1.0 and 51 becomes
// 0.2. It writes to the program in use, like all Uniform calls.
void sendTint(GLint location, Colour tint)
{
	gl20::Uniform4f(location, tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f);
}

// The last values sent to a program's uniforms; each is sent again only when it changes.
template <typename T> bool changed(T &cached, const T &value)
{
	if (cached == value)
		return false;
	// The new value is recorded before it is sent, so a caller that gets true must send it, or the
	// cache and the program would disagree.
	cached = value;
	return true;
}

// Uniform values belong to a program, so each program object has its own cache. The initial zeros
// match what GL gives uniforms at link time: a first call with flipY false sends nothing, and the
// shader already reads false. The program must be in use when these methods run, because otherwise
// the value would go to another program while the cache recorded it as sent.
struct UniformCache
{
	Vec2<unsigned> screenSize = {0, 0};
	bool flipY = false;
	GLint texUnit = 0;
	GLint palUnit = 0;
	Colour tint = {0, 0, 0, 0};

	void screen(GLint location, Vec2<unsigned> size)
	{
		if (changed(screenSize, size))
			gl20::Uniform2f(location, static_cast<float>(size.x), static_cast<float>(size.y));
	}
	void flip(GLint location, bool value)
	{
		if (changed(flipY, value))
			gl20::Uniform1i(location, value ? 1 : 0);
	}
	void colour(GLint location, Colour value)
	{
		if (changed(tint, value))
			sendTint(location, value);
	}
	// Takes the cached field by reference so that one function serves both the image sampler and
	// the palette sampler. The value is a texture unit number, not a texture name.
	static void unit(GLint location, GLint &cached, GLint value)
	{
		if (changed(cached, value))
			gl20::Uniform1i(location, value);
	}
};

class RGBProgram : public SpriteProgram
{
	UniformCache cache;

  public:
	RGBProgram() : SpriteProgram(rgbFragmentSource, true) {}
	// Call only after useProgram has selected this program. The texture itself is bound
	// separately, to the same unit as texUnit.
	void setUniforms(Vec2<unsigned> screenSize, bool flipY, GLint texUnit, Colour tint)
	{
		cache.screen(screenSizeLoc, screenSize);
		UniformCache::unit(texLoc, cache.texUnit, texUnit);
		cache.flip(flipYLoc, flipY);
		cache.colour(tintLoc, tint);
	}
};

// Reads indices from unit 0 and colours from unit 1. These numbers are fixed here and must match
// the bindTexture calls in drawPalette.
class PaletteProgram : public SpriteProgram
{
	UniformCache cache;

  public:
	// The palette sampler's location, looked up here because only this sprite program has one.
	GLint palLoc = -1;
	PaletteProgram() : SpriteProgram(paletteFragmentSource, false)
	{
		palLoc = gl20::GetUniformLocation(prog, "pal");
	}
	void setUniforms(Vec2<unsigned> screenSize, bool flipY, Colour tint)
	{
		cache.screen(screenSizeLoc, screenSize);
		UniformCache::unit(texLoc, cache.texUnit, 0);
		UniformCache::unit(palLoc, cache.palUnit, 1);
		cache.flip(flipYLoc, flipY);
		cache.colour(tintLoc, tint);
	}
};

// Used for filled rectangles and lines, which have no texture and so need no texture coordinates.
class SolidColourProgram : public Program
{
	UniformCache cache;

  public:
	GLint posLoc = -1, screenSizeLoc = -1, colourLoc = -1, flipYLoc = -1;
	SolidColourProgram() : Program(colourVertexSource, solidFragmentSource)
	{
		posLoc = gl20::GetAttribLocation(prog, "position");
		screenSizeLoc = gl20::GetUniformLocation(prog, "screenSize");
		colourLoc = gl20::GetUniformLocation(prog, "colour");
		flipYLoc = gl20::GetUniformLocation(prog, "flipY");
	}
	void setUniforms(Vec2<unsigned> screenSize, Colour colour, bool flipY)
	{
		cache.screen(screenSizeLoc, screenSize);
		// The cache's tint field holds the solid colour for this program.
		cache.colour(colourLoc, colour);
		cache.flip(flipYLoc, flipY);
	}
};

// Four corners in strip order (x0,y0), (x1,y0), (x0,y1), (x1,y1), rotated about `center`
// (relative to the top-left) when the angle is not 0.
void buildQuad(float out[8], Vec2<float> p0, Vec2<float> size, Vec2<float> center, float angle)
{
	// Corners are measured from the top-left, the same origin as `center`, and p0 is added only
	// after the rotation.
	const Vec2<float> corners[4] = {{0, 0}, {size.x, 0}, {0, size.y}, {size.x, size.y}};
	const float c = std::cos(angle), s = std::sin(angle);
	for (int i = 0; i < 4; i++)
	{
		Vec2<float> v = corners[i];
		if (angle != 0.0f)
		{
			// Rotates about the centre, with the angle in radians. For a 10 by 10 quad with centre
			// (5,5) and a quarter turn, corner (0,0) gives q = (-5,-5), which turns to (5,-5) and
			// ends at (10,0). With y pointing down, that is a clockwise turn on the screen.
			Vec2<float> q = v - center;
			v = Vec2<float>{q.x * c - q.y * s, q.x * s + q.y * c} + center;
		}
		out[i * 2] = v.x + p0.x;
		out[i * 2 + 1] = v.y + p0.y;
	}
}

// Listed in the same corner order as buildQuad. The two must change together, or the image would
// appear mirrored or twisted.
const float quadTexcoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

// Draws the whole bound texture over the quad through the sprite program in use.
void drawSpriteQuad(const SpriteProgram &program, Vec2<float> position, Vec2<float> size, Vec2<float> center,
                    float angle)
{
	// The attribute pointers refer to this local array directly, as no buffer object is used.
	// DrawArrays reads it before returning, so the array need not outlive the call.
	float vertices[8];
	buildQuad(vertices, position, size, center, angle);
	gl20::EnableVertexAttribArray(program.posLoc);
	gl20::EnableVertexAttribArray(program.texcoordLoc);
	gl20::VertexAttribPointer(program.posLoc, 2, GL_FLOAT, GL_FALSE, 0, vertices);
	gl20::VertexAttribPointer(program.texcoordLoc, 2, GL_FLOAT, GL_FALSE, 0, quadTexcoords);
	gl20::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	// Attribute arrays are switched off again because their enabled state is not tied to a
	// program. Left on, the position array would still point at this function's dead stack memory,
	// and a later draw with other attributes could read it.
	gl20::DisableVertexAttribArray(program.texcoordLoc);
	gl20::DisableVertexAttribArray(program.posLoc);
}

// Adapts GL's array-of-names call to the one-name callback that the release queue is given.
void deleteTexture(uint32_t name)
{
	GLuint id = name;
	gl20::DeleteTextures(1, &id);
}

void deleteFramebuffer(uint32_t name)
{
	GLuint id = name;
	gl20::DeleteFramebuffersEXT(1, &id);
}

} // namespace

// Built as a whole in the renderer's constructor, so all shaders are compiled before the first
// draw.
struct OGL20Renderer::Programs
{
	RGBProgram rgb;
	SolidColourProgram colour;
	PaletteProgram palette;
};

// Reads the leading "major.minor" and gives {0, 0} for null or for text that does not start that
// way. "2.1.0 build 5" gives {2, 1}, since strtol stops at the second dot. "OpenGL ES 2.0" gives
// {0, 0}, because the part before the dot is not all digits, so the factory turns such contexts
// down.
Vec2<int> parseGLVersion(const char *version)
{
	Vec2<int> result = {0, 0};
	if (!version)
		return result;
	const char *dot = std::strchr(version, '.');
	if (!dot || dot == version)
		return result;
	for (const char *p = version; p < dot; p++)
		if (!std::isdigit(static_cast<unsigned char>(*p)))
			return result;
	if (!std::isdigit(static_cast<unsigned char>(dot[1])))
		return result;
	result.x = static_cast<int>(std::strtol(version, nullptr, 10));
	result.y = static_cast<int>(std::strtol(dot + 1, nullptr, 10));
	return result;
}

std::unique_ptr<Renderer> OGL20RendererFactory::create()
{
	// The checks run only once. Later calls repeat the first outcome: a new renderer after
	// success, null after failure.
	if (initialisationAttempted)
	{
		if (functionsLoaded)
			return std::make_unique<OGL20Renderer>();
		return nullptr;
	}
	// Set before the checks, so a failure is remembered too, including the one for having no
	// current context.
	initialisationAttempted = true;
	// Both loading the entry points and asking for the version need a current context.
	if (!SDL_GL_GetCurrentContext())
	{
		LogInfo("failed to load GL implementation functions");
		return nullptr;
	}
	int missing = gl20::loadFunctions();
	if (missing)
	{
		LogInfo("GL implementation missing {0} functions", missing);
		return nullptr;
	}
	auto versionString = reinterpret_cast<const char *>(gl20::GetString(GL_VERSION));
	auto version = parseGLVersion(versionString);
	// Only the major number matters: 2.0 passes and 1.5 does not. A null version string arrives
	// here as {0, 0} and is refused.
	if (version.x < 2)
	{
		LogInfo("GL version not at least 2.0, got {0}.{1}", version.x, version.y);
		return nullptr;
	}
	functionsLoaded = true;
	return std::make_unique<OGL20Renderer>();
}

namespace gl20data
{

GLRGBImage::GLRGBImage(std::shared_ptr<RGBImage> image, OGL20Renderer &owner)
    : size(image->size), parent(image), releaseQueue(owner.releaseQueue)
{
	// The lock is held until the constructor ends. TexImage2D copies the pixels before it returns,
	// so the texture does not depend on the image's memory afterwards.
	RGBImageLock lock(image, ImageLockUse::Read);
	gl20::GenTextures(1, &texID);
	// The calls below act on whichever texture is bound to the active unit, so the new one has to
	// be bound first.
	owner.bindTexture(0, GL_TEXTURE_2D, texID);
	setNearestClamped();
	gl20::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
	gl20::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->size.x, image->size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
	                 lock.getData());
	owner.stats.textureUploads++;
}

// The name goes to the queue instead of straight to GL, because the last reference may be dropped
// on another thread or after the renderer has gone.
GLRGBImage::~GLRGBImage() { releaseQueue->releaseTexture(texID, "GLRGBImage"); }

// Uploads one byte per pixel, the palette index, as luminance. The shader reads it back from the
// red channel: index 5 is sampled as 5/255 and rounded to 5 again. The filter has to stay nearest,
// as a blend of two indices would name an unrelated colour.
GLPaletteImage::GLPaletteImage(std::shared_ptr<PaletteImage> image, OGL20Renderer &owner)
    : size(image->size), parent(image), releaseQueue(owner.releaseQueue)
{
	PaletteImageLock lock(image, ImageLockUse::Read);
	gl20::GenTextures(1, &texID);
	owner.bindTexture(0, GL_TEXTURE_2D, texID);
	setNearestClamped();
	// Rows are tightly packed. With GL's default alignment of 4, an image 5 pixels wide would be
	// read as 8 bytes a row and come out skewed.
	gl20::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
	gl20::TexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, image->size.x, image->size.y, 0, GL_LUMINANCE,
	                 GL_UNSIGNED_BYTE, lock.getData());
	owner.stats.textureUploads++;
}

GLPaletteImage::~GLPaletteImage() { releaseQueue->releaseTexture(texID, "GLPaletteImage"); }

// The size member keeps the palette's real number of colours, while the texture is always 256
// wide.
GLPalette::GLPalette(std::shared_ptr<Palette> palette, OGL20Renderer &owner)
    : size(static_cast<float>(palette->colours.size()), 1.0f), parent(palette), releaseQueue(owner.releaseQueue)
{
	// Always 256 entries: indices beyond a short palette are transparent black.
	std::vector<Colour> colours(256, Colour(0, 0, 0, 0));
	// A palette of 16 colours fills entries 0 to 15 and leaves the rest transparent; colours past
	// 256 are not copied.
	for (size_t i = 0; i < colours.size() && i < palette->colours.size(); i++)
		colours[i] = palette->colours[i];
	gl20::GenTextures(1, &texID);
	owner.bindTexture(0, GL_TEXTURE_2D, texID);
	setNearestClamped();
	// Reads each Colour as four bytes in the order red, green, blue, alpha, so the upload depends
	// on that layout. The single row is 1024 bytes, which fits every unpack alignment, so none is
	// set here.
	gl20::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
	owner.stats.textureUploads++;
}

GLPalette::~GLPalette() { releaseQueue->releaseTexture(texID, "GLPalette"); }

FBOData::FBOData(Vec2<unsigned> size, OGL20Renderer &owner, bool window)
    : size(size), window(window), releaseQueue(owner.releaseQueue)
{
	// The window's framebuffer belongs to the context, so nothing is created for it and the
	// destructor has nothing to release.
	if (window)
		return;
	// The texture's dimensions come from surfaceStorageSize, while the size member keeps what the
	// caller asked for.
	const Vec2<unsigned> storage = surfaceStorageSize(size);
	gl20::GenTextures(1, &tex);
	owner.bindTexture(0, GL_TEXTURE_2D, tex);
	// Storage is allocated without data, so a new surface's pixels are undefined until it is
	// cleared or drawn over.
	gl20::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, storage.x, storage.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	setNearestClamped();
	gl20::GenFramebuffersEXT(1, &fbo);
	owner.bindFramebuffer(fbo);
	gl20::FramebufferTexture2DEXT(gl20::FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, tex, 0);
	LogAssert(gl20::CheckFramebufferStatusEXT(gl20::FRAMEBUFFER_EXT) == gl20::FRAMEBUFFER_COMPLETE_EXT);
	// Creating a surface must not change where drawing goes.
	owner.bindFramebuffer(owner.boundSurface);
}

FBOData::~FBOData()
{
	if (!window)
	{
		releaseQueue->releaseTexture(tex, "FBOData");
		releaseQueue->releaseFramebuffer(fbo, "FBOData");
	}
}

// Copies the pixels into a new RGB image, top row first, or returns null when the queue reports
// that GL cannot be used. The framebuffer bound before is put back, so later draws still go to the
// renderer's current surface.
std::shared_ptr<Image> FBOData::readBack()
{
	if (!releaseQueue->canUseGL("FBOData"))
		return nullptr;
	const unsigned width = static_cast<unsigned>(size.x), height = static_cast<unsigned>(size.y);
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{width, height});
	GLint previous = 0;
	gl20::GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
	if (static_cast<GLuint>(previous) != fbo)
		gl20::BindFramebufferEXT(gl20::FRAMEBUFFER_EXT, fbo);
	gl20::PixelStorei(GL_PACK_ALIGNMENT, 1);
	RGBImageLock lock(image, ImageLockUse::Write);
	auto *pixels = static_cast<uint8_t *>(lock.getData());
	// The window is drawn with y turned downwards, surfaces store their top row first.
	for (unsigned row = 0; row < height; row++)
	{
		// GL counts window rows from the bottom. With a height of 480, image row 0 is read from
		// row 479 and image row 479 from row 0.
		GLint sourceRow = window ? static_cast<GLint>(height - 1 - row) : static_cast<GLint>(row);
		// Reading one row at a time lets the order be reversed without a second buffer. The offset
		// is computed in size_t, so a large image does not overflow 32 bits.
		gl20::ReadPixels(0, sourceRow, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels + size_t(row) * width * 4);
	}
	if (static_cast<GLuint>(previous) != fbo)
		gl20::BindFramebufferEXT(gl20::FRAMEBUFFER_EXT, previous);
	return image;
}

} // namespace gl20data

using namespace gl20data;

// Expects a current context whose entry points the factory has already loaded.
OGL20Renderer::OGL20Renderer()
{
	programs = std::make_unique<Programs>();
	// Must exist before the first FBOData is made, because that constructor takes the queue from
	// the renderer.
	releaseQueue = std::make_shared<GLReleaseQueue>(deleteTexture, deleteFramebuffer);

	GLint viewport[4] = {0, 0, 0, 0};
	// The window's size is taken from the viewport, which GL sets to the window's dimensions when
	// a context is first made current.
	gl20::GetIntegerv(GL_VIEWPORT, viewport);
	LogInfo("Viewport {{{0},{1},{2},{3}}}", viewport[0], viewport[1], viewport[2], viewport[3]);
	LogAssert(viewport[0] == 0 && viewport[1] == 0);
	GLint bound = 0;
	gl20::GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
	// Framebuffer 0 is the window, which the default surface represents, so drawing has to start
	// there.
	if (bound != 0)
		gl20::BindFramebufferEXT(gl20::FRAMEBUFFER_EXT, 0);

	defaultSurface = std::make_shared<Surface>(Vec2<unsigned>{unsigned(viewport[2]), unsigned(viewport[3])});
	defaultSurface->rendererPrivateData = std::make_shared<FBOData>(defaultSurface->size, *this, true);
	currentSurface = defaultSurface;

	GLint units = 0;
	gl20::GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
	LogInfo("MAX_COMBINED_TEXTURE_IMAGE_UNITS: {0}", units);

	gl20::Enable(GL_BLEND);
	// Colour is the usual blend by source alpha. Alpha is source squared plus destination squared,
	// clamped to 1, so an opaque target stays opaque: 0.5 drawn over 1 gives 0.25 + 1, stored as
	// 1. Drawn over 0, the same source leaves 0.25.
	gl20::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_DST_ALPHA);
	rendererDestroyed.store(false);
}

OGL20Renderer::~OGL20Renderer()
{
	// Programs are deleted while the renderer still counts as alive.
	if (currentBoundProgram)
		gl20::UseProgram(0);
	// GL puts off deleting a program that is in use, which is why it is deselected first.
	programs.reset();
	// What other threads queued is deleted while GL may still be used; from now on
	// releases only warn.
	releaseQueue->drain();
	rendererDestroyed.store(true);
	releaseQueue->rendererDestroyed();
	currentSurface.reset();
	currentPalette.reset();
	// The window's data owns no GL names, so dropping it after the queue has closed releases
	// nothing.
	defaultSurface.reset();
}

// Compares with the renderer's own record instead of asking GL. Code that calls UseProgram
// directly must update that record, or the next switch could be skipped.
void OGL20Renderer::useProgram(unsigned id)
{
	if (id != currentBoundProgram)
	{
		gl20::UseProgram(id);
		currentBoundProgram = id;
	}
}

// Asks GL for the current state, so it stays right even if other code has changed the bindings.
// The unit is left active on return, and callers rely on this when they set parameters or upload
// next.
void OGL20Renderer::bindTexture(unsigned unit, unsigned target, unsigned texture)
{
	GLint active = 0;
	gl20::GetIntegerv(GL_ACTIVE_TEXTURE, &active);
	if (static_cast<GLenum>(active) != GL_TEXTURE0 + unit)
		gl20::ActiveTexture(GL_TEXTURE0 + unit);
	GLenum query = GL_TEXTURE_BINDING_2D;
	switch (target)
	{
		case GL_TEXTURE_1D:
			query = GL_TEXTURE_BINDING_1D;
			break;
		case GL_TEXTURE_2D:
			query = GL_TEXTURE_BINDING_2D;
			break;
		case GL_TEXTURE_3D:
			query = GL_TEXTURE_BINDING_3D;
			break;
		default:
			LogError("Unknown texture enum {0}", target);
			break;
	}
	GLint bound = 0;
	gl20::GetIntegerv(query, &bound);
	if (static_cast<GLuint>(bound) != texture)
		gl20::BindTexture(target, texture);
}

// Acts on the texture bound to the active unit, so bindTexture comes first. Filters are stored in
// the texture and outlast the draw: an image drawn scaled with Linear has to be switched back when
// it is next drawn with Nearest.
void OGL20Renderer::setFilter(unsigned target, Scaler scaler)
{
	GLint filter = GL_NEAREST;
	switch (scaler)
	{
		case Scaler::Nearest:
			filter = GL_NEAREST;
			break;
		case Scaler::Linear:
			filter = GL_LINEAR;
			break;
		default:
			// The filter keeps its initial value, so an unknown scaler draws as nearest.
			LogError("Unknown scaler requested");
			break;
	}
	GLint current = 0;
	gl20::GetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &current);
	if (current != filter)
		gl20::TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
	gl20::GetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &current);
	if (current != filter)
		gl20::TexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
}

// Changes only GL's binding and leaves boundSurface alone. FBOData depends on this: it binds its
// new framebuffer for setup, then returns to the one recorded in boundSurface.
void OGL20Renderer::bindFramebuffer(unsigned fbo)
{
	GLint bound = 0;
	gl20::GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
	if (static_cast<GLuint>(bound) != fbo)
		gl20::BindFramebufferEXT(gl20::FRAMEBUFFER_EXT, fbo);
}

// Sends later drawing to the given surface, creating its framebuffer on first use. Null is logged
// and leaves the current surface in place.
void OGL20Renderer::setSurface(std::shared_ptr<Surface> surface)
{
	if (!surface)
	{
		LogError("Null surface");
		return;
	}
	if (surface == currentSurface)
		return;
	flush();
	auto data = std::dynamic_pointer_cast<FBOData>(surface->rendererPrivateData);
	if (!data)
	{
		data = std::make_shared<FBOData>(surface->size, *this, false);
		surface->rendererPrivateData = data;
	}
	currentSurface = surface;
	// Bound only after the data exists, since creating an FBOData rebinds the previous surface's
	// framebuffer.
	bindFramebuffer(data->fbo);
	// This record is what drawSurface checks against and what a new FBOData restores, so it must
	// follow every change of target.
	boundSurface = data->fbo;
	// The viewport has to match currentSurface's size, which the shaders receive as screenSize. If
	// only one of them changed, everything would be drawn at the wrong scale.
	gl20::Viewport(0, 0, surface->size.x, surface->size.y);
}

std::shared_ptr<Surface> OGL20Renderer::getSurface() { return currentSurface; }

std::shared_ptr<Surface> OGL20Renderer::getDefaultSurface() { return defaultSurface; }

void OGL20Renderer::clear(Colour colour)
{
	flush();
	// Clear is not affected by blending, so the target takes exactly this colour, alpha included.
	gl20::ClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
	gl20::Clear(GL_COLOR_BUFFER_BIT);
}

// Null is accepted and leaves no palette selected; palette images are then refused by drawPalette.
// The colours are uploaded the first time a palette is set, and again only if its renderer data is
// no longer a GLPalette.
void OGL20Renderer::setPalette(std::shared_ptr<Palette> palette)
{
	if (palette == currentPalette)
		return;
	flush();
	if (palette && !std::dynamic_pointer_cast<GLPalette>(palette->rendererPrivateData))
		palette->rendererPrivateData = std::make_shared<GLPalette>(palette, *this);
	currentPalette = palette;
}

std::shared_ptr<Palette> OGL20Renderer::getPalette() { return currentPalette; }

void OGL20Renderer::draw(std::shared_ptr<Image> image, Vec2<float> position)
{
	// Checked here because image->size is read below, before drawScaledImage makes its own null
	// check.
	if (!image)
		return;
	drawScaledImage(image, position, Vec2<float>(image->size), Scaler::Nearest, Colour(255, 255, 255, 255),
	                {0, 0}, 0.0f);
}

void OGL20Renderer::drawScaled(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size,
                               Scaler scaler)
{
	drawScaledImage(image, position, size, scaler, Colour(255, 255, 255, 255), {0, 0}, 0.0f);
}

void OGL20Renderer::drawTinted(std::shared_ptr<Image> image, Vec2<float> position, Colour tint)
{
	if (!image)
		return;
	drawScaledImage(image, position, Vec2<float>(image->size), Scaler::Nearest, tint, {0, 0}, 0.0f);
}

// The position is the top-left of the unrotated image and the centre is measured from it. An image
// at (100,100) with centre (16,16) turns about the screen point (116,116). The angle is in
// radians.
void OGL20Renderer::drawRotated(std::shared_ptr<Image> image, Vec2<float> center, Vec2<float> position,
                                float angle)
{
	if (!image)
		return;
	// Every kind the GLES renderer rotates is rotated here too, RGB and surfaces filtered.
	if (std::dynamic_pointer_cast<PaletteImage>(image))
		drawScaledImage(image, position, Vec2<float>(image->size), Scaler::Nearest, Colour(255, 255, 255, 255),
		                center, angle);
	else if (std::dynamic_pointer_cast<RGBImage>(image) || std::dynamic_pointer_cast<Surface>(image))
		drawScaledImage(image, position, Vec2<float>(image->size), Scaler::Linear, Colour(255, 255, 255, 255),
		                center, angle);
	else
		LogError("Unsupported image type");
}

// All image drawing ends up here. The image's type selects the path, and its GL data is created on
// first use and stored on the image, so later draws reuse the texture while that data remains.
void OGL20Renderer::drawScaledImage(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size,
                                    Scaler scaler, Colour tint, Vec2<float> center, float angle)
{
	// An empty image has no texels: it draws nothing (sampling an empty texture would give
	// an opaque black quad, and an empty surface has no complete framebuffer).
	if (!image || image->size.x == 0 || image->size.y == 0)
		return;
	if (auto rgb = std::dynamic_pointer_cast<RGBImage>(image))
	{
		auto data = std::dynamic_pointer_cast<GLRGBImage>(rgb->rendererPrivateData);
		// The cast also gives null when the stored data is of another type, in which case it is
		// replaced.
		if (!data)
		{
			data = std::make_shared<GLRGBImage>(rgb, *this);
			rgb->rendererPrivateData = data;
		}
		drawRgb(*data, position, size, scaler, center, angle, tint);
	}
	else if (auto pal = std::dynamic_pointer_cast<PaletteImage>(image))
	{
		auto data = std::dynamic_pointer_cast<GLPaletteImage>(pal->rendererPrivateData);
		if (!data)
		{
			data = std::make_shared<GLPaletteImage>(pal, *this);
			pal->rendererPrivateData = data;
		}
		// The message does not stop the draw: the scaler is not passed on, and the image is drawn
		// with nearest sampling.
		if (scaler != Scaler::Nearest && angle == 0.0f)
			LogError("Only nearest scaler is supported on paletted images");
		drawPalette(*data, position, size, center, angle, tint);
	}
	else if (auto surface = std::dynamic_pointer_cast<Surface>(image))
	{
		auto data = std::dynamic_pointer_cast<FBOData>(surface->rendererPrivateData);
		if (!data)
		{
			// A surface that has never been a target gets its framebuffer here. The constructor
			// rebinds the current target, so the draw below still goes to the right place.
			data = std::make_shared<FBOData>(surface->size, *this, false);
			surface->rendererPrivateData = data;
		}
		drawSurface(*data, position, size, scaler, center, angle, tint);
	}
	else
	{
		LogError("Unsupported image type");
	}
}

void OGL20Renderer::drawTexturedQuad(unsigned texture, Vec2<float> position, Vec2<float> size, Scaler scaler,
                                     Vec2<float> center, float angle, Colour tint)
{
	auto &program = programs->rgb;
	// The order matters: uniforms go to the program in use, and the filter goes to the texture
	// just bound.
	useProgram(program.prog);
	program.setUniforms(currentSurface->size, flipY(), 0, tint);
	bindTexture(0, GL_TEXTURE_2D, texture);
	setFilter(GL_TEXTURE_2D, scaler);
	drawSpriteQuad(program, position, size, center, angle);
	stats.drawCalls++;
}

void OGL20Renderer::drawRgb(GLRGBImage &img, Vec2<float> position, Vec2<float> size, Scaler scaler,
                            Vec2<float> center, float angle, Colour tint)
{
	drawTexturedQuad(img.texID, position, size, scaler, center, angle, tint);
}

void OGL20Renderer::drawSurface(FBOData &fbo, Vec2<float> position, Vec2<float> size, Scaler scaler,
                                Vec2<float> center, float angle, Colour tint)
{
	// The window has no texture to sample from.
	if (fbo.window)
	{
		LogError("The window's surface cannot be drawn as an image");
		return;
	}
	// GL leaves the result undefined when a texture is read while it is also being drawn to.
	if (fbo.fbo == boundSurface)
	{
		LogError("A surface cannot be drawn into itself");
		return;
	}
	drawTexturedQuad(fbo.tex, position, size, scaler, center, angle, tint);
}

void OGL20Renderer::drawPalette(GLPaletteImage &img, Vec2<float> position, Vec2<float> size, Vec2<float> center,
                                float angle, Colour tint)
{
	// The palette is looked up at draw time, so one image can be drawn with different palettes
	// without being uploaded again.
	auto palData = currentPalette ? std::dynamic_pointer_cast<GLPalette>(currentPalette->rendererPrivateData)
	                              : nullptr;
	if (!palData)
	{
		LogError("Drawing a palette image without a palette");
		return;
	}
	auto &program = programs->palette;
	useProgram(program.prog);
	program.setUniforms(currentSurface->size, flipY(), tint);
	bindTexture(0, GL_TEXTURE_2D, img.texID);
	// This leaves unit 1 active; the next bindTexture call selects the unit it needs.
	bindTexture(1, GL_TEXTURE_2D, palData->texID);
	drawSpriteQuad(program, position, size, center, angle);
	stats.drawCalls++;
}

void OGL20Renderer::drawFilledRect(Vec2<float> position, Vec2<float> size, Colour colour)
{
	auto &program = programs->colour;
	useProgram(program.prog);
	program.setUniforms(currentSurface->size, colour, flipY());
	float vertices[8];
	// With an angle of 0 the centre is ignored, so its value here does not matter.
	buildQuad(vertices, position, size, {0, 0}, 0.0f);
	gl20::EnableVertexAttribArray(program.posLoc);
	gl20::VertexAttribPointer(program.posLoc, 2, GL_FLOAT, GL_FALSE, 0, vertices);
	gl20::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	stats.drawCalls++;
	gl20::DisableVertexAttribArray(program.posLoc);
}

void OGL20Renderer::drawRect(Vec2<float> position, Vec2<float> size, Colour colour, float thickness)
{
	drawRectBands(position, size, colour, thickness);
}

void OGL20Renderer::drawLine(Vec2<float> p1, Vec2<float> p2, Colour colour, float thickness)
{
	// GL refuses a line width that is not positive; the GLES renderer draws nothing then too.
	if (!(thickness > 0.0f))
	{
		// The test is written as a negation so that NaN ends up here too, along with zero and
		// negative widths.
		LogWarning("Line thickness {0} draws nothing", thickness);
		return;
	}
	auto &program = programs->colour;
	useProgram(program.prog);
	program.setUniforms(currentSurface->size, colour, flipY());
	// GL limits the width to the range the driver supports, so a very thick line may come out
	// thinner than asked.
	gl20::LineWidth(thickness);
	// Between pixel centres, as the GLES renderer draws lines.
	const float vertices[4] = {p1.x + 0.5f, p1.y + 0.5f, p2.x + 0.5f, p2.y + 0.5f};
	gl20::EnableVertexAttribArray(program.posLoc);
	gl20::VertexAttribPointer(program.posLoc, 2, GL_FLOAT, GL_FALSE, 0, vertices);
	gl20::DrawArrays(GL_LINES, 0, 2);
	stats.drawCalls++;
	gl20::DisableVertexAttribArray(program.posLoc);
}

// Draws are issued immediately, so no batch is waiting here. What is pending are GL names released
// earlier, which setSurface, clear and setPalette also get rid of by calling this when they make a
// change.
void OGL20Renderer::flush() { releaseQueue->drain(); }

UString OGL20Renderer::getName() { return "OGL2.0 Renderer"; }

} // namespace Vantorel
