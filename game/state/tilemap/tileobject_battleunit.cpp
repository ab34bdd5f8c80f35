/*
 * Keeps a battle unit's place on the map in step with its body, and draws the unit in both views.
 * setPosition is the hub: it derives bounds and centre offset from the unit's body, moves the
 * object, then rebuilds the occupied tiles, and the drawing and voxel methods rely on those
 * results. The unit is held weakly, so methods lock it before reading it. The strategy icons and
 * the burning doodad are shared by all units behind one mutex.
 */
#include "game/state/tilemap/tileobject_battleunit.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battlestatictables.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/city/doodad.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/drawntile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace Vantorel
{

namespace
{

std::mutex viewLock;
std::shared_ptr<std::vector<sp<Image>>> strategyIcons;
std::shared_ptr<DoodadType> burningDoodad;

// Null when the agent, its type or its body type is missing, so callers must test it. The raw
// pointer keeps nothing alive and is meant for use within one call.
const AgentBodyType *bodyOf(const BattleUnit &unit)
{
	if (!unit.agent || !unit.agent->type || !unit.agent->type->bodyType)
		return nullptr;
	return unit.agent->type->bodyType.operator->();
}

// A state without an entry counts as 0, so when setPosition takes the larger of two states the
// known height wins.
int heightIn(const AgentBodyType &body, BodyState state)
{
	const auto it = body.height.find(state);
	return it == body.height.end() ? 0 : it->second;
}

// A missing state or facing gives one tile, so a gap in the body's tables never leaves the unit
// with an empty size.
Vec3<int> sizeIn(const AgentBodyType &body, BodyState state, Vec2<int> facing)
{
	const auto s = body.size.find(state);
	if (s == body.size.end())
		return {1, 1, 1};
	const auto f = s->second.find(facing);
	return f == s->second.end() ? Vec3<int>{1, 1, 1} : f->second;
}

// The unit's current height in voxels of a 40-voxel tile, wrapped into 1 … 40 above 40.
int wrappedHeight(int h) { return h <= 40 ? h : ((h - 41) % 40) + 1; }

// Counts from the start of lying down until the unit has fully risen, because either the current
// or the target state is enough.
bool prone(const BattleUnit &unit)
{
	return unit.current_body_state == BodyState::Prone || unit.target_body_state == BodyState::Prone;
}

// The eight strategy directions of a facing; -1 for a facing not in the table.
int strategyDirection(Vec2<int> facing)
{
	for (int d = 0; d < static_cast<int>(battleFacingOffsets.size()); d++)
		if (battleFacingOffsets[d] == facing)
			return d;
	return -1;
}

} // namespace

TileObjectBattleUnit::TileObjectBattleUnit(TileMap &map, const sp<BattleUnit> &owner)
    : TileObject(map, Type::Unit, Vec3<float>{0, 0, 0}), unit(owner)
{
}

TileObjectBattleUnit::~TileObjectBattleUnit() { occupiedTiles.clear(); }

void TileObjectBattleUnit::setStrategyIcons(std::shared_ptr<std::vector<sp<Image>>> icons)
{
	std::lock_guard guard(viewLock);
	strategyIcons = std::move(icons);
}

void TileObjectBattleUnit::setBurningDoodad(std::shared_ptr<DoodadType> doodad)
{
	std::lock_guard guard(viewLock);
	burningDoodad = std::move(doodad);
}

// Both ends are compared as whole tiles, and a large unit is measured from one level up. From
// (2.5, 2.5, 0) to (5, 2, 1) the distances are 3 across and 1 up, about 18.4 degrees, so class 1.
// Three across and three up is 45 degrees, 4 before the clamp and 2 after it.
int TileObjectBattleUnit::firingAngle(Vec3<float> position, Vec3<int> target, bool large)
{
	const float dx = static_cast<float>(target.x - static_cast<int>(position.x));
	const float dy = static_cast<float>(target.y - static_cast<int>(position.y));
	const float dz = static_cast<float>(target.z - static_cast<int>(position.z) - (large ? 1 : 0));
	const float horizontal = std::sqrt(dx * dx + dy * dy);
	const float full = std::sqrt(dx * dx + dy * dy + dz * dz);
	// The same tile has no direction, and the division below would be by zero.
	if (full == 0.0f)
		return 0;
	// Straight up or down (no horizontal distance) is the steepest class.
	const float degrees = std::acos(std::clamp(horizontal / full, 0.0f, 1.0f)) * 180.0f / 3.14159265f;
	// The angle comes from lengths and is never negative, so the sign of dz is put back
	// afterwards. Anything under 10 degrees truncates to class 0.
	int angle = static_cast<int>(degrees / 10.0f);
	if (dz < 0)
		angle = -angle;
	return std::clamp(angle, -2, 2);
}

UnitDrawState TileObjectBattleUnit::drawStateOf(const BattleUnit &unit)
{
	const bool aiming = unit.current_hand_state == HandState::Firing || unit.target_hand_state == HandState::Aiming;
	return unitDrawState(unit, aiming ? firingAngle(unit.position, unit.targetTile, unit.isLarge()) : 0);
}

// A gone unit gives false here, as in isStatic and isLarge, so false alone does not show that the
// unit still exists.
bool TileObjectBattleUnit::isConscious() const
{
	auto owner = unit.lock();
	return owner && owner->current_body_state != BodyState::Downed && owner->current_body_state != BodyState::Dead;
}

bool TileObjectBattleUnit::isStatic() const
{
	auto owner = unit.lock();
	return owner && owner->atGoal && owner->current_movement_state == MovementState::None &&
	       owner->current_body_state == owner->target_body_state;
}

bool TileObjectBattleUnit::isLarge() const
{
	auto owner = unit.lock();
	return owner && owner->isLarge();
}

void TileObjectBattleUnit::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                                bool visible, int currentLevel, bool friendly, bool hostile)
{
	if (!visible)
		return;
	auto owner = unit.lock();
	if (!owner)
	{
		LogError("Called with no owning unit object");
		return;
	}
	std::shared_ptr<std::vector<sp<Image>>> icons;
	std::shared_ptr<DoodadType> burning;
	{
		// Copying both pointers keeps the icon list and the doodad alive for this draw if a setter
		// replaces them meanwhile, and the lock is not held while drawing.
		std::lock_guard guard(viewLock);
		icons = strategyIcons;
		burning = burningDoodad;
	}
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			if (const BattleUnitAnimationPack *pack = unitAnimationPack(*owner))
				drawUnit(r, screenPosition, *pack, unitImageParts(*owner), drawStateOf(*owner), &reportedMissingFrames);
			if (owner->fireDebuffTicksRemaining != 0 && burning && !burning->frames.empty())
			{
				// The remaining ticks pick the frame, fewer ticks an earlier one: with 12 frames,
				// 1440 ticks give frame 6. From 2880 up the quotient would pass the list, so it is
				// held at the last frame.
				const size_t count = burning->frames.size();
				const size_t frame =
				    std::min<size_t>(static_cast<size_t>(owner->fireDebuffTicksRemaining) * count / 2880, count - 1);
				drawTinted(r, burning->frames[frame].image, screenPosition - Vec2<float>{burning->imageOffset},
				           visible);
			}
			break;
		}
		case TileViewMode::Strategy:
		{
			if (owner->current_body_state == BodyState::Dead || !icons)
				break;
			// Large is tested first, so a large unit keeps its four icons even when prone.
			const int size = owner->isLarge() ? 2 : (prone(*owner) ? 1 : 0);
			const int direction = strategyDirection(owner->facing);
			if (direction < 0)
			{
				LogError("Unit facing {0},{1} has no strategy icon", owner->facing.x, owner->facing.y);
				break;
			}
			// Within a row of 40 icons, 0 to 7 are the single icons by direction, 8 to 31 the
			// prone sets starting at these indexes, and 32 to 35 the large unit. The gaps between
			// entries match the icons used: two for an even direction, four for an odd one.
			static constexpr std::array<int, 8> firstIcon{8, 10, 14, 16, 20, 22, 26, 28};
			// Friendly wins if both flags are set. A hostile unit with currentLevel 1 gets row (3
			// + 1) * 40 = 160, so facing direction 5 as a single icon it uses icon 165.
			const int side = friendly ? 0 : (hostile ? 3 : 6);
			const int level = currentLevel < 0 ? 2 : (currentLevel > 0 ? 1 : 0);
			const int row = (side + level) * 40;
			const float x = screenPosition.x;
			const float y = screenPosition.y;
			auto icon = [&](int index, float px, float py) {
				// A short list costs only the icons it lacks; the others of the same unit are
				// still drawn.
				if (index < 0 || static_cast<size_t>(index) >= icons->size())
				{
					LogError("Strategy icon {0} past the list", index);
					return;
				}
				drawTinted(r, (*icons)[index], {px, py}, visible);
			};
			// The order is top left, top right, bottom left, bottom right, and sets of four icons
			// must be stored in that order.
			const std::array<Vec2<float>, 4> corners{
			    {{x - 8, y - 8}, {x, y - 8}, {x - 8, y}, {x, y}}};
			if (size == 0)
				icon(row + direction, x - 4, y - 4);
			else if (size == 2)
				for (int i = 0; i < 4; i++)
					icon(row + 32 + i, corners[i].x, corners[i].y);
			else
			{
				const int p = row + firstIcon[direction];
				// Directions 0 and 4 stack two icons, 2 and 6 set two side by side, and the odd
				// directions fill all four corners.
				if (direction == 0 || direction == 4)
				{
					icon(p, x - 4, y - 8);
					icon(p + 1, x - 4, y);
				}
				else if (direction == 2 || direction == 6)
				{
					icon(p, x - 8, y - 4);
					icon(p + 1, x, y - 4);
				}
				else
					for (int i = 0; i < 4; i++)
						icon(p + i, corners[i].x, corners[i].y);
			}
			break;
		}
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectBattleUnit::getPosition() const
{
	auto owner = unit.lock();
	if (!owner)
	{
		LogError("Called with no owning unit object");
		return {0, 0, 0};
	}
	return owner->position;
}

