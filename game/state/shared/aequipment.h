#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/research.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/shared/equippable.h"
#include "game/state/shared/unitstate.h"
#include "game/state/shared/weapon_rules.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class Agent;
class AgentType;
class BattleScanner;
class BattleUnit;
class BattleUnitImagePack;
class DamageModifier;
class DamageType;
class DoodadType;
class Image;
class Organisation;
class Sample;

// What sets off a grenade or a mine.
enum class TriggerType
{
	None = 0,
	Timed = 1,
	Contact = 2,
	Proximity = 3,
	Boomeroid = 4
};

template <> struct EnumTable<TriggerType>
{
	static constexpr std::string_view typeName = "enum Vantorel::TriggerType";
	static constexpr std::array<std::pair<TriggerType, std::string_view>, 5> values{{
	    {TriggerType::None, "None"},
	    {TriggerType::Timed, "Timed"},
	    {TriggerType::Contact, "Contact"},
	    {TriggerType::Proximity, "Proximity"},
	    {TriggerType::Boomeroid, "Boomeroid"},
	}};
};

// The rules of a kind of agent item: armour, weapons and their ammunition, grenades, devices
// and loot, with their sprites, sounds and battle values.
class AEquipmentType : public StateObject<AEquipmentType>, public WeaponRules
{
  public:
	enum class Type
	{
		Armor = 0,
		Weapon = 1,
		Grenade = 2,
		Ammo = 3,
		MotionScanner = 4,
		StructureProbe = 5,
		VortexAnalyzer = 6,
		MultiTracker = 7,
		MindShield = 8,
		MindBender = 9,
		AlienDetector = 10,
		DisruptorShield = 11,
		Teleporter = 12,
		CloakingField = 13,
		DimensionForceField = 14,
		MediKit = 15,
		Brainsucker = 16,
		Popper = 17,
		Spawner = 18,
		Loot = 19
	};

	Type type = Type::Loot;
	UString id;
	UString name;
	int weight = 0;
	StateRef<BattleUnitImagePack> held_image_pack;
	sp<Image> dropped_sprite;
	Vec2<float> dropped_offset{0.0f, 0.0f};
	sp<Image> dropped_shadow_sprite;
	Vec2<float> shadow_offset{0.0f, 0.0f};
	sp<Image> equipscreen_sprite;
	Vec2<int> equipscreen_size{0, 0};
	StateRef<Organisation> manufacturer;
	int store_space = 0;
	int armor = 0;
	int score = 0;
	ResearchDependency research_dependency;
	bool two_handed = false;
	bool bioStorage = false;
	StateRef<AEquipmentType> bioRemains;
	bool launcher = false;
	bool artifact = false;
	sp<Image> body_sprite;
	StateRef<DamageModifier> damage_modifier;
	BodyPart body_part = BodyPart::Body;
	StateRef<BattleUnitImagePack> body_image_pack;
	bool provides_flight = false;
	// The ammunition types a weapon takes.
	std::list<StateRef<AEquipmentType>> weapon_types;
	int max_ammo = 0;
	int burst = 1;
	int recharge = 0;
	int rechargeTB = 0;
	// The shot rules (speed to ttl, but for projectile_delay) come from WeaponRules.
	int projectile_delay = 0;
	StateRef<DoodadType> explosion_graphic;
	StateRef<DoodadType> shield_graphic;
	sp<Sample> fire_sfx;
	sp<Sample> impact_sfx;
	StateRef<DamageType> damage_type;
	TriggerType trigger_type = TriggerType::None;
	int explosion_depletion_rate = 0;
	// Agents spawned by the item, with their counts.
	std::map<StateRef<AgentType>, int> spawnList;
	// Not saved: the ammunition types a weapon takes, gathered from the other types' weapon
	// lists by linkAmmoTypes when the rules are loaded.
	std::set<StateRef<AEquipmentType>> ammo_types;
	// Not saved: set by linkAmmoTypes on the type "AEQUIPMENTTYPE_BRAINSUCKER_POD" alone.
	bool isBrainsuckerPod = false;

	// Fills every type's ammo_types from the weapon lists of the state's types, of every kind
	// (cleared first), and flags the brainsucker pod; references to missing types are skipped
	// with an Error.
	static void linkAmmoTypes(GameState &state);

	// Whether the organisation may use items of this type: always in a skirmish battle, else always
	// except for the player (by identifier) while the type's research dependency is not satisfied; an empty reference is
	// not the player unless the state's player reference is empty too.
	bool canBeUsed(const GameState &state, const StateRef<Organisation> &user) const;
	// The range in map tiles (range / 24, integer division).
	int getRangeInTiles() const;
	// The range in sixteenths (range / 16, integer division), as the encyclopaedia shows it.
	int getRangeDiv16() const;
	// Shots per second of game time (144 / fire_delay); 0 for a fire delay of 0 or below, which
	// fires no shots.
	float getRoundsPerSecond() const;
	// Whether the research behind the item is complete: the dependency topic that researches
	// this item (its item identifier equals this type's id) decides when there is one; otherwise
	// whether the research dependency is satisfied.
	bool checkResearchTopic() const;
	// Whether the item is a brainsucker's means of attack: an item of the Brainsucker kind, the
	// brainsucker's built-in weapon ("AEQUIPMENTTYPE_BRAINSUCKER_WEAPON", a weapon in the game's
	// data), or a weapon with its own ammunition whose damage has the brainsucker effect. Its
	// holder leaps onto a victim, it never aims.
	bool isBrainsucker() const;

