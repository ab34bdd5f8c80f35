/*
 * Checks the message text that each class of game event builds for the player, and the table of
 * stored event names and notification options. A fixture fills a small game state, helper
 * functions make events that refer to its objects by identifier, and message() looks up the names
 * to build the text. A table pairs each event with its expected text, and further tests cover an
 * event type given to the wrong class and objects that have left the state. Events about something
 * destroyed or dead carry plain names instead of references. The last test needs the options to be
 * parsed before it reads them.
 */
#include "framework/configfile.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_all.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using T = GameEventType;

// A small world: a flyer and a road vehicle, a base in a building owned by the government,
// a supplier, a building owned by a corporation, an agent.
class GameEventTest : public ::testing::Test
{
  public:
	// GoogleTest makes a new fixture for each test, so a test may erase objects from this state
	// without affecting the others.
	void SetUp() override
	{
		addOrg("ORG_GOVERNMENT", "Government");
		addOrg("ORG_SUPPLIER", "Supplier");
		addOrg("ORG_CORP", "Corp");
		auto flyerType = std::make_shared<VehicleType>();
		// The type decides the wording for an unauthorised vehicle: a flyer has its own text,
		// while Road and ATV share the one for road vehicles.
		flyerType->type = VehicleType::Type::Flying;
		state.vehicle_types["VEHICLETYPE_FLYER"] = flyerType;
		auto carType = std::make_shared<VehicleType>();
		carType->type = VehicleType::Type::Road;
		state.vehicle_types["VEHICLETYPE_CAR"] = carType;
		auto atvType = std::make_shared<VehicleType>();
		atvType->type = VehicleType::Type::ATV;
		state.vehicle_types["VEHICLETYPE_ATV"] = atvType;
		addVehicle("VEHICLE_FLYER", "Hawk", "VEHICLETYPE_FLYER");
		addVehicle("VEHICLE_CAR", "Car", "VEHICLETYPE_CAR");
		addVehicle("VEHICLE_ATV", "Rover", "VEHICLETYPE_ATV");
		auto building = std::make_shared<Building>();
		building->name = "Tower";
		// Raid and treaty events are given only the building and the acting organisation; the
		// other party in the text is this owner.
		building->owner = StateRef<Organisation>(&state, UString("ORG_CORP"));
		state.buildings["BUILDING_TOWER"] = building;
		auto baseBuilding = std::make_shared<Building>();
		baseBuilding->name = "Hall";
		baseBuilding->owner = StateRef<Organisation>(&state, UString("ORG_GOVERNMENT"));
		state.buildings["BUILDING_HALL"] = baseBuilding;
		auto base = std::make_shared<Base>();
		base->name = "Base One";
		// The base has no owner set here. When cargo expires, the acting organisation is compared
		// with the owner of this building, and a match gives "Returned to base".
		base->building = StateRef<Building>(&state, UString("BUILDING_HALL"));
		state.player_bases["BASE_ONE"] = base;
		auto agent = std::make_shared<Agent>();
		agent->name = "Smith";
		state.agents["AGENT_SMITH"] = agent;
	}
	void addOrg(const char *id, const char *name)
	{
		auto org = std::make_shared<Organisation>();
		org->name = name;
		// The map key is the identifier that references use, while name is what appears in the
		// messages.
		state.organisations[id] = org;
	}
	void addVehicle(const char *id, const char *name, const char *type)
	{
		auto vehicle = std::make_shared<Vehicle>();
		vehicle->name = name;
		// The reference holds an identifier, so it depends on the matching entry in vehicle_types
		// being there when it is looked up.
		vehicle->type = StateRef<VehicleType>(&state, UString(type));
		state.vehicles[id] = vehicle;
	}
	// Public, like the rest of the fixture, because the lambdas in the table below call it from
	// outside the class.
	template <typename R> StateRef<R> ref(const char *id) { return StateRef<R>(&state, UString(id)); }
	StateRef<Organisation> org(const char *id) { return ref<Organisation>(id); }

	// Events hold references that point into this state, so it has to outlive them.
	GameState state;
};

struct TextCase
{
	const char *what;
	// A function and not a finished event, since the table is set up before any fixture exists and
	// the event needs the fixture's state.
	std::function<std::unique_ptr<GameEvent>(GameEventTest &)> make;
	const char *text;
};

