/*
 * Holds the rules for agent items and the working of a single item as a weapon, clip or grenade.
 * Which clips fit which weapon is linked from the loaded types, and reloading, payload choice and
 * the range test depend on that link, so linkAmmoTypes has to run first. A shot starts the clock
 * in startFiring, update counts it down to ready, and loadAmmo refills the rounds from a given
 * clip or one the owner carries.
 */
#include "game/state/shared/aequipment.h"
#include "game/state/battle/battle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include <algorithm>
#include <limits>
#include <glm/geometric.hpp>

namespace Vantorel
{

const StateRefMap<AEquipmentType> *StateObjectTraits<AEquipmentType>::holder(const GameState &state)
{
	return &state.agent_equipment;
}

bool AEquipmentType::canBeUsed(const GameState &state, const StateRef<Organisation> &user) const
{
	// A skirmish is played with everything, researched or not.
	if (state.current_battle && state.current_battle->skirmish)
		return true;
	if (user != state.getPlayer())
		return true;
	return research_dependency.satisfied();
}

int AEquipmentType::getRangeInTiles() const { return range / 24; }

int AEquipmentType::getRangeDiv16() const { return range / 16; }

float AEquipmentType::getRoundsPerSecond() const
{
	if (fire_delay <= 0)
		return 0.0f;
	return static_cast<float>(GameClock::TICKS_PER_SECOND) / static_cast<float>(fire_delay);
}

bool AEquipmentType::isBrainsucker() const
{
	if (type == Type::Brainsucker || id == "AEQUIPMENTTYPE_BRAINSUCKER_WEAPON")
		return true;
	return type == Type::Weapon && ammo_types.empty() && damage_type &&
	       damage_type->effectType == DamageType::EffectType::Brainsucker;
}

bool AEquipmentType::checkResearchTopic() const
{
	if (!id.empty())
	{
		for (const auto &topic : research_dependency.topics)
		{
			// The first topic for this very item decides alone: while it is unfinished the answer
			// is false, whatever the dependency as a whole would say.
			if (topic && topic->itemId == id)
				return topic->isComplete();
		}
	}
	return research_dependency.satisfied();
}

} // namespace Vantorel

