/*
 * Places, finds and removes the items an agent carries on the cell grid of its type's equipment
 * layout, and derives the stats that depend on them. The slot searches ask canAddEquipment for a
 * position, and addEquipment then stores the item. The equipment list holds the items, while
 * rightHandItem and leftHandItem repeat the hand entries, so both must change together. Adding or
 * removing an item ends by recomputing speed, psi defence and the brainsucker flag from the list.
 */
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <limits>

namespace Vantorel
{

namespace
{

// Result of a slot search that found nothing. Callers compare with it before using a position, so
// a layout slot must not start at {-1, 0}.
constexpr Vec2<int> noSlot{-1, 0};

// The p1 edge is excluded: bounds from {0, 0} to {2, 3} hold x 0 to 1 and y 0 to 2, so slots that
// touch do not share a cell.
bool cellInside(const Rect<int> &bounds, Vec2<int> cell)
{
	return cell.x >= bounds.p0.x && cell.x < bounds.p1.x && cell.y >= bounds.p0.y && cell.y < bounds.p1.y;
}

bool isArmorSlot(EquipmentSlotType type)
{
	return type == EquipmentSlotType::ArmorBody || type == EquipmentSlotType::ArmorLegs ||
	       type == EquipmentSlotType::ArmorHelmet || type == EquipmentSlotType::ArmorLeftHand ||
	       type == EquipmentSlotType::ArmorRightHand;
}

// Points into the layout held by the agent's type, so nothing is copied. Null means no type or no
// layout, and callers must test for it before looping.
const std::list<EquipmentLayoutCell> *layoutSlots(const Agent &agent)
{
	if (!agent.type || !agent.type->equipment_layout)
		return nullptr;
	return &agent.type->equipment_layout->slots;
}

Vec2<int> itemSize(const AEquipment &item)
{
	return item.type ? item.type->equipscreen_size : Vec2<int>{0, 0};
}

// Whether the rectangles [aPos, aPos + aSize) and [bPos, bPos + bSize) share a cell.
bool overlaps(Vec2<int> aPos, Vec2<int> aSize, Vec2<int> bPos, Vec2<int> bSize)
{
	return aPos.x < bPos.x + bSize.x && bPos.x < aPos.x + aSize.x && aPos.y < bPos.y + bSize.y &&
	       bPos.y < aPos.y + aSize.y;
}

} // namespace

// Any cell of a slot stands for the whole slot, since the check works from the slot's origin. An
// armour slot takes one piece for the matching body part and ignores its size; another slot needs
// free room for the full size. slotTypeOut is written once a slot is found, even if the answer is
// then false.
bool Agent::canAddEquipment(Vec2<int> position, const StateRef<AEquipmentType> &itemType,
                            EquipmentSlotType *slotTypeOut) const
{
	const auto *slots = layoutSlots(*this);
	if (!slots || !itemType)
		return false;
	const EquipmentLayoutCell *slot = nullptr;
	for (const auto &candidate : *slots)
	{
		if (cellInside(candidate.bounds, position))
		{
			slot = &candidate;
			break;
		}
	}
	if (!slot)
		return false;
	const Vec2<int> origin = slot->bounds.p0;
	if (slotTypeOut)
		*slotTypeOut = slot->type;
	if (isArmorSlot(slot->type))
	{
		if (itemType->type != AEquipmentType::Type::Armor)
			return false;
		if (AgentType::getArmorSlotType(itemType->body_part) != slot->type)
			return false;
		for (const auto &item : equipment)
		{
			if (item && item->equippedPosition == origin)
				return false;
		}
		return true;
	}
	const Vec2<int> size = itemType->equipscreen_size;
	for (const auto &item : equipment)
	{
		if (!item)
			continue;
		// The equality test is needed besides the overlap: a zero-size item at the same origin
		// overlaps nothing, yet it occupies the slot.
		if (item->equippedPosition == origin || overlaps(origin, size, item->equippedPosition, itemSize(*item)))
			return false;
	}
	// The item may span several slots, but each cell must lie in one of the same type as the
	// first. A 2 by 3 item at {4, 0} needs x 4 to 5 and y 0 to 2; if {5, 2} lies in no such slot,
	// it is refused.
	for (int y = origin.y; y < origin.y + size.y; y++)
	{
		for (int x = origin.x; x < origin.x + size.x; x++)
		{
			const bool covered = std::any_of(slots->begin(), slots->end(), [&](const EquipmentLayoutCell &cell) {
				return cell.type == slot->type && cellInside(cell.bounds, {x, y});
			});
			if (!covered)
				return false;
		}
	}
	return true;
}

// Walks the slots in layout order, so that order decides which free slot wins. A null itemType
// gives the first slot of the kind, occupied or not.
Vec2<int> Agent::findFirstSlot(EquipmentSlotType slotType, const StateRef<AEquipmentType> &itemType) const
{
	const auto *slots = layoutSlots(*this);
	if (!slots)
		return noSlot;
	for (const auto &slot : *slots)
	{
		if (slot.type != slotType)
			continue;
		if (!itemType || canAddEquipment(slot.bounds.p0, itemType))
			return slot.bounds.p0;
	}
	return noSlot;
}

// Accepts slots of any kind, so armour can land in a non-armour slot that comes earlier in the
// layout and has room.
Vec2<int> Agent::findFirstSlotByType(const StateRef<AEquipmentType> &itemType) const
{
	const auto *slots = layoutSlots(*this);
	if (!slots)
		return noSlot;
	for (const auto &slot : *slots)
	{
		if (!itemType || canAddEquipment(slot.bounds.p0, itemType))
			return slot.bounds.p0;
	}
	return noSlot;
}

void Agent::addEquipment(GameState &state, Vec2<int> position, sp<AEquipment> item)
{
	if (!item)
	{
		LogError("Trying to add no equipment on agent \"{0}\"", name);
		return;
	}
	EquipmentSlotType slotType = EquipmentSlotType::General;
	if (!canAddEquipment(position, item->type, &slotType))
		LogError("Trying to add \"{0}\" at {1} on agent  \"{2}\" failed", item->type.id,
		         format("{{{0},{1}}}", position.x, position.y), name);
	LogInfo("Equipped \"{0}\" with equipment \"{1}\"", name, item->type ? item->type->name : UString());
	// Snap to the slot's origin. getFirstItemInSlot compares equippedPosition with slot origins
	// and would miss an item stored at another cell of the slot.
	if (const auto *slots = layoutSlots(*this))
	{
		for (const auto &slot : *slots)
		{
			if (cellInside(slot.bounds, position))
			{
				position = slot.bounds.p0;
				slotType = slot.type;
				break;
			}
		}
	}
	item->equippedPosition = position;
	item->equippedSlotType = slotType;
	item->ownerAgent = StateRef<Agent>(&state, shared_from_this());
	item->ownerUnit.clear();
	// The hand pointers have to follow the list, because getFirstItemInSlot can answer from them
	// without searching.
	if (slotType == EquipmentSlotType::RightHand)
		rightHandItem = item;
	else if (slotType == EquipmentSlotType::LeftHand)
		leftHandItem = item;
	equipment.push_back(item);
	updateSpeed();
	updatePsiDefence();
	updateIsBrainsucker();
}

void Agent::addEquipment(GameState &state, sp<AEquipment> item, EquipmentSlotType slotType)
{
	if (!item)
		return;
	const Vec2<int> position = findFirstSlot(slotType, item->type);
	if (position == noSlot)
	{
		LogError("Trying to add \"{0}\" on agent \"{1}\" failed: no valid slot found", item->type.id, name);
		return;
	}
	addEquipment(state, position, std::move(item));
}

sp<AEquipment> Agent::addEquipmentByType(GameState &state, Vec2<int> position, StateRef<AEquipmentType> itemType)
{
	if (!itemType)
	{
		LogError("Trying to add an unknown equipment type \"{0}\" on agent \"{1}\"", itemType.id, name);
		return nullptr;
	}
	auto item = std::make_shared<AEquipment>();
	item->type = itemType;
	item->armor = itemType->armor;
	// A type that takes no separate ammo starts with its own full charge. One that does is loaded
	// further down, once it is in the list and has its owner.
	if (itemType->ammo_types.empty())
		item->ammo = itemType->max_ammo;
	addEquipment(state, position, item);
	if (!itemType->ammo_types.empty())
		item->loadAmmo(state);
	return item;
}

// No ammo item is created: the first empty weapon that accepts this type is filled directly, and
// that weapon is returned. A partly used weapon is skipped, not topped up.
sp<AEquipment> Agent::addEquipmentAsAmmoByType(StateRef<AEquipmentType> ammoType)
{
	if (!ammoType)
		return nullptr;
	for (auto &item : equipment)
	{
		if (item && item->type && item->type->type == AEquipmentType::Type::Weapon && item->ammo == 0 &&
		    item->type->ammo_types.contains(ammoType))
		{
			item->payloadType = ammoType;
			item->ammo = ammoType->max_ammo;
			return item;
		}
	}
	return nullptr;
}

// Ammo goes into an empty weapon first, whatever slotType says, so the result may be an existing
// weapon instead of a new item. allowFailing only silences the missing-slot error; the result is
// null either way.
sp<AEquipment> Agent::addEquipmentByType(GameState &state, StateRef<AEquipmentType> itemType,
                                         EquipmentSlotType slotType, bool allowFailing)
{
	if (!itemType)
		return nullptr;
	if (itemType->type == AEquipmentType::Type::Ammo)
	{
		if (auto weapon = addEquipmentAsAmmoByType(itemType))
			return weapon;
	}
	const Vec2<int> position = findFirstSlot(slotType, itemType);
	if (position == noSlot)
	{
		if (!allowFailing)
			LogError("Trying to add \"{0}\" on agent \"{1}\" failed: no valid slot found", itemType.id, name);
		return nullptr;
	}
	return addEquipmentByType(state, position, itemType);
}

// Ammo tries an empty weapon, then the general slots; armour tries the slot for its body part.
// Whatever is still unplaced takes the first slot of any kind that accepts it.
sp<AEquipment> Agent::addEquipmentByType(GameState &state, StateRef<AEquipmentType> itemType, bool allowFailing)
{
	if (!itemType)
		return nullptr;
	const auto *slots = layoutSlots(*this);
	auto tryKind = [&](EquipmentSlotType kind) -> sp<AEquipment> {
		if (!slots)
			return nullptr;
		for (const auto &slot : *slots)
		{
			if (slot.type == kind && canAddEquipment(slot.bounds.p0, itemType))
				return addEquipmentByType(state, slot.bounds.p0, itemType);
		}
		return nullptr;
	};
	auto tryAll = [&]() -> sp<AEquipment> {
		if (!slots)
			return nullptr;
		for (const auto &slot : *slots)
		{
			if (canAddEquipment(slot.bounds.p0, itemType))
				return addEquipmentByType(state, slot.bounds.p0, itemType);
		}
		return nullptr;
	};
	sp<AEquipment> added;
	if (itemType->type == AEquipmentType::Type::Ammo)
	{
		added = addEquipmentAsAmmoByType(itemType);
		if (!added)
			added = tryKind(EquipmentSlotType::General);
	}
	else if (itemType->type == AEquipmentType::Type::Armor)
	{
		added = tryKind(AgentType::getArmorSlotType(itemType->body_part));
	}
	if (!added)
		added = tryAll();
	if (!added && !allowFailing)
		LogError("Trying to add \"{0}\" on agent \"{1}\" failed: no valid slot found", itemType.id, name);
	return added;
}

// The pointer is taken by value, so the item outlives its removal from the list and the hand
// pointers, one of which may be the caller's argument.
void Agent::removeEquipment(GameState &, sp<AEquipment> item)
{
	if (!item)
		return;
	equipment.remove(item);
	if (item == rightHandItem)
		rightHandItem.reset();
	if (item == leftHandItem)
		leftHandItem.reset();
	item->ownerAgent.clear();
	updateSpeed();
	updatePsiDefence();
	updateIsBrainsucker();
}

// Speed is scaled by (16ss - ww) / (16ss + ww) for strength s and carried weight w. Strength 10,
// weight 20 and speed 50 give squares of 1600 and 400, so (1200 * 50 + 1000) / 2000 comes to 30.
// At weight 40 the factor is zero and the floor of 8 applies; above that the agent is also
// overEncumbred.
void Agent::updateSpeed()
{
	int64_t weight = 0;
	for (const auto &item : equipment)
	{
		if (item)
			weight += item->getWeight();
	}
	const int64_t strength = current_stats.strength;
	overEncumbred = 4 * strength < weight;
	// In 128 bits: a saved strength or a mod's weights may be any int.
	using Wide = __int128;
	const Wide strengthSq = Wide{16} * strength * strength;
	const Wide weightSq = Wide{weight} * weight;
	const Wide divisor = strengthSq + weightSq;
	// A type without strength carrying nothing has nothing to divide: its speed stays.
	if (divisor <= 0)
	{
		modified_stats.speed = std::max(8, current_stats.speed);
		return;
	}
	const Wide speed = ((strengthSq - weightSq) * current_stats.speed + divisor / 2) / divisor;
	modified_stats.speed = static_cast<int>(std::clamp<Wide>(speed, 8, std::numeric_limits<int>::max()));
}

void Agent::updatePsiDefence()
{
	int shields = 0;
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == AEquipmentType::Type::MindShield && item->inUse)
			shields++;
	}
	// Starts from current_stats, so repeated calls do not pile up: two shields in use give 40
	// extra however often this runs.
	modified_stats.psi_defence = current_stats.psi_defence + 20 * shields;
}

