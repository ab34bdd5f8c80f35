#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <memory>
#include <string_view>
#include <tuple>

namespace Vantorel
{

class BattleMapPart;
class GameState;
class Sample;

// A door of the battle map: whether it works, is open and how far its animation has run. Held in
// the current battle's "doors". Constructed closed and not working, with zero counters and no sound.
class BattleDoor : public StateObject<BattleDoor>, public std::enable_shared_from_this<BattleDoor>
{
  public:
	UString id;
	bool operational = false;
	bool right = false;
	bool open = false;
	int animationFrameCount = 0;
	int openTicksRemaining = 0;
	int animationTicksRemaining = 0;
	sp<Sample> doorSound;

	// Not saved: the door's parts and where its sound plays (set when the battle is built).
	std::list<std::weak_ptr<BattleMapPart>> mapParts;
	Vec3<float> position{0.0f, 0.0f, 0.0f};

	// Ticks a door stays open after its doorway was last seen occupied.
	static constexpr int openTicks = 576;
	// Ticks each animation frame shows.
	static constexpr int ticksPerFrame = 8;

	// −1 while not moving; else the frame of the running animation (0 … count − 1 opening,
	// count − 1 … 0 closing).
	int getAnimationFrame() const;
	// Plays the door's sound at its position.
	void playDoorSound(GameState &state) const;
	// Ends any animation and shows every part open or closed; the parts' tiles are refreshed and
	// queued for vision.
	void setDoorState(GameState &state, bool open);
	// Runs the animation and opens for an occupied doorway, closing after openTicks without one.
	void update(GameState &state, unsigned int ticks);

	static constexpr std::string_view schemaName = "BattleDoor";
	template <typename D = BattleDoor> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &D::id),
		                  member("operational", &D::operational),
		                  member("right", &D::right),
		                  member("open", &D::open),
		                  member("animationFrameCount", &D::animationFrameCount),
		                  member("openTicksRemaining", &D::openTicksRemaining),
		                  member("animationTicksRemaining", &D::animationTicksRemaining),
		                  member("doorSound", &D::doorSound)};
	}
};

template <> struct StateObjectTraits<BattleDoor>
{
	static constexpr std::string_view prefix = "BATTLEDOOR_";
	static constexpr std::string_view typeName = "BattleDoor";
	static constexpr std::string_view lookupMessage = "No battle door matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The current battle's "doors"; null without a battle.
	static const StateRefMap<BattleDoor> *holder(const GameState &state);
};

} // namespace Vantorel
