#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/enumtable.h"
#include "game/state/gameclock.h"
#include "game/state/memberlist.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/shared/equippable.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class BattleUnit;
class BattleCommonSampleList;
class BattleUnitAnimationPack;
class BattleUnitImagePack;
class Building;
class City;
class DamageModifier;
class DamageType;
class Image;
class Lab;
class Organisation;
class Sample;
class Vehicle;
class VoxelMap;

// An agent's fifteen statistics; used for a type's bounds and for an agent's three stat sets.
class AgentStats
{
  public:
	int health = 0;
	int accuracy = 0;
	int reactions = 0;
	int speed = 0;
	int time_units = 0;
	int stamina = 0;
	int bravery = 0;
	int strength = 0;
	int morale = 0;
	int psi_energy = 0;
	int psi_attack = 0;
	int psi_defence = 0;
	int physics_skill = 0;
	int biochem_skill = 0;
	int engineering_skill = 0;

	static constexpr std::string_view schemaName = "AgentStats";
	template <typename S = AgentStats> static constexpr auto serializedMembers()
	{
		return std::tuple{member("health", &S::health),
		                  member("accuracy", &S::accuracy),
		                  member("reactions", &S::reactions),
		                  member("speed", &S::speed),
		                  member("time_units", &S::time_units),
		                  member("stamina", &S::stamina),
		                  member("bravery", &S::bravery),
		                  member("strength", &S::strength),
		                  member("morale", &S::morale),
		                  member("psi_energy", &S::psi_energy),
		                  member("psi_attack", &S::psi_attack),
		                  member("psi_defence", &S::psi_defence),
		                  member("physics_skill", &S::physics_skill),
		                  member("biochem_skill", &S::biochem_skill),
		                  member("engineering_skill", &S::engineering_skill)};
	}
};

// One portrait of an agent type: the large photo and the small icon.
class AgentPicture
{
  public:
	sp<Image> photo;
	sp<Image> icon;

	static constexpr std::string_view schemaName = "AgentPicture";
	template <typename A = AgentPicture> static constexpr auto serializedMembers()
	{
		return std::tuple{member("photo", &A::photo), member("icon", &A::icon)};
	}
};

// The body rules of a kind of agent: which postures, movements and facings it can take, how
// tall it is and the voxels it fills in each posture.
class AgentBodyType : public StateObject<AgentBodyType>
{
  public:
	std::set<BodyState> allowed_body_states;
	std::set<MovementState> allowed_movement_states;
	std::set<MovementState> allowed_fire_movement_states;
	// One set of allowed facings per appearance.
	std::vector<std::set<Vec2<int>>> allowed_facing;
	bool large = false;
	int maxHeight = 0;
	std::map<BodyState, int> height;
	std::map<BodyState, int> muzzleZPosition;
	// Keyed by posture, then by facing.
	std::map<BodyState, std::map<Vec2<int>, Vec3<int>>> size;
	std::map<BodyState, std::map<Vec2<int>, std::vector<sp<VoxelMap>>>> voxelMaps;

	// The first of Standing, Flying, Kneeling and Prone that the body allows; when it allows none
	// of them, logs an Error and gives Prone.
	BodyState getFirstAllowedState() const;

	static constexpr std::string_view schemaName = "AgentBodyType";
	template <typename B = AgentBodyType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("allowed_body_states", &B::allowed_body_states),
		                  member("allowed_movement_states", &B::allowed_movement_states),
		                  member("allowed_fire_movement_states", &B::allowed_fire_movement_states),
		                  member("allowed_facing", &B::allowed_facing),
		                  member("large", &B::large),
		                  member("maxHeight", &B::maxHeight),
		                  member("height", &B::height),
		                  member("muzzleZPosition", &B::muzzleZPosition),
		                  member("size", &B::size),
		                  member("voxelMaps", &B::voxelMaps)};
	}
};