// Health is carried over the copy so that refreshing the stats does not heal the agent. The copy
// also wipes the effects of load and shields, hence the two updates after it.
void Agent::updateModifiedStats()
{
	const int health = modified_stats.health;
	modified_stats = current_stats;
	modified_stats.health = health;
	updateSpeed();
	updatePsiDefence();
}

void Agent::updateIsBrainsucker()
{
	isBrainsucker = std::any_of(equipment.begin(), equipment.end(), [](const sp<AEquipment> &item) {
		return item && item->type && item->type->isBrainsucker();
	});
}

// With useHandCache the hand slots are answered from the stored pointers, even when those are
// null. Otherwise the result is the first match in equipment order, not layout order.
sp<AEquipment> Agent::getFirstItemInSlot(EquipmentSlotType slotType, bool useHandCache) const
{
	if (useHandCache)
	{
		if (slotType == EquipmentSlotType::RightHand)
			return rightHandItem;
		if (slotType == EquipmentSlotType::LeftHand)
			return leftHandItem;
	}
	const auto *slots = layoutSlots(*this);
	if (!slots)
		return nullptr;
	for (const auto &item : equipment)
	{
		if (!item)
			continue;
		for (const auto &slot : *slots)
		{
			if (slot.type == slotType && item->equippedPosition == slot.bounds.p0)
				return item;
		}
	}
	return nullptr;
}

