#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class Image;
class AgentType;
class AEquipmentType;
class VAmmoType;
class VEquipmentType;
class VehicleType;
class City;
class Building;
class CodexiumEntry;
class Vehicle;

// The raid rules shared by all organisations: the game state holds one. Plain data; the reader
// leaves absent members as they are.
class OrganisationRaid
{
  public:
	enum class Type
	{
		None = 0,
		Attack = 1,
		Raid = 2,
		Storm = 3,
		UnauthorizedVehicle = 4,
		Treaty = 5
	};

	int nextRaidTimer = 0;
	// The most vehicles one unauthorized-vehicle raid sends; not saved.
	int maxUnauthorizedVehicles = 5;
	// Vehicle types sent on attacks.
	std::vector<StateRef<VehicleType>> attack_vehicle_types;
	// Weight of each raid type, by the kind of organisation and its manpower.
	std::map<Type, float> neutral_low_manpower;
	std::map<Type, float> neutral_normal;
	std::map<Type, float> neutral_high_manpower;
	std::map<Type, float> military_low_manpower;
	std::map<Type, float> military_normal;
	std::map<Type, float> military_high_manpower;

	static constexpr std::string_view schemaName = "OrganisationRaid";
	template <typename O = OrganisationRaid> static constexpr auto serializedMembers()
	{
		return std::tuple{member("nextRaidTimer", &O::nextRaidTimer),
		                  member("attack_vehicle_types", &O::attack_vehicle_types),
		                  member("neutral_low_manpower", &O::neutral_low_manpower),
		                  member("neutral_normal", &O::neutral_normal),
		                  member("neutral_high_manpower", &O::neutral_high_manpower),
		                  member("military_low_manpower", &O::military_low_manpower),
		                  member("military_normal", &O::military_normal),
		                  member("military_high_manpower", &O::military_high_manpower)};
	}
};

template <> struct EnumTable<OrganisationRaid::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::OrganisationRaid::Type";
	static constexpr std::array<std::pair<OrganisationRaid::Type, std::string_view>, 6> values{{
	    {OrganisationRaid::Type::None, "None"},
	    {OrganisationRaid::Type::Attack, "Attack"},
	    {OrganisationRaid::Type::Raid, "Raid"},
	    {OrganisationRaid::Type::Storm, "Storm"},
	    {OrganisationRaid::Type::UnauthorizedVehicle, "UnauthorizedVehicle"},
	    {OrganisationRaid::Type::Treaty, "Treaty"},
	}};
};

// A city organisation: the player, the aliens, the government, the corporations and gangs.
// Constructed with the stored defaults (tech level and guard basis 1, everything else empty).
class Organisation : public StateObject<Organisation>
{
  public:
	enum class Relation
	{
		Allied = 0,
		Friendly = 1,
		Neutral = 2,
		Unfriendly = 3,
		Hostile = 4
	};

	enum class LootPriority
	{
		A = 0,
		B = 1,
		C = 2
	};

	// What a recurring mission launches: how often, how many vehicles of which types, and where
	// they go. A minimum above its maximum is kept as stored; drawing from it is the caller's error.
	class MissionPattern
	{
	  public:
		enum class Target
		{
			Owned = 0,
			OwnedOrOther = 1,
			Other = 2,
			ArriveFromSpace = 3,
			DepartToSpace = 4
		};

		// Shortest and longest interval in ticks until the next run.
		uint64_t minIntervalRepeat = 0;
		uint64_t maxIntervalRepeat = 0;
		// Fewest and most vehicles launched.
		unsigned int minAmount = 0;
		unsigned int maxAmount = 0;
		std::set<StateRef<VehicleType>> allowedTypes;
		Target target = Target::Owned;
		// Relations the owner of a target must have to the organisation.
		std::set<Relation> relation;

		static constexpr std::string_view schemaName = "Organisation::MissionPattern";
		template <typename M = MissionPattern> static constexpr auto serializedMembers()
		{
			return std::tuple{member("minIntervalRepeat", &M::minIntervalRepeat),
			                  member("maxIntervalRepeat", &M::maxIntervalRepeat),
			                  member("minAmount", &M::minAmount),
			                  member("maxAmount", &M::maxAmount),
			                  member("allowedTypes", &M::allowedTypes),
			                  member("target", &M::target),
			                  member("relation", &M::relation)};
		}
	};