// The identifier need not exist in the state, which the test for missing objects uses.
std::unique_ptr<GameEvent> vehicleEvent(GameEventTest &t, T type, const char *vehicle)
{
	return std::make_unique<GameVehicleEvent>(type, StateRef<Vehicle>(&t.state, UString(vehicle)));
}
// An empty actor makes a null reference, meaning that no organisation is involved. For
// TransferArrived the flag chooses between the alien specimens text and the goods text.
std::unique_ptr<GameEvent> baseEvent(GameEventTest &t, T type, const char *actor, bool flag = false)
{
	return std::make_unique<GameBaseEvent>(type, StateRef<Base>(&t.state, UString("BASE_ONE")),
	                                       StateRef<Organisation>(&t.state, UString(actor)), flag);
}
// The building is fixed to the tower, whose owner is Corp, so Corp is the organisation raided in
// the expected texts.
std::unique_ptr<GameEvent> buildingEvent(GameEventTest &t, T type, const char *actor)
{
	return std::make_unique<GameBuildingEvent>(type, StateRef<Building>(&t.state, UString("BUILDING_TOWER")),
	                                           StateRef<Organisation>(&t.state, UString(actor)));
}
// For AgentArrived the flag tells a transfer from a new recruit; the other types in the table
// leave it false.
std::unique_ptr<GameEvent> agentEvent(GameEventTest &t, T type, bool flag = false)
{
	return std::make_unique<GameAgentEvent>(type, StateRef<Agent>(&t.state, UString("AGENT_SMITH")), flag);
}
// Needs no fixture, because this event takes the names as text and looks nothing up. An empty
// actor selects the wording without a culprit.
std::unique_ptr<GameEvent> diedEvent(T type, const char *name, const char *actor)
{
	return std::make_unique<GameSomethingDiedEvent>(type, name, actor, Vec3<int>{1, 2, 3});
}

