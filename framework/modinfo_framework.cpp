// The language choice for the running framework's locale. Apart from modinfo.cpp so that
// the launcher and tests can read mod descriptions without the framework object.
#include "framework/framework.h"
#include "framework/modinfo.h"

namespace Vantorel
{

std::optional<ModInfo::ModLanguage> getModLanguageInfo(const ModInfo &info)
{
	auto &framework = Framework::getInstance();
	return getModLanguageInfo(info, framework.language, framework.country);
}

} // namespace Vantorel
