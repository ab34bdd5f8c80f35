// The facing arithmetic of battle units: eight directions, one eighth of a turn per step.
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battlestatictables.h"
#include "game/state/battle/battleunit.h"
#include <cmath>
#include <limits>

namespace Vantorel
{

namespace
{
constexpr const std::array<Vec2<int>, 8> &directions = battleFacingOffsets;

// The remainder of a negative number is not positive in C++, so 8 is added before the second one:
// -1 gives 7, and 8 gives 0.
int wrap8(int v) { return ((v % 8) + 8) % 8; }

// The index of the direction nearest to a vector (the first on a tie); -1 for a zero vector.
int nearestIndex(float x, float y, const std::set<Vec2<int>> &allowed)
{
	const float length = std::sqrt(x * x + y * y);
	// Written as a negated comparison so that a NaN length is rejected along with zero; the second
	// test rejects infinity.
	if (!(length > 0.0f) || !std::isfinite(length))
		return -1;
	int best = -1;
	// Starting below any cosine means the first allowed direction is accepted even if it points
	// directly away.
	float bestCos = -std::numeric_limits<float>::infinity();
	for (int i = 0; i < 8; i++)
	{
		const auto d = directions[i];
		// An empty set places no limit on the directions.
		if (!allowed.empty() && !allowed.contains(d))
			continue;
		const float dl = std::sqrt(static_cast<float>(d.x * d.x + d.y * d.y));
		// Dividing by both lengths compares angles alone, so diagonals gain nothing from being
		// longer. For (2, 1), direction (1, 0) scores about 0.894 and (1, 1) about 0.949, so the
		// diagonal wins.
		const float c = (x * d.x + y * d.y) / (length * dl);
		// The small margin keeps rounding noise from replacing an earlier direction on a tie.
		if (c > bestCos + 1e-6f)
		{
			bestCos = c;
			best = i;
		}
	}
	return best;
}
} // namespace

const std::array<Vec2<int>, 8> &BattleUnitMission::facingDirections() { return directions; }

// Gives a usable index for any input: an unknown vector takes its nearest direction, and a zero
// vector takes index 0.
int BattleUnitMission::facingIndex(Vec2<int> facing)
{
	for (int i = 0; i < 8; i++)
		if (directions[i] == facing)
			return i;
	int mended = nearestIndex(static_cast<float>(facing.x), static_cast<float>(facing.y), {});
	if (mended < 0)
		mended = 0;
	LogWarning("Facing ({0}, {1}) is no direction, taking ({2}, {3})", facing.x, facing.y, directions[mended].x,
	           directions[mended].y);
	return mended;
}

Vec2<int> BattleUnitMission::getFacing(Vec3<float> from, Vec3<float> to, const std::set<Vec2<int>> &allowedFacings,
                                       Vec2<int> currentFacing, int facingDelta)
{
	// Height is ignored, so a target straight above or below keeps the current facing.
	const float dx = to.x - from.x;
	const float dy = to.y - from.y;
	if (dx == 0.0f && dy == 0.0f)
		return currentFacing;
	const int index = nearestIndex(dx, dy, allowedFacings);
	if (index < 0)
		return currentFacing;
	if (facingDelta == 0)
		return directions[index];
	// The delta counts steps from the chosen direction and wraps round: index 7 plus 2 gives 1.
	return directions[wrap8(index + facingDelta)];
}

Vec2<int> BattleUnitMission::getFacing(const BattleUnit &u, Vec3<float> to, int facingDelta)
{
	return getFacing(u.position, to, u.getAllowedFacings(), u.goalFacing, facingDelta);
}

Vec2<int> BattleUnitMission::getFacing(const BattleUnit &u, Vec3<float> from, Vec3<float> to, int facingDelta)
{
	return getFacing(from, to, u.getAllowedFacings(), u.goalFacing, facingDelta);
}

// The result lies in 0 to 7, counted from b to a: indices 1 and 6 give 3.
int BattleUnitMission::getFacingDelta(Vec2<int> a, Vec2<int> b) { return wrap8(facingIndex(a) - facingIndex(b)); }

Vec2<int> BattleUnitMission::getFacingStep(Vec2<int> currentFacing, Vec2<int> targetFacing,
                                           const std::set<Vec2<int>> &allowedFacings, int facingDelta)
{
	const int current = facingIndex(currentFacing);
	const int target = wrap8(facingIndex(targetFacing) + facingDelta);
	if (current == target)
		return directions[current];
	// Takes the shorter way round. From 1 to 6 the distances are 5 and 3, so the step is -1; a
	// half turn of 4 each way also goes by -1.
	const int d1 = wrap8(target - current);
	const int d2 = wrap8(current - target);
	const int step = d1 < d2 ? 1 : -1;
	int next = wrap8(current + step);
	// Skip the directions the body cannot take (at most a full turn round).
	for (int i = 0; i < 8 && !allowedFacings.empty() && !allowedFacings.contains(directions[next]); i++)
	{
		// The target ends the skipping even if it is not an allowed direction, so the step does
		// not jump past it.
		if (next == target)
			break;
		next = wrap8(next + step);
	}
	return directions[next];
}

Vec2<int> BattleUnitMission::getFacingStep(const BattleUnit &u, Vec2<int> targetFacing, int facingDelta)
{
	return getFacingStep(u.facing, targetFacing, u.getAllowedFacings(), facingDelta);
}

} // namespace Vantorel