	// A vehicle mission run again and again: the tick of its next run and what it launches.
	class RecurringMission
	{
	  public:
		uint64_t time = 0;
		MissionPattern pattern;
		// Not stored: an arrival from space is skipped while more than this many vehicles of the
		// allowed types stand in the city's usable spaceports.
		int arrivalLimit = 16;

		// Reschedules itself (an inverted interval is logged and swapped), then sends the owner's
		// vehicles: one arrival from space at a usable spaceport, one departure to space, or a
		// group from one of the owner's buildings to a destination chosen by the target and the
		// relations. Nothing happens where nothing fits.
		void execute(GameState &state, StateRef<City> city, StateRef<Organisation> owner);

		static constexpr std::string_view schemaName = "Organisation::RecurringMission";
		template <typename R = RecurringMission> static constexpr auto serializedMembers()
		{
			return std::tuple{member("time", &R::time), member("pattern", &R::pattern)};
		}
	};

	// A raid scheduled against one building.
	class RaidMission
	{
	  public:
		uint64_t time = 0;
		OrganisationRaid::Type type = OrganisationRaid::Type::None;
		StateRef<Building> target;

		// Carries out the raid of `raider` on the target's owner: relation changes and events, a
		// player base defended or lost, unauthorized vehicles sent, or a forced treaty. A target
		// or raider that no longer resolves does nothing (with an Error).
		void execute(GameState &state, StateRef<City> city, StateRef<Organisation> raider);

		static constexpr std::string_view schemaName = "Organisation::RaidMission";
		template <typename R = RaidMission> static constexpr auto serializedMembers()
		{
			return std::tuple{member("time", &R::time), member("type", &R::type),
			                  member("target", &R::target)};
		}
	};

	UString id;
	UString name;
	int balance = 0;
	int income = 0;
	unsigned int rebuildingRate = 0;
	int infiltrationValue = 0;
	std::list<int> infiltrationHistory;
	int infiltrationSpeed = 0;
	unsigned int ticksTakeOverAttemptAccumulated = 0;
	bool takenOver = false;
	bool militarized = false;
	bool initiatesDiplomacy = false;
	bool providesTransportationServices = false;
	int tech_level = 1;
	int average_guards = 1;
	std::list<StateRef<AgentType>> guard_types_reinforcements;
	std::list<StateRef<AgentType>> guard_types_human;
	std::list<StateRef<AgentType>> guard_types_alien;
	std::map<LootPriority, std::vector<StateRef<AEquipmentType>>> loot;
	sp<Image> icon;
	std::map<StateRef<Organisation>, float> current_relations;
	std::map<StateRef<Organisation>, float> long_term_relations;
	std::map<StateRef<Organisation>, float> previous_relations;
	StateRef<CodexiumEntry> codexium_entry;
	std::map<StateRef<City>, std::list<RaidMission>> raid_missions;
	std::map<StateRef<City>, std::list<RecurringMission>> recurring_missions;
	std::map<StateRef<VehicleType>, int> vehiclePark;
	std::map<StateRef<AgentType>, std::pair<int, int>> hirableAgentTypes;
	// Not stored: the buildings this organisation owns in every city, filled when a city is set up.
	std::vector<StateRef<Building>> buildings;

	// Relations, kept in [-100, 100]. The relation to itself is 100; a missing entry reads as 0 and
	// nothing is inserted. A stored NaN reads as 0.
	float getRelationTo(const StateRef<Organisation> &other) const;
	// The band of getRelationTo: Hostile below -50, Unfriendly below -25, Neutral below 25,
	// Friendly below 75, else Allied.
	Relation isRelatedTo(const StateRef<Organisation> &other) const;
	// Adds `value` to the current relation towards `other` (clamped to the range). With
	// `propagate` and no battle running, third parties shift their view of `other` by their
	// attitude to this organisation; any change that touches the player makes the player's
	// relations mirror everyone's view of the player, with the aliens at -100 both ways. An
	// infinite delta moves to the end of the range; a NaN delta is logged and ignored.
	void adjustRelationTo(GameState &state, StateRef<Organisation> other, float value, bool propagate);
	// Stores `value` as both the current and the long-term relation; no clamping.
	void setRelationTo(const StateRef<Organisation> &other, float value);
	// The price at which `briber` buys the next relation band; 0 when there is none (75 or more).
	int costOfBribeBy(GameState &state, const StateRef<Organisation> &briber) const;
	// Takes the bribe when it is positive, affordable and at least the price: the money changes
	// hands and the relation moves onto the next band's lower bound. False otherwise.
	bool bribedBy(GameState &state, StateRef<Organisation> briber, int amount);
	// The sum asked of `other` to mend a rift (one draw); 0 when the relation is above 25.
	int diplomaticRiftOffer(GameState &state, const StateRef<Organisation> &other);
	// Concludes a treaty (or an alliance) with a payment from `other`; nothing for a
	// non-positive amount without an alliance.
	void signTreatyWith(GameState &state, StateRef<Organisation> other, int amount, bool alliance);
	// The alien takeover: unless forced, happens with the chance infiltrationValue / 200; turns
	// this organisation against the player and over to the aliens and raises AlienTakeover.
	void takeOver(GameState &state, bool forced);
	// Snapshots the current relations and gives the change towards `other` since the previous
	// snapshot (0 without a current entry).
	float computeDailyRelation(const StateRef<Organisation> &other);
	// Guards for a battle in one of this organisation's buildings: 75% to 125% of the average
	// (one draw), within 0..20.
	int getGuardCount(GameState &state) const;

