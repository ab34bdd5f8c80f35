#pragma once

#include "framework/vec.h"

namespace Vantorel
{

class Tile;

// The movement rules handed to a path search: who may step from one tile into a neighbour,
// what the step costs and how far a tile is from the goal. Implemented by the movers' helpers.
class CanEnterTileHelper
{
  public:
	// Whether a mover in `from` may step into the neighbouring `to` (no jumps).
	virtual bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                          bool flag3 = false) const = 0;
	// The same, writing the step cost; with allowJump it may set `jumped` (the move only works as
	// a jump over `to`, landing one tile further in the same horizontal direction).
	virtual bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut,
	                          bool flag1, bool flag2, bool flag3) const = 0;
	// An additive cost for entering a position by a step of this z offset; 0 by default.
	virtual float adjustCost(Vec3<int> nextPosition, int z) const;
	// Distance estimate to the box [toStart, toEnd): exactly 0 inside it, above 0 outside. Both
	// estimates depend on the positions alone: a search asks them once per tile.
	virtual float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const = 0;
	// Distance estimate to one goal tile: exactly 0 at it.
	virtual float getDistance(Vec3<float> from, Vec3<float> to) const = 0;
	virtual ~CanEnterTileHelper() = default;
	// The positive divisor applied to every step cost and to the cost limit.
	virtual float getCostDivisor() const;
	// The kind of mover as a value 0 to 3 (a battle unit helper: 2 for a large body, + 1 for a
	// flyer); 0 here.
	virtual int getPassabilityFlags() const;
};

// Another mover's rules passed on unchanged: the base of a helper that changes some of them (a
// box it keeps the steps in, a count of the steps tried). The inner helper must outlive it.
class ForwardingTileHelper : public CanEnterTileHelper
{
  public:
	explicit ForwardingTileHelper(const CanEnterTileHelper &inner) : inner(inner) {}
	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override
	{
		return inner.canEnterTile(from, to, flag1, flag2, flag3);
	}
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override
	{
		return inner.canEnterTile(from, to, allowJump, jumped, cost, extraOut, flag1, flag2, flag3);
	}
	float adjustCost(Vec3<int> nextPosition, int z) const override { return inner.adjustCost(nextPosition, z); }
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override
	{
		return inner.getDistance(from, toStart, toEnd);
	}
	float getDistance(Vec3<float> from, Vec3<float> to) const override { return inner.getDistance(from, to); }
	float getCostDivisor() const override { return inner.getCostDivisor(); }
	int getPassabilityFlags() const override { return inner.getPassabilityFlags(); }

  protected:
	const CanEnterTileHelper &inner;
};

} // namespace Vantorel
