#include "framework/logger.h"
#include "version.h"

int main(int, char **)
{
	LogWarning("Starting Vantorel {0}", Vantorel::VANTOREL_VERSION);
	return 0;
}
