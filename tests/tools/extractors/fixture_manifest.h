#pragma once
// The synthetic CD the extractor tests read: the test fixture "synthetic_cd" writes it before
// they run.
#include "support/synthetic_cd.h"
#include <filesystem>
#include <string>

namespace Vantorel::TestSupport
{

// Its manifest, read once.
inline const SyntheticCdManifest &fixtureManifest()
{
	static const SyntheticCdManifest m =
	    readSyntheticCdManifest(std::filesystem::path(VANTOREL_SYNTHETIC_CD_DIR) / "manifest.txt");
	return m;
}

// A file of its CD, by its path on the CD.
inline std::filesystem::path fixtureCdFile(const std::string &path)
{
	return std::filesystem::path(fixtureManifest().at("cd")) / path;
}

} // namespace Vantorel::TestSupport
