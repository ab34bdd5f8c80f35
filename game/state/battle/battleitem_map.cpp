/*
 * Moves the battle's items and takes them off the map when they are destroyed or explode.
 * updateItem runs the item's timer and collapse delay, then advances a falling item in short
 * steps, testing the path for a collision before the map's edges and the support underneath. A
 * fall ends on a support, at the point where the item was stopped, or in explodeItem, which places
 * the blast and then calls removeItem. That drops the battle's reference, so a caller needs its
 * own to use the item afterwards. hopTo sends a resting item on a new arc, which updateItem then
 * carries out.
 */
#include "game/state/battle/battleitem_map.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battle_projectilehit.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleitem.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

Vec3<int> tileOf(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

} // namespace

void BattleItem::setPosition(Vec3<float> newPosition)
{
	position = newPosition;
	if (tileObject)
		tileObject->setPosition(newPosition);
	else
		LogError("setPosition called on item with no tile object");
	if (shadowObject)
		shadowObject->setPosition(newPosition);
	else
		LogError("setPosition called on item with no shadow object");
}

bool applyItemDamage(GameState &state, BattleItem &item, int power, const StateRef<DamageType> &damageType)
{
	const auto type = damageType ? damageType.getSp() : nullptr;
	if (!type || !type->explosive || !item.item || !item.item->type)
		return false;
	auto &equipment = *item.item;
	// A plain blast must reach the armour value in one go, while fire wears it down. With armour
	// 10, a blast of 9 leaves the item as it was; unscaled fire of 4 leaves 6, then 2, and the
	// third burn removes it.
	if (type->effectType == DamageType::EffectType::None)
	{
		if (power >= equipment.armor)
			removeItem(state, item, true, true);
	}
	else if (type->effectType == DamageType::EffectType::Fire)
	{
		if (equipment.type->type == AEquipmentType::Type::Armor)
			power = type->dealDamage(power, equipment.type->damage_modifier);
		equipment.armor -= power;
		if (equipment.armor < 1)
			removeItem(state, item, true, true);
	}
	return false;
}

// Places the explosion first, while the item still has its place on the map, then books the loss,
// then leaves the list and the map. The reference may dangle after the call unless the caller
// holds the item.
void removeItem(GameState &state, BattleItem &item, bool violently, bool countLoss)
{
	auto &battle = state.current_battle;
	// The blast joins the battle's explosions and spreads on their next step: a chain of charges
	// lying in each other's blasts goes off one step after the other, never inside this call.
	if (violently && item.item && goesOffWhenDestroyed(*item.item))
		explodeEquipment(state, item.item, tileOf(item.position));
	// Primed items are not booked as lost. For the rest, type and loaded payload both count:
	// scores of 20 and 5 lower equipmentLost by 25.
	if (countLoss && battle && item.item && !item.item->primed && item.item->ownerOrganisation &&
	    item.item->ownerOrganisation == state.getPlayer())
	{
		if (item.item->type)
			battle->score.equipmentLost -= item.item->type->score;
		if (item.item->payloadType)
			battle->score.equipmentLost -= item.item->payloadType->score;
	}
	// The list holds the last owning reference: keep the item alive until it is off the map.
	sp<BattleItem> keep;
	if (battle)
		for (auto it = battle->items.begin(); it != battle->items.end(); ++it)
			if (it->get() == &item)
			{
				keep = *it;
				battle->items.erase(it);
				break;
			}
	if (item.tileObject)
		item.tileObject->removeFromMap();
	item.tileObject.reset();
	if (item.shadowObject)
		item.shadowObject->removeFromMap();
	item.shadowObject.reset();
}

// Grenades go off whatever the payload option says; clips and weapons need the option and at least
// one round, and a weapon also needs its payloadType set. Brainsucker payloads and payloads
// without a damage type never go off here.
bool goesOffWhenDestroyed(const AEquipment &item)
{
	if (!item.type)
		return false;
	const auto payload = item.getPayloadType();
	if (!payload || !payload->damage_type || payload->damage_type->effectType == DamageType::EffectType::Brainsucker)
		return false;
	switch (item.type->type)
	{
		case AEquipmentType::Type::Grenade:
			return true;
		case AEquipmentType::Type::Ammo:
			return Options::payloadExplosionOption.get() && item.ammo > 0;
		case AEquipmentType::Type::Weapon:
			return Options::payloadExplosionOption.get() && item.payloadType && item.ammo > 0;
		default:
			return false;
	}
}

void explodeEquipment(GameState &state, const sp<AEquipment> &item, Vec3<int> at)
{
	if (!item)
		return;
	if (item->ownerAgent)
		item->ownerAgent->removeEquipment(state, item);
	const auto payload = item->getPayloadType();
	if (payload && payload->damage_type)
		placeExplosion(state, at, payload->damage_type, payload->damage, payload->explosion_depletion_rate,
		               item->ownerOrganisation, item->ownerUnit);
}