Vec3<float> TileObjectBattleUnit::getCentreOffset() const { return centerOffset; }

void TileObjectBattleUnit::setPosition(Vec3<float> newPosition)
{
	auto owner = unit.lock();
	if (!owner)
	{
		LogError("Called with no owning unit object");
		return;
	}
	// Bounds and centre offset are settled before the base move so that it sees the new values;
	// the occupied tiles come after it because they need the new owningTile. Without a body the
	// bounds stay as they were.
	const AgentBodyType *body = bodyOf(*owner);
	if (body)
	{
		// During a change of state the bounds take one whole size, not a mix: (1, 2, 1) and (2, 1,
		// 1) give (2, 1, 1).
		const Vec3<int> a = sizeIn(*body, owner->target_body_state, owner->facing);
		const Vec3<int> b = sizeIn(*body, owner->current_body_state, owner->facing);
		// The larger of the two entries as a whole, compared by x, then y, then z.
		const Vec3<int> size = std::less<Vec3<int>>{}(a, b) ? b : a;
		// The z bound comes from the taller state and not from size.z: heights 20 and 32 give 0.8
		// for as long as the change lasts.
		const int height = std::max(heightIn(*body, owner->target_body_state), heightIn(*body, owner->current_body_state));
		setBounds({static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(height) / 40.0f});
	}
	const bool large = body && body->large;
	// A prone unit's centre moves back against its facing by a quarter of the bounds: facing (1,
	// 0) with an x bound of 2 shifts it by -0.5 in x.
	if (large)
		centerOffset = {0, 0, 1};
	else if (prone(*owner))
		centerOffset = {-static_cast<float>(owner->facing.x) * bounds.x * 0.25f,
		                -static_cast<float>(owner->facing.y) * bounds.y * 0.25f, 0.5f};
	else
		centerOffset = {0, 0, 0.5f};

	// Cleared before the early return below, so a brainsucking unit, or one that ends up in no
	// tile, occupies nothing.
	occupiedTiles.clear();
	TileObject::setPosition(newPosition);
	for (Tile *tile : intersectingTiles)
		tile->updateBattlescapeUnitPresent();
	if (owner->current_movement_state == MovementState::Brainsuck || !owningTile)
		return;
	const Vec3<int> at = owningTile->position;
	const Vec3<int> goal{static_cast<int>(owner->goalPosition.x), static_cast<int>(owner->goalPosition.y),
	                     static_cast<int>(owner->goalPosition.z)};
	if (large)
	{
		// The given tile is the high corner in x and y and the lower level in z: (5, 5, 1) covers
		// x 4 to 5, y 4 to 5 and z 1 to 2.
		auto block = [&](Vec3<int> p) {
			for (int x = p.x - 1; x <= p.x; x++)
				for (int y = p.y - 1; y <= p.y; y++)
					for (int z = p.z; z <= p.z + 1; z++)
						occupiedTiles.insert({x, y, z});
		};
		block(at);
		// While the unit is under way its goal counts as occupied too; tiles shared by both blocks
		// are stored once, as this is a set.
		if (!owner->atGoal)
			block(goal);
	}
	else if (owner->current_body_state == BodyState::Prone)
	{
		// A prone unit also takes the tile behind it: at (5, 5, 1) facing (1, 0) that is (4, 5,
		// 1). Only the current state decides here, so a unit still lying down holds a single tile.
		const Vec3<int> behind{-owner->facing.x, -owner->facing.y, 0};
		occupiedTiles.insert(at);
		occupiedTiles.insert(at + behind);
		if (!owner->atGoal)
		{
			occupiedTiles.insert(goal);
			occupiedTiles.insert(goal + behind);
		}
	}
	else
	{
		occupiedTiles.insert(at);
		if (!owner->atGoal)
			occupiedTiles.insert(goal);
	}
}