template <> struct StateObjectTraits<AgentBodyType>
{
	static constexpr std::string_view prefix = "AGENTBODYTYPE_";
	static constexpr std::string_view typeName = "AgentBodyType";
	static constexpr std::string_view lookupMessage = "No agent_body_type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "agent_body_types".
	static const StateRefMap<AgentBodyType> *holder(const GameState &state);
};

// The inventory slots of a kind of agent.
class AgentEquipmentLayout : public StateObject<AgentEquipmentLayout>
{
  public:
	std::list<EquipmentLayoutCell> slots;

	static constexpr std::string_view schemaName = "AgentEquipmentLayout";
	template <typename A = AgentEquipmentLayout> static constexpr auto serializedMembers()
	{
		return std::tuple{member("slots", &A::slots)};
	}
};

template <> struct StateObjectTraits<AgentEquipmentLayout>
{
	static constexpr std::string_view prefix = "AGENTEQUIPMENTLAYOUT_";
	static constexpr std::string_view typeName = "AgentEquipmentLayout";
	static constexpr std::string_view lookupMessage = "No agent equipment layout matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "agent_equipment_layouts".
	static const StateRefMap<AgentEquipmentLayout> *holder(const GameState &state);
};

// The rules of a kind of agent (a soldier, a scientist, an alien species, a civilian): its
// looks, stat bounds, body, built-in armour and weapons, battle behaviour and sounds.
class AgentType : public StateObject<AgentType>
{
  public:
	enum class Gender
	{
		Male = 0,
		Female = 1
	};

	enum class Role
	{
		Soldier = 0,
		Physicist = 1,
		BioChemist = 2,
		Engineer = 3
	};

	UString id;
	UString name;
	Role role = Role::Soldier;
	std::set<Gender> possible_genders;
	// Weights of the random pick of a new agent's gender.
	std::map<Gender, float> gender_chance;
	std::map<Gender, std::map<int, AgentPicture>> portraits;
	AgentStats min_stats;
	AgentStats max_stats;
	StateRef<AgentBodyType> bodyType;
	StateRef<BattleUnitImagePack> shadow_pack;
	// How many appearances a new agent can take.
	int appearance_count = 0;
	// One map per appearance.
	std::vector<std::map<BodyPart, StateRef<BattleUnitImagePack>>> image_packs;
	std::vector<StateRef<BattleUnitAnimationPack>> animation_packs;
	// Built-in armour per body part.
	std::map<BodyPart, int> armor;
	StateRef<DamageModifier> damage_modifier;
	bool inventory = false;
	StateRef<AEquipmentType> built_in_weapon_left;
	StateRef<AEquipmentType> built_in_weapon_right;
	StateRef<AgentEquipmentLayout> equipment_layout;
	int improvementPercentagePhysical = 0;
	int improvementPercentagePsi = 0;
	bool canTrain = false;
	bool playable = false;
	bool availableAtTheGameStart = false;
	bool allowsDirectControl = false;
	AIType aiType = AIType::None;
	bool immuneToFatalWounds = false;
	int infiltrationSpeed = 0;
	int growthChance = 0;
	// (weight, (type grown into, count)).
	std::list<std::pair<int, std::pair<StateRef<AgentType>, int>>> growthOptions;
	int growthInfiltration = 0;
	int detectionWeight = 0;
	int movementPercent = 0;
	StateRef<DamageType> spreadHazardDamageType;
	int spreadHazardMinPower = 0;
	int spreadHazardMaxPower = 0;
	int spreadHazardTTLDivizor = 0;
	sp<Image> inventoryBackground;
	bool displayRank = false;
	bool missionObjective = false;
	StateRef<AEquipmentType> liveSpeciesItem;
	StateRef<AEquipmentType> deadSpeciesItem;
	int score = 0;
	std::vector<sp<Sample>> walkSfx;
	std::list<sp<Sample>> crySfx;
	std::map<Gender, std::list<sp<Sample>>> damageSfx;
	std::map<Gender, std::list<sp<Sample>>> fatalWoundSfx;
	std::map<Gender, std::list<sp<Sample>>> dieSfx;
	// Not saved: the game state's shared battle sample list, handed to every type by initState.
	sp<BattleCommonSampleList> commonSampleList;