namespace
{

constexpr Vec3<float> voxelScale{24.0f, 24.0f, 20.0f};
// The longest stretch tested for a collision at once: 10 ticks run as steps of 4, 4 and 2.
constexpr unsigned int ticksPerStep = 4;

TileMap *mapOf(const BattleItem &item) { return item.tileObject ? &item.tileObject->getMap() : nullptr; }

bool contactCharge(const BattleItem &item)
{
	return item.item && item.item->primed && item.item->triggerType == TriggerType::Contact;
}

// The position is set before the support test, which reads it. Without a support the item stays at
// the given point, no longer falling.
void comeToRest(BattleItem &item, Vec3<float> at)
{
	item.velocity = {0.0f, 0.0f, 0.0f};
	item.falling = false;
	item.setPosition(at);
	if (findItemSupport(item))
		settleOnSupport(item);
}

} // namespace

bool findItemSupport(const BattleItem &item)
{
	const TileMap *map = mapOf(item);
	if (!map || !map->tileIsValid(tileOf(item.position)))
		return false;
	const auto part = map->getTile(tileOf(item.position))->getSupportProvider();
	if (!part || !part->type)
		return false;
	// Part heights count in fortieths of a tile: a part at z 1 with height 20 holds items up to z
	// 1.5.
	return item.position.z <= part->position.z + static_cast<float>(part->type->height) / 40.0f;
}

void startFallingIfUnsupported(BattleItem &item)
{
	if (!item.falling && !findItemSupport(item))
		item.ticksUntilCollapse = 4;
}

void settleOnSupport(BattleItem &item)
{
	const TileMap *map = mapOf(item);
	if (!map || !map->tileIsValid(tileOf(item.position)))
		return;
	const auto part = map->getTile(tileOf(item.position))->getSupportProvider();
	if (!part || !part->type)
		return;
	// Clearing bounced lets a later fall bounce again. The item also snaps to the part's x and y
	// and onto its top, so the exact landing point is lost.
	item.bounced = false;
	item.falling = false;
	item.velocity = {0.0f, 0.0f, 0.0f};
	item.ticksUntilCollapse = 0;
	part->supportedItems = true;
	item.setPosition(
	    {part->position.x, part->position.y, part->position.z + static_cast<float>(part->type->height) / 40.0f});
}

Collision checkItemCollision(const BattleItem &item, Vec3<float> from, Vec3<float> to)
{
	const TileMap *map = mapOf(item);
	// collisionIgnoredTicks, set by hopTo, switches the test off altogether. Once it has run out,
	// the item's own tile object is still skipped, since the path starts where that object stands.
	if (!map || item.collisionIgnoredTicks > 0)
		return {};
	CollisionOptions options;
	options.ignoredObjects.push_back(item.tileObject);
	if (item.ownerInvulnerableTicks > 0 && item.owner && item.owner->tileObject)
		options.ignoredObject = item.owner->tileObject;
	return map->findCollision(from, to, options);
}

void explodeItem(GameState &state, BattleItem &item)
{
	if (item.item)
		explodeEquipment(state, item.item, tileOf(item.position));
	item.falling = false;
	// The removal is not violent because the blast is already placed; a violent one would place it
	// again for a payload that goes off when destroyed.
	removeItem(state, item, false, false);
}

