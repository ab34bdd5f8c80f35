#pragma once
// What the city extraction tests share: the synthetic CD's manifest, its city executable, the
// numbers of a manifest value and one extraction run with its log and the resources it asked for.
#include "fixture_manifest.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <filesystem>
#include <physfs.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// The synthetic CD's city executable, read.
inline std::unique_ptr<CITYP> readSyntheticCity()
{
	std::ifstream in(fixtureCdFile("ordaxis3/cityexe/cityp.exe"), std::ios::binary);
	return std::make_unique<CITYP>(in, "ordaxis3/cityexe/cityp.exe");
}

// The whitespace-separated numbers of a manifest value.
inline std::vector<long> manifestNumbers(const std::string &text)
{
	std::istringstream in(text);
	std::vector<long> out;
	for (long v = 0; in >> v;)
		out.push_back(v);
	return out;
}

// One extraction: the state it filled, what it logged and the resources it asked for.
struct CityExtraction
{
	// Only the first extraction of a test program opens the file system; later ones share it.
	std::unique_ptr<PhysfsSession> physfs;
	// Its file system reads the synthetic CD.
	RecordingData data{{UString(fixtureManifest().at("cd"))}};
	GameState state;
	std::vector<LogCapture::Record> log;
};

using CityExtractionSteps = std::function<void(InitialGameStateExtractor &, GameState &, LogCapture &)>;
// Prepares the recording resources before the steps run (voxel slices, missing files, palette).
using CityExtractionSetup = std::function<void(RecordingData &)>;

// Runs the steps on a fresh extractor over the synthetic city executable, with the recording
// resources handed in and the log captured from the start (the steps may clear it).
inline std::unique_ptr<CityExtraction> runCityExtraction(const CityExtractionSteps &steps,
                                                         const CityExtractionSetup &setup = {})
{
	// The file system comes first: the recording resources need it from their construction on.
	std::unique_ptr<PhysfsSession> physfs;
	if (!PHYSFS_isInit())
		physfs = std::make_unique<PhysfsSession>();
	auto e = std::make_unique<CityExtraction>();
	e->physfs = std::move(physfs);
	LogCapture capture;
	InitialGameStateExtractor extractor(readSyntheticCity(), nullptr);
	extractor.resources = &e->data;
	if (setup)
		setup(e->data);
	steps(extractor, e->state, capture);
	e->log = capture.records();
	return e;
}

} // namespace Vantorel::TestSupport
