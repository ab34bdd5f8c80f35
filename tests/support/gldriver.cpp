#include "support/gldriver.h"
#include <dlfcn.h>
#include <initializer_list>

namespace Vantorel::TestSupport
{

void keepGlDriverLoaded()
{
	static const bool done = []
	{
		for (const char *driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
		                           "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
		{
			// Never closed: RTLD_NODELETE keeps it mapped past every dlclose.
			dlopen(driver, RTLD_LAZY | RTLD_NODELETE);
		}
		return true;
	}();
	(void)done;
}

} // namespace Vantorel::TestSupport