	~AgentType() override = default;

	// The equipment slot that holds the armour of a body part; a value outside BodyPart logs
	// "Unknown body part?" and gives General.
	static EquipmentSlotType getArmorSlotType(BodyPart bodyPart);

	static constexpr std::string_view schemaName = "AgentType";
	template <typename A = AgentType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &A::id),
		                  member("name", &A::name),
		                  member("role", &A::role),
		                  member("possible_genders", &A::possible_genders),
		                  member("gender_chance", &A::gender_chance),
		                  member("portraits", &A::portraits),
		                  member("min_stats", &A::min_stats),
		                  member("max_stats", &A::max_stats),
		                  member("bodyType", &A::bodyType),
		                  member("shadow_pack", &A::shadow_pack),
		                  member("appearance_count", &A::appearance_count),
		                  member("image_packs", &A::image_packs),
		                  member("animation_packs", &A::animation_packs),
		                  member("armor", &A::armor),
		                  member("damage_modifier", &A::damage_modifier),
		                  member("inventory", &A::inventory),
		                  member("built_in_weapon_left", &A::built_in_weapon_left),
		                  member("built_in_weapon_right", &A::built_in_weapon_right),
		                  member("equipment_layout", &A::equipment_layout),
		                  member("improvementPercentagePhysical", &A::improvementPercentagePhysical),
		                  member("improvementPercentagePsi", &A::improvementPercentagePsi),
		                  member("canTrain", &A::canTrain),
		                  member("playable", &A::playable),
		                  member("availableAtTheGameStart", &A::availableAtTheGameStart),
		                  member("allowsDirectControl", &A::allowsDirectControl),
		                  member("aiType", &A::aiType),
		                  member("immuneToFatalWounds", &A::immuneToFatalWounds),
		                  member("infiltrationSpeed", &A::infiltrationSpeed),
		                  member("growthChance", &A::growthChance),
		                  member("growthOptions", &A::growthOptions),
		                  member("growthInfiltration", &A::growthInfiltration),
		                  member("detectionWeight", &A::detectionWeight),
		                  member("movementPercent", &A::movementPercent),
		                  member("spreadHazardDamageType", &A::spreadHazardDamageType),
		                  member("spreadHazardMinPower", &A::spreadHazardMinPower),
		                  member("spreadHazardMaxPower", &A::spreadHazardMaxPower),
		                  member("spreadHazardTTLDivizor", &A::spreadHazardTTLDivizor),
		                  member("inventoryBackground", &A::inventoryBackground),
		                  member("displayRank", &A::displayRank),
		                  member("missionObjective", &A::missionObjective),
		                  member("liveSpeciesItem", &A::liveSpeciesItem),
		                  member("deadSpeciesItem", &A::deadSpeciesItem),
		                  member("score", &A::score),
		                  member("walkSfx", &A::walkSfx),
		                  member("crySfx", &A::crySfx),
		                  member("damageSfx", &A::damageSfx),
		                  member("fatalWoundSfx", &A::fatalWoundSfx),
		                  member("dieSfx", &A::dieSfx)};
	}
};

template <> struct StateObjectTraits<AgentType>
{
	static constexpr std::string_view prefix = "AGENTTYPE_";
	static constexpr std::string_view typeName = "AgentType";
	static constexpr std::string_view lookupMessage = "No agent_type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No agent_type matching pointer {0:p}";
	// The game state's "agent_types".
	static const StateRefMap<AgentType> *holder(const GameState &state);
};

