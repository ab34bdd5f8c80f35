#pragma once

#include "framework/ustring.h"
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Vantorel
{

class ConfigOptionString;
class InitialGameStateExtractor;

// One named piece of the extraction; failures are only logged.
using ExtractorStep = std::function<void(const InitialGameStateExtractor &)>;

// The steps by name, in byte-wise name order (the order of an "all" run). Built on first use.
const std::map<UString, ExtractorStep> &stepTable();

// The option "Extractor.output" (default "./data"): where the gamestates, the mod description
// and the bullet sprites go. Registered on first use.
ConfigOptionString &extractorOutputOption();

// The language identifiers written into the mod description ("en.UTF-8").
const std::vector<UString> &modLanguages();

// The steps an "Extractor.extract" value names, in the order it names them.
class RunList
{
  public:
	std::vector<std::pair<UString, ExtractorStep>> steps;
	// The first name that is no step, when there is one (then `steps` is empty).
	std::optional<UString> unknown;
};

// Exactly "all" gives every step in table order (with the Warning "Running all extractors");
// otherwise the value is split at ',' (empty pieces dropped, the piece after the last comma
// kept) and each piece is looked up as it stands. An unknown piece logs the Error
// "Unknown extractor {0}" and gives no steps.
RunList buildRunList(const UString &value);

// The extractor program: parses the options, builds the run list, starts the framework
// without a window, opens both executables and runs the steps. Exit code 0 after the run
// (failing steps only log), 1 when option parsing asks to stop or a step name is unknown
// (then nothing has been started).
int runExtractorProgram(int argc, char **argv);

} // namespace Vantorel