// An empty text marks a type that its class accepts but has no message for. That differs from a
// type the class does not know, which logs an error. CargoExpired has three outcomes: an outside
// supplier refunds, the owner of the base's building means a return to base, and no actor gives
// the bare text.
const TextCase TEXT_CASES[] = {
    {"UFO spotted", [](auto &t) { return vehicleEvent(t, T::UfoSpotted, "VEHICLE_FLYER"); }, "UFO spotted."},
    {"UFO crashed", [](auto &t) { return vehicleEvent(t, T::UfoCrashed, "VEHICLE_FLYER"); },
     "UFO crash landed: Hawk"},
    {"no ammo", [](auto &t) { return vehicleEvent(t, T::VehicleNoAmmo, "VEHICLE_FLYER"); },
     "Hawk: Weapon out of ammo"},
    {"escaping", [](auto &t) { return vehicleEvent(t, T::VehicleEscaping, "VEHICLE_FLYER"); },
     "Vehicle returning to base as damaged: Hawk"},
    {"alien loot", [](auto &t) { return vehicleEvent(t, T::VehicleWithAlienLootInBaseWithNoContainment, "VEHICLE_CAR"); },
     "Vehicle landed with alien loot in base with no alien containment: Car"},
    {"illegal flyer", [](auto &t) { return vehicleEvent(t, T::UnauthorizedVehicle, "VEHICLE_FLYER"); },
     "An illegal flyer has been detected."},
    {"illegal road vehicle", [](auto &t) { return vehicleEvent(t, T::UnauthorizedVehicle, "VEHICLE_CAR"); },
     "An illegal road vehicle has been detected."},
    {"illegal all-terrain vehicle", [](auto &t) { return vehicleEvent(t, T::UnauthorizedVehicle, "VEHICLE_ATV"); },
     "An illegal road vehicle has been detected."},
    {"recovery begins", [](auto &t) { return vehicleEvent(t, T::UfoRecoveryBegin, "VEHICLE_FLYER"); }, ""},
    {"cargo with supplier", [](auto &t) { return baseEvent(t, T::CargoArrived, "ORG_SUPPLIER"); },
     "Cargo arrived: Base One. Supplier: Supplier"},
    {"cargo without supplier", [](auto &t) { return baseEvent(t, T::CargoArrived, ""); }, "Cargo arrived: Base One"},
    {"aliens transferred", [](auto &t) { return baseEvent(t, T::TransferArrived, "", true); },
     "Transferred Alien specimens have arrived: Base One"},
    {"goods transferred", [](auto &t) { return baseEvent(t, T::TransferArrived, "", false); },
     "Transferred goods have arrived: Base One"},
    {"cargo expired, refunded", [](auto &t) { return baseEvent(t, T::CargoExpired, "ORG_SUPPLIER"); },
     "Cargo expired: Base One. Refunded by supplier: Supplier"},
    {"cargo expired, owner", [](auto &t) { return baseEvent(t, T::CargoExpired, "ORG_GOVERNMENT"); },
     "Cargo expired: Base One. Returned to base"},
    {"cargo expired, nobody", [](auto &t) { return baseEvent(t, T::CargoExpired, ""); }, "Cargo expired: Base One"},
    {"cargo seized", [](auto &t) { return baseEvent(t, T::CargoSeized, "ORG_CORP"); },
     "Cargo seized: Base One. By hostile organisation: Corp"},
    {"base mission", [](auto &t) { return baseEvent(t, T::MissionCompletedBase, ""); },
     "Base mission completed at: Base One"},
    {"building attacked", [](auto &t) { return buildingEvent(t, T::BuildingAttacked, "ORG_SUPPLIER"); },
     "Building under attack: Tower. Attacked by: Supplier"},
    {"organisation raided", [](auto &t) { return buildingEvent(t, T::OrganisationRaidBuilding, "ORG_SUPPLIER"); },
     "Organization raided: Corp. Raided by: Supplier"},
    {"treaty", [](auto &t) { return buildingEvent(t, T::OrganisationTreatySigned, "ORG_SUPPLIER"); },
     "Treaty signed: Corp, Supplier"},
    {"investigation", [](auto &t) { return buildingEvent(t, T::CommenceInvestigation, ""); }, ""},
    {"raid return", [](auto &t) { return buildingEvent(t, T::MissionCompletedBuildingRaid, ""); },
     "Ordaxis returning from raid at: Tower"},
    {"recruit", [](auto &t) { return agentEvent(t, T::AgentArrived, false); }, "New recruit arrived: Smith"},
    {"transfer", [](auto &t) { return agentEvent(t, T::AgentArrived, true); }, "New transfer arrived: Smith"},
    {"berserk", [](auto &t) { return agentEvent(t, T::AgentBerserk); }, "Unit has gone berserk: Smith"},
    {"no line of fire", [](auto &t) { return agentEvent(t, T::NoLOF); }, "No line of fire"},
    {"out of ammo", [](auto &t) { return agentEvent(t, T::AgentOutOfAmmo); }, "Smith: Out of ammo"},
    {"psi probe", [](auto &t) { return agentEvent(t, T::AgentPsiProbed); }, ""},
    {"game won", [](auto &) { return std::make_unique<GameEvent>(T::GameWon); },
     "The link with the Alien dimension is broken forever. The Aliens are vanquished and victory is ours!"},
    {"building disabled", [](auto &) { return std::make_unique<GameEvent>(T::BuildingDisabled); },
     "Building has been disabled"},
    {"market update", [](auto &) { return std::make_unique<GameEvent>(T::MarketUpdate); }, ""},
    {"defence", [](auto &t) {
	     // The parameter is auto, so the type of t is dependent and the template keyword is needed
	     // before ref for the angle bracket to be parsed as a template argument list.
	     return std::make_unique<GameDefenseEvent>(T::DefendTheBase, t.template ref<Base>("BASE_ONE"), t.org("ORG_CORP"));
     }, ""},
    {"organisation", [](auto &t) {
	     return std::make_unique<GameOrganisationEvent>(T::AlienTakeover, t.org("ORG_CORP"));
     }, ""},
    {"base destroyed by hostiles", [](auto &) { return diedEvent(T::BaseDestroyed, "Base One", "Aliens"); },
     "Ordaxis Base One destroyed by hostile forces"},
    {"base collapsed", [](auto &) { return diedEvent(T::BaseDestroyed, "Base One", ""); },
     "Ordaxis Base One destroyed due to collapsing building."},
    {"vehicle destroyed by", [](auto &) { return diedEvent(T::VehicleDestroyed, "Hawk", "Aliens"); },
     "Hawk destroyed by: Aliens"},
    {"vehicle destroyed", [](auto &) { return diedEvent(T::VehicleDestroyed, "Hawk", ""); }, "Vehicle destroyed: Hawk"},
    {"module lost", [](auto &) { return diedEvent(T::VehicleModuleScrapped, "Gun", ""); },
     "Module lost during recovery: Gun"},
    {"agent died", [](auto &) { return diedEvent(T::AgentDiedCity, "Smith", ""); }, "Agent has died: Smith"},
};

