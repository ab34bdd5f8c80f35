#pragma once

#include "game/state/stateobject.h"

namespace Vantorel
{

class Agent;
class Building;
class Vehicle;

// The building an agent aboard a vehicle or waiting in a building wants to be taken to: the
// target of its front mission when that waits for a pickup or goes to a building; empty when it
// has no such mission.
StateRef<Building> passengerStop(const Agent &agent);

// Where a vehicle offering its transport service goes next: the destination of its first
// consignment (list order) bound for another building of its city, else the stop of its first
// passenger (identifier order) bound for another building of its city. Empty when nothing it
// carries goes anywhere it can take it; consignments and passengers whose building is gone or in
// another city are passed over.
StateRef<Building> nextServiceDestination(const Vehicle &vehicle);

} // namespace Vantorel