sp<AEquipment> Agent::getFirstItemByType(AEquipmentType::Type itemType) const
{
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == itemType)
			return item;
	}
	return nullptr;
}

sp<AEquipment> Agent::getFirstItemOfType(const StateRef<AEquipmentType> &itemType) const
{
	for (const auto &item : equipment)
	{
		if (item && item->type == itemType)
			return item;
	}
	return nullptr;
}

sp<AEquipment> Agent::getFirstShield(const GameState &state) const
{
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == AEquipmentType::Type::DisruptorShield && item->canBeUsed(state))
			return item;
	}
	return nullptr;
}

sp<AEquipment> Agent::getArmor(BodyPart bodyPart) const
{
	return getFirstItemInSlot(AgentType::getArmorSlotType(bodyPart), false);
}

namespace
{

// How much an item in the hand counts in a fight: its weapon damage, else its score.
int handComparisonValue(const AEquipment &item)
{
	if (!item.type)
		return 0;
	// A weapon with no payload has no damage to compare and falls back to its score.
	const auto payload = item.getPayloadType();
	if (item.type->type == AEquipmentType::Type::Weapon && payload)
		return payload->damage;
	return item.type->score;
}

} // namespace

// With both hands full, the type fired last wins if it is still held. Otherwise the higher
// handComparisonValue does, and a tie such as 40 against 40 goes to the right hand.
StateRef<AEquipmentType> Agent::getDominantItemInHands(const GameState &,
                                                       const StateRef<AEquipmentType> &lastFiredType) const
{
	const auto right = rightHandItem;
	const auto left = leftHandItem;
	if (right && left)
	{
		if (!lastFiredType.id.empty())
		{
			if (right->type == lastFiredType)
				return right->type;
			if (left->type == lastFiredType)
				return left->type;
		}
		return handComparisonValue(*left) > handComparisonValue(*right) ? left->type : right->type;
	}
	if (right)
		return right->type;
	if (left)
		return left->type;
	return {};
}

sp<AEquipment> Agent::getEquipmentAt(Vec2<int> position) const
{
	Vec2<int> origin{0, 0};
	if (const auto *slots = layoutSlots(*this))
	{
		for (const auto &slot : *slots)
		{
			if (cellInside(slot.bounds, position))
				origin = slot.bounds.p0;
		}
	}
	// An item at the slot's origin comes first, because armour fills its slot whatever its own
	// size.
	for (const auto &item : equipment)
	{
		if (item && item->equippedPosition == origin)
			return item;
	}
	// Finds a larger item through its other cells: a 2 by 2 item at {4, 0} is found from {5, 1}.
	for (const auto &item : equipment)
	{
		if (item && overlaps(position, {1, 1}, item->equippedPosition, itemSize(*item)))
			return item;
	}
	return nullptr;
}

} // namespace Vantorel