TEST_F(GameEventTest, EveryEventGivesItsText)
{
	for (const auto &c : TEXT_CASES)
	{
		SCOPED_TRACE(c.what);
		// A new capture for each row, so an error is counted against the row that caused it.
		LogCapture log;
		auto event = c.make(*this);
		// This is the general event type of the framework, the same for every game event; the
		// GameEventType is a separate value.
		EXPECT_EQ(event->type(), EventType::GameStateEvent);
		EXPECT_EQ(event->message(), c.text);
		// If an error was logged, its text is added to the failure output. The check for an empty
		// list comes first because there would be no record 0 to print.
		EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.records().empty() ? "" : log.records()[0].text);
	}
}

TEST_F(GameEventTest, AnEventOfTheWrongClassLogsAndGivesNoText)
{
	// Each event class is given a type that belongs to another one, such as CargoArrived for a
	// vehicle. The lambdas capture the fixture by reference and run only within this test.
	const std::pair<std::function<std::unique_ptr<GameEvent>()>, const char *> cases[] = {
	    {[&] { return vehicleEvent(*this, T::CargoArrived, "VEHICLE_FLYER"); }, "Invalid vehicle event type"},
	    {[&] { return baseEvent(*this, T::UfoSpotted, ""); }, "Invalid event type"},
	    {[&] { return buildingEvent(*this, T::AgentInjured, ""); }, "Invalid building event type"},
	    {[&] { return agentEvent(*this, T::CargoSeized); }, "Invalid agent event type"},
	};
	for (const auto &[make, message] : cases)
	{
		SCOPED_TRACE(message);
		// The capture is in place before make() runs, so it covers both the making of the event
		// and the building of its text.
		LogCapture log;
		EXPECT_EQ(make()->message(), "");
		EXPECT_TRUE(log.contains(LogLevel::Error, message));
	}
}

TEST_F(GameEventTest, ADeathTextIsFixedWhenTheEventIsMade)
{
	{
		LogCapture log;
		// UfoSpotted is not a death and has the number 0, which is the number at the end of the
		// warning. The text stays empty.
		GameSomethingDiedEvent event(T::UfoSpotted, "Hawk", Vec3<int>{0, 0, 0});
		EXPECT_EQ(event.message(), "");
		EXPECT_TRUE(log.contains(LogLevel::Warning, "GameSomethingDiedEvent Hawk called on non-death event 0"));
	}
	// This overload has no actor. It takes the name itself, so the message does not depend on the
	// vehicle still being in the state.
	GameSomethingDiedEvent event(T::VehicleNoFuel, "Hawk", Vec3<int>{4, 5, 6});
	EXPECT_EQ(event.message(), "Vehicle out of fuel: Hawk");
	EXPECT_EQ(event.location, (Vec3<int>{4, 5, 6}));
}

