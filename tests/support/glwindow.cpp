/*
 * Opens an SDL window with an OpenGL context of the requested kind and collects the GL errors
 * raised in it. The constructor stops at the first step that fails and leaves the reason in
 * failure, with window or context still null. GL functions are looked up through SDL when they are
 * needed, so the reading methods require a context that was created and is current. Errors arrive
 * from the debug callback and from glGetError, and takeGLErrors hands both over.
 */
#include "support/glwindow.h"
#include "support/gldriver.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

namespace Vantorel::TestSupport
{

namespace
{
using DebugCallbackFn = void(GLAPIENTRY *)(GLDEBUGPROC, const void *);
using GetErrorFn = GLenum(GLAPIENTRY *)();
using EnableFn = void(GLAPIENTRY *)(GLenum);
using ReadPixelsFn = void(GLAPIENTRY *)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
using PixelStoreFn = void(GLAPIENTRY *)(GLenum, GLint);
using GetIntegervFn = void(GLAPIENTRY *)(GLenum, GLint *);

// The result is null when SDL does not find the function.
template <typename T> T lookup(const char *name) { return reinterpret_cast<T>(SDL_GL_GetProcAddress(name)); }

// SDL video stays up for the whole process once started, and the GL driver stays loaded.
bool startVideo(std::string &failure)
{
	// Must be declared before started, whose initialiser writes to it. Video is started once;
	// later windows get the same result and the same message.
	static std::string startFailure;
	static bool started = [] {
		keepGlDriverLoaded();
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		{
			startFailure = std::string("SDL video failed to start: ") + SDL_GetError();
			return false;
		}
		return true;
	}();
	failure = startFailure;
	return started;
}
} // namespace

const char *contextKindName(GLContextKind kind)
{
	switch (kind)
	{
		case GLContextKind::Legacy:
			return "desktop OpenGL";
		case GLContextKind::Desktop20:
			return "desktop OpenGL 2.0";
		case GLContextKind::Desktop30:
			return "desktop OpenGL 3.0";
		case GLContextKind::NativeES3:
			return "OpenGL ES 3.0";
	}
	return "unknown";
}

GLTestWindow::GLTestWindow(GLContextKind kind, Vec2<int> size) : size(size)
{
	if (!startVideo(failure))
		return;
	// SDL keeps these attributes between windows, so without the reset a version or profile asked
	// for by an earlier window would carry over. They must be set before the window is created.
	SDL_GL_ResetAttributes();
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	// Asks for a debug context, in which drivers report errors through the callback set below.
	if (kind != GLContextKind::Legacy)
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
	switch (kind)
	{
		case GLContextKind::Legacy:
			break;
		case GLContextKind::Desktop20:
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
			break;
		case GLContextKind::Desktop30:
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
			break;
		case GLContextKind::NativeES3:
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
			break;
	}
	window = SDL_CreateWindow("Vantorel test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.x, size.y,
	                          SDL_WINDOW_OPENGL);
	if (!window)
	{
		failure = std::string("no window with a ") + contextKindName(kind) + " context: " + SDL_GetError();
		return;
	}
	context = SDL_GL_CreateContext(window);
	if (!context)
	{
		failure = std::string("no ") + contextKindName(kind) + " context: " + SDL_GetError();
		return;
	}
	SDL_GL_MakeCurrent(window, context);
	// Swaps do not wait for the display's refresh.
	SDL_GL_SetSwapInterval(0);

	// Errors come through debug output: core in ES 3.2 and desktop 4.3, else GL_KHR_debug.
	auto callback = lookup<DebugCallbackFn>("glDebugMessageCallback");
	if (!callback)
		callback = lookup<DebugCallbackFn>("glDebugMessageCallbackKHR");
	if (kind != GLContextKind::Legacy && callback && SDL_GL_ExtensionSupported("GL_KHR_debug"))
	{
		auto enable = lookup<EnableFn>("glEnable");
		enable(GL_DEBUG_OUTPUT);
		// Synchronous output runs the callback before the faulty GL call returns, so the error is
		// already listed when a test asks for it.
		enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
		// The callback keeps this address, so the object must stay where it is until the
		// destructor takes the callback off.
		callback(reinterpret_cast<GLDEBUGPROC>(&GLTestWindow::debugCallback), this);
		debugActive = true;
	}
	// Discards errors caused by the setup, so tests see only their own.
	takeGLErrors();
}

GLTestWindow::~GLTestWindow()
{
	if (context)
	{
		if (debugActive)
		{
			// The callback is removed while the object still exists, then the context goes before
			// its window.
			auto callback = lookup<DebugCallbackFn>("glDebugMessageCallback");
			if (!callback)
				callback = lookup<DebugCallbackFn>("glDebugMessageCallbackKHR");
			if (callback)
				callback(nullptr, nullptr);
		}
		SDL_GL_DeleteContext(context);
	}
	if (window)
		SDL_DestroyWindow(window);
}

void GLTestWindow::debugCallback(unsigned, unsigned type, unsigned id, unsigned, int, const char *message,
                                 const void *user)
{
	// Performance hints and other notices are not kept.
	if (type != GL_DEBUG_TYPE_ERROR)
		return;
	auto *self = static_cast<GLTestWindow *>(const_cast<void *>(user));
	// The lock guards the list that takeGLErrors reads and empties.
	std::lock_guard<std::mutex> lock(self->mutex);
	self->errors.push_back("GL error " + std::to_string(id) + ": " + (message ? message : ""));
}

std::vector<std::string> GLTestWindow::takeGLErrors()
{
	std::vector<std::string> result;
	if (context)
	{
		auto getError = lookup<GetErrorFn>("glGetError");
		// glGetError returns one flag per call. The limit of 16 ends the loop even if it keeps
		// returning an error.
		for (int i = 0; getError && i < 16; i++)
		{
			GLenum code = getError();
			if (code == GL_NO_ERROR)
				break;
			result.push_back("glGetError " + std::to_string(code));
		}
	}
	std::lock_guard<std::mutex> lock(mutex);
	// Debug messages come before the codes, and one mistake can appear as both. The list is
	// emptied, so each message is returned once.
	result.insert(result.begin(), errors.begin(), errors.end());
	errors.clear();
	return result;
}

std::vector<uint8_t> GLTestWindow::readPixels(int x, int y, int width, int height)
{
	// Four bytes per pixel, RGBA. GL counts y from the bottom, so the first row returned is the
	// lowest one.
	std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
	lookup<PixelStoreFn>("glPixelStorei")(GL_PACK_ALIGNMENT, 1);
	lookup<ReadPixelsFn>("glReadPixels")(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

unsigned GLTestWindow::readFramebufferBinding()
{
	GLint bound = 0;
	lookup<GetIntegervFn>("glGetIntegerv")(GL_READ_FRAMEBUFFER_BINDING, &bound);
	return static_cast<unsigned>(bound);
}

bool GLTestWindow::isTexture(unsigned name)
{
	using IsTextureFn = GLboolean(GLAPIENTRY *)(GLuint);
	// A name that was generated but never bound is not a texture yet and gives false.
	return lookup<IsTextureFn>("glIsTexture")(name) == GL_TRUE;
}

void GLTestWindow::finish()
{
	using FinishFn = void(GLAPIENTRY *)();
	// Blocks until the GL commands issued so far are complete.
	lookup<FinishFn>("glFinish")();
}

void GLTestWindow::swap()
{
	// Does nothing when the window could not be created.
	if (window)
		SDL_GL_SwapWindow(window);
}

} // namespace Vantorel::TestSupport
