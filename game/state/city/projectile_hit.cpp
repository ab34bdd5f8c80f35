/*
 * Lands city shots and scatters the aim of new ones. A landing shot passes through
 * City::handleProjectileHit, which shows its impact, may replace it with the shots of its split
 * list and then drops it from the city's projectiles. That set is the shared state: membership
 * decides whether a hit still counts. applyAccuracy stands apart and only moves a target point,
 * drawing from the same state.rng as the split directions.
 */
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/rng.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Vantorel
{

namespace
{

// The most shots a split may make over all its generations (each split shot splits into its own
// type's list in turn).
constexpr int maxSplitShots = 256;

// The shots a split list makes over every generation, or more than maxSplitShots when the lists
// lead back to a type already on `chain` (a cycle) or make too many.
int splitShotCount(const std::list<StateRef<VEquipmentType>> &list, std::vector<const VEquipmentType *> &chain)
{
	// The chain holds only the types above the current one, since each is popped after its own
	// list is counted. The same type may therefore stand twice side by side: two entries of a type
	// that splits into three plain shots give 2 * (1 + 3) = 8.
	int total = 0;
	for (const auto &ref : list)
	{
		if (!ref)
			continue;
		const VEquipmentType *type = &*ref;
		if (std::find(chain.begin(), chain.end(), type) != chain.end())
			return maxSplitShots + 1;
		chain.push_back(type);
		total += 1 + splitShotCount(type->splitIntoTypes, chain);
		chain.pop_back();
		if (total > maxSplitShots)
			return maxSplitShots + 1;
	}
	return total;
}

} // namespace

void City::handleProjectileHit(GameState &state, sp<Projectile> projectile, bool displayDoodad, bool playSound,
                               bool split)
{
	// A shot met twice in one tick (it hit another that hit it) lands once.
	if (!projectile || !projectiles.contains(projectile))
		return;
	if (split && !projectile->splitIntoTypesCity.empty())
	{
		std::vector<const VEquipmentType *> chain;
		if (splitShotCount(projectile->splitIntoTypesCity, chain) > maxSplitShots)
		{
			LogError("Split shots of {0} lead back to their own type or make more than {1} shots: not split",
			         projectile->splitIntoTypesCity.front().id, maxSplitShots);
			// Dropping the split also lets the impact sound below play; the shot still lands and
			// is erased.
			split = false;
		}
	}
	if (displayDoodad && projectile->doodadType)
		placeDoodad(projectile->doodadType, projectile->position);
	// A shot that splits leaves its impact sound out, and the fire sounds of the new shots are
	// played instead.
	if (playSound && projectile->impactSfx && !(split && !projectile->splitIntoTypesCity.empty()))
		state.playSample(projectile->impactSfx, projectile->position, 1.0f);
	if (split)
	{
		// A set, so that several split shots with the same fire sound play it once.
		std::set<sp<Sample>> sounds;
		for (const auto &type : projectile->splitIntoTypesCity)
		{
			if (!type)
				continue;
			// Hundredths from 0 to 6.28, about a full turn in radians.
			const float angle = static_cast<float>(randomBelow(state.rng, 629)) / 100.0f;
			Vec3<float> direction = VehicleType::directionToVector(VehicleType::angleToDirection(angle));
			if (glm::length(direction) > 0.0f)
				direction = glm::normalize(direction);
			const Vec3<float> velocity = direction * (static_cast<float>(type->speed) * 4.0f);
			// The new shot keeps the firer, tracked vehicle, target and manual flag of the old
			// one, but flies by its own type's figures. A negative tail size becomes 0, as the
			// unsigned cast would turn it into a huge length.
			auto shot = std::make_shared<Projectile>(
			    type->guided ? Projectile::Type::Missile : Projectile::Type::Beam, projectile->firerVehicle,
			    projectile->trackedVehicle, projectile->targetPosition, projectile->position, velocity,
			    type->turn_rate, type->ttl, type->damage, 0, 0, static_cast<unsigned int>(std::max(type->tail_size, 0)),
			    type->projectile_sprites, type->impact_sfx, type->explosion_graphic,
			    state.city_common_image_list ? state.city_common_image_list->projectileVoxelMap : sp<VoxelMap>{},
			    type->stunTicks, type->splitIntoTypes, projectile->manualFire);
			if (map)
				map->addObjectToMap(shot);
			projectiles.insert(shot);
			if (type->fire_sfx)
				sounds.insert(type->fire_sfx);
		}
		for (const auto &sound : sounds)
			state.playSample(sound, projectile->position, 1.0f);
	}
	projectiles.erase(projectile);
}

void applyAccuracy(GameState &state, Vec3<float> origin, Vec3<float> &target, int accuracy, bool targetCloaked)
{
	float inaccuracy = static_cast<float>(std::max(100 - accuracy, 0));
	if (targetCloaked)
	{
		const float distance = glm::length(target - origin);
		// The 3 keeps this finite at distance 0. At distance 97 the widening is 20, which with an
		// inaccuracy of 30 gives sqrt(900 + 400), about 36.
		const float widening = 2000.0f / (distance + 3.0f);
		inaccuracy = std::sqrt(inaccuracy * inaccuracy + widening * widening);
	}
	Vec3<float> offset;
	offset.x = (target.x - origin.x) * inaccuracy / 1000.0f;
	offset.z = (target.z - origin.z) * inaccuracy / 1000.0f;
	offset.y = (target.y - origin.y) * inaccuracy / 1000.0f;
	// A zero offset would also make the divisions by length below 0 / 0.
	if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
		return;
	const float horizontal = offset.x * offset.x + offset.y * offset.y;
	const float length = glm::length(offset);
	float s1 = 0;
	float s2 = 0;
	float sum = 0;
	// Marsaglia's polar method: pairs outside the unit circle, or at its centre, are drawn again,
	// so the logarithm is negative and the root below is real. The signs are drawn apart because
	// s1 and s2 are not negative.
	do
	{
		s1 = static_cast<float>(randomBelow(state.rng, 100000)) / 100000.0f;
		s2 = static_cast<float>(randomBelow(state.rng, 100000)) / 100000.0f;
		sum = s1 * s1 + s2 * s2;
	} while (!(sum > 0.0f && sum < 1.0f));
	const float factor = std::sqrt(-2.0f * std::log(sum) / sum);
	const float sign1 = static_cast<float>(2 * static_cast<int>(randomBelow(state.rng, 2)) - 1);
	const float sign2 = static_cast<float>(2 * static_cast<int>(randomBelow(state.rng, 2)) - 1);
	const float g1 = factor * sign1 * s1;
	const float g2 = factor * sign2 * s2;
	// g1 scatters up and down, g2 sideways. For a level shot of 100 along x with inaccuracy 50,
	// offset is (5, 0, 0): y moves by 5 * g2 and z by -(25 / 5) * g1 * 0.33, with horizontal being
	// a squared length.
	target.x += (offset.x / length) * offset.z * g1 - g2 * offset.y;
	target.y += (offset.y / length) * offset.z * g1 + g2 * offset.x;
	target.z += -(horizontal / length) * g1 * 0.33f;
}

} // namespace Vantorel