TEST_F(GameEventTest, ObjectsThatAreGoneGiveEmptyNames)
{
	// The base's building and the actor no longer exist: no crash, empty names.
	state.buildings.erase("BUILDING_HALL");
	// The supplier is erased while events still name it, so its identifier is set but leads
	// nowhere. This is a different case from an empty identifier.
	state.organisations.erase("ORG_SUPPLIER");
	state.agents.clear();
	LogCapture log;
	// The label is kept and only the name is empty.
	EXPECT_EQ(vehicleEvent(*this, T::VehicleRepaired, "VEHICLE_GONE")->message(), "Vehicle repaired: ");
	// With both the supplier and the base's building gone there is neither a refund nor a return
	// to base, so the text falls back to the one used without an actor.
	EXPECT_EQ(baseEvent(*this, T::CargoExpired, "ORG_SUPPLIER")->message(), "Cargo expired: Base One");
	EXPECT_EQ(baseEvent(*this, T::CargoSeized, "ORG_SUPPLIER")->message(),
	          "Cargo seized: Base One. By hostile organisation: ");
	// The agents were cleared above, so the reference to Smith finds nothing.
	EXPECT_EQ(agentEvent(*this, T::AgentInjured)->message(), "Unit injured: ");
	// The car still exists but its type does not. The road vehicle wording needs a type that can
	// be found, so the flyer wording is used instead.
	state.vehicle_types.clear();
	EXPECT_EQ(vehicleEvent(*this, T::UnauthorizedVehicle, "VEHICLE_CAR")->message(),
	          "An illegal flyer has been detected.");
	// A building whose owner is gone.
	state.organisations.erase("ORG_CORP");
	// Both names are missing here: the owner was erased and the actor is empty. The punctuation
	// around them stays.
	EXPECT_EQ(buildingEvent(*this, T::OrganisationStormBuilding, "")->message(),
	          "Organization stormed: . Stormed by: ");
}

TEST(GameEventTypeTest, StoredNamesAndNotificationOptions)
{
	// The numbers 0 to 85 without the gaps at 15, 67 and 75 make 83 names.
	EXPECT_EQ(EnumTable<GameEventType>::values.size(), 83u);
	EXPECT_EQ(enumValue<GameEventType>("None"), GameEventType::None);
	// The numbers are fixed here as well as the names, so inserting a type in the middle of the
	// enum makes this test fail.
	EXPECT_EQ(static_cast<int>(*enumValue<GameEventType>("None")), 85);
	EXPECT_EQ(static_cast<int>(*enumValue<GameEventType>("NoLOF")), 66);
	// Numbers in the gaps give no name instead of that of a neighbour.
	EXPECT_FALSE(enumName(static_cast<GameEventType>(15)));
	EXPECT_FALSE(enumName(static_cast<GameEventType>(67)));
	EXPECT_FALSE(enumName(static_cast<GameEventType>(75)));
	// Each name must lead back to its own value. Two types sharing a name would fail, as one name
	// can give only one value.
	for (const auto &[value, name] : EnumTable<GameEventType>::values)
		EXPECT_EQ(enumValue<GameEventType>(name), value) << name;

	// The options must be parsed before their values can be read below. A false result means that
	// parsing succeeded.
	ASSERT_FALSE(TestSupport::parseTestOptions());
	const auto &options = notificationOptions();
	size_t city = 0;
	for (const auto &entry : options)
	{
		// Checked before the pointer is used in the rest of the loop.
		ASSERT_NE(entry.option, nullptr);
		const std::string section =
		    entry.screen == NotificationScreen::City ? "Notifications.City" : "Notifications.Battle";
		// Counts the city entries; the battle count is worked out below as the remainder.
		city += entry.screen == NotificationScreen::City ? 1 : 0;
		EXPECT_EQ(entry.option->getSection(), section);
		// The option is named after the stored name of the event type, so renaming a type also
		// renames its setting.
		EXPECT_EQ(entry.option->getName(), std::string(*enumName(entry.type)));
		// Notifications are switched on unless the settings say otherwise.
		EXPECT_TRUE(entry.option->get());
		// The lookup by screen and type must return this very option object, so no two entries may
		// share the same pair.
		EXPECT_EQ(findNotificationOption(entry.screen, entry.type), entry.option);
	}
	// 20 city and 18 battle entries make 38 in all; adding or removing a notification means
	// changing these counts.
	EXPECT_EQ(city, 20u);
	EXPECT_EQ(options.size() - city, 18u);
	// Lookup depends on the screen as well as the type: UfoSpotted has no entry for battles, and
	// None has none for the city. Both give a null pointer, which callers have to expect.
	EXPECT_EQ(findNotificationOption(NotificationScreen::Battle, GameEventType::UfoSpotted), nullptr);
	EXPECT_EQ(findNotificationOption(NotificationScreen::City, GameEventType::None), nullptr);
}

} // namespace
} // namespace Vantorel