void updateItem(GameState &state, BattleItem &item, unsigned int ticks)
{
	// The item may leave the battle's list during its step.
	sp<BattleItem> keep;
	if (state.current_battle)
	{
		for (auto &held : state.current_battle->items)
			if (held.get() == &item)
				keep = held;
		// An item gone from the battle (exploded, picked up) has no step.
		if (!keep)
			return;
	}
	if (item.item)
	{
		item.item->update(state, ticks);
		if (item.item->primed && item.item->triggerType == TriggerType::Timed)
		{
			if (item.item->triggerDelay > ticks)
				item.item->triggerDelay -= ticks;
			else
			{
				item.item->triggerDelay = 0;
				explodeItem(state, item);
				return;
			}
		}
	}
	if (item.ticksUntilCollapse > 0)
	{
		if (item.ticksUntilCollapse > ticks)
			item.ticksUntilCollapse -= ticks;
		else
		{
			item.ticksUntilCollapse = 0;
			item.falling = true;
		}
	}
	if (!item.falling)
		return;
	if (!item.tileObject)
	{
		// Off the map nothing holds it up or stops it: it stays where it is, reported once.
		item.setPosition(item.position);
		item.falling = false;
		return;
	}
	item.ownerInvulnerableTicks -= std::min(item.ownerInvulnerableTicks, ticks);
	item.collisionIgnoredTicks -= std::min(item.collisionIgnoredTicks, ticks);
	const Vec3<float> size{item.tileObject->getMap().size};
	unsigned int remaining = ticks;
	while (remaining > 0 && item.falling)
	{
		const unsigned int step = std::min(remaining, ticksPerStep);
		remaining -= step;
		const Vec3<float> from = item.position;
		Vec3<float> to = from;
		for (unsigned int t = 0; t < step; t++)
		{
			// Gravity acts before each tick's move. At an x velocity of 72 the item covers 72 / 36
			// / 24 = 1/12 tile per tick, or 3 tiles in 36 ticks.
			item.velocity.z = std::max(item.velocity.z - ThrowPhysics::gravityPerTick, ThrowPhysics::minVerticalVelocity);
			to += item.velocity / 36.0f / voxelScale;
		}
		const Collision c = checkItemCollision(item, from, to);
		if (c.hit && c.obj)
		{
			switch (c.obj->getType())
			{
				case TileObject::Type::Ground:
				case TileObject::Type::LeftWall:
				case TileObject::Type::RightWall:
				case TileObject::Type::Feature:
				case TileObject::Type::Unit:
					break;
				default:
					LogError("What the hell is this item colliding with? Type is {0}", static_cast<int>(c.obj->getType()));
					item.setPosition(to);
					continue;
			}
			if (contactCharge(item))
			{
				item.setPosition(c.position);
				explodeItem(state, item);
				return;
			}
			// One bounce is allowed, at a quarter of the speed: {72, 0, -40} becomes {-18, 0, 10}.
			// An item dropping straight down, or one that has already bounced, comes to rest
			// instead.
			const bool still = item.velocity.x == 0.0f && item.velocity.y == 0.0f;
			if (!item.bounced && !still)
			{
				item.velocity = {-0.25f * item.velocity.x, -0.25f * item.velocity.y, 0.25f * std::abs(item.velocity.z)};
				item.bounced = true;
				// Back where the step began: the next step must not start inside what it hit.
				item.setPosition(from);
				continue;
			}
			comeToRest(item, c.position);
			break;
		}
		// The map's sides rebound, its top stops, its bottom is the floor of level 0.
		if (to.x < 0 || to.y < 0 || to.x >= size.x || to.y >= size.y)
		{
			item.velocity = {-0.25f * item.velocity.x, -0.25f * item.velocity.y, 0.0f};
			item.bounced = true;
			to.x = std::clamp(to.x, 0.01f, size.x - 0.01f);
			to.y = std::clamp(to.y, 0.01f, size.y - 0.01f);
		}
		if (to.z >= size.z)
		{
			to.z = size.z - 0.01f;
			// falling stays set, so gravity pulls the item straight down from the next step on.
			item.velocity = {0.0f, 0.0f, 0.0f};
		}
		if (to.z < 0.0f)
		{
			to.z = 0.0f;
			if (contactCharge(item))
			{
				item.setPosition(to);
				explodeItem(state, item);
				return;
			}
			comeToRest(item, to);
			break;
		}
		item.setPosition(to);
		// An item still rising is not caught; otherwise a throw from the floor could settle again
		// on the support it is leaving.
		if (findItemSupport(item) && item.velocity.z <= 0.0f)
		{
			if (contactCharge(item))
			{
				explodeItem(state, item);
				return;
			}
			settleOnSupport(item);
		}
	}
}

void hopTo(GameState &state, BattleItem &item, Vec3<float> target)
{
	if (item.falling || !item.item)
		return;
	const TileMap *map = mapOf(item);
	if (!map)
		return;
	Vec3<float> way = target - item.position;
	way.z = 0.0f;
	const float distance = std::sqrt(way.x * way.x + way.y * way.y);
	if (!(distance > 0.0f))
		return;
	// One tile of hop per 4 tiles of distance, 4 at most: 12 tiles give 3, and the draw picks 1 to
	// 3. A draw of 1, or a distance under 8, starts no hop, as the loop ends at 2.
	int n = static_cast<int>(std::min(distance, 16.0f) * 0.25f);
	if (n > 1)
		n = randBoundsInclusive(state.rng, 1, n);
	const Vec3<float> direction = way / distance;
	for (int hop = n; hop >= 2; hop--)
	{
		const Vec3<float> aim = item.position + direction * static_cast<float>(hop);
		float velocityXY = 0.0f;
		float velocityZ = 0.0f;
		// The longest hop drawn is tried first, and a shorter one follows when no arc fits. The
		// aim lies on the item's own level because way.z was zeroed.
		if (!findThrowArc(nullptr, *map, 100, item.item->getWeight(), item.position, tileOf(aim), velocityXY, velocityZ))
			continue;
		item.falling = true;
		item.velocity = {direction.x * velocityXY * voxelScale.x, direction.y * velocityXY * voxelScale.y,
		                 velocityZ * voxelScale.z};
		item.collisionIgnoredTicks = flightTicks(item.velocity, 1.0f);
		return;
	}
}

} // namespace Vantorel
