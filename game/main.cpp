#include "framework/configfile.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/ui/boot/bootup.h"
#include "version.h"
#include <memory>

using namespace Vantorel;

int main(int argc, char **argv)
{
	if (config().parseOptions(argc, argv))
		return 1;
	LogInfo("Starting Vantorel \"{0}\"", VANTOREL_VERSION);

	auto fw = std::make_unique<Framework>(argc > 0 && argv[0] ? argv[0] : "Vantorel", true);
	// Before the loop only a failed start of SDL has set the quit flag: the loop is still entered
	// (it returns at once), but the program does not report success.
	const bool startFailed = fw->isQuitting();
	fw->run(std::make_shared<BootUp>());
	// The cached forms, fonts and shared pictures hold images and palettes of the framework's
	// renderer and resource manager, so they go first.
	releaseSharedScreenResources();
	fw.reset();
	return startFailed ? 1 : 0;
}