template <> struct EnumTable<AgentType::Gender>
{
	static constexpr std::string_view typeName = "enum Vantorel::AgentType::Gender";
	static constexpr std::array<std::pair<AgentType::Gender, std::string_view>, 2> values{{
	    {AgentType::Gender::Male, "Male"},
	    {AgentType::Gender::Female, "Female"},
	}};
};

template <> struct EnumTable<AgentType::Role>
{
	static constexpr std::string_view typeName = "enum Vantorel::AgentType::Role";
	static constexpr std::array<std::pair<AgentType::Role, std::string_view>, 4> values{{
	    {AgentType::Role::Soldier, "Soldier"},
	    {AgentType::Role::Physicist, "Physicist"},
	    {AgentType::Role::BioChemist, "BioChemist"},
	    {AgentType::Role::Engineer, "Engineer"},
	}};
};

// The name lists from which new agents' names are drawn.
class AgentGenerator
{
  public:
	std::map<AgentType::Gender, std::list<UString>> first_names;
	std::list<UString> second_names;

	// A new agent of the type for the organisation, drawn with the state's generator and put
	// into the state's agents; an empty reference (with an Error) when the type is missing, has
	// no portrait for the gender drawn, no appearance or no name list for the gender.
	StateRef<Agent> createAgent(GameState &state, StateRef<Organisation> org, StateRef<AgentType> type) const;
	// The same with a type drawn among the playable types of the role; throws
	// std::runtime_error("Trying to randomize within empty container") when there is none.
	StateRef<Agent> createAgent(GameState &state, StateRef<Organisation> org, AgentType::Role role) const;
	// The same among the playable types of the role that are available at the game's start.
	StateRef<Agent> createAgentForStartingBase(GameState &state, StateRef<Organisation> org,
	                                           AgentType::Role role) const;

	static constexpr std::string_view schemaName = "AgentGenerator";
	template <typename A = AgentGenerator> static constexpr auto serializedMembers()
	{
		return std::tuple{member("first_names", &A::first_names),
		                  member("second_names", &A::second_names)};
	}
};

// An agent's rank.
enum class Rank
{
	Rookie = 0,
	Squaddie = 1,
	SquadLeader = 2,
	Sergeant = 3,
	Captain = 4,
	Colonel = 5,
	Commander = 6
};

template <> struct EnumTable<Rank>
{
	static constexpr std::string_view typeName = "enum Vantorel::Rank";
	static constexpr std::array<std::pair<Rank, std::string_view>, 7> values{{
	    {Rank::Rookie, "Rookie"},
	    {Rank::Squaddie, "Squaddie"},
	    {Rank::SquadLeader, "SquadLeader"},
	    {Rank::Sergeant, "Sergeant"},
	    {Rank::Captain, "Captain"},
	    {Rank::Colonel, "Colonel"},
	    {Rank::Commander, "Commander"},
	}};
};

// What an agent trains in a training facility.
enum class TrainingAssignment
{
	None = 0,
	Physical = 1,
	Psi = 2
};

template <> struct EnumTable<TrainingAssignment>
{
	static constexpr std::string_view typeName = "enum Vantorel::TrainingAssignment";
	static constexpr std::array<std::pair<TrainingAssignment, std::string_view>, 3> values{{
	    {TrainingAssignment::None, "None"},
	    {TrainingAssignment::Physical, "Physical"},
	    {TrainingAssignment::Psi, "Psi"},
	}};
};

// One city order of an agent; the front mission of an agent's list is the active one.
class AgentMission
{
  public:
	enum class MissionType
	{
		GotoBuilding = 0,
		AwaitPickup = 1,
		RestartNextMission = 2,
		Snooze = 3,
		Teleport = 4,
		InvestigateBuilding = 5
	};

	MissionType type = MissionType::GotoBuilding;
	bool allowTeleporter = false;
	bool allowTaxi = false;
	StateRef<Building> targetBuilding;
	unsigned int timeToSnooze = 0;
	std::list<Vec3<int>> currentPlannedPath;
	bool cancelled = false;
	// Not saved: the city map's path cache key of the planned walk, so that a walk found blocked
	// forgets only its own path; empty for a walk planned before a load.
	std::optional<Vec3<int>> pathCacheKey;

