#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/base.h"
#include "game/state/stateobject.h"
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Vantorel
{

class FacilityType;
class GameState;

// The facilities a new base starts with, planned on its 8 x 8 grid before the base is built:
// placed by hand, or arranged by a bounded depth-first search. Cell (x, y) is bit x + 8 y of
// the masks.
class StartingBaseLayout
{
  public:
	struct Room
	{
		int size = 0;
		int count = 0;
	};
	using Placement = std::pair<UString, Vec2<int>>;

	// The step budget of one automatic arrangement.
	static constexpr unsigned int searchStepLimit = 100000;

	// Sets the layout up from the state's facility types and initial facilities. A missing,
	// non-fixed or misplaced access lift, an unknown (or lift, or sized outside 1 to 8) initial
	// facility type, or more area than the corridors hold leaves it invalid (logged).
	StartingBaseLayout(const GameState &state, const BaseLayout &layout);

	// Whether add would succeed.
	bool canAdd(const UString &facilityTypeId, Vec2<int> cell) const;
	// Places one facility of the room with its top-left at the cell; false (nothing changes)
	// for an invalid layout, a room with none left, a square off the corridors or on another.
	bool add(const UString &facilityTypeId, Vec2<int> cell);
	// Takes out the first placement covering the cell and answers its type; "" when the cell
	// holds none (lift cells included).
	UString remove(Vec2<int> cell);
	// Takes out every placement.
	void clear();
	// Valid and nothing left to place.
	bool isComplete() const;
	// Replaces the placements by a complete arrangement found by search (hand placements are
	// not kept); false, with the layout unchanged, when none is found within the step budget
	// (logged) or the layout is invalid.
	bool autoPlace();

	bool isValid() const { return valid; }
	const CorridorGrid &getGrid() const { return grid; }
	const std::map<UString, Room> &getRooms() const { return rooms; }
	const std::map<UString, int> &getRemaining() const { return remaining; }
	const std::vector<Placement> &getPlacements() const { return placements; }
	uint64_t getLiftMask() const { return liftMask; }
	uint64_t getOccupied() const { return occupied; }
	// The search steps the last autoPlace spent (0 before any).
	unsigned int getLastSearchSteps() const { return lastSearchSteps; }

	// The cells of the square of the size at the cell (0 for a size below 1; cells off the grid
	// are left out).
	static uint64_t footprintMask(Vec2<int> cell, int size);

  private:
	CorridorGrid grid;
	std::map<UString, Room> rooms;
	std::map<UString, int> remaining;
	std::vector<Placement> placements;
	uint64_t liftMask = 0;
	uint64_t occupied = 0;
	bool valid = false;
	unsigned int lastSearchSteps = 0;
};

// Builds one facility of the type, free, at a cell drawn uniformly (with the state's generator)
// from every cell where it may be built; false when there is none.
bool randomlyPlaceFacility(GameState &state, Base &base, StateRef<FacilityType> facilityType);
// Places every initial facility of the state at random; false at the first that finds no room.
bool placeInitialFacilities(GameState &state, Base &base);

} // namespace Vantorel
