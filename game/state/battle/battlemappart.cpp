/*
 * Tells whether one map part still stands and which frame it shows, moves it together with its
 * tile object, and cuts the two-way link between the part and its door.
 */
#include "game/state/battle/battlemappart.h"
#include "framework/logger.h"
#include "game/state/battle/battledoor.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <algorithm>


namespace Vantorel
{

bool BattleMapPart::isAlive() const { return !falling && !destroyed && ticksUntilCollapse == 0; }

int BattleMapPart::getAnimationFrame() const
{
	if (const auto d = doorOf(*this))
	{
		const int frame = d->getAnimationFrame();
		if (frame < 0)
			return frame;
		const BattleMapPartType *shown = alternative_type ? alternative_type.operator->() : (type ? type.operator->() : nullptr);
		const int count = shown ? static_cast<int>(shown->animation_frames.size()) : 0;
		// Caps the door's frame at the last one this look has: frame 5 of 4 frames gives 3, and a
		// look without frames gives -1.
		return std::min(frame, count - 1);
	}
	if (!type || type->animation_frames.empty())
		return -1;
	return animationTicks / BattleDoor::ticksPerFrame;
}

void BattleMapPart::setPosition(Vec3<float> newPosition)
{
	position = newPosition;
	if (!tileObject)
	{
		LogError("setPosition called on map part with no tile object");
		return;
	}
	tileObject->setPosition(newPosition);
}

void BattleMapPart::ceaseDoorFunction()
{
	const auto d = doorOf(*this);
	if (!d)
	{
		door = UString{};
		return;
	}
	if (alternative_type)
		type = alternative_type;
	// The door holds weak pointers, so entries of parts that no longer exist go in the same pass.
	d->mapParts.remove_if([this](const std::weak_ptr<BattleMapPart> &p) {
		auto part = p.lock();
		return !part || part.get() == this;
	});
	door = UString{};
}

} // namespace Vantorel
