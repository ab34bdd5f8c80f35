#include "support/form_framework.h"
#include "framework/framework.h"
#include "support/config.h"
#include "support/gldriver.h"
#include <cstdlib>
#include <stdexcept>

namespace Vantorel::TestSupport
{

bool FormsFramework::displayAvailable() { return getenv("DISPLAY") != nullptr; }

FormsFramework::FormsFramework(const std::vector<std::string> &options)
{
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	keepGlDriverLoaded();
	startup = writeStartupFixture(root.path());
	forms = writeFormFixture(startup.dataDir);
	std::filesystem::create_directories(root / "work");
	previousDirectory = std::filesystem::current_path();
	std::filesystem::current_path(root / "work");
	std::vector<std::string> arguments = {
	    "--Logger.dialogLevel=0",
	    "--Framework.CD=" + startup.cuePath.string(),
	    "--Framework.Data=" + startup.dataDir.string(),
	    "--Framework.ThreadPoolSize=2",
	    "--Framework.Screen.Width=640",
	    "--Framework.Screen.Height=480",
	    "--Framework.SwapInterval=0",
	    "--Framework.AudioBackends=null",
	    "--Options.Misc.ToolTipDelay=500",
	};
	if (parseTestOptions(overrideOptions(arguments, options), "Vantorel"))
		throw std::runtime_error("the forms test options did not parse");
	framework = std::make_unique<Framework>("Vantorel", true);
}

FormsFramework::~FormsFramework()
{
	framework.reset();
	if (!previousDirectory.empty())
		std::filesystem::current_path(previousDirectory);
}

void FormsFramework::writeForm(const std::string &id, const std::string &document) const
{
	writeFormFile(startup.dataDir, id, document);
}

} // namespace Vantorel::TestSupport
