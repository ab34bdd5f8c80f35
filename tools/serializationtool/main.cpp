// Vantorel_SerializationTool: reads one or two gamestate archives, applies the second over the
// first, and writes the result as a new archive, whole or as the differences from a parent
// gamestate ("delta"). With one input and no parent it converts an archive between the
// directory and zip forms and between indented and compact XML; with a parent it makes a
// patch of the kind a mod applies.
#include "framework/configfile.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/serialization/serialize_basic.h"
#include "game/state/gamestate.h"
#include <iostream>
#include <memory>

using namespace Vantorel;

namespace
{
ConfigOptionString deltaOption("", "delta", "Only output the differences from specified parent gamestate", "");
ConfigOptionString outputOption("", "output", "Path to write output archive to", "");
ConfigOptionBool packOption("", "pack", "Pack output into a zip instead of a directory", true);
ConfigOptionBool prettyOption("", "pretty", "Output more human-readable files (e.g. indent)", true);

int usageError(const char *message)
{
	std::cerr << message;
	config().showHelp();
	return 1;
}

// Loads, merges and writes; the framework is alive for the whole run.
int convert(const UString &input1, const UString &input2, const UString &output, bool pack, bool pretty)
{
	Framework framework("Vantorel", false);
	ScopedSerializationData resources(framework.data.get());

	auto state = std::make_shared<GameState>();
	if (!state->loadGame(input1))
	{
		LogError("Failed to load input file \"{0}\"", input1);
		return 1;
	}
	if (!input2.empty() && !state->loadGame(input2))
	{
		LogError("Failed to load second input file \"{0}\"", input2);
		return 1;
	}
	auto reference = std::make_shared<GameState>();
	const UString delta = deltaOption.get();
	if (!delta.empty() && !reference->loadGame(delta))
	{
		LogError("Failed to load delta gamestate \"{0}\"", delta);
		return 1;
	}
	// A failed write (the output cannot be opened or written) ends the run with 1 as well.
	if (!state->saveGame(output, *reference, pack, pretty))
	{
		LogError("Failed to write output gamestate to \"{0}\"", output);
		return 1;
	}
	return 0;
}
} // namespace

int main(int argc, char **argv)
{
	config().addPositionalArgument("input1", "Input file");
	config().addPositionalArgument("input2", "Input file");
	config().addPositionalArgument("input3", "FIXME: Only 2 inputs supported right now");
	if (config().parseOptions(argc, argv))
		return 1;

	const UString output = config().getString("output");
	if (output.empty())
		return usageError("Must provide output path\n");
	const UString input1 = config().getString("input1");
	if (input1.empty())
		return usageError("Must provide at least one input\n");
	const UString input2 = config().getString("input2");
	const UString input3 = config().getString("input3");
	if (!input3.empty())
		return usageError("Only 2 inputs are supported right now\n");

	return convert(input1, input2, output, packOption.get(), prettyOption.get());
}
