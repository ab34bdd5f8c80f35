#pragma once
// What the battle extraction tests share: the synthetic CD's tactical executable, the manifest's
// record fields and one extraction run over both executables with the CD mounted, its log and
// the resources it asked for.
#include "city_extraction.h"
#include "framework/voxel.h"
#include <physfs.h>

namespace Vantorel::TestSupport
{

inline std::unique_ptr<TACP> readSyntheticTactical()
{
	std::ifstream in(fixtureCdFile("ordaxis3/tacexe/tacp.exe"), std::ios::binary);
	return std::make_unique<TACP>(in, "ordaxis3/tacexe/tacp.exe");
}

// The fields of record i of a table as the manifest lists them ("tacp" or "cityp").
inline std::vector<long> recordFields(const std::string &exe, const std::string &table, long i)
{
	return manifestNumbers(fixtureManifest().at(exe + ".record." + table + "." + std::to_string(i)));
}
// The record count of a data chunk as the manifest lists it.
inline long chunkRecords(const std::string &exe, const std::string &member)
{
	const auto &m = fixtureManifest();
	for (int n = 0; n < std::stoi(m.at(exe + ".chunks")); n++)
	{
		const std::string &text = m.at(exe + ".chunk." + std::to_string(n));
		if (text.rfind(member + " ", 0) == 0)
			return std::stol(text.substr(text.rfind(' ') + 1));
	}
	throw std::runtime_error("no chunk " + member);
}
inline std::string manifestName(const std::string &exe, const std::string &table, long i)
{
	return fixtureManifest().at(exe + ".strtab." + table + "." + std::to_string(i));
}

struct BattleExtraction
{
	GameState state;
	std::vector<LogCapture::Record> log;
	std::vector<std::pair<UString, bool>> images;
	std::vector<UString> samples;
	std::vector<UString> voxelSlices;

	size_t logged(LogLevel level, const std::string &text) const
	{
		size_t n = 0;
		for (const auto &r : log)
			n += r.level == level && r.text == text;
		return n;
	}
};

using BattleExtractionSteps = std::function<void(InitialGameStateExtractor &, GameState &)>;

// Runs the steps on a fresh extractor over both synthetic executables, with recording
// resources (voxel slices of the given size, none for 0 x 0) and the file system holding
// `root` (the synthetic CD when empty). The file system lives only for the run.
inline std::unique_ptr<BattleExtraction> runBattleExtraction(const BattleExtractionSteps &steps,
                                                             const std::filesystem::path &root = {},
                                                             Vec2<int> sliceSize = {24, 24})
{
	auto e = std::make_unique<BattleExtraction>();
	InitialGameStateExtractor extractor(readSyntheticCity(), readSyntheticTactical());
	std::unique_ptr<PhysfsSession> physfs;
	if (!PHYSFS_isInit())
		physfs = std::make_unique<PhysfsSession>();
	{
		RecordingData data;
		data.voxelSliceSize = sliceSize;
		const std::string mounted = root.empty() ? fixtureManifest().at("cd") : root.string();
		data.fs.addPath(mounted);
		LogCapture capture;
		extractor.resources = &data;
		steps(extractor, e->state);
		e->log = capture.records();
		e->images = data.images;
		e->samples = data.samples;
		e->voxelSlices = data.voxelSlices;
		PHYSFS_unmount(mounted.c_str());
	}
	return e;
}

// The resource string of an image or sample member ("" when empty).
template <typename T> std::string pathOf(const std::shared_ptr<T> &resource) { return resource ? resource->path : ""; }

// The number of slices a voxel map holds.
inline int sliceCount(const VoxelMap &map)
{
	int n = 0;
	for (const auto &s : map.slices)
		n += s != nullptr;
	return n;
}

} // namespace Vantorel::TestSupport
