/* Preloaded into the sanitizer test runs: libraries stay mapped once loaded, so that the leak
 * checker at exit can still name the system libraries (SDL's dynamically loaded X11 and audio
 * libraries, the GL driver) that its suppressions list. A library unloaded before the check
 * leaves its allocations under "<unknown module>", where no suppression can reach them. */
int dlclose(void *handle)
{
	(void)handle;
	return 0;
}
