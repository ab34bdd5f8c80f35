#include "support/gldriver.h"
#include <dlfcn.h>
#include <initializer_list>

namespace Vantorel::TestSupport
{

void keepGlDriverLoaded()
{
	static const bool done = []
	{
		// SDL opens D-Bus and udev itself and closes them at SDL_Quit; their allocations
		// must keep a named module too, or the leak suppressions cannot match them.
		for (const char *driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
		                           "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so", "libdbus-1.so.3",
		                           "libudev.so.1"})
		{
			// Never closed: RTLD_NODELETE keeps it mapped past every dlclose.
			dlopen(driver, RTLD_LAZY | RTLD_NODELETE);
		}
		return true;
	}();
	(void)done;
}

} // namespace Vantorel::TestSupport
