#pragma once

#include "framework/vec.h"
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;

namespace Vantorel::TestSupport
{

// The kinds of GL context the renderer tests run on.
enum class GLContextKind
{
	// Whatever a plain desktop request gives, without debug output (for driver overrides
	// that lower the version below what a versioned request needs).
	Legacy,
	// A desktop 2.0 request (Mesa answers with its compatibility profile).
	Desktop20,
	// A desktop 3.0 request: the GLES renderer's desktop mode through ES3 compatibility.
	Desktop30,
	// An OpenGL ES 3 context: the GLES renderer's native mode.
	NativeES3,
};

const char *contextKindName(GLContextKind kind);

// A window with a current GL context for tests and benchmarks. GL errors reported through
// the debug-output extension are collected while it lives.
class GLTestWindow
{
  public:
	GLTestWindow(GLContextKind kind, Vec2<int> size = {128, 128});
	~GLTestWindow();
	GLTestWindow(const GLTestWindow &) = delete;
	GLTestWindow &operator=(const GLTestWindow &) = delete;

	// False when no such context could be made here; error() tells why.
	bool ok() const { return context != nullptr; }
	const std::string &error() const { return failure; }
	// True when errors are reported through debug output (the extension was there).
	bool debugOutput() const { return debugActive; }

	// The error messages reported since the last call, and any glGetError codes.
	std::vector<std::string> takeGLErrors();
	// Raw glReadPixels of the bound read framebuffer, RGBA rows as GL orders them (bottom first).
	std::vector<uint8_t> readPixels(int x, int y, int width, int height);
	// The framebuffer currently bound for reading.
	unsigned readFramebufferBinding();
	bool isTexture(unsigned name);
	// Waits until the GPU has finished everything submitted.
	void finish();
	void swap();

	Vec2<int> size;

  private:
	static void debugCallback(unsigned source, unsigned type, unsigned id, unsigned severity, int length,
	                          const char *message, const void *user);

	SDL_Window *window = nullptr;
	void *context = nullptr;
	bool debugActive = false;
	std::string failure;
	std::mutex mutex;
	std::vector<std::string> errors;
};

} // namespace Vantorel::TestSupport