	// Ticks an agent waits in its building for a pick-up (three hours).
	static constexpr unsigned int pickupWaitTicks = 1555200;

	// Walk to the target (the agent's home building when the target is empty). Only soldiers
	// may teleport; everyone but soldiers may always wait for a taxi.
	static AgentMission gotoBuilding(GameState &state, Agent &agent, StateRef<Building> target = {},
	                                 bool allowTeleporter = false, bool allowTaxi = false);
	static AgentMission investigateBuilding(GameState &state, Agent &agent, StateRef<Building> target,
	                                        bool allowTeleporter = false, bool allowTaxi = false);
	static AgentMission awaitPickup(GameState &state, Agent &agent, StateRef<Building> target);
	static AgentMission teleport(GameState &state, Agent &agent, StateRef<Building> target);
	static AgentMission restartNextMission(GameState &state, Agent &agent);
	static AgentMission snooze(GameState &state, Agent &agent, unsigned int ticks);

	void start(GameState &state, Agent &agent);
	void update(GameState &state, Agent &agent, unsigned int ticks, bool finished = false);
	bool isFinished(GameState &state, Agent &agent, bool callUpdateIfFinished = true);
	bool isFinishedInternal(GameState &state, Agent &agent) const;
	// A new walking goal into dest; false when the mission has none (it may then have queued a
	// restart of itself in front).
	bool getNextDestination(GameState &state, Agent &agent, Vec3<float> &dest);
	// Plans the walk to the building's crew quarters through the city map's path cache; an
	// unreachable building cancels the mission.
	void setPathTo(GameState &state, Agent &agent, StateRef<Building> building);
	// The type's name ("UNKNOWN" for a number outside the list) with its target or timer.
	UString getName() const;

	// The walk's next cell as the goal; false (with a restart queued) at the path's end or when
	// the next cell can no longer be entered.
	bool advanceAlongPath(GameState &state, Agent &agent, Vec3<float> &dest);

	static constexpr std::string_view schemaName = "AgentMission";
	template <typename M = AgentMission> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &M::type),
		                  member("allowTeleporter", &M::allowTeleporter),
		                  member("allowTaxi", &M::allowTaxi),
		                  member("targetBuilding", &M::targetBuilding),
		                  member("timeToSnooze", &M::timeToSnooze),
		                  member("currentPlannedPath", &M::currentPlannedPath),
		                  member("cancelled", &M::cancelled)};
	}
};

template <> struct EnumTable<AgentMission::MissionType>
{
	static constexpr std::string_view typeName = "enum Vantorel::AgentMission::MissionType";
	static constexpr std::array<std::pair<AgentMission::MissionType, std::string_view>, 6> values{{
	    {AgentMission::MissionType::GotoBuilding, "GotoBuilding"},
	    {AgentMission::MissionType::AwaitPickup, "AwaitPickup"},
	    {AgentMission::MissionType::RestartNextMission, "RestartNextMission"},
	    {AgentMission::MissionType::Snooze, "Snooze"},
	    {AgentMission::MissionType::Teleport, "Teleport"},
	    {AgentMission::MissionType::InvestigateBuilding, "InvestigateBuilding"},
	}};
};

