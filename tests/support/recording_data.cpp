#include "support/recording_data.h"
#include "framework/image.h"
#include "framework/sample.h"
#include "framework/voxel.h"
#include <utility>

namespace Vantorel::TestSupport
{

RecordingData::RecordingData(std::vector<UString> mounts) : Data(std::move(mounts)) {}

std::shared_ptr<Image> RecordingData::loadImage(const UString &path, bool lazy)
{
	images.emplace_back(path, lazy);
	if (missing.count(path))
		return nullptr;
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{1, 1});
	image->path = path;
	return image;
}

std::shared_ptr<Sample> RecordingData::loadSample(UString path)
{
	samples.push_back(path);
	auto sample = std::make_shared<Sample>();
	sample->path = path;
	return sample;
}

std::shared_ptr<VoxelSlice> RecordingData::loadVoxelSlice(const UString &path)
{
	voxelSlices.push_back(path);
	if (voxelSliceSize.x == 0 && voxelSliceSize.y == 0)
		return nullptr;
	auto slice = std::make_shared<VoxelSlice>(voxelSliceSize);
	slice->path = path;
	return slice;
}

} // namespace Vantorel::TestSupport
