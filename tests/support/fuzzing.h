#pragma once

#include "framework/data_internal.h"
#include "support/resource_tree.h"
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// The main of a seed program: writes each seed as one file into the corpus directory
// given as the only argument. Returns the exit code.
int writeSeedCorpus(int argc, char **argv, const std::vector<std::string> &seeds);

// Drops every log record: a fuzz target's inputs are mostly bad and each would be reported.
void silenceLog();

// A resource manager over the fixture trees with the log silenced, which a fuzz target
// keeps for its whole run. Its strong queues are short so that memory stays small.
class FuzzResourceManager
{
  public:
	ResourceTrees trees;
	std::unique_ptr<DataImpl> data;

	FuzzResourceManager();
};

} // namespace Vantorel::TestSupport
