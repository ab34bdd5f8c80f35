/*
 * Declares the two interfaces the game's sound rests on: a backend that mixes samples and streams
 * music, and a jukebox that picks the tracks. The backend base holds the listener position and the
 * sample limit, and turns a positioned sample into a plain one with a lower gain. Music advances
 * by callback: the backend runs the finished callback with the pointer given to playMusic, and
 * that callback may call setTrack.
 */
#pragma once

#include "framework/sample.h"
#include "framework/ustring.h"
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Vantorel
{

class SoundBackend
{
  public:
	enum class Gain
	{
		Sample = 0,
		Music = 1,
		Global = 2,
	};
	using MusicFinishedCallback = std::function<void(void *)>;

	virtual ~SoundBackend() = default;
	// Plays a sample placed in the world, attenuated by its distance to the listener.
	virtual void playSample(std::shared_ptr<Sample> sample, glm::vec3 position, float gain = 1.0f);
	// An override of this overload hides the positioned one, so a backend needs a
	// using-declaration to keep both callable on its own type.
	virtual void playSample(std::shared_ptr<Sample> sample, float gain = 1.0f) = 0;
	virtual void playMusic(MusicFinishedCallback finishedCallback, void *callbackData) = 0;
	virtual void stopMusic() = 0;
	virtual void setTrack(std::shared_ptr<MusicTrack> track) = 0;
	virtual void setConcurrentSamples(int samples);
	virtual float getGain(Gain gain) = 0;
	virtual void setGain(Gain gain, float value) = 0;
	virtual void setListenerPosition(glm::vec3 position);
	virtual const AudioFormat &getPreferredFormat() const = 0;

	int getConcurrentSamples() const { return concurrentSamples; }
	glm::vec3 getListenerPosition() const { return listenerPosition; }

  protected:
	int concurrentSamples = 0;
	glm::vec3 listenerPosition = {0.0f, 0.0f, 0.0f};
};

// The attenuation of a positioned sample at a distance from the listener.
float distanceAttenuation(float distance);

class JukeBox
{
  public:
	enum class PlayMode
	{
		Once = 0,
		Loop = 1,
		Shuffle = 2,
	};
	enum class PlayList
	{
		None = 0,
		City = 1,
		Tactical = 2,
		Action = 3,
		Alien = 4,
	};

	virtual ~JukeBox() = default;
	virtual void play(const std::vector<UString> &tracks, PlayMode mode = PlayMode::Loop) = 0;
	virtual void play(PlayList list, PlayMode mode = PlayMode::Shuffle) = 0;
	virtual void stop() = 0;
	virtual void loadPlaylists() = 0;
};

} // namespace Vantorel
