/*
 * Stores what the game sends to its host and registers small hand-built objects in a GameState.
 * Both host callbacks only append, and the queries rescan those lists on each call, so clearing a
 * list restarts its counts. The add functions return the same object the state holds, so a test
 * can set further fields through the returned pointer.
 */
#include "game/state/support/recorded_world.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include <utility>

namespace Vantorel::TestSupport
{

void RecordingHost::queueEvent(std::unique_ptr<GameEvent> event) { events.push_back(std::move(event)); }

void RecordingHost::playSample(const sp<Sample> &sample, Vec3<float> position, float gain)
{
	sounds.push_back({sample, position, gain});
}

std::vector<GameEventType> RecordingHost::eventTypes() const
{
	std::vector<GameEventType> types;
	for (const auto &e : events)
		types.push_back(e->gameEventType);
	return types;
}

size_t RecordingHost::count(GameEventType type) const
{
	size_t n = 0;
	for (const auto &e : events)
		n += e && e->gameEventType == type ? 1 : 0;
	return n;
}

size_t RecordingHost::timesPlayed(const sp<Sample> &sample) const
{
	size_t n = 0;
	// Compares pointers, not contents: two Sample objects with equal data count separately, and a
	// null argument counts the plays recorded with a null sample.
	for (const auto &s : sounds)
		n += s.sample == sample ? 1 : 0;
	return n;
}

sp<Organisation> addOrganisation(GameState &state, const std::string &id, const std::string &name)
{
	auto org = std::make_shared<Organisation>();
	org->id = id;
	org->name = name.empty() ? id : name;
	// An object already registered under this id is replaced.
	state.organisations[id] = org;
	return org;
}

sp<BaseLayout> addOpenBaseLayout(GameState &state, const std::string &id)
{
	auto layout = std::make_shared<BaseLayout>();
	layout->baseCorridors = {Rect<int>{0, 0, 8, 8}};
	layout->baseLift = {0, 0};
	state.base_layouts[id] = layout;
	return layout;
}

sp<FacilityType> addFacilityType(GameState &state, const std::string &id, int size)
{
	auto type = std::make_shared<FacilityType>();
	type->name = id;
	type->size = size;
	state.facility_types[id] = type;
	return type;
}

} // namespace Vantorel::TestSupport