	static constexpr std::string_view schemaName = "AEquipmentType";
	template <typename A = AEquipmentType> static constexpr auto serializedMembers()
	{
		return std::tuple_cat(std::tuple{member("type", &A::type),
		                                 member("id", &A::id),
		                                 member("name", &A::name),
		                                 member("weight", &A::weight),
		                                 member("held_image_pack", &A::held_image_pack),
		                                 member("dropped_sprite", &A::dropped_sprite),
		                                 member("dropped_offset", &A::dropped_offset),
		                                 member("dropped_shadow_sprite", &A::dropped_shadow_sprite),
		                                 member("shadow_offset", &A::shadow_offset),
		                                 member("equipscreen_sprite", &A::equipscreen_sprite),
		                                 member("equipscreen_size", &A::equipscreen_size),
		                                 member("manufacturer", &A::manufacturer),
		                                 member("store_space", &A::store_space),
		                                 member("armor", &A::armor),
		                                 member("score", &A::score),
		                                 member("research_dependency", &A::research_dependency),
		                                 member("two_handed", &A::two_handed),
		                                 member("bioStorage", &A::bioStorage),
		                                 member("bioRemains", &A::bioRemains),
		                                 member("launcher", &A::launcher),
		                                 member("artifact", &A::artifact),
		                                 member("body_sprite", &A::body_sprite),
		                                 member("damage_modifier", &A::damage_modifier),
		                                 member("body_part", &A::body_part),
		                                 member("body_image_pack", &A::body_image_pack),
		                                 member("provides_flight", &A::provides_flight),
		                                 member("weapon_types", &A::weapon_types),
		                                 member("max_ammo", &A::max_ammo),
		                                 member("burst", &A::burst),
		                                 member("recharge", &A::recharge),
		                                 member("rechargeTB", &A::rechargeTB)},
		                      shotMembers<A>(), std::tuple{member("projectile_delay", &A::projectile_delay)},
		                      flightMembers<A>(),
		                      std::tuple{member("explosion_graphic", &A::explosion_graphic),
		                                 member("shield_graphic", &A::shield_graphic),
		                                 member("fire_sfx", &A::fire_sfx),
		                                 member("impact_sfx", &A::impact_sfx),
		                                 member("damage_type", &A::damage_type),
		                                 member("trigger_type", &A::trigger_type),
		                                 member("explosion_depletion_rate", &A::explosion_depletion_rate),
		                                 member("spawnList", &A::spawnList)});
	}
};

template <> struct StateObjectTraits<AEquipmentType>
{
	static constexpr std::string_view prefix = "AEQUIPMENTTYPE_";
	static constexpr std::string_view typeName = "AEquipmentType";
	static constexpr std::string_view lookupMessage = "No aequipement type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "agent_equipment".
	static const StateRefMap<AEquipmentType> *holder(const GameState &state);
};

template <> struct EnumTable<AEquipmentType::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::AEquipmentType::Type";
	static constexpr std::array<std::pair<AEquipmentType::Type, std::string_view>, 20> values{{
	    {AEquipmentType::Type::Armor, "Armor"},
	    {AEquipmentType::Type::Weapon, "Weapon"},
	    {AEquipmentType::Type::Grenade, "Grenade"},
	    {AEquipmentType::Type::Ammo, "Ammo"},
	    {AEquipmentType::Type::MotionScanner, "MotionScanner"},
	    {AEquipmentType::Type::StructureProbe, "StructureProbe"},
	    {AEquipmentType::Type::VortexAnalyzer, "VortexAnalyzer"},
	    {AEquipmentType::Type::MultiTracker, "MultiTracker"},
	    {AEquipmentType::Type::MindShield, "MindShield"},
	    {AEquipmentType::Type::MindBender, "MindBender"},
	    {AEquipmentType::Type::AlienDetector, "AlienDetector"},
	    {AEquipmentType::Type::DisruptorShield, "DisruptorShield"},
	    {AEquipmentType::Type::Teleporter, "Teleporter"},
	    {AEquipmentType::Type::CloakingField, "CloakingField"},
	    {AEquipmentType::Type::DimensionForceField, "DimensionForceField"},
	    {AEquipmentType::Type::MediKit, "MediKit"},
	    {AEquipmentType::Type::Brainsucker, "Brainsucker"},
	    {AEquipmentType::Type::Popper, "Popper"},
	    {AEquipmentType::Type::Spawner, "Spawner"},
	    {AEquipmentType::Type::Loot, "Loot"},
	}};
};

