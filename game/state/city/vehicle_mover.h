#pragma once

#include "game/state/stateobject.h"

namespace Vantorel
{

class GameState;
class Vehicle;

// Moves one vehicle over the city map tick by tick, towards its goal, its waypoints and then the
// destinations its missions hand out; owns the falling, sliding and crashed states. Owned by the
// vehicle it moves (Vehicle::setupMover), which it refers to by reference.
class VehicleMover
{
  public:
	explicit VehicleMover(Vehicle &vehicle) : vehicle(vehicle) {}
	virtual ~VehicleMover() = default;
	VehicleMover(const VehicleMover &) = delete;
	VehicleMover &operator=(const VehicleMover &) = delete;

	// One step of `ticks` ticks.
	virtual void update(GameState &state, unsigned int ticks) = 0;

	// A falling vehicle: spin, drag, gravity, breaking scenery, landing.
	void updateFalling(GameState &state, unsigned int ticks);
	// A crashed ground vehicle sliding to a halt.
	void updateSliding(GameState &state, unsigned int ticks);
	// A crashed vehicle that lost the ground under it starts falling.
	void updateCrashed(GameState &state, unsigned int ticks);

  protected:
	// The steps both movers take first; true when the vehicle moved no further this step.
	bool updateCommon(GameState &state, unsigned int ticks);

	Vehicle &vehicle;
};

// Flying vehicles turn gradually and dodge projectiles.
class FlyingVehicleMover : public VehicleMover
{
  public:
	using VehicleMover::VehicleMover;
	void update(GameState &state, unsigned int ticks) override;
	// At a reached goal: back to cruising height, or a dodge away from an incoming projectile.
	void updateEvasion(GameState &state);
};

// Ground vehicles turn at once and split slopes into level stretches.
class GroundVehicleMover : public VehicleMover
{
  public:
	using VehicleMover::VehicleMover;
	void update(GameState &state, unsigned int ticks) override;
};

} // namespace Vantorel
