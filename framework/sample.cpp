/*
 * Computes PCM sizes from a format and hands a sample's backend data between threads under one
 * mutex.
 */
#include "framework/sample.h"

namespace Vantorel
{

unsigned bytesPerSample(AudioFormat::SampleFormat format)
{
	switch (format)
	{
		case AudioFormat::SampleFormat::PCM_SINT16:
			return 2;
		case AudioFormat::SampleFormat::PCM_UINT8:
			return 1;
	}
	return 0;
}

unsigned bytesPerFrame(const AudioFormat &format)
{
	// Stereo PCM_SINT16 gives 2 * 2 = 4; zero channels give 0.
	return format.channels * bytesPerSample(format.format);
}

Sample::~Sample() = default;

std::shared_ptr<BackendSampleData> Sample::getBackendData() const
{
	std::lock_guard<std::mutex> lock(backendDataMutex);
	// The copy shares ownership, so a later setBackendData cannot free the data while the caller
	// holds it.
	return backendData;
}

void Sample::setBackendData(std::shared_ptr<BackendSampleData> newData)
{
	std::lock_guard<std::mutex> lock(backendDataMutex);
	backendData = std::move(newData);
}

} // namespace Vantorel
