/*
 * Keeps what organisations think of one another and the deals that change it. Attitudes are
 * one-sided numbers, held in a map by the organisation that feels them. Bribes go through
 * adjustRelationTo, which adds a change, keeps the range and can spread it to others; treaties and
 * takeovers go through setRelationTo, which replaces the current and long-term values together.
 * Bribes and treaties also move the balances of both sides.
 */
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Vantorel
{

namespace
{

constexpr float relationMin = -100.0f;
constexpr float relationMax = 100.0f;

// A relation value brought into the range; NaN counts as no attitude at all.
float boundedRelation(float value)
{
	if (std::isnan(value))
		return 0.0f;
	return std::clamp(value, relationMin, relationMax);
}

// The next band's lower bound above `relation`; false when the relation is already Allied.
bool nextBandBoundary(float relation, float &boundary)
{
	// These bounds must match isRelatedTo. A value on a bound belongs to the band above, so -25 is
	// Neutral and aims for 25.
	if (relation < -50.0f)
		boundary = -50.0f;
	else if (relation < -25.0f)
		boundary = -25.0f;
	else if (relation < 25.0f)
		boundary = 25.0f;
	else if (relation < 75.0f)
		boundary = 75.0f;
	else
		return false;
	return true;
}

// The organisation's funds in thousands, within 1..400: the wealth factor of its prices.
int wealthFactor(int balance) { return std::clamp(balance / 1000, 1, 400); }

} // namespace

// The organisation itself counts as 100, matched by id and then by object. An unknown other gives
// 0. Stored values come back unclamped, so callers that need the range use boundedRelation.
float Organisation::getRelationTo(const StateRef<Organisation> &other) const
{
	if (!id.empty() && other.id == id)
		return relationMax;
	if (other && other.getSp().get() == this)
		return relationMax;
	const auto it = current_relations.find(other);
	if (it == current_relations.end() || std::isnan(it->second))
		return 0.0f;
	return it->second;
}

Organisation::Relation Organisation::isRelatedTo(const StateRef<Organisation> &other) const
{
	const float r = getRelationTo(other);
	if (r < -50.0f)
		return Relation::Hostile;
	if (r < -25.0f)
		return Relation::Unfriendly;
	if (r < 25.0f)
		return Relation::Neutral;
	if (r < 75.0f)
		return Relation::Friendly;
	return Relation::Allied;
}

void Organisation::adjustRelationTo(GameState &state, StateRef<Organisation> other, float value, bool propagate)
{
	if (std::isnan(value))
	{
		LogError("Relation change towards \"{0}\" is not a number; ignored", other.id);
		return;
	}
	// An infinite change is held to the relation range (±100), which keeps the ripple below
	// finite. Finite changes are taken as they are.
	if (std::isinf(value))
		value = value > 0.0f ? relationMax : relationMin;

	{
		auto it = current_relations.find(other);
		const float old = it == current_relations.end() ? 0.0f : boundedRelation(it->second);
		current_relations[other] = std::clamp(old + value, relationMin, relationMax);
	}

	const StateRef<Organisation> self(&state, id);
	const StateRef<Organisation> player = state.getPlayer();

	if (propagate && !state.current_battle)
	{
		for (const auto &[thirdId, third] : state.organisations)
		{
			if (!third || thirdId == id || thirdId == other.id || thirdId == player.id)
				continue;
			// Friends of this organisation follow at half weight, its enemies go the other way at
			// a quarter. For a change of 20, a third at 80 towards this organisation moves by 8
			// and one at -80 by -4.
			float w = 0.5f * third->getRelationTo(self);
			if (w < 0.0f)
				w *= 0.5f;
			const float f = third->getRelationTo(other) + w * value / 100.0f;
			if (f > relationMin && f < relationMax)
				third->current_relations[other] = f;
		}
	}

	if (!player.id.empty() && (id == player.id || other.id == player.id))
	{
		const StateRef<Organisation> aliens = state.getAliens();
		if (!player)
			return;
		Organisation &playerOrg = *player;
		if (!aliens.id.empty())
		{
			playerOrg.current_relations[aliens] = relationMin;
			if (aliens)
				aliens->current_relations[player] = relationMin;
		}
		for (const auto &[otherId, org] : state.organisations)
		{
			if (!org || otherId == player.id)
				continue;
			// The player's attitude mirrors what the other thinks of the player, so a change made
			// to the player's own entry above is overwritten here.
			playerOrg.current_relations[StateRef<Organisation>(&state, otherId)] = org->getRelationTo(player);
		}
	}
}

// Both values become equal, which brings the gap that updateDailyRaids weighs back to zero. No
// clamping happens here.
void Organisation::setRelationTo(const StateRef<Organisation> &other, float value)
{
	current_relations[other] = value;
	long_term_relations[other] = value;
}

// Price of lifting the relation to the next band, 0 when already Allied. With difficulty 2, a
// balance of 50000 and a relation of -30 the gap is 5 and the wealth factor 50: 6000 + 5 * 3 * 50
// + 5000 = 11750.
int Organisation::costOfBribeBy(GameState &state, const StateRef<Organisation> &briber) const
{
	// A stored value beyond the range (a damaged save) prices as the range's end.
	const float r = boundedRelation(getRelationTo(briber));
	float boundary = 0.0f;
	if (!nextBandBoundary(r, boundary))
		return 0;
	const int d = state.difficulty;
	const int k = wealthFactor(balance);
	int gap = static_cast<int>(boundary - r);
	if (gap <= 0)
		gap = 1;
	return d * 3000 + gap * (d + 1) * k + 5000;
}

bool Organisation::bribedBy(GameState &state, StateRef<Organisation> briber, int amount)
{
	if (amount <= 0 || !briber)
		return false;
	if (briber->balance < amount)
		return false;
	const float r = boundedRelation(getRelationTo(briber));
	float boundary = 0.0f;
	// An Allied organisation must be turned away here, since its cost of 0 would let any amount
	// through.
	if (!nextBandBoundary(r, boundary))
		return false;
	if (amount < costOfBribeBy(state, briber))
		return false;
	balance += amount;
	briber->balance -= amount;
	adjustRelationTo(state, briber, boundary - r, false);
	return true;
}

int Organisation::diplomaticRiftOffer(GameState &state, const StateRef<Organisation> &other)
{
	const float r = getRelationTo(other);
	if (r > 25.0f)
		return 0;
	const int d = state.difficulty;
	const int k = wealthFactor(balance);
	// Dislike multiplies the wealth part: -60 gives 30, anything above -4 gives 1. With difficulty
	// 1 and a balance of 20000, -60 costs 2 * (20 * 30 + 1000) = 3200 plus a draw from 0 to 6000.
	const int half = static_cast<int>(boundedRelation(r)) / 2;
	const int m = half < 0 ? -half : 1;
	const int upper = std::max(0, d * 2000 + 4000);
	return randBoundsInclusive<int32_t>(state.rng, 0, upper) + (d + 1) * (k * m + 1000);
}

void Organisation::signTreatyWith(GameState &state, StateRef<Organisation> other, int amount, bool alliance)
{
	if (amount <= 0 && !alliance)
		return;
	// An alliance goes straight to 100; otherwise 10 becomes 35, 90 becomes 100 and -60 becomes 0.
	const float c = getRelationTo(other);
	float d;
	if (alliance)
		d = relationMax;
	else if (c > 0.0f)
		d = std::min(c + 25.0f, relationMax);
	else
		d = 0.0f;
	setRelationTo(other, d);
	if (!other)
	{
		balance += amount;
		return;
	}
	const StateRef<Organisation> self(&state, id);
	const float e = other->getRelationTo(self);
	other->setRelationTo(self, std::max(e, d));
	balance += amount;
	other->balance -= amount;
}

void Organisation::takeOver(GameState &state, bool forced)
{
	// An infiltration of 50 succeeds in 50 of 200 draws, and 200 always does; forced skips the
	// draw.
	if (!forced && randBoundsExclusive<int32_t>(state.rng, 0, 200) >= infiltrationValue)
		return;
	takenOver = true;
	militarized = true;
	infiltrationValue = 200;

	const StateRef<Organisation> self(&state, id);
	const StateRef<Organisation> player = state.getPlayer();
	const StateRef<Organisation> aliens = state.getAliens();
	setRelationTo(player, relationMin);
	if (player)
		player->setRelationTo(self, relationMin);
	setRelationTo(aliens, relationMax);
	if (aliens)
		aliens->setRelationTo(self, relationMax);
	for (const auto &[otherId, org] : state.organisations)
	{
		if (!org || otherId == id || !org->takenOver)
			continue;
		setRelationTo(StateRef<Organisation>(&state, otherId), 90.0f);
		org->setRelationTo(self, 90.0f);
	}
	state.queueEvent(std::make_unique<GameOrganisationEvent>(GameEventType::AlienTakeover, self));
}

// Gives the change since the last call and moves the snapshot of every target, not just of other.
// A second call before relations change therefore gives 0, whichever organisation it asks for.
float Organisation::computeDailyRelation(const StateRef<Organisation> &other)
{
	float result = 0.0f;
	for (const auto &[target, value] : current_relations)
	{
		float &previous = previous_relations[target];
		if (target == other)
			result = value - previous;
		previous = value;
	}
	return result;
}

int Organisation::getGuardCount(GameState &state) const
{
	// An average of 10 gives 7 to 12 guards. The min and max below keep the bounds in order for a
	// negative average, where 125 percent is the lower one.
	const int64_t a = average_guards;
	const auto lo = static_cast<int32_t>(std::clamp<int64_t>(a * 75 / 100, INT32_MIN, INT32_MAX));
	const auto hi = static_cast<int32_t>(std::clamp<int64_t>(a * 125 / 100, INT32_MIN, INT32_MAX));
	const int count = randBoundsInclusive<int32_t>(state.rng, std::min(lo, hi), std::max(lo, hi));
	return std::clamp(count, 0, 20);
}

} // namespace Vantorel
