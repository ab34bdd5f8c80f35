#pragma once

#include "framework/data_internal.h"
#include "support/cdimage.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A resource manager over one host directory ("data" in a fresh temporary directory,
// then any extra paths) with no loaders of its own, so each test drives the loader it
// names.
class LoaderDataTest : public ::testing::Test
{
  protected:
	PhysfsSession physfs;
	TempDir dir;
	std::unique_ptr<DataImpl> data;

	Data &makeData(std::vector<UString> extraPaths = {});
	// Writes a file below the data directory.
	void write(const std::string &path, const std::vector<unsigned char> &bytes);
};

} // namespace Vantorel::TestSupport
