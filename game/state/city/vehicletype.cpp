#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>

namespace Vantorel
{

namespace
{

// Total weight below which a vehicle with an engine gets the light-craft speed bonus.
constexpr int lightVehicleWeight = 350;
constexpr float lightVehicleSpeedBonus = 4.0f;
constexpr int directionCount = 16;
// Angle between two neighbouring sprite directions.
constexpr float directionStep = std::numbers::pi_v<float> / 8.0f;
constexpr float fullTurn = 2.0f * std::numbers::pi_v<float>;

// The circular distance between two angles in [0, 2π): the smaller way round, the wrap taken once.
float circularDistance(float entry, float angle)
{
	float d1 = entry - angle;
	if (d1 < 0.0f)
		d1 += fullTurn;
	float d2 = angle - entry;
	if (d2 < 0.0f)
		d2 += fullTurn;
	return std::min(d1, d2);
}

// The unit vector of each direction: the normalised grid offset of its compass point, with y
// pointing south.
std::array<Vec3<float>, directionCount> buildDirectionVectors()
{
	constexpr std::array<std::pair<int, int>, directionCount> offsets{{
	    {0, -1}, {1, -2}, {1, -1}, {2, -1}, {1, 0},  {2, 1},   {1, 1},   {1, 2},
	    {0, 1},  {-1, 2}, {-1, 1}, {-2, 1}, {-1, 0}, {-2, -1}, {-1, -1}, {-1, -2},
	}};
	std::array<Vec3<float>, directionCount> vectors{};
	for (int i = 0; i < directionCount; i++)
	{
		const float x = static_cast<float>(offsets[i].first);
		const float y = static_cast<float>(offsets[i].second);
		const float length = std::sqrt(x * x + y * y);
		vectors[i] = Vec3<float>{x / length, y / length, 0.0f};
	}
	return vectors;
}

// Calls use(type) for every non-null equipment type of the range.
void forEachType(VehicleType::EquipmentTypeIterator begin, VehicleType::EquipmentTypeIterator end,
                 const std::function<void(const VEquipmentType &)> &use)
{
	for (auto it = begin; it != end; ++it)
	{
		if (*it)
			use(**it);
	}
}

} // namespace

const StateRefMap<VehicleType> *StateObjectTraits<VehicleType>::holder(const GameState &state)
{
	return &state.vehicle_types;
}

const Vec3<float> &VehicleType::directionToVector(Direction direction)
{
	static const std::array<Vec3<float>, directionCount> vectors = buildDirectionVectors();
	static const Vec3<float> zero{0.0f, 0.0f, 0.0f};
	const int index = static_cast<int>(direction);
	if (index < 0 || index >= directionCount)
	{
		LogError("Failed to find a direction vector for {0}", index);
		return zero;
	}
	return vectors[index];
}

VehicleType::Direction VehicleType::angleToDirection(float angle)
{
	float best = std::numeric_limits<float>::max();
	int result = 0;
	for (int k = 0; k < directionCount; k++)
	{
		const float distance = circularDistance(static_cast<float>(k) * directionStep, angle);
		if (distance < best)
		{
			best = distance;
			result = k;
		}
	}
	return static_cast<Direction>(result);
}

float VehicleType::getVoxelMapFacing(float angle) const
{
	const auto nearestKey = [angle](const auto &keyed) {
		float best = std::numeric_limits<float>::max();
		float result = 0.0f;
		for (const auto &entry : keyed)
		{
			const float distance = circularDistance(entry.first, angle);
			if (distance < best)
			{
				best = distance;
				result = entry.first;
			}
		}
		return result;
	};
	return voxelMaps.empty() ? nearestKey(size) : nearestKey(voxelMaps);
}

bool VehicleType::isGround() const { return type == Type::Road || type == Type::ATV; }

namespace
{

// A total of ints from the rules data, held at the int range.
int heldAtIntRange(int64_t total)
{
	return static_cast<int>(
	    std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int VehicleType::getWeight(EquipmentTypeIterator begin, EquipmentTypeIterator end) const
{
	// Summed in 64 bits: weights from mods may add up past the int range.
	int64_t sum = weight;
	forEachType(begin, end, [&](const VEquipmentType &e) { sum += e.weight; });
	const int total = heldAtIntRange(sum);
	if (total == 0)
	{
		LogError("Vehicle with no weight");
		return 0;
	}
	return total;
}

float VehicleType::getTopSpeed(EquipmentTypeIterator begin, EquipmentTypeIterator end) const
{
	const int totalWeight = getWeight(begin, end);
	float speed = top_speed;
	bool engineFound = false;
	forEachType(begin, end, [&](const VEquipmentType &e) {
		if (e.type != EquipmentSlotType::VehicleEngine)
			return;
		engineFound = true;
		speed += static_cast<float>(e.top_speed);
	});
	if (engineFound && totalWeight < lightVehicleWeight)
		speed += lightVehicleSpeedBonus;
	return speed;
}

int VehicleType::getMaxShield(EquipmentTypeIterator begin, EquipmentTypeIterator end) const
{
	int64_t shield = 0;
	forEachType(begin, end, [&](const VEquipmentType &e) {
		if (e.type == EquipmentSlotType::VehicleGeneral)
			shield += e.shielding;
	});
	return heldAtIntRange(shield);
}

int VehicleType::getAccuracyModifier(EquipmentTypeIterator begin, EquipmentTypeIterator end) const
{
	std::vector<int> bonuses;
	forEachType(begin, end, [&](const VEquipmentType &e) {
		if (e.type == EquipmentSlotType::VehicleGeneral && e.accuracy_modifier > 0)
			bonuses.push_back(100 - e.accuracy_modifier);
	});
	std::sort(bonuses.begin(), bonuses.end(), std::greater<int>());
	int64_t total = 0;
	// Past 31 halvings every share is 0 (and shifting further would be undefined).
	const size_t shares = std::min<size_t>(bonuses.size(), 31);
	for (size_t k = 0; k < shares; k++)
		total += bonuses[k] / (int64_t{1} << k);
	return heldAtIntRange(total);
}

} // namespace Vantorel
