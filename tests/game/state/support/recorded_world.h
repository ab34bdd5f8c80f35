#pragma once

#include "framework/vec.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/stateobject.h"
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
class BaseLayout;
class FacilityType;
class Organisation;
class Sample;
} // namespace Vantorel

namespace Vantorel::TestSupport
{

// A host that keeps every event the game raises and every sound it plays, in order.
class RecordingHost : public GameHost
{
  public:
	struct Sound
	{
		sp<Sample> sample;
		Vec3<float> position;
		float gain;
	};
	std::vector<std::unique_ptr<GameEvent>> events;
	std::vector<Sound> sounds;

	void queueEvent(std::unique_ptr<GameEvent> event) override;
	void playSample(const sp<Sample> &sample, Vec3<float> position, float gain) override;

	// The types of the events received so far, in order.
	std::vector<GameEventType> eventTypes() const;
	// How many events of the type were received (empty ones count as none).
	size_t count(GameEventType type) const;
	// How many times the sample was played.
	size_t timesPlayed(const sp<Sample> &sample) const;
};

// A game state with a recording host installed for as long as the world lives.
class RecordedWorld
{
  public:
	sp<GameState> state = std::make_shared<GameState>();
	RecordingHost host;
	std::vector<std::unique_ptr<GameEvent>> &events = host.events;

	RecordedWorld() { state->host = &host; }
	~RecordedWorld() { state->host = nullptr; }
	RecordedWorld(const RecordedWorld &) = delete;
	RecordedWorld &operator=(const RecordedWorld &) = delete;

	std::vector<GameEventType> eventTypes() const { return host.eventTypes(); }
};

// An organisation registered under the id, named after it unless a name is given.
sp<Organisation> addOrganisation(GameState &state, const std::string &id, const std::string &name = {});
// A base layout registered under the id: corridors over the whole 8 x 8 grid, the lift at (0, 0).
sp<BaseLayout> addOpenBaseLayout(GameState &state, const std::string &id = "BASELAYOUT_TEST");
// A facility type of the size registered under the id (also its name), with nothing else set.
sp<FacilityType> addFacilityType(GameState &state, const std::string &id, int size = 1);

} // namespace Vantorel::TestSupport
