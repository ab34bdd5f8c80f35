/*
 * Places units in numbered squads and keeps each unit's record of its place in step with the
 * lists. Both ways in go through insertAt, which first empties the unit's old slot with removeAt,
 * so a move leaves no second entry. Each change renumbers the list it touched.
 */
#include "game/state/battle/battleforces.h"
#include "game/state/battle/battleunit.h"
#include <algorithm>

namespace Vantorel
{

BattleForces::BattleForces() = default;

namespace
{
bool validSquad(int squad) { return squad >= 0 && squad < BattleForces::squadCount; }
} // namespace

int BattleForces::getSquadSize(int squad) const
{
	return validSquad(squad) ? static_cast<int>(squads[squad].size()) : 0;
}

bool BattleForces::insert(int squad, std::shared_ptr<BattleUnit> unit)
{
	// The size is read before insertAt takes the unit out, so for a unit already in this squad it
	// is one too high and gets clamped.
	return insertAt(squad, getSquadSize(squad), std::move(unit));
}

bool BattleForces::holds(int squad, int position, const BattleUnit &unit) const
{
	if (!validSquad(squad) || position < 0 || position >= static_cast<int>(squads[squad].size()))
		return false;
	return squads[squad][position].get() == &unit;
}

bool BattleForces::insertAt(int squad, int position, std::shared_ptr<BattleUnit> unit)
{
	if (!unit || !validSquad(squad))
		return false;
	auto &list = squads[squad];
	const bool alreadyHere = std::find(list.begin(), list.end(), unit) != list.end();
	if (static_cast<int>(list.size()) >= squadSize && !alreadyHere)
		return false;
	// Only a slot that really holds this unit is emptied: a unit never placed (squad 0 by its
	// stored default) takes nobody out.
	if (unit->squadNumber != -1 && holds(unit->squadNumber, static_cast<int>(unit->squadPosition), *unit))
		removeAt(unit->squadNumber, static_cast<int>(unit->squadPosition));
	// Clamped after the removal: moving the unit at 0 of a full squad to 6 finds five left and
	// puts it at 5.
	const auto at = std::clamp(position, 0, static_cast<int>(list.size()));
	list.insert(list.begin() + at, unit);
	unit->squadNumber = squad;
	for (size_t i = 0; i < list.size(); i++)
		list[i]->squadPosition = static_cast<unsigned int>(i);
	return true;
}

void BattleForces::removeAt(int squad, int position)
{
	if (!validSquad(squad) || position < 0 || position >= static_cast<int>(squads[squad].size()))
		return;
	auto &list = squads[squad];
	// Written before the erase, which may drop the last reference to the unit.
	list[position]->squadNumber = -1;
	list.erase(list.begin() + position);
	for (size_t i = 0; i < list.size(); i++)
		list[i]->squadPosition = static_cast<unsigned int>(i);
}

} // namespace Vantorel
