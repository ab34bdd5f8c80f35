/*
 * Starts a real Framework on generated startup and form data, with the working directory moved
 * into the fixture's own tree for as long as the object lives. The files are written first,
 * because the options carry their paths, and the options are parsed before the Framework is
 * created.
 */
#include "support/form_framework.h"
#include "framework/framework.h"
#include "support/config.h"
#include "support/gldriver.h"
#include <cstdlib>
#include <stdexcept>

namespace Vantorel::TestSupport
{

std::vector<std::string> windowedFrameworkArguments(const std::string &cd, const std::string &data)
{
	return {
	    "--Logger.dialogLevel=0",
	    "--Framework.CD=" + cd,
	    "--Framework.Data=" + data,
	    "--Framework.ThreadPoolSize=2",
	    "--Framework.Screen.Width=640",
	    "--Framework.Screen.Height=480",
	    "--Framework.SwapInterval=0",
	    "--Framework.AudioBackends=null",
	    "--Options.Misc.ToolTipDelay=500",
	};
}

// Tests only whether DISPLAY is set; it opens no connection.
bool FormsFramework::displayAvailable() { return getenv("DISPLAY") != nullptr; }

FormsFramework::FormsFramework(const std::vector<std::string> &options)
{
	// Must be set before SDL opens its audio, so no sound device is needed.
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	keepGlDriverLoaded();
	startup = writeStartupFixture(root.path());
	forms = writeFormFixture(startup.dataDir);
	std::filesystem::create_directories(root / "work");
	previousDirectory = std::filesystem::current_path();
	std::filesystem::current_path(root / "work");
	auto arguments = windowedFrameworkArguments(startup.cuePath.string(), startup.dataDir.string());
	// The caller's options replace defaults of the same key. A true result means the program would
	// stop, so no Framework is created.
	if (parseTestOptions(overrideOptions(arguments, options), "Vantorel"))
		throw std::runtime_error("the forms test options did not parse");
	framework = std::make_unique<Framework>("Vantorel", true);
}

FormsFramework::~FormsFramework()
{
	// The Framework goes first, so it shuts down in the working directory it ran in.
	framework.reset();
	if (!previousDirectory.empty())
		std::filesystem::current_path(previousDirectory);
}

void FormsFramework::writeForm(const std::string &id, const std::string &document) const
{
	writeFormFile(startup.dataDir, id, document);
}

} // namespace Vantorel::TestSupport