// One person of an organisation: identity and looks, stats, rank and record, training, where
// the person is, city missions and carried equipment.
class Agent : public StateObject<Agent>, public std::enable_shared_from_this<Agent>, public EquippableObject
{
  public:
	StateRef<AgentType> type;
	UString name;
	// Key into the type's portraits of the agent's gender.
	int portrait = 0;
	int appearance = 0;
	AgentType::Gender gender = AgentType::Gender::Male;
	AgentStats initial_stats;
	AgentStats current_stats;
	AgentStats modified_stats;
	bool overEncumbred = false;
	Rank rank = Rank::Rookie;
	unsigned int trainingPhysicalTicksAccumulated = 0;
	unsigned int trainingPsiTicksAccumulated = 0;
	TrainingAssignment trainingAssignment = TrainingAssignment::None;
	bool recentlyHired = false;
	bool recentlyTransferred = false;
	bool recentlyFought = false;
	float healingProgress = 0.0f;
	StateRef<Organisation> owner;
	StateRef<City> city;
	StateRef<Building> homeBuilding;
	StateRef<Building> currentBuilding;
	StateRef<Vehicle> currentVehicle;
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	Vec3<float> goalPosition{0.0f, 0.0f, 0.0f};
	StateRef<Lab> lab_assigned;
	StateRef<BattleUnit> unit;
	bool isBrainsucker = false;
	std::list<AgentMission> missions;
	unsigned int teleportTicksAccumulated = 0;
	std::list<sp<AEquipment>> equipment;
	bool destroyAfterBattle = false;
	GameClock hiredOn;
	unsigned int killCount = 0;
	unsigned int missionCount = 0;
	unsigned int victoryPoints = 0;

	// Not saved: set once the agent's death has been handled, and the items cached in the hands.
	bool deathHandled = false;
	sp<AEquipment> leftHandItem;
	sp<AEquipment> rightHandItem;
	// Not saved: set once an unknown rank was warned of (getRankName).
	mutable bool unknownRankWarned = false;

	// Drops the carried items, the hand caches and the missions, and empties the cached objects
	// of every reference, so that no shared-pointer cycle through this agent survives.
	void destroy() override;

	// Ticks of one training period (four hours of game time).
	static constexpr unsigned int trainingPeriodTicks = 2073600;
	// Ticks a teleporter needs to recharge.
	static constexpr unsigned int teleportRechargeTicks = 4320;

	// --- Equipment ---
	// Whether an item of the type fits at the layout position, and the kind of slot found there;
	// false for a position in no slot, an unresolvable type or an agent type without a layout.
	bool canAddEquipment(Vec2<int> position, const StateRef<AEquipmentType> &type,
	                     EquipmentSlotType *slotType = nullptr) const;
	// The origin of the first layout slot of that kind where the type fits; (-1, 0) for none.
	Vec2<int> findFirstSlot(EquipmentSlotType slotType, const StateRef<AEquipmentType> &type) const;
	// The origin of the first layout slot of any kind where the type fits; (-1, 0) for none.
	Vec2<int> findFirstSlotByType(const StateRef<AEquipmentType> &type) const;
	// Equips the item at the position (logged as an Error, yet still equipped, when it does not
	// fit there); a null item logs and changes nothing.
	void addEquipment(GameState &state, Vec2<int> position, sp<AEquipment> item);
	// Equips the item in the first slot of the kind that takes it; none logs and adds nothing.
	void addEquipment(GameState &state, sp<AEquipment> item, EquipmentSlotType slotType);
	// A new item of the type equipped at the position, loaded from the carried clips when the
	// type takes clips, else full.
	sp<AEquipment> addEquipmentByType(GameState &state, Vec2<int> position, StateRef<AEquipmentType> type);
	// A new item of the type in the first slot of the kind (ammunition first goes into an
	// empty weapon); none: an Error unless allowFailing, and null.
	sp<AEquipment> addEquipmentByType(GameState &state, StateRef<AEquipmentType> type,
	                                  EquipmentSlotType slotType, bool allowFailing);
	// A new item of the type wherever it fits first (ammunition into an empty weapon, then the
	// general slots; armour into its body part's slot first); none: an Error unless
	// allowFailing, and null.
	sp<AEquipment> addEquipmentByType(GameState &state, StateRef<AEquipmentType> type, bool allowFailing);
	// Loads the ammunition type into the first carried empty weapon that takes it; that weapon,
	// or null when none does.
	sp<AEquipment> addEquipmentAsAmmoByType(StateRef<AEquipmentType> type);
	// Takes the item off the agent (every entry of it); an item the agent does not carry
	// changes only the item's owner link.
	void removeEquipment(GameState &state, sp<AEquipment> item);
	// Recomputes speed and encumbrance from the carried weight.
	void updateSpeed();
	// Recomputes the psi defence from the mind shields in use.
	void updatePsiDefence();
	// The modified stats back to the current ones (health kept), then speed and psi defence.
	void updateModifiedStats();
	void updateIsBrainsucker();

