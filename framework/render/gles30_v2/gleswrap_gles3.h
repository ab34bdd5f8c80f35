#pragma once

// Types, enums and prototypes come from the system's GLES 3 header; the prototypes are only
// used for their types. Every call goes through the table below, filled at run time.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "framework/ustring.h"
#include <memory>
#include <set>

namespace Vantorel::gles_wrap
{

// The GL library as SDL has loaded it for the current context.
class LibraryHandle
{
  public:
	LibraryHandle(bool desktopExtension, const UString &libName);
	~LibraryHandle();
	LibraryHandle(const LibraryHandle &) = delete;
	LibraryHandle &operator=(const LibraryHandle &) = delete;

	// The entry point's address, or null. With the desktop flag set, the driver's
	// extension lookup is asked when the library itself has no such symbol.
	void *lookup(const UString &fullName) const;

	bool desktopExtension;
	UString libName;
};

// Pure parts of the support test, kept apart so they can be checked without a device.
// True when the extension string lists "GL_ARB_ES3_compatibility " (with its blank).
bool extensionListOffersES3(const char *extensions);
// True when the version string begins "OpenGL ES " followed by a major version above 2.
bool versionIsES3(const char *version);

class Gles3
{
  public:
	class KhrDebug
	{
	  public:
		bool supported = false;
		UString extensionName = "GL_KHR_debug";
		PFNGLDEBUGMESSAGECONTROLKHRPROC DebugMessageControl = nullptr;
		PFNGLDEBUGMESSAGEINSERTKHRPROC DebugMessageInsert = nullptr;
		PFNGLDEBUGMESSAGECALLBACKKHRPROC DebugMessageCallback = nullptr;
		PFNGLGETDEBUGMESSAGELOGKHRPROC GetDebugMessageLog = nullptr;
		PFNGLGETPOINTERVKHRPROC GetPointerv = nullptr;
		PFNGLPUSHDEBUGGROUPKHRPROC PushDebugGroup = nullptr;
		PFNGLOBJECTLABELKHRPROC ObjectLabel = nullptr;
		PFNGLGETOBJECTLABELKHRPROC GetObjectLabel = nullptr;
		PFNGLOBJECTPTRLABELKHRPROC ObjectPtrLabel = nullptr;
		PFNGLGETOBJECTPTRLABELKHRPROC GetObjectPtrLabel = nullptr;

		KhrDebug() = default;
		KhrDebug(const Gles3 &gl);
	};

	// Whether the current context can serve OpenGL ES 3.0: through the desktop driver's
	// ES3 compatibility extension, or natively as an ES context.
	static bool supported(bool desktopExtension, const UString &libName);

	// The caller must have had supported() answer true with the same arguments.
	Gles3(bool desktopExtension, const UString &libName);
	~Gles3();
	Gles3(const Gles3 &) = delete;
	Gles3 &operator=(const Gles3 &) = delete;

	// Looks the entry point up as "gl" + name + suffix; true when it was found.
	template <typename T> bool loadFunction(T &slot, const UString &name, const UString &suffix = "") const
	{
		slot = reinterpret_cast<T>(library->lookup("gl" + name + suffix));
		return slot != nullptr;
	}

  private:
	std::unique_ptr<LibraryHandle> library;

  public:
	bool desktopExtension;
	UString versionString;
	UString vendorString;
	UString rendererString;
	UString extensionString;
	std::set<UString> extensions;

#define VANTOREL_GLES3_ENTRY(name) decltype(&::gl##name) name = nullptr;
#include "framework/render/gles30_v2/gleswrap_gles3_entries.h"
#undef VANTOREL_GLES3_ENTRY

	KhrDebug khrDebug;
};

// The process-wide table the GLES 3 renderer draws through; empty until its factory
// installs one.
extern std::unique_ptr<Gles3> gl;

} // namespace Vantorel::gles_wrap
