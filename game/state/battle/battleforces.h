#pragma once

#include <array>
#include <memory>
#include <vector>

namespace Vantorel
{

class BattleUnit;

// The squads of one side in a battle: six squads of at most six units each. A unit records its
// place in its squadNumber (-1 for none) and squadPosition; for every squad s and index i, the
// unit at i has squadNumber s and squadPosition i. Constructed with six empty squads.
class BattleForces
{
  public:
	static constexpr int squadCount = 6;
	static constexpr int squadSize = 6;

	BattleForces();

	// The number of units in a squad; 0 for a squad outside 0..5.
	int getSquadSize(int squad) const;
	// insertAt the end of the squad.
	bool insert(int squad, std::shared_ptr<BattleUnit> unit);
	// Puts the unit at min(position, size) of the squad, taking it out of its old place first;
	// false (the unit stays where it was) for a full squad the unit is not in, a squad outside
	// 0..5 or an empty unit.
	bool insertAt(int squad, int position, std::shared_ptr<BattleUnit> unit);
	// Takes the unit at the place out (squadNumber -1) and renumbers the others; a squad or
	// position outside the squads changes nothing.
	void removeAt(int squad, int position);
	// Whether the place holds exactly this unit.
	bool holds(int squad, int position, const BattleUnit &unit) const;

	std::array<std::vector<std::shared_ptr<BattleUnit>>, squadCount> squads;
};

} // namespace Vantorel
