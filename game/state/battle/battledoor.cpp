/*
 * Runs a door from the units in its doorway: update looks for them, starts an animation, and calls
 * setDoorState when it runs out, which swaps the look of the parts and refreshes their tiles. The
 * open flag changes only at the end of an animation, so while the door moves it still tells the
 * old state.
 */
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <algorithm>

namespace Vantorel
{

int BattleDoor::getAnimationFrame() const
{
	if (animationTicksRemaining == 0)
		return -1;
	// Rounded up to whole frames left. With 4 frames, an opening door shows frame 0 at 32 ticks
	// left and frame 3 at 1; a closing one shows 3, then 0.
	const int a = (animationTicksRemaining + ticksPerFrame - 1) / ticksPerFrame;
	return open ? a - 1 : animationFrameCount - a;
}

void BattleDoor::playDoorSound(GameState &state) const
{
	if (doorSound)
		state.playSample(doorSound, position, 1.0f);
}

void BattleDoor::setDoorState(GameState &state, bool newOpen)
{
	animationTicksRemaining = 0;
	open = newOpen;
	for (const auto &weak : mapParts)
	{
		auto part = weak.lock();
		if (!part)
			continue;
		// Back to the closed type first, so opening a door that is already open does not swap its
		// parts twice.
		if (part->alternative_type)
			part->type = part->alternative_type;
		if (newOpen)
		{
			if (part->type && part->type->alternative_map_part)
			{
				part->alternative_type = part->type;
				part->type = part->type->alternative_map_part;
			}
			openTicksRemaining = openTicks;
		}
	}
	// A second pass, so that tiles are recalculated only after all parts have their new type.
	for (const auto &weak : mapParts)
	{
		auto part = weak.lock();
		if (!part || !part->tileObject || !part->tileObject->getOwningTile())
			continue;
		Tile *tile = part->tileObject->getOwningTile();
		tile->updateBattlescapeParameters();
		if (state.current_battle)
			state.current_battle->queueVisionRefresh(tile->position);
	}
}

void BattleDoor::update(GameState &state, unsigned int ticks)
{
	// An animation lasts 8 ticks a frame; a door whose parts have no frames takes one frame's
	// time, so it still opens or closes (and its sound plays once for it).
	const auto startAnimation = [this, &state] {
		animationTicksRemaining = std::clamp(animationFrameCount, 1, 1 << 20) * ticksPerFrame;
		playDoorSound(state);
	};
	if (!operational)
		return;
	const int t = static_cast<int>(std::min<unsigned int>(ticks, 1u << 30));
	if (animationTicksRemaining > 0)
	{
		if (animationTicksRemaining > t)
			animationTicksRemaining -= t;
		else
			setDoorState(state, !open);
	}
	bool occupied = false;
	for (const auto &weak : mapParts)
	{
		auto part = weak.lock();
		if (!part || !part->tileObject || !part->tileObject->getOwningTile())
			continue;
		const Tile *tile = part->tileObject->getOwningTile();
		if (tile->firstUnitPresent)
		{
			occupied = true;
			break;
		}
		Vec3<int> other = tile->position;
		if (right ? other.y > 0 : other.x > 0)
		{
			(right ? other.y : other.x) -= 1;
			const Tile *neighbour = tile->map->getTile(other);
			if (neighbour && neighbour->firstUnitPresent)
			{
				occupied = true;
				break;
			}
		}
	}
	if (occupied)
	{
		// A door caught while closing finishes that animation first, and opens again once it is
		// shut.
		if (open)
			openTicksRemaining = openTicks;
		else if (animationTicksRemaining == 0)
			startAnimation();
		return;
	}
	openTicksRemaining = std::max(0, openTicksRemaining - t);
	if (open && openTicksRemaining == 0 && animationTicksRemaining == 0)
		startAnimation();
}

} // namespace Vantorel
