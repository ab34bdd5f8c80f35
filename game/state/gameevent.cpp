/*
 * Creates the game's events and writes the texts they show. A constructor stores the event type
 * and the objects concerned, and message() later picks a translated text by that type and fills in
 * the names. Names are therefore read when the text is asked for, except in
 * GameSomethingDiedEvent, which writes its text on construction from plain strings. An empty text
 * means there is nothing to show; in the vehicle, base, building, agent and battle events an
 * unexpected type is also logged.
 */
#include "game/state/gameevent.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/shared/agent.h"
#include <utility>

namespace Vantorel
{

namespace
{

// The name of the object a reference leads to; empty when it leads nowhere.
template <typename T> UString nameOf(const StateRef<T> &ref)
{
	// Tested before the name is read, so an event without an actor or a subject still gives a
	// text, with a gap where the name would be.
	if (!ref)
		return {};
	return ref->name;
}

// The translated text with the values put in.
template <typename... Args> UString text(const char *message, Args &&...args)
{
	// The message is translated while its placeholders are still in it, so the literal with {0} is
	// the translation key and a translation may move the values. The values themselves are put in
	// as they are.
	return formatRuntime(tr(message), std::forward<Args>(args)...);
}

} // namespace

// Every event built here gets the same general type in the Event base; gameEventType holds the
// finer kind on which the message() switches depend.
GameEvent::GameEvent(GameEventType type) : Event(EventType::GameStateEvent), gameEventType(type) {}

GameEvent::~GameEvent() = default;

UString GameEvent::message()
{
	switch (gameEventType)
	{
		case GameEventType::BuildingDisabled:
			return tr("Building has been disabled");
		case GameEventType::MissionCompletedVehicle:
			return tr("Ordaxis returning from UFO mission.");
		case GameEventType::MissionCompletedBuildingAlien:
			return tr("Mission completed in Alien building.");
		case GameEventType::GameWon:
			return tr("The link with the Alien dimension is broken forever. The Aliens are "
			          "vanquished and victory is ours!");
		case GameEventType::GameLost:
			return tr("The last Ordaxis base has fallen. Earth is lost to the Alien invasion.");
		// Types without a text here give an empty string and no log entry, unlike the more
		// specific events below.
		default:
			return {};
	}
}

GameVehicleEvent::GameVehicleEvent(GameEventType type, StateRef<Vehicle> vehicle,
                                   StateRef<Organisation> actor)
    : GameEvent(type), vehicle(std::move(vehicle)), actor(std::move(actor))
{
}

// The actor is the owner of the acting vehicle, or empty when there is none. It has to be read
// before the parameter is moved from. Members are initialised in the order of their declaration,
// not of this list, so actor must stay declared before actorVehicle.
GameVehicleEvent::GameVehicleEvent(GameEventType type, StateRef<Vehicle> vehicle, StateRef<Vehicle> actorVehicle)
    : GameEvent(type), vehicle(std::move(vehicle)), actor(actorVehicle ? actorVehicle->owner : StateRef<Organisation>{}),
      actorVehicle(std::move(actorVehicle))
{
}

// The name is looked up once for all cases and is empty when the vehicle reference leads nowhere.
// UfoSpotted and UnauthorizedVehicle leave it out of their texts.
UString GameVehicleEvent::message()
{
	const UString name = nameOf(vehicle);
	switch (gameEventType)
	{
		case GameEventType::UfoSpotted:
			return tr("UFO spotted.");
		case GameEventType::UfoCrashed:
			return text("UFO crash landed: {0}", name);
		case GameEventType::UfoRecoveryUnmanned:
			return text("Unmanned UFO recovered: {0}", name);
		case GameEventType::VehicleLightDamage:
			return text("Vehicle lightly damaged: {0}", name);
		case GameEventType::VehicleModerateDamage:
			return text("Vehicle moderately damaged: {0}", name);
		case GameEventType::VehicleHeavyDamage:
			return text("Vehicle heavily damaged: {0}", name);
		case GameEventType::VehicleEscaping:
			return text("Vehicle returning to base as damaged: {0}", name);
		case GameEventType::VehicleNoAmmo:
			return text("{0}: Weapon out of ammo", name);
		case GameEventType::VehicleLowFuel:
			return text("Vehicle low on fuel: {0}", name);
		case GameEventType::VehicleNoFuel:
			return text("Vehicle out of fuel: {0}", name);
		case GameEventType::VehicleRepaired:
			return text("Vehicle repaired: {0}", name);
		case GameEventType::VehicleRearmed:
			return text("Vehicle rearmed: {0}", name);
		case GameEventType::VehicleRefuelled:
			return text("Vehicle refuelled: {0}", name);
		case GameEventType::VehicleNoEngine:
			return text("Vehicle has no engine: {0}", name);
		case GameEventType::VehicleRecovered:
			return text("Vehicle successfully recovered: {0}", name);
		case GameEventType::UnauthorizedVehicle:
		{
			// Road and ATV types count as ground vehicles. All others, and an event whose vehicle
			// or type is not there, get the flyer text.
			bool ground = false;
			if (vehicle && vehicle->type)
			{
				const auto kind = vehicle->type->type;
				ground = kind == VehicleType::Type::Road || kind == VehicleType::Type::ATV;
			}
			return ground ? tr("An illegal road vehicle has been detected.")
			              : tr("An illegal flyer has been detected.");
		}
		case GameEventType::NotEnoughAmmo:
			return text("Not enough ammo to rearm vehicle: {0}", name);
		case GameEventType::NotEnoughFuel:
			return text("Not enough fuel to refuel vehicle: {0}", name);
		case GameEventType::VehicleWithAlienLootInBaseWithNoContainment:
			return text("Vehicle landed with alien loot in base with no alien containment: {0}", name);
		// A valid type that has no text; its own case keeps it from being logged as an error by
		// the default.
		case GameEventType::UfoRecoveryBegin:
			return {};
		default:
			LogError("Invalid vehicle event type");
			return {};
	}
}

GameBaseEvent::GameBaseEvent(GameEventType type, StateRef<Base> base, StateRef<Organisation> actor,
                             bool flag)
    : GameEvent(type), base(std::move(base)), actor(std::move(actor)), flag(flag)
{
}

// The meaning of actor and flag depends on the type: actor is the supplier for cargo that arrived
// or expired and the hostile organisation for seized cargo, while flag matters for TransferArrived
// alone.
UString GameBaseEvent::message()
{
	const UString name = nameOf(base);
	switch (gameEventType)
	{
		case GameEventType::AgentRearmed:
			return text("Agent(s) rearmed: {0}", name);
		case GameEventType::CargoArrived:
			// The supplier is named only when there is one, so actor->name is not reached through
			// an empty reference.
			if (actor)
				return text("Cargo arrived: {0}. Supplier: {1}", name, actor->name);
			return text("Cargo arrived: {0}", name);
		case GameEventType::TransferArrived:
			// A set flag means that the transfer carries alien specimens and not ordinary goods.
			return flag ? text("Transferred Alien specimens have arrived: {0}", name)
			            : text("Transferred goods have arrived: {0}", name);
		case GameEventType::RecoveryArrived:
			return text("Items from tactical combat zone have arrived: {0}", name);
		case GameEventType::CargoExpired:
		{
			// Expired cargo has three outcomes. Without an actor the text is the bare notice. If
			// the actor also owns the building of the base, the cargo went back to base; any other
			// actor is named as the supplier who refunded it.
			if (!actor)
				return text("Cargo expired: {0}", name);
			StateRef<Organisation> owner;
			// Both links are tested before the owner is read, as a base reference or its building
			// may be empty.
			if (base && base->building)
				owner = base->building->owner;
			if (actor == owner)
				return text("Cargo expired: {0}. Returned to base", name);
			return text("Cargo expired: {0}. Refunded by supplier: {1}", name, actor->name);
		}
		case GameEventType::CargoSeized:
			return text("Cargo seized: {0}. By hostile organisation: {1}", name, nameOf(actor));
		case GameEventType::MissionCompletedBase:
			return text("Base mission completed at: {0}", name);
		default:
			LogError("Invalid event type");
			return {};
	}
}

GameBuildingEvent::GameBuildingEvent(GameEventType type, StateRef<Building> building,
                                     StateRef<Organisation> actor)
    : GameEvent(type), building(std::move(building)), actor(std::move(actor))
{
}

// In the texts with two parties the order matters: the owner of the building, or the building
// itself for BuildingAttacked, comes first and the actor second.
UString GameBuildingEvent::message()
{
	const UString name = nameOf(building);
	// The owner is looked up only in the four organisation cases that call this. A missing
	// building gives an empty name, just as a missing owner does through nameOf.
	const auto ownerName = [this]() -> UString {
		if (!building)
			return {};
		return nameOf(building->owner);
	};
	switch (gameEventType)
	{
		case GameEventType::AlienSpotted:
			return tr("Live Alien spotted.");
		// Expected but without a text, so it returns before the default can log it.
		case GameEventType::CommenceInvestigation:
			return {};
		case GameEventType::BuildingAttacked:
			return text("Building under attack: {0}. Attacked by: {1}", name, nameOf(actor));
		case GameEventType::CargoExpiresSoon:
			return text("Cargo expires soon: {0}", name);
		case GameEventType::MissionCompletedBuildingRaid:
			return text("Ordaxis returning from raid at: {0}", name);
		case GameEventType::MissionCompletedBuildingNormal:
			return text("Ordaxis returning from mission at: {0}", name);
		case GameEventType::OrganisationAttackBuilding:
			return text("Organization attacked: {0}. Attacked by: {1}", ownerName(), nameOf(actor));
		case GameEventType::OrganisationRaidBuilding:
			return text("Organization raided: {0}. Raided by: {1}", ownerName(), nameOf(actor));
		case GameEventType::OrganisationStormBuilding:
			return text("Organization stormed: {0}. Stormed by: {1}", ownerName(), nameOf(actor));
		case GameEventType::OrganisationTreatySigned:
			return text("Treaty signed: {0}, {1}", ownerName(), nameOf(actor));
		default:
			LogError("Invalid building event type");
			return {};
	}
}

GameOrganisationEvent::GameOrganisationEvent(GameEventType type, StateRef<Organisation> organisation)
    : GameEvent(type), organisation(std::move(organisation))
{
}

GameDefenseEvent::GameDefenseEvent(GameEventType type, StateRef<Base> base,
                                   StateRef<Organisation> organisation)
    : GameEvent(type), base(std::move(base)), organisation(std::move(organisation))
{
}

// The flag is used by AgentArrived alone: set for a transfer, clear for a new recruit.
GameAgentEvent::GameAgentEvent(GameEventType type, StateRef<Agent> agent, bool flag)
    : GameEvent(type), agent(std::move(agent)), flag(flag)
{
}

// Most texts name the agent. HostileSpotted, UnknownDied and NoLOF leave the name out, even when
// the agent is known to the event.
UString GameAgentEvent::message()
{
	const UString name = nameOf(agent);
	switch (gameEventType)
	{
		case GameEventType::AgentArrived:
			return flag ? text("New transfer arrived: {0}", name) : text("New recruit arrived: {0}", name);
		case GameEventType::AgentUnableToReach:
			// The two literals join into one string, which is the translation key. The line may be
			// split elsewhere, but a changed character or space makes it a different key.
			return text("{0}: Unable to reach destination due to damaged people tube network and / "
			            "or poor diplomatic relations with Vozudazazov.",
			            name);
		case GameEventType::HostileSpotted:
			return tr("Hostile unit spotted");
		case GameEventType::AgentBrainsucked:
			return text("Unit brainsucked: {0}", name);
		case GameEventType::AgentDiedBattle:
			return text("Unit has died: {0}", name);
		case GameEventType::HostileDied:
			return text("Hostile unit has died: {0}", name);
		case GameEventType::UnknownDied:
			return tr("Unknown unit has died");
		case GameEventType::AgentCriticallyWounded:
			return text("Unit critically wounded: {0}", name);
		case GameEventType::AgentBadlyInjured:
			return text("Unit badly injured: {0}", name);
		case GameEventType::AgentInjured:
			return text("Unit injured: {0}", name);
		case GameEventType::AgentUnderFire:
			return text("Unit under fire: {0}", name);
		case GameEventType::AgentUnconscious:
			return text("Unit has lost consciousness: {0}", name);
		case GameEventType::AgentLeftCombat:
			return text("Unit has left combat zone: {0}", name);
		case GameEventType::AgentFrozen:
			return text("Unit has frozen: {0}", name);
		case GameEventType::AgentBerserk:
			return text("Unit has gone berserk: {0}", name);
		case GameEventType::AgentPanicked:
			return text("Unit has panicked: {0}", name);
		case GameEventType::AgentPanicOver:
			return text("Unit has stopped panicking: {0}", name);
		case GameEventType::AgentPsiAttacked:
			return text("Psionic attack on unit: {0}", name);
		// Being probed gives no text and no log entry, while a psionic attack or control is
		// reported.
		case GameEventType::AgentPsiProbed:
			return {};
		case GameEventType::AgentPsiControlled:
			return text("Unit under psionic control: {0}", name);
		case GameEventType::AgentPsiOver:
			return text("Unit freed from psionic control: {0}", name);
		case GameEventType::NoLOF:
			return tr("No line of fire");
		case GameEventType::AgentOutOfAmmo:
			return text("{0}: Out of ammo", name);
		default:
			LogError("Invalid agent event type");
			return {};
	}
}

// Takes names and not references, and writes the text at once, so the message does not depend on
// the lost object still being there when it is read. An empty actor means that nobody is known to
// have caused the loss.
GameSomethingDiedEvent::GameSomethingDiedEvent(GameEventType type, const UString &name,
                                               const UString &actor, Vec3<int> location)
    : GameEvent(type), location(location)
{
	switch (type)
	{
		case GameEventType::VehicleNoFuel:
			messageInner = text("Vehicle out of fuel: {0}", name);
			break;
		// The same type has another meaning in GameVehicleEvent, where it reports a successful
		// recovery; here the vehicle is beyond repair.
		case GameEventType::VehicleRecovered:
			messageInner = text("Scrapped vehicle recovered in irreparable condition: {0}", name);
			break;
		case GameEventType::VehicleModuleScrapped:
			messageInner = text("Module lost during recovery: {0}", name);
			break;
		case GameEventType::BaseDestroyed:
			// The actor only decides between the two causes, a collapse or an attack; its name
			// does not appear in the text.
			messageInner = actor.empty()
			                   ? text("Ordaxis {0} destroyed due to collapsing building.", name)
			                   : text("Ordaxis {0} destroyed by hostile forces", name);
			break;
		case GameEventType::AgentDiedCity:
			messageInner = text("Agent has died: {0}", name);
			break;
		case GameEventType::VehicleDestroyed:
			// With the name "A" and the actor "B" the text is "A destroyed by: B"; without an
			// actor it is "Vehicle destroyed: A".
			messageInner = actor.empty() ? text("Vehicle destroyed: {0}", name)
			                             : text("{0} destroyed by: {1}", name, actor);
			break;
		// Another type is only warned about: the event is still created, and messageInner gets no
		// text here. The type is cast to int so that it is logged as a number.
		default:
			LogWarning("GameSomethingDiedEvent {0} called on non-death event {1}", name,
			           static_cast<int>(type));
			break;
	}
}

// For losses without a known cause. Through the empty actor, BaseDestroyed gives the text about a
// collapsing building and VehicleDestroyed names no attacker.
GameSomethingDiedEvent::GameSomethingDiedEvent(GameEventType type, const UString &name,
                                               Vec3<int> location)
    : GameSomethingDiedEvent(type, name, UString{}, location)
{
}

UString GameSomethingDiedEvent::message() { return messageInner; }

GameResearchEvent::GameResearchEvent(GameEventType type, StateRef<ResearchTopic> topic,
                                     StateRef<Lab> lab)
    : GameEvent(type), topic(std::move(topic)), lab(std::move(lab))
{
}

// The values done and goal are stored as given; neither is checked against the other here.
GameManufactureEvent::GameManufactureEvent(GameEventType type, StateRef<ResearchTopic> topic,
                                           int done, int goal, StateRef<Lab> lab)
    : GameEvent(type), topic(std::move(topic)), done(done), goal(goal), lab(std::move(lab))
{
}

GameFacilityEvent::GameFacilityEvent(GameEventType type, sp<Base> base, sp<Facility> facility)
    : GameEvent(type), base(std::move(base)), facility(std::move(facility))
{
}

GameBattleEvent::GameBattleEvent(GameEventType type, sp<Battle> battle)
    : GameEvent(type), battle(std::move(battle))
{
}

UString GameBattleEvent::message()
{
	// NewTurn is the one type with a text here. The type is tested before the battle, so a wrong
	// type is logged even when there is no battle, while a missing battle alone gives an empty
	// text silently.
	if (gameEventType != GameEventType::NewTurn)
	{
		LogError("Invalid battle event type");
		return {};
	}
	if (!battle)
		return {};
	// The turn and the side are read from the battle at this moment and not when the event was
	// made, so a late call shows the turn then running. Without an active organisation the side
	// stays blank.
	return text("Turn: {0}   Side: {1}", battle->currentTurn, nameOf(battle->currentActiveOrganisation));
}

GameLocationEvent::GameLocationEvent(GameEventType type, Vec3<int> location)
    : GameEvent(type), location(location)
{
}

} // namespace Vantorel