	sp<AEquipment> getFirstItemInSlot(EquipmentSlotType slotType, bool useHandCache = true) const;
	sp<AEquipment> getFirstItemByType(AEquipmentType::Type itemType) const;
	sp<AEquipment> getFirstItemOfType(const StateRef<AEquipmentType> &itemType) const;
	sp<AEquipment> getFirstShield(const GameState &state) const;
	sp<AEquipment> getArmor(BodyPart bodyPart) const;
	// The type of the item that leads in the hands: the last fired type where both hands hold
	// items, else the right hand's unless the left one's weighs more in a fight.
	StateRef<AEquipmentType> getDominantItemInHands(const GameState &state,
	                                                const StateRef<AEquipmentType> &lastFiredType = {}) const;
	sp<AEquipment> getEquipmentAt(Vec2<int> position) const;

	// --- The equip screens' view of the agent ---
	// An agent's layout draws no slot outlines.
	bool showsSlotOutlines() const override { return false; }
	// The item at the origin of the last layout slot holding the position (as getEquipmentAt);
	// empty when none or when the position is in no slot.
	sp<Equipment> findEquipmentAt(Vec2<int> position) const override;
	// The type's layout slots; an empty list without type or layout.
	const std::list<EquipmentLayoutCell> &listLayoutSlots() const override;
	// The carried items at their equipped positions, in the list's order.
	std::list<std::pair<Vec2<int>, sp<Equipment>>> listFittedEquipment() const override;

	// --- Sheet values ---
	int getHealth() const { return modified_stats.health; }
	int getMaxHealth() const { return current_stats.health; }
	bool isDead() const { return modified_stats.health <= 0; }
	unsigned int getKills() const { return killCount; }
	unsigned int getMissionCount() const { return missionCount; }
	int getDaysInService(const GameState &state) const;
	// 0 to 5: how many of 200, 400, 700, 1000, 1500 the service value reaches.
	int getMedalTier(const GameState &state) const;
	int getShieldCapacity(const GameState &state) const;
	int getShieldCharge(const GameState &state) const;
	// The skill of the type's role (0 for soldiers and for an unresolvable type).
	int getSkill() const;
	// Reaction value for reaction fire; 0 when the current time units are 0.
	int getReactionValue() const;
	// Time units a reaction value allows; 0 when the reactions or current time units are 0.
	int getTULimit(int reactionValue) const;
	// The translated rank; an unknown rank (from a save) gives "" with one Warning for the agent.
	UString getRankName() const;
	// The packs of the agent's appearance; empty (with an Error) for an appearance outside the
	// type's lists.
	StateRef<BattleUnitAnimationPack> getAnimationPack() const;
	StateRef<BattleUnitImagePack> getImagePack(BodyPart bodyPart) const;
	std::set<Vec2<int>> getAllowedFacings() const;
	bool isFacingAllowed(Vec2<int> facing) const;
	bool isBodyStateAllowed(BodyState bodyState) const;
	bool isMovementStateAllowed(MovementState movementState) const;
	bool canTeleport() const { return teleportTicksAccumulated >= teleportRechargeTicks; }

	void addKill();
	void countMission();
	void addExperience(int points);

