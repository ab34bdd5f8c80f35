/*
 * Scatters a shot's aim point, records when and where each side last saw something happen, and
 * puts doodads and items into the battle. The two placing methods enter an object on the tile map,
 * if there is one, as well as in the battle's own list.
 */
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <cmath>

namespace Vantorel
{

// Moves target by a normally distributed offset at right angles to the line of fire, before the
// per-axis scaling. For a shot 10 along x at accuracy 50 without distanceFactor, e is 50 and h is
// 0.5, so the spread is 0.5 in y and 0.165 in z.
void Battle::accuracyAlgorithm(GameState &state, Vec3<float> firePosition, Vec3<float> &target, int accuracy,
                               bool distanceFactor, bool flatScatter)
{
	float e = static_cast<float>(std::max(0, 100 - accuracy));
	const Vec3<float> d = target - firePosition;
	if (distanceFactor)
	{
		const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
		const float f = 2000.0f / (distance * 0.25f + 3.0f);
		e = std::sqrt(e * e + f * f);
	}
	const float h = d.x * e / 1000.0f;
	const float m = d.y * e / 1000.0f;
	const float l = d.z * e / 1000.0f;
	// Also keeps u from being 0 in the divisions below; no random number is drawn.
	if (h == 0.0f && m == 0.0f && l == 0.0f)
		return;
	const float u = std::sqrt(h * h + m * m + l * l);
	float y = 0, w = 0, s = 0;
	do
	{
		y = static_cast<float>(randomBelow(state.rng, 100000)) / 100000.0f;
		w = static_cast<float>(randomBelow(state.rng, 100000)) / 100000.0f;
		// The polar method needs a point strictly inside the unit circle and off its centre, or
		// the logarithm and division below fail.
		s = y * y + w * w;
	} while (!(s > 0.0f && s < 1.0f));
	const float sign1 = static_cast<float>(2 * static_cast<int>(randomBelow(state.rng, 2)) - 1);
	const float sign2 = static_cast<float>(2 * static_cast<int>(randomBelow(state.rng, 2)) - 1);
	const float k = std::sqrt(-2.0f * std::log(s) / s);
	const float n1 = sign1 * y * k;
	const float n2 = sign2 * w * k;
	Vec3<float> offset = Vec3<float>{-m, h, 0.0f} * n2 + Vec3<float>{h * l / u, m * l / u, -(h * h + m * m) / u} * n1;
	offset *= flatScatter ? Vec3<float>{3.0f, 3.0f, 0.0f} : Vec3<float>{1.0f, 1.0f, 0.33f};
	target += offset;
}

void Battle::notifyAction(Vec3<int> location, const StateRef<BattleUnit> &actor)
{
	ticksWithoutAction = 0;
	// This location stands for no place: only the general counter is reset.
	if (location == Vec3<int>{-1, -1, -1})
		return;
	for (const auto &org : participants)
	{
		// A side always notices its own actions and those without an actor; others need the actor
		// in view.
		if (actor && actor->owner != org)
		{
			const auto seen = visibleUnits.find(org);
			if (seen == visibleUnits.end() || !seen->second.count(actor))
				continue;
		}
		ticksWithoutSeenAction[org] = 0;
		lastSeenActionLocation[org] = location;
	}
}

sp<Doodad> Battle::placeDoodad(const StateRef<DoodadType> &type, Vec3<float> position)
{
	auto doodad = std::make_shared<Doodad>(position, type);
	if (map)
		map->addObjectToMap(doodad);
	doodads.push_back(doodad);
	return doodad;
}

sp<BattleItem> Battle::addItem(const sp<AEquipment> &equipment, Vec3<float> position)
{
	if (!equipment)
	{
		LogError("No equipment to put on the battle map at {0}", position);
		return {};
	}
	auto item = std::make_shared<BattleItem>();
	item->item = equipment;
	item->position = position;
	if (map)
		map->addObjectToMap(item);
	items.push_back(item);
	return item;
}

} // namespace Vantorel
