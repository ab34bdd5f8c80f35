/*
 * Tests whether the current GL context can serve OpenGL ES 3.0 and fills the table of entry points
 * the renderer calls. The static test comes first and needs only glGetString, found through a
 * short-lived LibraryHandle. The constructor repeats that test, loads the listed functions, then
 * reads the strings and extension names through the slots it has just filled. The debug functions
 * come last because they depend on those names. A lookup that fails leaves its slot null and
 * construction goes on.
 */
#include "framework/render/gles30_v2/gleswrap_gles3.h"
#include "framework/logger.h"
#include <SDL.h>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Vantorel::gles_wrap
{

std::unique_ptr<Gles3> gl;

LibraryHandle::LibraryHandle(bool desktopExtension, const UString &libName)
    : desktopExtension(desktopExtension), libName(libName)
{
}

LibraryHandle::~LibraryHandle() = default;

void *LibraryHandle::lookup(const UString &fullName) const
{
	// SDL has opened the GL library of the current context (desktop or ES) and looks
	// entry points up in it; its lookup already falls back to the driver's extension
	// lookup, which covers the desktop case.
	return SDL_GL_GetProcAddress(fullName.c_str());
}

bool extensionListOffersES3(const char *extensions)
{
	return extensions && std::strstr(extensions, "GL_ARB_ES3_compatibility ") != nullptr;
}

bool versionIsES3(const char *version)
{
	static const char prefix[] = "OpenGL ES ";
	const size_t prefixLength = sizeof(prefix) - 1;
	// Ten characters are compared, since sizeof also counts the terminating zero. "OpenGL ES 3.2"
	// leaves "3.2", which strtol reads as 3 and accepts; "OpenGL ES 2.0" gives 2 and is refused.
	if (!version || std::strncmp(version, prefix, prefixLength) != 0)
		return false;
	const char *number = version + prefixLength;
	// strtol would skip blanks and take a sign, so the first character must be a digit. The cast
	// matters because isdigit is undefined for negative char values.
	if (!std::isdigit(static_cast<unsigned char>(*number)))
		return false;
	return std::strtol(number, nullptr, 10) > 2;
}

bool Gles3::supported(bool desktopExtension, const UString &libName)
{
	LibraryHandle library(desktopExtension, libName);
	auto getString = reinterpret_cast<decltype(&::glGetString)>(library.lookup("glGetString"));
	if (!getString)
	{
		LogInfo("No \"glGetString\" symbol found");
		return false;
	}
	if (desktopExtension)
	{
		auto extensions = reinterpret_cast<const char *>(getString(GL_EXTENSIONS));
		if (!extensions)
		{
			LogInfo("No GL extension string (no current context?)");
			return false;
		}
		LogInfo("GL_EXTENSIONS: \"{0}\"", extensions);
		return extensionListOffersES3(extensions);
	}
	auto version = reinterpret_cast<const char *>(getString(GL_VERSION));
	if (!version)
	{
		LogInfo("No GL version string (no current context?)");
		return false;
	}
	return versionIsES3(version);
}

namespace
{
UString glString(decltype(&::glGetString) getString, GLenum which)
{
	if (!getString)
		return "";
	auto text = reinterpret_cast<const char *>(getString(which));
	return text ? UString(text) : UString();
}
} // namespace

Gles3::Gles3(bool desktopExtension, const UString &libName)
    : library(std::make_unique<LibraryHandle>(desktopExtension, libName)), desktopExtension(desktopExtension)
{
	LogAssert(this->supported(desktopExtension, libName));

// Each list entry expands to one lookup: GetString, for instance, is filled from "glGetString".
// This has to precede the string queries below, which call through these slots.
#define VANTOREL_GLES3_ENTRY(name) loadFunction(name, #name);
#include "framework/render/gles30_v2/gleswrap_gles3_entries.h"
#undef VANTOREL_GLES3_ENTRY

	versionString = glString(GetString, GL_VERSION);
	vendorString = glString(GetString, GL_VENDOR);
	rendererString = glString(GetString, GL_RENDERER);
	extensionString = glString(GetString, GL_EXTENSIONS);

	if (GetIntegerv && GetStringi)
	{
		GLint count = 0;
		GetIntegerv(GL_NUM_EXTENSIONS, &count);
		for (GLint i = 0; i < count; i++)
		{
			auto name = reinterpret_cast<const char *>(GetStringi(GL_EXTENSIONS, i));
			if (name)
				extensions.insert(name);
		}
	}
	// Built only once the extension set is filled, because the constructor looks its own name up
	// there. Until then the member is default-built, with supported false and null pointers.
	khrDebug = KhrDebug(*this);
}

Gles3::~Gles3() = default;

Gles3::KhrDebug::KhrDebug(const Gles3 &gl)
{
	if (gl.extensions.count(extensionName) == 0)
	{
		LogInfo("Extension {0} not supported", extensionName);
		return;
	}
	LogInfo("Extension {0} supported", extensionName);
	supported = true;
	// An ES driver names the extension's functions with the KHR suffix; a desktop
	// driver has them in core without one.
	const UString suffix = gl.desktopExtension ? "" : "KHR";
	gl.loadFunction(DebugMessageControl, "DebugMessageControl", suffix);
	gl.loadFunction(DebugMessageInsert, "DebugMessageInsert", suffix);
	gl.loadFunction(DebugMessageCallback, "DebugMessageCallback", suffix);
	gl.loadFunction(GetDebugMessageLog, "GetDebugMessageLog", suffix);
	gl.loadFunction(GetPointerv, "GetPointerv", suffix);
	gl.loadFunction(PushDebugGroup, "PushDebugGroup", suffix);
	gl.loadFunction(ObjectLabel, "ObjectLabel", suffix);
	gl.loadFunction(GetObjectLabel, "GetObjectLabel", suffix);
	gl.loadFunction(ObjectPtrLabel, "ObjectPtrLabel", suffix);
	gl.loadFunction(GetObjectPtrLabel, "GetObjectPtrLabel", suffix);
}

} // namespace Vantorel::gles_wrap