	// --- Moves and life ---
	void enterBuilding(GameState &state, StateRef<Building> building);
	// False (nothing changed) when the vehicle is full or missing.
	bool enterVehicle(GameState &state, StateRef<Vehicle> vehicle);
	void leaveBuilding(GameState &state, Vec3<float> initialPosition);
	void hire(GameState &state, StateRef<Building> newHome);
	void transfer(GameState &state, StateRef<Building> newHome);
	// Only soldiers of a type that can train take an assignment; false otherwise.
	bool assignTraining(TrainingAssignment assignment);
	void setMission(GameState &state, AgentMission mission);
	void addMission(GameState &state, AgentMission mission, bool toBack = false);
	// Pops the finished front missions, starting each next one; whether any was popped. A list
	// that keeps finishing for 1000 rounds has every order cancelled with an Error.
	bool popFinishedMissions(GameState &state);
	// The next walking goal into goalPosition; false when there is none. 1000 rounds without a
	// goal cancel the front order with an Error.
	bool getNewGoal(GameState &state);
	void die(GameState &state, bool silent = false);
	void handleDeath(GameState &state);

	void trainPhysical(GameState &state, unsigned int ticks);
	void trainPsi(GameState &state, unsigned int ticks);

	void update(GameState &state, unsigned int ticks);
	void updateEachSecond(GameState &state);
	void updateHourly(GameState &state);
	void updateDaily(GameState &state);
	// Walks towards the goal for the ticks, taking new goals on arrival; an agent on a tile
	// without scenery dies, and 1000 rounds in one update cancel the front order with an Error.
	void updateMovement(GameState &state, unsigned int ticks);

	static constexpr std::string_view schemaName = "Agent";
	template <typename A = Agent> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &A::type),
		                  member("name", &A::name),
		                  member("portrait", &A::portrait),
		                  member("appearance", &A::appearance),
		                  member("gender", &A::gender),
		                  member("initial_stats", &A::initial_stats),
		                  member("current_stats", &A::current_stats),
		                  member("modified_stats", &A::modified_stats),
		                  member("overEncumbred", &A::overEncumbred),
		                  member("rank", &A::rank),
		                  member("trainingPhysicalTicksAccumulated", &A::trainingPhysicalTicksAccumulated),
		                  member("trainingPsiTicksAccumulated", &A::trainingPsiTicksAccumulated),
		                  member("trainingAssignment", &A::trainingAssignment),
		                  member("recentlyHired", &A::recentlyHired),
		                  member("recentlyTransferred", &A::recentlyTransferred),
		                  member("recentlyFought", &A::recentlyFought),
		                  member("healingProgress", &A::healingProgress),
		                  member("owner", &A::owner),
		                  member("city", &A::city),
		                  member("homeBuilding", &A::homeBuilding),
		                  member("currentBuilding", &A::currentBuilding),
		                  member("currentVehicle", &A::currentVehicle),
		                  member("position", &A::position),
		                  member("goalPosition", &A::goalPosition),
		                  member("lab_assigned", &A::lab_assigned),
		                  member("unit", &A::unit),
		                  member("isBrainsucker", &A::isBrainsucker),
		                  member("missions", &A::missions),
		                  member("teleportTicksAccumulated", &A::teleportTicksAccumulated),
		                  member("equipment", &A::equipment),
		                  member("destroyAfterBattle", &A::destroyAfterBattle),
		                  member("hiredOn", &A::hiredOn),
		                  member("killCount", &A::killCount),
		                  member("missionCount", &A::missionCount),
		                  member("victoryPoints", &A::victoryPoints)};
	}
};

template <> struct StateObjectTraits<Agent>
{
	static constexpr std::string_view prefix = "AGENT_";
	static constexpr std::string_view typeName = "Agent";
	static constexpr std::string_view lookupMessage = "No agent matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No agent matching pointer {0:p}";
	// The game state's "agents".
	static const StateRefMap<Agent> *holder(const GameState &state);
};

} // namespace Vantorel
