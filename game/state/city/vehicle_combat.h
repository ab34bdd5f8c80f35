#pragma once

#include "framework/vec.h"
#include "game/state/city/vehicletype.h"
#include <memory>

namespace Vantorel
{

class GameState;
class TileObjectVehicle;
class Vehicle;

// The horizontal and vertical angles (radians) between a vehicle's heading and a point, as the
// firing arcs measure them; k tilts the heading up (0.5) or down (−0.5) while climbing or diving.
// A point straight above or below has horizontal angle 0; the vehicle's own point has both 0.
struct ArcAngles
{
	float horizontal = 0.0f;
	float vertical = 0.0f;
};
ArcAngles arcAnglesTo(const Vehicle &vehicle, Vec3<float> point, float k);
// Whether the point lies within the arcs (eighths of pi; above 7 all round) of the vehicle,
// or the vehicle is a UFO, which fires all round.
bool withinArcs(const Vehicle &vehicle, Vec3<float> point, Vec2<int> arcs, float k);

// The search that Vehicle::findEnemyVehicle answers through the map's vehicle index, done as a
// walk over every vehicle of the game (in identifier order, the first nearest kept). The index
// search must choose the same vehicle; this walk is the reference it is checked against.
std::shared_ptr<TileObjectVehicle> findEnemyVehicleByWalk(GameState &state, Vehicle &vehicle,
                                                          const std::shared_ptr<TileObjectVehicle> &own,
                                                          Vec2<int> arcs);

// The side of a craft heading in the direction that a shot flying with the velocity strikes:
// Front for a shot against the heading (and for a shot with no direction), Rear for one along
// it, Top for one going down, Bottom for one going up, else Left or Right.
VehicleType::ArmourDirection hitSide(VehicleType::Direction facing, Vec3<float> shotVelocity);

} // namespace Vantorel
