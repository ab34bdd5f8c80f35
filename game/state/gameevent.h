#pragma once

#include "framework/event.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/gameeventtype.h"
#include "game/state/stateobject.h"

namespace Vantorel
{

class Agent;
class Base;
class Battle;
class Building;
class Facility;
class Lab;
class Organisation;
class ResearchTopic;
class Vehicle;

// What game logic raises into the framework's event queue: an event type, the objects
// concerned and a display text made on demand (translated, then filled in). Texts test every
// reference first: an object that no longer resolves gives an empty name, never a crash.
class GameEvent : public Event
{
  public:
	explicit GameEvent(GameEventType type);
	~GameEvent() override;
	// The text of types 80 to 84; empty for every other type.
	virtual UString message();

	GameEventType gameEventType;
};

class GameVehicleEvent : public GameEvent
{
  public:
	GameVehicleEvent(GameEventType type, StateRef<Vehicle> vehicle,
	                 StateRef<Organisation> actor = {});
	// An event with a second vehicle (the one recovering a crashed craft); the actor is its owner.
	GameVehicleEvent(GameEventType type, StateRef<Vehicle> vehicle, StateRef<Vehicle> actorVehicle);
	// A type that is no vehicle event logs "Invalid vehicle event type" and gives "".
	UString message() override;

	StateRef<Vehicle> vehicle;
	StateRef<Organisation> actor;
	// The second vehicle, or empty.
	StateRef<Vehicle> actorVehicle;
};

class GameBaseEvent : public GameEvent
{
  public:
	GameBaseEvent(GameEventType type, StateRef<Base> base, StateRef<Organisation> actor = {},
	              bool flag = false);
	// A type that is no base event logs "Invalid event type" and gives "".
	UString message() override;

	StateRef<Base> base;
	StateRef<Organisation> actor;
	bool flag;
};

class GameBuildingEvent : public GameEvent
{
  public:
	GameBuildingEvent(GameEventType type, StateRef<Building> building,
	                  StateRef<Organisation> actor = {});
	// A type that is no building event logs "Invalid building event type" and gives "".
	UString message() override;

	StateRef<Building> building;
	StateRef<Organisation> actor;
};

class GameOrganisationEvent : public GameEvent
{
  public:
	GameOrganisationEvent(GameEventType type, StateRef<Organisation> organisation);

	StateRef<Organisation> organisation;
};

class GameDefenseEvent : public GameEvent
{
  public:
	GameDefenseEvent(GameEventType type, StateRef<Base> base, StateRef<Organisation> organisation);

	StateRef<Base> base;
	StateRef<Organisation> organisation;
};

class GameAgentEvent : public GameEvent
{
  public:
	GameAgentEvent(GameEventType type, StateRef<Agent> agent, bool flag = false);
	// A type that is no agent event logs "Invalid agent event type" and gives "".
	UString message() override;

	StateRef<Agent> agent;
	bool flag;
};

// A death or loss whose text is fixed when the event is made (the object may be gone by the
// time the text is shown).
class GameSomethingDiedEvent : public GameEvent
{
  public:
	// A type that is no death event logs a warning and keeps an empty text.
	GameSomethingDiedEvent(GameEventType type, const UString &name, const UString &actor,
	                       Vec3<int> location);
	GameSomethingDiedEvent(GameEventType type, const UString &name, Vec3<int> location);
	UString message() override;

	UString messageInner;
	Vec3<int> location;
};

class GameResearchEvent : public GameEvent
{
  public:
	GameResearchEvent(GameEventType type, StateRef<ResearchTopic> topic, StateRef<Lab> lab);

	StateRef<ResearchTopic> topic;
	StateRef<Lab> lab;
};

class GameManufactureEvent : public GameEvent
{
  public:
	GameManufactureEvent(GameEventType type, StateRef<ResearchTopic> topic, int done, int goal,
	                     StateRef<Lab> lab);

	StateRef<ResearchTopic> topic;
	int done;
	int goal;
	StateRef<Lab> lab;
};

class GameFacilityEvent : public GameEvent
{
  public:
	GameFacilityEvent(GameEventType type, sp<Base> base, sp<Facility> facility);

	sp<Base> base;
	sp<Facility> facility;
};

class GameBattleEvent : public GameEvent
{
  public:
	GameBattleEvent(GameEventType type, sp<Battle> battle);
	// A type that is no battle event logs "Invalid battle event type" and gives ""; a missing
	// battle gives "".
	UString message() override;

	sp<Battle> battle;
};

class GameLocationEvent : public GameEvent
{
  public:
	GameLocationEvent(GameEventType type, Vec3<int> location);

	Vec3<int> location;
};

} // namespace Vantorel
