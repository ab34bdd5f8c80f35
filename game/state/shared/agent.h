#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/enumtable.h"
#include "game/state/gameclock.h"
#include "game/state/memberlist.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <memory>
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
	static constexpr auto serializedMembers()
	{
		using S = AgentStats;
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
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("photo", &AgentPicture::photo), member("icon", &AgentPicture::icon)};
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
	static constexpr auto serializedMembers()
	{
		using B = AgentBodyType;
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
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("slots", &AgentEquipmentLayout::slots)};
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

	~AgentType() override = default;

	// The equipment slot that holds the armour of a body part; a value outside BodyPart logs
	// "Unknown body part?" and gives General.
	static EquipmentSlotType getArmorSlotType(BodyPart bodyPart);

	static constexpr std::string_view schemaName = "AgentType";
	static constexpr auto serializedMembers()
	{
		using A = AgentType;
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

	static constexpr std::string_view schemaName = "AgentGenerator";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("first_names", &AgentGenerator::first_names),
		                  member("second_names", &AgentGenerator::second_names)};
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
		Teleport = 4
	};

	MissionType type = MissionType::GotoBuilding;
	bool allowTeleporter = false;
	bool allowTaxi = false;
	StateRef<Building> targetBuilding;
	unsigned int timeToSnooze = 0;
	std::list<Vec3<int>> currentPlannedPath;
	bool cancelled = false;

	static constexpr std::string_view schemaName = "AgentMission";
	static constexpr auto serializedMembers()
	{
		using M = AgentMission;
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
	static constexpr std::array<std::pair<AgentMission::MissionType, std::string_view>, 5> values{{
	    {AgentMission::MissionType::GotoBuilding, "GotoBuilding"},
	    {AgentMission::MissionType::AwaitPickup, "AwaitPickup"},
	    {AgentMission::MissionType::RestartNextMission, "RestartNextMission"},
	    {AgentMission::MissionType::Snooze, "Snooze"},
	    {AgentMission::MissionType::Teleport, "Teleport"},
	}};
};

// One person of an organisation: identity and looks, stats, rank and record, training, where
// the person is, city missions and carried equipment.
class Agent : public StateObject<Agent>, public std::enable_shared_from_this<Agent>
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

	// Drops the carried items, the hand caches and the missions, and empties the cached objects
	// of every reference, so that no shared-pointer cycle through this agent survives.
	void destroy() override;

	static constexpr std::string_view schemaName = "Agent";
	static constexpr auto serializedMembers()
	{
		using A = Agent;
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