// One agent item: its type and loaded ammunition, where it is fitted, who owns it, and its
// state as a weapon, grenade or device. Held through shared pointers.
class AEquipment : public Equipment, public std::enable_shared_from_this<AEquipment>
{
  public:
	StateRef<AEquipmentType> type;
	StateRef<AEquipmentType> payloadType;
	StateRef<AEquipmentType> lastLoadedAmmoType;
	Vec2<int> equippedPosition{0, 0};
	EquipmentSlotType equippedSlotType = EquipmentSlotType::General;
	StateRef<Agent> ownerAgent;
	StateRef<Organisation> ownerOrganisation;
	StateRef<BattleUnit> ownerUnit;
	int ammo = 0;
	int armor = 0;
	bool primed = false;
	bool activated = false;
	unsigned int triggerDelay = 0;
	float triggerRange = 0.0f;
	TriggerType triggerType = TriggerType::None;
	unsigned int recharge_ticks_accumulated = 0;
	bool readyToFire = false;
	unsigned int weapon_fire_ticks_remaining = 0;
	WeaponAimingMode aimingMode = WeaponAimingMode::Aimed;
	bool inUse = false;
	StateRef<BattleScanner> battleScanner;

	// The ticks a weapon's clock runs for an instant shot.
	static constexpr unsigned int instantFireTicks = 36;

	// The type's body sprite; an item without type logs an error and gives an empty image.
	sp<Image> getEquipmentArmorImage() const override;
	// The type's equip-screen sprite; empty without a type.
	sp<Image> getEquipmentImage() const override;
	// The type's equip-screen size; (0, 0) without a type.
	Vec2<int> getEquipmentSlotSize() const override;

	// The loaded ammunition for a weapon that takes clips, else the item's own type.
	StateRef<AEquipmentType> getPayloadType() const;
	// The type's weight plus the loaded clip's while rounds are left; 0 for an unresolvable type.
	int getWeight() const;
	// A weapon that takes clips and has no rounds left.
	bool needsReload() const;
	// Whether the owner agent's organisation may use the item (always without an owner agent).
	bool canBeUsed(const GameState &state) const;
	// A weapon with rounds left that its owner may use.
	bool canFire(const GameState &state) const;
	// canFire, and the target (tiles) within the payload's range from the owner unit's firing
	// point (x and y scaled by 24, z by 20); false without an owner unit.
	bool canFireAt(const GameState &state, Vec3<float> target) const;
	// Time units a shot costs: maxTU * ((fire delay / 4) / mode) / 100, integer steps in order.
	int getFireCost(WeaponAimingMode fireMode, int maxTU) const;
	// Primes a grenade or clip; any other kind is left unchanged.
	void prime(bool onImpact = true, int delay = 0, float range = 0.0f);
	// Starts the firing clock; nothing with no rounds left.
	void startFiring(WeaponAimingMode fireMode, bool instant = false);
	// The per-tick step of a carried item: the firing clock runs down to ready.
	void update(GameState &state, unsigned int ticks);
	// Loads a clip into a weapon that takes clips (null: the clip the owner agent carries that
	// suits it best). A clip of the wrong kind or type logs "Incorrect ammo type" and changes
	// nothing; a clip too full to add swaps with the loaded one.
	void loadAmmo(GameState &state, sp<AEquipment> ammoItem = nullptr);

	static constexpr std::string_view schemaName = "AEquipment";
	template <typename E = AEquipment> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &E::type),
		                  member("payloadType", &E::payloadType),
		                  member("lastLoadedAmmoType", &E::lastLoadedAmmoType),
		                  member("equippedPosition", &E::equippedPosition),
		                  member("equippedSlotType", &E::equippedSlotType),
		                  member("ownerAgent", &E::ownerAgent),
		                  member("ownerOrganisation", &E::ownerOrganisation),
		                  member("ownerUnit", &E::ownerUnit),
		                  member("ammo", &E::ammo),
		                  member("armor", &E::armor),
		                  member("primed", &E::primed),
		                  member("activated", &E::activated),
		                  member("triggerDelay", &E::triggerDelay),
		                  member("triggerRange", &E::triggerRange),
		                  member("triggerType", &E::triggerType),
		                  member("recharge_ticks_accumulated", &E::recharge_ticks_accumulated),
		                  member("readyToFire", &E::readyToFire),
		                  member("weapon_fire_ticks_remaining", &E::weapon_fire_ticks_remaining),
		                  member("aimingMode", &E::aimingMode),
		                  member("inUse", &E::inUse),
		                  member("battleScanner", &E::battleScanner)};
	}
};

// The clip the item's owner agent carries that its weapon should load next: with "LoadSameAmmo"
// the type loaded last if one is carried, else the first carried clip with rounds that the weapon
// takes; null without an owner agent, a type, or such a clip.
sp<AEquipment> getAutoreloadAmmoType(const AEquipment &item);

} // namespace Vantorel
