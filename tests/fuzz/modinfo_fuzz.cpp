// modinfo.xml bytes read as a mod's description, then the language choice over it.
#include "framework/modinfo.h"
#include "support/fuzzing.h"
#include "support/tempdir.h"
#include <cstdint>
#include <fstream>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	// One directory serves the whole process, and each input truncates the file the last one left.
	static TestSupport::TempDir modDirectory;
	static const bool silenced = (TestSupport::silenceOutput(), true);
	(void)silenced;
	{
		// The enclosing scope closes the stream, so the bytes are flushed to disk before getInfo
		// reads the directory.
		std::ofstream out(modDirectory / "modinfo.xml", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(size));
	}
	auto info = ModInfo::getInfo(modDirectory.path().string());
	if (info)
	{
		getModLanguageInfo(*info, "en", "GB");
		getModLanguageInfo(*info, "", "");
	}
	return 0;
}