bool TileObjectBattleUnit::refilesInPlace() const { return false; }

void TileObjectBattleUnit::removeFromMap()
{
	// The list is copied because the base call takes the object out of these tiles, and they are
	// refreshed only after it so that this unit no longer counts.
	const std::vector<Tile *> covered = intersectingTiles;
	const bool placed = owningTile != nullptr;
	TileObject::removeFromMap();
	if (placed)
		for (Tile *tile : covered)
			tile->updateBattlescapeUnitPresent();
}

void TileObjectBattleUnit::addToDrawnTiles(Tile *tile)
{
	auto owner = unit.lock();
	if (!owner)
		return;
	const AgentBodyType *body = bodyOf(*owner);
	// A height of 70 wraps to 30 and puts the top 0.75 above the unit's position. With the margin
	// of 0.25, a unit of height 32 at z 1.5 has its top at 2.3 and can be drawn from level 2, but
	// at z 1.4 it cannot.
	const int h = wrappedHeight(body ? heightIn(*body, owner->current_body_state) : 0);
	const float top = static_cast<float>(h) / 40.0f + owner->position.z;
	TileObject::addToDrawnTiles(frontmostTileNotAbove(intersectingTiles, tile, top, 0.25f));
}

sp<VoxelMap> TileObjectBattleUnit::getVoxelMap(Vec3<int> mapIndex, bool) const
{
	auto owner = unit.lock();
	if (!owner)
		return {};
	const AgentBodyType *body = bodyOf(*owner);
	if (!body)
		return {};
	// Only the current state counts here, though the bounds may already span the target state too.
	// Sight and fire share the same maps.
	const Vec3<int> size = sizeIn(*body, owner->current_body_state, owner->facing);
	if (mapIndex.x < 0 || mapIndex.y < 0 || mapIndex.z < 0 || mapIndex.x >= size.x || mapIndex.y >= size.y ||
	    mapIndex.z >= size.z)
		return {};
	const auto s = body->voxelMaps.find(owner->current_body_state);
	if (s == body->voxelMaps.end())
		return {};
	const auto f = s->second.find(owner->facing);
	if (f == s->second.end())
		return {};
	// x runs fastest, then y, then z: in a body of size (2, 2, 2) the index (1, 0, 1) is map 5.
	const size_t index = static_cast<size_t>(mapIndex.x + size.x * (mapIndex.y + size.y * mapIndex.z));
	if (index >= f->second.size())
	{
		// Asked by every line of sight and fire through the unit: told once for the unit.
		if (!voxelListShortReported.exchange(true))
			LogError("Voxel map {0} of a body of size {1} lies past its {2} maps", index, size, f->second.size());
		return {};
	}
	return f->second[index];
}

bool TileObjectBattleUnit::hasVoxelMap(bool) const { return true; }

Vec3<float> TileObjectBattleUnit::getVoxelOffset() const { return {bounds_div_2.x, bounds_div_2.y, centerOffset.z}; }

Vec3<float> TileObjectBattleUnit::getVoxelCentre() const
{
	Vec3<float> centre = getCenter();
	auto owner = unit.lock();
	const AgentBodyType *body = owner ? bodyOf(*owner) : nullptr;
	const int h = body ? heightIn(*body, owner->current_body_state) : 0;
	// With a centre offset of 0.5 and a height of 32 the centre moves by -0.5 + 0.4 = -0.1.
	// Without a unit or body only the lowering applies.
	centre.z += -centerOffset.z + static_cast<float>(h) * 0.5f / 40.0f;
	return centre;
}

sp<TileObjectBattleUnit> TileMap::addObjectToMap(const sp<BattleUnit> &unit)
{
	if (!unit)
	{
		LogError("No unit to add");
		return {};
	}
	// The object is not stored in the unit here, so the caller has to keep the returned pointer.
	auto object = sp<TileObjectBattleUnit>(new TileObjectBattleUnit(*this, unit));
	object->setPosition(unit->position);
	return object;
}

} // namespace Vantorel
