/*
 * Chooses an equipment set by type and score and rolls a loadout from it. generateEquipmentList
 * picks one row from each non-empty group through pickRow and lets appendType add the resolved
 * types to a flat list, so an item given several times appears as repeated pointers to the same
 * type.
 */
#include "game/state/shared/equipmentset.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"

namespace Vantorel
{

const StateRefMap<EquipmentSet> *StateObjectTraits<EquipmentSet>::holder(const GameState &state)
{
	return &state.equipment_sets;
}

sp<EquipmentSet> EquipmentSet::getForType(const GameState &state, Type type, int score)
{
	for (const auto &[id, set] : state.equipment_sets)
	{
		// The upper bound is exclusive so that neighbouring bands can share a number: with 0 to
		// 100 and 100 to 200, score 100 matches only the second. Where bands overlap, the earlier
		// set wins.
		if (set && set->type == type && set->min_score <= score && score < set->max_score)
			return set;
	}
	LogError("No equipment set of type {0} matching score {1}", static_cast<int>(type), score);
	return nullptr;
}

namespace
{

// The index of one uniformly drawn row of a non-empty vector.
template <typename Row> const Row &pickRow(GameState &state, const std::vector<Row> &rows)
{
	// Zero rows would leave no valid index, so callers test for an empty vector first.
	const auto index = randBoundsExclusive<int32_t>(state.rng, 0, static_cast<int32_t>(rows.size()));
	return rows[static_cast<size_t>(index)];
}

// Appends the resolved type count times, at most MaxItemAmount times; an unresolvable reference
// adds nothing.
void appendType(const EquipmentSet &set, std::list<sp<AEquipmentType>> &list, const StateRef<AEquipmentType> &ref,
                int count = 1)
{
	if (count <= 0)
		return;
	// Resolved before the limit is checked, so a reference that leads nowhere is skipped without
	// the Error about its amount.
	auto type = ref.getSp();
	if (!type)
		return;
	if (count > EquipmentSet::MaxItemAmount)
	{
		LogError("Equipment set \"{0}\" gives {1} of \"{2}\" - only {3} are handed out", set.id, count, ref.id,
		         EquipmentSet::MaxItemAmount);
		count = EquipmentSet::MaxItemAmount;
	}
	for (int i = 0; i < count; i++)
		list.push_back(type);
}

} // namespace

std::list<sp<AEquipmentType>> EquipmentSet::generateEquipmentList(GameState &state) const
{
	std::list<sp<AEquipmentType>> list;
	if (!weapons.empty())
	{
		// The draws share the state's generator, so their order matters: swapping the groups would
		// change the loadouts that a given generator state produces.
		const auto &row = pickRow(state, weapons);
		appendType(*this, list, row.weapon);
		// An empty clip identifier means a weapon without ammunition.
		if (!row.clip.id.empty())
			appendType(*this, list, row.clip, row.clip_amount);
	}
	if (!grenades.empty())
	{
		const auto &row = pickRow(state, grenades);
		appendType(*this, list, row.grenade, row.grenade_amount);
	}
	if (!equipment.empty())
	{
		const auto &group = pickRow(state, equipment);
		for (const auto &ref : group.equipment)
			appendType(*this, list, ref);
	}
	return list;
}

} // namespace Vantorel
