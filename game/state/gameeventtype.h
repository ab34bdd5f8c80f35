/*
 * Defines the numbered kinds of game event, the names under which they are stored, and the link
 * from an event type to the option for its notification. The enum is the shared key: the name
 * table pairs its values with text, and the notification rows pair some of them with a screen and
 * an option. The three parts are kept in step by hand, so a new event type may need an entry in
 * the name table and a row in the option table besides its number. Event types without a row are
 * normal, and the lookup answers null for them.
 */
#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include <array>
#include <string_view>
#include <utility>

namespace Vantorel
{

// A forward declaration is enough because options are only pointed to here. Code that reads an
// option through the pointer needs the full class from elsewhere.
class ConfigOptionBool;

// Every kind of game event. 15, 67 and 75 are not stored names: 15 and 67 have names of
// their own outside the stored table, 75 has none.
enum class GameEventType : int
{
	// As the zero value, this is what a value-initialised GameEventType{} gives, not None. Code
	// that means "no event" has to say None explicitly.
	UfoSpotted = 0,
	UfoCrashed = 1,
	UfoRecoveryUnmanned = 2,
	VehicleLightDamage = 3,
	VehicleModerateDamage = 4,
	VehicleHeavyDamage = 5,
	VehicleEscaping = 6,
	VehicleNoAmmo = 7,
	VehicleLowFuel = 8,
	VehicleNoFuel = 9,
	VehicleRepaired = 10,
	VehicleRearmed = 11,
	VehicleRefuelled = 12,
	VehicleNoEngine = 13,
	VehicleRecovered = 14,
	// The number jumps from 14 to 16 because 15 is given to VehicleModuleScrapped at the end of
	// the enum. The explicit values matter: a new enumerator placed before this one without a
	// number would silently become 15 as well, since C++ accepts two enumerators with the same
	// value.
	UnauthorizedVehicle = 16,
	NotEnoughAmmo = 17,
	NotEnoughFuel = 18,
	VehicleWithAlienLootInBaseWithNoContainment = 19,
	UfoRecoveryBegin = 20,
	DefendTheBase = 21,
	AgentRearmed = 22,
	CargoArrived = 23,
	TransferArrived = 24,
	RecoveryArrived = 25,
	CargoExpired = 26,
	CargoSeized = 27,
	MissionCompletedBase = 28,
	BaseDestroyed = 29,
	AgentDiedCity = 30,
	VehicleDestroyed = 31,
	AlienSpotted = 32,
	CommenceInvestigation = 33,
	BuildingAttacked = 34,
	CargoExpiresSoon = 35,
	MissionCompletedBuildingRaid = 36,
	MissionCompletedBuildingNormal = 37,
	OrganisationAttackBuilding = 38,
	OrganisationRaidBuilding = 39,
	OrganisationStormBuilding = 40,
	OrganisationTreatySigned = 41,
	AlienTakeover = 42,
	OrganisationRequestBribe = 43,
	OrganisationRequestAlliance = 44,
	AgentArrived = 45,
	AgentUnableToReach = 46,
	HostileSpotted = 47,
	AgentBrainsucked = 48,
	AgentDiedBattle = 49,
	HostileDied = 50,
	UnknownDied = 51,
	AgentCriticallyWounded = 52,
	AgentBadlyInjured = 53,
	AgentInjured = 54,
	AgentUnderFire = 55,
	AgentUnconscious = 56,
	AgentLeftCombat = 57,
	AgentFrozen = 58,
	AgentBerserk = 59,
	AgentPanicked = 60,
	AgentPanicOver = 61,
	AgentPsiAttacked = 62,
	AgentPsiProbed = 63,
	AgentPsiControlled = 64,
	AgentPsiOver = 65,
	NoLOF = 66,
	// Skips 67, which AgentOutOfAmmo takes further down; the step from 74 to 76 below leaves room
	// for DailyReport in the same way.
	NewTurn = 68,
	ResearchCompleted = 69,
	ManufactureCompleted = 70,
	ManufactureHalted = 71,
	FacilityCompleted = 72,
	ZoomView = 73,
	MarketUpdate = 74,
	WeeklyReport = 76,
	EnterAlienDimension = 77,
	LeaveAlienDimension = 78,
	MissionStarted = 79,
	// From here to GameLost, 80 to 84, lies the range whose texts come from the base
	// GameEvent::message(). A type moved into or out of this range needs that method checked too.
	BuildingDisabled = 80,
	MissionCompletedVehicle = 81,
	MissionCompletedBuildingAlien = 82,
	GameWon = 83,
	GameLost = 84,
	// The starting value of GameState::eventFromBattle, which is among the serialized members.
	// That is why "no event" has a name in the table below like a real event.
	None = 85,
	// Outside the stored table.
	VehicleModuleScrapped = 15,
	// Fills the gap between NoLOF (66) and NewTurn (68). It has no pair in the table below, so a
	// search of that table by value or by name does not find it.
	AgentOutOfAmmo = 67,
	// Raised every day but Monday (never stored).
	DailyReport = 75,
};

// Specialises the general template for this enum, so that code which knows only the enum's type
// can reach its names. The specialisation must be visible wherever the names are needed, which is
// why it sits beside the enum.
template <> struct EnumTable<GameEventType>
{
	// Static constexpr members are implicitly inline, so both can be defined in this header
	// however many files include it.
	static constexpr std::string_view typeName = "enum Vantorel::GameEventType";
	// Search by the pair's first or second member, never by using the enum value as an index. The
	// numbers 0 to 85 make 86 values, less the three left out gives 83, and positions shift after
	// each gap: UnauthorizedVehicle (16) is at index 15, NewTurn (68) at 66 and None (85) at 82.
	// The compiler does not notice a forgotten pair; raising the size without adding one leaves a
	// last entry of UfoSpotted with an empty name.
	static constexpr std::array<std::pair<GameEventType, std::string_view>, 83> values{{
	     {GameEventType::UfoSpotted, "UfoSpotted"},
	     {GameEventType::UfoCrashed, "UfoCrashed"},
	     {GameEventType::UfoRecoveryUnmanned, "UfoRecoveryUnmanned"},
	     {GameEventType::VehicleLightDamage, "VehicleLightDamage"},
	     {GameEventType::VehicleModerateDamage, "VehicleModerateDamage"},
	     {GameEventType::VehicleHeavyDamage, "VehicleHeavyDamage"},
	     {GameEventType::VehicleEscaping, "VehicleEscaping"},
	     {GameEventType::VehicleNoAmmo, "VehicleNoAmmo"},
	     {GameEventType::VehicleLowFuel, "VehicleLowFuel"},
	     {GameEventType::VehicleNoFuel, "VehicleNoFuel"},
	     {GameEventType::VehicleRepaired, "VehicleRepaired"},
	     {GameEventType::VehicleRearmed, "VehicleRearmed"},
	     {GameEventType::VehicleRefuelled, "VehicleRefuelled"},
	     {GameEventType::VehicleNoEngine, "VehicleNoEngine"},
	     {GameEventType::VehicleRecovered, "VehicleRecovered"},
	     {GameEventType::UnauthorizedVehicle, "UnauthorizedVehicle"},
	     {GameEventType::NotEnoughAmmo, "NotEnoughAmmo"},
	     {GameEventType::NotEnoughFuel, "NotEnoughFuel"},
	     {GameEventType::VehicleWithAlienLootInBaseWithNoContainment, "VehicleWithAlienLootInBaseWithNoContainment"},
	     {GameEventType::UfoRecoveryBegin, "UfoRecoveryBegin"},
	     {GameEventType::DefendTheBase, "DefendTheBase"},
	     {GameEventType::AgentRearmed, "AgentRearmed"},
	     {GameEventType::CargoArrived, "CargoArrived"},
	     {GameEventType::TransferArrived, "TransferArrived"},
	     {GameEventType::RecoveryArrived, "RecoveryArrived"},
	     {GameEventType::CargoExpired, "CargoExpired"},
	     {GameEventType::CargoSeized, "CargoSeized"},
	     {GameEventType::MissionCompletedBase, "MissionCompletedBase"},
	     {GameEventType::BaseDestroyed, "BaseDestroyed"},
	     {GameEventType::AgentDiedCity, "AgentDiedCity"},
	     {GameEventType::VehicleDestroyed, "VehicleDestroyed"},
	     {GameEventType::AlienSpotted, "AlienSpotted"},
	     {GameEventType::CommenceInvestigation, "CommenceInvestigation"},
	     {GameEventType::BuildingAttacked, "BuildingAttacked"},
	     {GameEventType::CargoExpiresSoon, "CargoExpiresSoon"},
	     {GameEventType::MissionCompletedBuildingRaid, "MissionCompletedBuildingRaid"},
	     {GameEventType::MissionCompletedBuildingNormal, "MissionCompletedBuildingNormal"},
	     {GameEventType::OrganisationAttackBuilding, "OrganisationAttackBuilding"},
	     {GameEventType::OrganisationRaidBuilding, "OrganisationRaidBuilding"},
	     {GameEventType::OrganisationStormBuilding, "OrganisationStormBuilding"},
	     {GameEventType::OrganisationTreatySigned, "OrganisationTreatySigned"},
	     {GameEventType::AlienTakeover, "AlienTakeover"},
	     {GameEventType::OrganisationRequestBribe, "OrganisationRequestBribe"},
	     {GameEventType::OrganisationRequestAlliance, "OrganisationRequestAlliance"},
	     {GameEventType::AgentArrived, "AgentArrived"},
	     {GameEventType::AgentUnableToReach, "AgentUnableToReach"},
	     {GameEventType::HostileSpotted, "HostileSpotted"},
	     {GameEventType::AgentBrainsucked, "AgentBrainsucked"},
	     {GameEventType::AgentDiedBattle, "AgentDiedBattle"},
	     {GameEventType::HostileDied, "HostileDied"},
	     {GameEventType::UnknownDied, "UnknownDied"},
	     {GameEventType::AgentCriticallyWounded, "AgentCriticallyWounded"},
	     {GameEventType::AgentBadlyInjured, "AgentBadlyInjured"},
	     {GameEventType::AgentInjured, "AgentInjured"},
	     {GameEventType::AgentUnderFire, "AgentUnderFire"},
	     {GameEventType::AgentUnconscious, "AgentUnconscious"},
	     {GameEventType::AgentLeftCombat, "AgentLeftCombat"},
	     {GameEventType::AgentFrozen, "AgentFrozen"},
	     {GameEventType::AgentBerserk, "AgentBerserk"},
	     {GameEventType::AgentPanicked, "AgentPanicked"},
	     {GameEventType::AgentPanicOver, "AgentPanicOver"},
	     {GameEventType::AgentPsiAttacked, "AgentPsiAttacked"},
	     {GameEventType::AgentPsiProbed, "AgentPsiProbed"},
	     {GameEventType::AgentPsiControlled, "AgentPsiControlled"},
	     {GameEventType::AgentPsiOver, "AgentPsiOver"},
	     {GameEventType::NoLOF, "NoLOF"},
	     {GameEventType::NewTurn, "NewTurn"},
	     {GameEventType::ResearchCompleted, "ResearchCompleted"},
	     {GameEventType::ManufactureCompleted, "ManufactureCompleted"},
	     {GameEventType::ManufactureHalted, "ManufactureHalted"},
	     {GameEventType::FacilityCompleted, "FacilityCompleted"},
	     {GameEventType::ZoomView, "ZoomView"},
	     {GameEventType::MarketUpdate, "MarketUpdate"},
	     {GameEventType::WeeklyReport, "WeeklyReport"},
	     {GameEventType::EnterAlienDimension, "EnterAlienDimension"},
	     {GameEventType::LeaveAlienDimension, "LeaveAlienDimension"},
	     {GameEventType::MissionStarted, "MissionStarted"},
	     {GameEventType::BuildingDisabled, "BuildingDisabled"},
	     {GameEventType::MissionCompletedVehicle, "MissionCompletedVehicle"},
	     {GameEventType::MissionCompletedBuildingAlien, "MissionCompletedBuildingAlien"},
	     {GameEventType::GameWon, "GameWon"},
	     {GameEventType::GameLost, "GameLost"},
	     {GameEventType::None, "None"}}};
};

// The screen whose notification options decide whether an event pauses the game.
enum class NotificationScreen
{
	// The screen is part of the lookup key, and related events have separate types for the two
	// screens: AgentDiedCity is listed under City, AgentDiedBattle under Battle.
	City,
	Battle,
};

// One notification option: the event type it is keyed by and the option itself.
struct NotificationOption
{
	// The table's rows are written as plain braces in the order screen, type, option, so a
	// reordering of these fields has to be carried through to the rows.
	NotificationScreen screen;
	// No type occurs twice in the table, so a screen and type together select at most one row.
	GameEventType type;
	// Not owned: it holds the address of an object in Options, so copies of a row share one
	// option. The pointer is not to const, so the option can be changed through it even though the
	// table itself is constant.
	ConfigOptionBool *option;
};

// The 38 notification options (sections "Notifications.City" and "Notifications.Battle",
// keyed by the event type's name), in the option table's order.
const std::array<NotificationOption, 38> &notificationOptions();

// The option that governs this event type on that screen; null when there is none.
ConfigOptionBool *findNotificationOption(NotificationScreen screen, GameEventType type);

} // namespace Vantorel
