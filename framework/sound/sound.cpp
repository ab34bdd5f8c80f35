/*
 * Implements the shared part of the backends: sounds placed in the world get quieter with
 * distance, then go through the backend's own playSample.
 */
#include "framework/logger.h"
#include "framework/sound.h"
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace Vantorel
{

float distanceAttenuation(float distance)
{
	struct Segment
	{
		float length;
		float endGain;
	};
	static const Segment segments[] = {
	    {3.0f, 1.0f},
	    {30.0f, 0.25f},
	    {60.0f, 0.1f},
	    {std::numeric_limits<float>::max(), 0.1f},
	};
	float previousGain = 1.0f;
	for (const auto &segment : segments)
	{
		// Each pass takes its segment's length off the distance, so t runs from 0 to 1 within a
		// segment. At distance 18, the first segment leaves 15 of the next one's 30: t = 0.5 and
		// the gain is 0.625. From 93 on it stays at 0.1.
		if (segment.length >= distance)
		{
			float t = distance / segment.length;
			return (1.0f - t) * previousGain + t * segment.endGain;
		}
		previousGain = segment.endGain;
		distance -= segment.length;
	}
	// Not a number: nothing took it.
	return segments[3].endGain;
}

void SoundBackend::playSample(std::shared_ptr<Sample> sample, glm::vec3 position, float gain)
{
	float distance = glm::distance(position, listenerPosition);
	float attenuation = distanceAttenuation(distance);
	LogInfo("Playing sample at {{{0},{1},{2}}} - distance to camera {3}, gain {4}", position.x,
	        position.y, position.z, distance, attenuation);
	playSample(std::move(sample), gain * attenuation);
}

void SoundBackend::setConcurrentSamples(int samples) { concurrentSamples = samples; }

void SoundBackend::setListenerPosition(glm::vec3 position) { listenerPosition = position; }

} // namespace Vantorel
