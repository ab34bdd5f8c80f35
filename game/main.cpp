#include "framework/configfile.h"
#include "framework/logger.h"
#include "version.h"

using namespace Vantorel;

int main(int argc, char **argv)
{
	if (config().parseOptions(argc, argv))
		return 1;
	LogInfo("Starting Vantorel \"{0}\"", VANTOREL_VERSION);

	// Until the framework object owns shutdown, the entry point writes the settings back.
	if (config().getBool("Config.Save"))
		config().save();
	return 0;
}