namespace Vantorel
{

void AEquipmentType::linkAmmoTypes(GameState &state)
{
	// Clearing needs a pass of its own: done in the linking loop, it would wipe links that entries
	// visited earlier had already put into a later weapon's set.
	for (auto &entry : state.agent_equipment)
	{
		if (!entry.second)
			continue;
		entry.second->ammo_types.clear();
		entry.second->isBrainsuckerPod = entry.first == "AEQUIPMENTTYPE_BRAINSUCKER_POD";
	}
	for (auto &entry : state.agent_equipment)
	{
		const auto &linking = entry.second;
		if (!linking)
			continue;
		// The link is turned round here: the entry being visited is the ammunition and its
		// weapon_types name weapons, so a clip naming two weapons lands in both their sets. A
		// weapon named twice changes nothing, since the target is a set.
		for (auto &linked : linking->weapon_types)
		{
			auto linkedType = state.agent_equipment.findObject(linked.id);
			if (!linkedType)
			{
				LogError("Ammunition \"{0}\" names the missing weapon \"{1}\"", entry.first, linked.id);
				continue;
			}
			linkedType->ammo_types.insert(StateRef<AEquipmentType>(&state, entry.first));
		}
	}
}

sp<Image> AEquipment::getEquipmentArmorImage() const
{
	if (!type)
	{
		LogError("Agent item without type has no armour picture");
		return {};
	}
	return type->body_sprite;
}

sp<Image> AEquipment::getEquipmentImage() const
{
	if (!type)
		return {};
	return type->equipscreen_sprite;
}

Vec2<int> AEquipment::getEquipmentSlotSize() const
{
	if (!type)
		return {0, 0};
	return type->equipscreen_size;
}

StateRef<AEquipmentType> AEquipment::getPayloadType() const
{
	// A weapon that takes clips answers with the loaded clip's type, which is empty while none is
	// set, so callers must test the result. Other items are their own payload.
	if (type && type->type == AEquipmentType::Type::Weapon && !type->ammo_types.empty())
		return payloadType;
	return type;
}

int AEquipment::getWeight() const
{
	if (!type)
		return 0;
	int weight = type->weight;
	if (payloadType && ammo > 0)
		weight += payloadType->weight;
	return weight;
}

bool AEquipment::needsReload() const
{
	return type && type->type == AEquipmentType::Type::Weapon && ammo == 0 && !type->ammo_types.empty();
}

bool AEquipment::canBeUsed(const GameState &state) const
{
	if (ownerAgent.id.empty())
		return true;
	if (!type || !ownerAgent)
		return false;
	return type->canBeUsed(state, ownerAgent->owner);
}

bool AEquipment::canFire(const GameState &state) const
{
	return type && type->type == AEquipmentType::Type::Weapon && ammo > 0 && canBeUsed(state);
}

bool AEquipment::canFireAt(const GameState &state, Vec3<float> target) const
{
	if (!canFire(state) || !ownerUnit)
		return false;
	const auto payload = getPayloadType();
	if (!payload)
		return false;
	// Scales tiles to range units before measuring, so height counts less: a target 3 tiles away
	// in x and 3 up is (72, 0, 60), about 94 units.
	const Vec3<float> delta = (target - getMuzzleLocation(*ownerUnit)) * Vec3<float>{24.0f, 24.0f, 20.0f};
	// Launchers also need a throw arc; that search belongs to the battle and is asked there.
	return glm::length(delta) <= static_cast<float>(payload->range);
}

int AEquipment::getFireCost(WeaponAimingMode fireMode, int maxTU) const
{
	const auto payload = getPayloadType();
	if (!payload)
		return 0;
	const int mode = static_cast<int>(fireMode);
	if (mode <= 0)
		return 0;
	// Each division drops its remainder, so the order matters: for a delay of 90, mode 2 and 80
	// units, 90 / 4 is 22, 22 / 2 is 11, and 880 / 100 gives 8.
	const int64_t cost = int64_t{maxTU} * ((payload->fire_delay / 4) / mode) / 100;
	return static_cast<int>(std::clamp<int64_t>(cost, 0, std::numeric_limits<int>::max()));
}

void AEquipment::prime(bool onImpact, int delay, float range)
{
	if (!type || (type->type != AEquipmentType::Type::Grenade && type->type != AEquipmentType::Type::Ammo))
		return;
	triggerType = onImpact ? TriggerType::Contact : type->trigger_type;
	// A negative delay would wrap to a huge count in the unsigned field, so it becomes 0.
	triggerDelay = static_cast<unsigned int>(std::max(delay, 0));
	triggerRange = range;
	primed = true;
}

void AEquipment::startFiring(WeaponAimingMode fireMode, bool instant)
{
	if (ammo == 0)
		return;
	const auto payload = getPayloadType();
	const int mode = std::max(static_cast<int>(fireMode), 1);
	const int delay = payload ? std::max(payload->fire_delay, 0) : 0;
	weapon_fire_ticks_remaining = instant ? instantFireTicks : static_cast<unsigned int>(delay / mode);
	readyToFire = false;
	aimingMode = fireMode;
}

void AEquipment::update(GameState &, unsigned int ticks)
{
	if (!type)
		return;
	if (primed && activated && triggerType == TriggerType::None)
		LogError("Primed activated item with no trigger?");
	if (type->type == AEquipmentType::Type::Weapon && !readyToFire)
	{
		// Compares before subtracting because the counter is unsigned: with 10 ticks left, a step
		// of 12 ends at 0 and ready, and the surplus 2 are not carried over.
		if (weapon_fire_ticks_remaining > ticks)
			weapon_fire_ticks_remaining -= ticks;
		else
		{
			weapon_fire_ticks_remaining = 0;
			readyToFire = true;
		}
	}
}

sp<AEquipment> getAutoreloadAmmoType(const AEquipment &item)
{
	if (!item.ownerAgent || !item.type)
		return nullptr;
	sp<AEquipment> first;
	for (auto &carried : item.ownerAgent->equipment)
	{
		if (!carried || !carried->type || carried->type->type != AEquipmentType::Type::Ammo || carried->ammo <= 0)
			continue;
		if (!item.type->ammo_types.contains(carried->type))
			continue;
		if (Options::loadSameAmmoOption.get() && carried->type == item.lastLoadedAmmoType)
			return carried;
		// Remembers the first fitting clip yet keeps searching, as a later one may match the type
		// loaded last.
		if (!first)
			first = carried;
	}
	return first;
}

void AEquipment::loadAmmo(GameState &state, sp<AEquipment> ammoItem)
{
	if (!type || type->type != AEquipmentType::Type::Weapon || type->ammo_types.empty())
		return;
	if (ammoItem)
	{
		if (!ammoItem->type || ammoItem->type->type != AEquipmentType::Type::Ammo ||
		    !type->ammo_types.contains(ammoItem->type))
		{
			LogError("Incorrect ammo type \"{0}\" for \"{1}\"", ammoItem->type ? ammoItem->type->name : UString(),
			         type->name);
			return;
		}
	}
	else
	{
		if (!ownerAgent)
		{
			LogError("Trying to auto-reload a weapon not in agent inventory!?");
			return;
		}
		ammoItem = getAutoreloadAmmoType(*this);
		if (!ammoItem)
		{
			// In battle the holder says so.
			if (ownerAgent->unit)
				state.queueEvent(std::make_unique<GameAgentEvent>(GameEventType::AgentOutOfAmmo, ownerAgent));
			return;
		}
	}
	// Must come before the swap, which puts the old clip's type into ammoItem.
	lastLoadedAmmoType = ammoItem->type;
	// With room for 30, 20 loaded and 15 offered make 35, so the weapon ends with 15 and the clip
	// item with 20. A weapon with no payload type skips this and takes the clip.
	if (payloadType && payloadType->max_ammo < int64_t{ammoItem->ammo} + ammo)
	{
		// The clip cannot be topped up into the weapon: the two change places.
		std::swap(payloadType, ammoItem->type);
		std::swap(ammo, ammoItem->ammo);
		return;
	}
	payloadType = ammoItem->type;
	ammo += ammoItem->ammo;
	ammoItem->ammo = 0;
	if (ammoItem->ownerAgent)
	{
		auto agent = ammoItem->ownerAgent.getSp();
		agent->removeEquipment(state, ammoItem);
	}
	else if (state.current_battle)
	{
		// A used-up clip that lies on the battle map leaves it.
		const auto &items = state.current_battle->items;
		const auto onMap = std::find_if(items.begin(), items.end(),
		                                [&](const sp<BattleItem> &item) { return item && item->item == ammoItem; });
		if (onMap != items.end())
		{
			// A pointer of its own keeps the battle item alive through removeItem, whatever
			// happens to its entry in the list.
			const sp<BattleItem> held = *onMap;
			removeItem(state, *held, false, true);
		}
	}
}

} // namespace Vantorel
