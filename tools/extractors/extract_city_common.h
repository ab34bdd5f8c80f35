#pragma once
// What the city extract operations share inside the extractor.
#include "framework/data.h"
#include "framework/framework.h"
#include "tools/extractors/initialgamestateextractor.h"

namespace Vantorel
{

// The resource manager the extractor loads through: its own when one was handed in, else the
// live framework's.
inline Data &extractorResources(const InitialGameStateExtractor &extractor)
{
	return extractor.resources ? *extractor.resources : *Framework::getInstance().data;
}

} // namespace Vantorel
