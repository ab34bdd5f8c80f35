/*
 * Builds a small game state in memory for equip-screen tests and counts the items in it. The
 * objects are registered in one GameState and refer to each other by id, so build() has to run
 * before agents are made or the item types are used. Loose items come from item() and belong
 * nowhere until a test places them. census() then adds up stores, agents and the dragged item, so
 * a test can compare the totals before and after a move.
 */
#pragma once

#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/general/aequipinventory.h"
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{
namespace
{

// The second corner is exclusive: {0, 0} to {2, 3} is two cells wide and three high, the size of
// the gun.
EquipmentLayoutCell slot(EquipmentSlotType type, Vec2<int> p0, Vec2<int> p1)
{
	EquipmentLayoutCell cell;
	cell.type = type;
	cell.bounds = Rect<int>{p0, p1};
	return cell;
}

// A base in its building holding the player's soldiers; a gun taking two clip types, a laser
// without clips, body armour, a grenade and an unresearched alien gun. Each type has an
// equip-screen sprite of its own colour.
class EquipWorldBuilder
{
  public:
	std::shared_ptr<GameState> statePtr = std::make_shared<GameState>();
	GameState &state = *statePtr;
	// This and the types below are null until build() fills them.
	sp<Base> base;
	sp<Building> building;
	sp<AEquipmentType> gun, clip, bigClip, laser, armour, grenade, alienGun;

	void build()
	{
		state.organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state.player = StateRef<Organisation>(&state, "ORG_PLAYER");

		// Each hand slot is as large as a 2 by 3 weapon and the body slot as the 2 by 2 armour.
		// The general area adds 6 x 3 = 18 slots of one cell.
		auto layout = std::make_shared<AgentEquipmentLayout>();
		layout->slots = {slot(EquipmentSlotType::RightHand, {0, 0}, {2, 3}),
		                 slot(EquipmentSlotType::LeftHand, {3, 0}, {5, 3}),
		                 slot(EquipmentSlotType::ArmorBody, {6, 0}, {8, 2})};
		// The general area is one slot a cell, as in the game's layouts.
		for (int x = 0; x < 6; ++x)
			for (int y = 5; y < 8; ++y)
				layout->slots.push_back(slot(EquipmentSlotType::General, {x, y}, {x + 1, y + 1}));
		state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_SOLDIER"] = layout;
		auto soldier = std::make_shared<AgentType>();
		soldier->role = AgentType::Role::Soldier;
		soldier->inventory = true;
		soldier->allowsDirectControl = true;
		soldier->equipment_layout = StateRef<AgentEquipmentLayout>(&state, "AGENTEQUIPMENTLAYOUT_SOLDIER");
		state.agent_types["AGENTTYPE_SOLDIER"] = soldier;

		gun = addType("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, {2, 3});
		clip = addType("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, {1, 1});
		clip->max_ammo = 10;
		clip->weapon_types = {StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_GUN")};
		bigClip = addType("AEQUIPMENTTYPE_CLIPZ", AEquipmentType::Type::Ammo, {1, 1});
		// Twice the rounds of the other clip, so the two can be told apart by count as well as by
		// id.
		bigClip->max_ammo = 20;
		bigClip->weapon_types = {StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_GUN")};
		laser = addType("AEQUIPMENTTYPE_LASER", AEquipmentType::Type::Weapon, {2, 3});
		// The laser holds its rounds itself; neither clip lists it among its weapons.
		laser->max_ammo = 30;
		armour = addType("AEQUIPMENTTYPE_ARMOUR", AEquipmentType::Type::Armor, {2, 2});
		armour->body_part = BodyPart::Body;
		armour->armor = 40;
		grenade = addType("AEQUIPMENTTYPE_GRENADE", AEquipmentType::Type::Grenade, {1, 1});
		state.research.topics["RESEARCHTOPIC_ALIEN"] = std::make_shared<ResearchTopic>();
		state.research.topics["RESEARCHTOPIC_ALIEN"]->man_hours = 100;
		alienGun = addType("AEQUIPMENTTYPE_ALIENGUN", AEquipmentType::Type::Weapon, {2, 3});
		alienGun->research_dependency.topics = {StateRef<ResearchTopic>(&state, "RESEARCHTOPIC_ALIEN")};
		// Comes after the last addType because it works on the state as it is now; a type added
		// later is not covered by this call.
		AEquipmentType::linkAmmoTypes(state);

		building = std::make_shared<Building>();
		state.buildings["BUILDING_BASE"] = building;
		base = std::make_shared<Base>();
		base->building = StateRef<Building>(&state, "BUILDING_BASE");
		state.player_bases["BASE_1"] = base;
		// Base and building point at each other by id, so both must be registered under exactly
		// these names.
		building->base = StateRef<Base>(&state, "BASE_1");
		// Gives templates 0 to 9 an entry; indexing an empty vector would be undefined.
		state.agentEquipmentTemplates.resize(10);
	}

	// Creates a type and registers it under its id. Using an id again replaces the earlier entry
	// in the state, while pointers already handed out keep the old type.
	sp<AEquipmentType> addType(const UString &id, AEquipmentType::Type kind, Vec2<int> size)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->id = id;
		type->name = id;
		type->type = kind;
		type->equipscreen_size = size;
		// The count is taken before the new type is added: the gun gets 40, the first clip 60 and
		// the alien gun, the seventh, 160. A twelfth type would reach 260, which the cast wraps to
		// 4.
		const auto shade = static_cast<uint8_t>(40 + 20 * state.agent_equipment.size());
		// Sixteen pixels a cell, so a 2 by 3 weapon is 32 by 48.
		type->equipscreen_sprite = std::make_shared<RGBImage>(
		    Vec2<unsigned>{static_cast<unsigned>(size.x * 16), static_cast<unsigned>(size.y * 16)},
		    Colour(shade, 255 - shade, 128, 255));
		state.agent_equipment[id] = type;
		return type;
	}

	StateRef<AEquipmentType> ref(const UString &id) { return StateRef<AEquipmentType>(&state, id); }

	sp<Agent> makeAgent(const UString &id)
	{
		auto agent = std::make_shared<Agent>();
		agent->name = id;
		agent->type = StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER");
		agent->owner = state.player;
		agent->current_stats.strength = 1000;
		// Copied after the strength is set; copied earlier, the modified stats would miss it.
		agent->modified_stats = agent->current_stats;
		agent->currentBuilding = StateRef<Building>(&state, "BUILDING_BASE");
		agent->homeBuilding = agent->currentBuilding;
		state.agents[id] = agent;
		return agent;
	}

	// Sets no payload type, so for a loaded weapon the caller must set that as well, or census()
	// leaves its rounds out.
	sp<AEquipment> item(const sp<AEquipmentType> &type, int ammo = 0)
	{
		auto result = std::make_shared<AEquipment>();
		result->type = ref(type->id);
		result->ammo = ammo;
		return result;
	}

	// Looking up a type the base does not hold adds an entry of 0, which is why this cannot be
	// const. census() drops such entries.
	unsigned int stock(const sp<AEquipmentType> &type) { return base->inventoryAgentEquipment[type->id]; }

	// Gives the first entry of that type, or null if there is none. The pointer leads into the
	// caller's vector and is valid only as long as that is not changed or destroyed.
	const AEquipStripEntry *entryOf(const std::vector<AEquipStripEntry> &strip, const sp<AEquipmentType> &type)
	{
		for (const auto &entry : strip)
			if (entry.item->type.id == type->id)
				return &entry;
		return nullptr;
	}
};


// Items of every type (rounds for ammunition, loaded rounds by their clip type) in the stores,
// on the agents and in the dragged slot.
[[maybe_unused]] std::map<UString, long long> census(const Base &base, const std::list<sp<Agent>> &agents,
                                    const sp<AEquipment> &dragged)
{
	std::map<UString, long long> sum;
	for (const auto &[id, count] : base.inventoryAgentEquipment)
		sum[id] += count;
	// A gun loaded with 7 rounds counts as 1 gun and 7 of its clip type, and a loose clip of 10 as
	// 10. Rounds moved between weapon, clip and stores therefore leave the totals as they were.
	auto countItem = [&sum](const AEquipment &item) {
		if (item.type->type == AEquipmentType::Type::Ammo)
			sum[item.type.id] += item.ammo;
		else
			sum[item.type.id] += 1;
		// Ammunition is left out here because its rounds were counted just above.
		if (item.payloadType && item.type->type != AEquipmentType::Type::Ammo)
			sum[item.payloadType.id] += item.ammo;
	};
	for (const auto &agent : agents)
		for (const auto &item : agent->equipment)
			countItem(*item);
	if (dragged)
		countItem(*dragged);
	// Zero entries go, so a type that has run out compares equal to one that was never there.
	// Erase returns the next iterator, since the erased one can no longer be advanced.
	for (auto it = sum.begin(); it != sum.end();)
		it = it->second == 0 ? sum.erase(it) : std::next(it);
	return sum;
}

} // namespace
} // namespace Vantorel
