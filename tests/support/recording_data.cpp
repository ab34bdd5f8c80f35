#include "support/recording_data.h"
#include "framework/image.h"
#include "framework/sample.h"

namespace Vantorel::TestSupport
{

RecordingData::RecordingData() : Data({}) {}

std::shared_ptr<Image> RecordingData::loadImage(const UString &path, bool lazy)
{
	images.emplace_back(path, lazy);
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

} // namespace Vantorel::TestSupport