	// One of this organisation's buildings in `city`, chosen uniformly (no draw for a single
	// one); an empty reference when it has none there.
	StateRef<Building> getRandomBuildingInCity(GameState &state, const StateRef<City> &city) const;

	// Results of checkPurchase.
	static constexpr int purchaseOk = 0;
	static constexpr int purchaseNoTransportCompany = 1;
	static constexpr int purchaseNoIdleFerry = 2;
	static constexpr int purchaseSellerHostile = 3;
	static constexpr int purchaseNoSourceBuilding = 4;
	// Whether this organisation, as seller, can deliver to `destination` (bought by its owner):
	// 3 when hostile to the buyer (below -50), 4 without a building to deliver from, then with
	// quickCheck 0; else 1 when the transport-relationship option leaves no transport company,
	// 2 when the existing-ferry option finds no idle freight vehicle of those companies, else 0.
	// An empty destination gives 4.
	int checkPurchase(GameState &state, StateRef<Building> destination, bool quickCheck);
	// The building goods for `destination` leave from: one of this organisation's standing
	// buildings in the destination's city other than the destination, preferring the first that
	// already holds cargo for it, else a uniform pick (no draw for one). Empty when there is none.
	StateRef<Building> getPurchaseSourceBuilding(GameState &state, const StateRef<Building> &destination);
	// Sells `count` items to the owner of `destination`: the goods wait as cargo in the source
	// building (the destination itself when this organisation owns it), the buyer pays count x
	// the market price and, when it is the player, the market stock falls. Without a market
	// entry the Error is logged and the unit price is 0. Ammunition travels as rounds. An empty
	// destination or a count of 0 or less is refused with an Error; so is having no source.
	void purchase(GameState &state, const StateRef<Building> &destination, StateRef<AEquipmentType> item, int count);
	void purchase(GameState &state, const StateRef<Building> &destination, StateRef<VEquipmentType> item, int count);
	void purchase(GameState &state, const StateRef<Building> &destination, StateRef<VAmmoType> item, int count);
	// Sells `count` vehicles: each is placed in the source building for the buyer, with the
	// destination as home and a mission to go there. Refusals and pricing as above.
	void purchase(GameState &state, const StateRef<Building> &destination, StateRef<VehicleType> item, int count);

	// What the crash-rescue step of a tick looks at, gathered in one walk over the game's vehicles
	// (in their order): the idle rescuers (no missions, a type that can rescue) by owner id, the
	// downed vehicles (crashed, falling or sliding) and the ids of vehicles a recovery already
	// targets.
	struct RescueScan
	{
		std::map<UString, std::vector<StateRef<Vehicle>>> idleRescuers;
		std::vector<StateRef<Vehicle>> downed;
		std::set<UString> targeted;
	};
	static RescueScan scanForRescue(GameState &state);
	// The tick (nothing for the player's organisation): due raids and recurring missions of the
	// current city run, then idle rescue vehicles are sent to downed vehicles (own ones first,
	// then those of organisations it is allied with). Walks the game's vehicles itself.
	void update(GameState &state);
	// The same over a scan shared by the organisations of one tick; the recoveries it orders are
	// added to the scan, and a tick that ran raids or missions scans afresh. Gives what update
	// gives.
	void update(GameState &state, RescueScan &scan);
	// Every organisation's tick, in identifier order, with one shared scan.
	static void updateAll(GameState &state);
	// Plans raids on organisations this one hates (below -50) in the city: the chance grows with
	// the gap between long-term and current relation against the shared raid timer.
	void updateDailyRaids(GameState &state, StateRef<City> city);
	// Tops the vehicle park up in the human city: missing vehicles are placed at its spaceports
	// (types that arrive or depart by space) or in the organisation's buildings there, emptier
	// ones more likely.
	void updateVehiclePark(GameState &state);
	// The hourly alien infiltration growth from the crews of its buildings (not for the player
	// or the aliens; a taken-over organisation stays at 200), within 0..200.
	void updateInfiltration(GameState &state);
	// Adds the ticks; every 1,080,000 accumulated is one takeover attempt.
	void updateTakeOver(GameState &state, unsigned int ticks);
	// Appends today's infiltration to the history.
	void recordInfiltration();
	// The daily turnover of hirable agents: a third leave, new ones arrive by the relation to the
	// player (none when hostile) in a random building.
	void updateHirableAgents(GameState &state);

