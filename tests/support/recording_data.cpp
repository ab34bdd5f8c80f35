/*
 * Notes each image, sample and voxel slice request before deciding on the answer, so refused
 * requests are recorded too. A granted request gets a newly made object carrying the requested
 * path; nothing is cached, so asking twice gives two objects. The settings are read at each call,
 * so a test may change them between requests.
 */
#include "support/recording_data.h"
#include "framework/image.h"
#include "framework/sample.h"
#include "framework/voxel.h"
#include <utility>

namespace Vantorel::TestSupport
{

namespace
{

template <typename T, typename... Args> std::shared_ptr<T> named(const UString &path, Args... args)
{
	auto object = std::make_shared<T>(args...);
	object->path = path;
	return object;
}

} // namespace

RecordingData::RecordingData(std::vector<UString> mounts) : Data(std::move(mounts)) {}

bool RecordingData::accepted(const UString &path) const
{
	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test.
	return acceptedPrefix.empty() || path.rfind(acceptedPrefix, 0) == 0;
}

std::shared_ptr<Image> RecordingData::loadImage(const UString &path, bool lazy)
{
	images.emplace_back(path, lazy);
	if (missing.count(path) || !accepted(path))
		return nullptr;
	if (lazy && lazyImages)
		return named<LazyImage>(path);
	return named<RGBImage>(path, Vec2<unsigned>{1, 1});
}

std::shared_ptr<Sample> RecordingData::loadSample(UString path)
{
	samples.push_back(path);
	if (!accepted(path))
		return nullptr;
	return named<Sample>(path);
}

std::shared_ptr<VoxelSlice> RecordingData::loadVoxelSlice(const UString &path)
{
	voxelSlices.push_back(path);
	// Only {0, 0} turns slices off; {0, 5} counts as a size.
	if ((voxelSliceSize.x == 0 && voxelSliceSize.y == 0) || !accepted(path))
		return nullptr;
	return named<VoxelSlice>(path, voxelSliceSize);
}

} // namespace Vantorel::TestSupport
