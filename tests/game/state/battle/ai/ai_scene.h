#pragma once

// Scripted scenes for the unit AI on the battle unit test world: a computer-played side ("them",
// driven by the standard AI as loners) against the player's side ("us"), hostile to each other,
// on a seeded generator. Items are made by kind with the few rules each candidate reads.

#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel::TestSupport
{

class AIScene
{
  public:
	BattleUnitWorld w;
	StateRef<DamageModifier> flesh{&w.state, UString("DAMAGEMODIFIER_FLESH")};
	StateRef<DamageType> plain{&w.state, UString("DAMAGETYPE_PLAIN")};

	explicit AIScene(uint64_t seed = 5150, Vec3<int> mapSize = BattleUnitWorld::size) : w(mapSize, mapSize == BattleUnitWorld::size)
	{
		w.state.rng.seed(seed);
		w.setHostile(true);
		w.state.damage_modifiers["DAMAGEMODIFIER_FLESH"] = std::make_shared<DamageModifier>();
		auto type = w.state.agent_types["AGENTTYPE_HUMAN"];
		type->damage_modifier = flesh;
		type->aiType = AIType::Loner;
		auto damage = std::make_shared<DamageType>();
		damage->modifiers[flesh] = 100;
		w.state.damage_types["DAMAGETYPE_PLAIN"] = damage;
		// Two hands and six general cells in a row.
		auto layout = std::make_shared<AgentEquipmentLayout>();
		const EquipmentSlotType row[] = {EquipmentSlotType::RightHand, EquipmentSlotType::LeftHand,
		                                 EquipmentSlotType::General,   EquipmentSlotType::General,
		                                 EquipmentSlotType::General,   EquipmentSlotType::General,
		                                 EquipmentSlotType::General,   EquipmentSlotType::General};
		for (int i = 0; i < 8; i++)
		{
			EquipmentLayoutCell cell;
			cell.type = row[i];
			cell.bounds = {{i, 0}, {i + 1, 1}};
			layout->slots.push_back(cell);
		}
		w.state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_HUMAN"] = layout;
		type->equipment_layout = {&w.state, UString("AGENTEQUIPMENTLAYOUT_HUMAN")};
		auto body = w.state.agent_body_types["AGENTBODYTYPE_HUMAN"];
		body->allowed_fire_movement_states = {MovementState::None, MovementState::Normal};
	}

	// A unit of the side with its AI list made, at full accuracy.
	sp<BattleUnit> addUnit(Vec3<int> at, StateRef<Organisation> owner)
	{
		auto unit = w.addUnit(at, owner);
		unit->agent->modified_stats.accuracy = unit->agent->current_stats.accuracy = 100;
		initUnitAIList(w.state, *unit);
		return unit;
	}

	// The watcher sees the unit as an enemy, and so does its side.
	void sees(BattleUnit &watcher, const BattleUnit &enemy)
	{
		const StateRef<BattleUnit> ref(&w.state, enemy.id);
		watcher.visibleUnits.insert(ref);
		watcher.visibleEnemies.insert(ref);
		w.battle->visibleUnits[watcher.owner].insert(ref);
		w.battle->visibleEnemies[watcher.owner].insert(ref);
	}

	// A weapon firing its own rounds (no clips): range in tiles, the plain damage type.
	StateRef<AEquipmentType> weaponType(int damage = 20, int rangeTiles = 20, int accuracy = 100)
	{
		auto type = w.addItemType(AEquipmentType::Type::Weapon);
		type->damage = damage;
		type->accuracy = accuracy;
		type->range = 24 * rangeTiles;
		type->fire_delay = 16;
		type->speed = 20;
		type->ttl = 2000.0f;
		type->max_ammo = 10;
		type->damage_type = plain;
		return type;
	}

	// A loaded weapon carried in the slot (general items take the next free general cell).
	sp<AEquipment> giveWeapon(BattleUnit &unit, StateRef<AEquipmentType> type,
	                          EquipmentSlotType slot = EquipmentSlotType::General)
	{
		auto item = give(unit, type, slot);
		item->ammo = 10;
		return item;
	}

	sp<AEquipment> give(BattleUnit &unit, StateRef<AEquipmentType> type,
	                    EquipmentSlotType slot = EquipmentSlotType::General)
	{
		auto item = w.giveItem(unit, type, slot);
		if (slot == EquipmentSlotType::RightHand)
			item->equippedPosition = {0, 0};
		else if (slot == EquipmentSlotType::LeftHand)
			item->equippedPosition = {1, 0};
		else
			item->equippedPosition = {2 + static_cast<int>(unit.agent->equipment.size()) - 1, 0};
		return item;
	}

	StateRef<AEquipmentType> grenadeType(int damage)
	{
		auto type = w.addItemType(AEquipmentType::Type::Grenade);
		type->damage = damage;
		type->damage_type = plain;
		type->weight = 1;
		return type;
	}
};

// The fixture of the tests that set one unit of theirs against one of ours, both unarmed: an
// alien at (2, 2) and the player's soldier four tiles along its row, at (6, 2).
class AIDuelTest : public ::testing::Test
{
  protected:
	AIDuelTest()
	{
		alien = s.addUnit({2, 2, 0}, s.w.them);
		soldier = s.addUnit({6, 2, 0}, s.w.us);
	}
	StateRef<BattleUnit> ref(const BattleUnit &u) { return {&s.w.state, u.id}; }

	AIScene s;
	sp<BattleUnit> alien, soldier;
};

} // namespace Vantorel::TestSupport