	static constexpr std::string_view schemaName = "Organisation";
	template <typename O = Organisation> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &O::id),
		                  member("name", &O::name),
		                  member("balance", &O::balance),
		                  member("income", &O::income),
		                  member("rebuildingRate", &O::rebuildingRate),
		                  member("infiltrationValue", &O::infiltrationValue),
		                  member("infiltrationHistory", &O::infiltrationHistory),
		                  member("infiltrationSpeed", &O::infiltrationSpeed),
		                  member("ticksTakeOverAttemptAccumulated", &O::ticksTakeOverAttemptAccumulated),
		                  member("takenOver", &O::takenOver),
		                  member("militarized", &O::militarized),
		                  member("initiatesDiplomacy", &O::initiatesDiplomacy),
		                  member("providesTransportationServices", &O::providesTransportationServices),
		                  member("tech_level", &O::tech_level),
		                  member("average_guards", &O::average_guards),
		                  member("guard_types_reinforcements", &O::guard_types_reinforcements),
		                  member("guard_types_human", &O::guard_types_human),
		                  member("guard_types_alien", &O::guard_types_alien),
		                  member("loot", &O::loot),
		                  member("icon", &O::icon),
		                  member("current_relations", &O::current_relations),
		                  member("long_term_relations", &O::long_term_relations),
		                  member("previous_relations", &O::previous_relations),
		                  member("codexium_entry", &O::codexium_entry),
		                  member("raid_missions", &O::raid_missions),
		                  member("recurring_missions", &O::recurring_missions),
		                  member("vehiclePark", &O::vehiclePark),
		                  member("hirableAgentTypes", &O::hirableAgentTypes)};
	}
};

template <> struct StateObjectTraits<Organisation>
{
	static constexpr std::string_view prefix = "ORG_";
	static constexpr std::string_view typeName = "Organisation";
	static constexpr std::string_view lookupMessage = "No organisation matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "organisations".
	static const StateRefMap<Organisation> *holder(const GameState &state);
};

template <> struct EnumTable<Organisation::Relation>
{
	static constexpr std::string_view typeName = "enum Vantorel::Organisation::Relation";
	static constexpr std::array<std::pair<Organisation::Relation, std::string_view>, 5> values{{
	    {Organisation::Relation::Allied, "Allied"},
	    {Organisation::Relation::Friendly, "Friendly"},
	    {Organisation::Relation::Neutral, "Neutral"},
	    {Organisation::Relation::Unfriendly, "Unfriendly"},
	    {Organisation::Relation::Hostile, "Hostile"},
	}};
};

template <> struct EnumTable<Organisation::LootPriority>
{
	static constexpr std::string_view typeName = "enum Vantorel::Organisation::LootPriority";
	static constexpr std::array<std::pair<Organisation::LootPriority, std::string_view>, 3> values{{
	    {Organisation::LootPriority::A, "A"},
	    {Organisation::LootPriority::B, "B"},
	    {Organisation::LootPriority::C, "C"},
	}};
};

template <> struct EnumTable<Organisation::MissionPattern::Target>
{
	static constexpr std::string_view typeName = "enum Vantorel::Organisation::MissionPattern::Target";
	static constexpr std::array<std::pair<Organisation::MissionPattern::Target, std::string_view>, 5> values{{
	    {Organisation::MissionPattern::Target::Owned, "Owned"},
	    {Organisation::MissionPattern::Target::OwnedOrOther, "OwnedOrOther"},
	    {Organisation::MissionPattern::Target::Other, "Other"},
	    {Organisation::MissionPattern::Target::ArriveFromSpace, "ArriveFromSpace"},
	    {Organisation::MissionPattern::Target::DepartToSpace, "DepartToSpace"},
	}};
};

} // namespace Vantorel
