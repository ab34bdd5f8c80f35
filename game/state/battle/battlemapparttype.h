#pragma once

#include "framework/vec.h"
#include "game/state/city/mapdirection.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/damage.h"
#include "game/state/stateobject.h"
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class Image;
class VoxelMap;

// A kind of battle map part: a ground tile, a left or right wall or a feature, with its looks,
// voxel maps, strength, support rules and what it turns into when damaged. Loaded with a
// tileset into the game state's "battle_map_part_types". Constructed with `sfxIndex` -1 and
// every other member zero, empty or false (so "Ground" and "None").
class BattleMapPartType : public StateObject<BattleMapPartType>
{
  public:
	enum class Type
	{
		Ground = 0,
		LeftWall = 1,
		RightWall = 2,
		Feature = 3
	};
	enum class AutoConvert
	{
		None = 0,
		Fire = 1,
		Smoke = 2
	};

	Type type = Type::Ground;
	AutoConvert autoConvert = AutoConvert::None;
	sp<Image> sprite;
	sp<Image> strategySprite;
	sp<VoxelMap> voxelMapLOF;
	sp<VoxelMap> voxelMapLOS;
	Vec2<float> imageOffset{0.0f, 0.0f};
	int constitution = 0;
	int explosion_power = 0;
	int explosion_depletion_rate = 0;
	// The damage type of the part's explosion.
	StateRef<DamageType> explosion_type;
	int fire_resist = 0;
	int fire_burn_time = 0;
	std::map<DamageType::BlockType, int> block;
	int size = 0;
	StateRef<BattleMapPartType> damaged_map_part;
	StateRef<BattleMapPartType> alternative_map_part;
	std::vector<sp<Image>> animation_frames;
	bool transparent = false;
	int sfxIndex = -1;
	bool door = false;
	bool blocksLOS = false;
	bool floor = false;
	bool gravlift = false;
	int movement_cost = 0;
	int height = 0;
	bool floating = false;
	bool provides_support = false;
	bool supportedByAbove = false;
	std::set<MapDirection> supportedByDirections;
	std::set<Type> supportedByTypes;
	int vanillaSupportedById = 0;
	bool independent_structure = false;
	bool exit = false;
	bool missionObjective = false;
	bool reinforcementSpawner = false;

	// Not saved: filled when a battle map's tilesets are loaded. The terrain damage modifier; the
	// rubble a falling part of this kind leaves, lightest first; the ground left when a level-0
	// ground is destroyed.
	StateRef<DamageModifier> damageModifier;
	std::vector<StateRef<BattleMapPartType>> rubbleTypes;
	StateRef<BattleMapPartType> destroyedGroundType;

	// Lets go of the part types this one names (a door's other half, its damaged form, its
	// rubble and ground): resolved references hold their targets, so types naming each other
	// would keep each other alive once the tilesets are dropped.
	void destroy() override;

	static constexpr std::string_view schemaName = "BattleMapPartType";
	template <typename B = BattleMapPartType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &B::type),
		                  member("autoConvert", &B::autoConvert),
		                  member("sprite", &B::sprite),
		                  member("strategySprite", &B::strategySprite),
		                  member("voxelMapLOF", &B::voxelMapLOF),
		                  member("voxelMapLOS", &B::voxelMapLOS),
		                  member("imageOffset", &B::imageOffset),
		                  member("constitution", &B::constitution),
		                  member("explosion_power", &B::explosion_power),
		                  member("explosion_depletion_rate", &B::explosion_depletion_rate),
		                  member("explosion_type", &B::explosion_type),
		                  member("fire_resist", &B::fire_resist),
		                  member("fire_burn_time", &B::fire_burn_time),
		                  member("block", &B::block),
		                  member("size", &B::size),
		                  member("damaged_map_part", &B::damaged_map_part),
		                  member("alternative_map_part", &B::alternative_map_part),
		                  member("animation_frames", &B::animation_frames),
		                  member("transparent", &B::transparent),
		                  member("sfxIndex", &B::sfxIndex),
		                  member("door", &B::door),
		                  member("blocksLOS", &B::blocksLOS),
		                  member("floor", &B::floor),
		                  member("gravlift", &B::gravlift),
		                  member("movement_cost", &B::movement_cost),
		                  member("height", &B::height),
		                  member("floating", &B::floating),
		                  member("provides_support", &B::provides_support),
		                  member("supportedByAbove", &B::supportedByAbove),
		                  member("supportedByDirections", &B::supportedByDirections),
		                  member("supportedByTypes", &B::supportedByTypes),
		                  member("vanillaSupportedById", &B::vanillaSupportedById),
		                  member("independent_structure", &B::independent_structure),
		                  member("exit", &B::exit),
		                  member("missionObjective", &B::missionObjective),
		                  member("reinforcementSpawner", &B::reinforcementSpawner)};
	}
};

template <> struct StateObjectTraits<BattleMapPartType>
{
	static constexpr std::string_view prefix = "BATTLEMAPPART_";
	static constexpr std::string_view typeName = "BattleMapPart";
	static constexpr std::string_view lookupMessage = "No battle map part type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "battle_map_part_types" (filled while a battle's tilesets are loaded).
	static const StateRefMap<BattleMapPartType> *holder(const GameState &state);
};

template <> struct EnumTable<BattleMapPartType::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleMapPartType::Type";
	static constexpr std::array<std::pair<BattleMapPartType::Type, std::string_view>, 4> values{{
	    {BattleMapPartType::Type::Ground, "Ground"},
	    {BattleMapPartType::Type::LeftWall, "LeftWall"},
	    {BattleMapPartType::Type::RightWall, "RightWall"},
	    {BattleMapPartType::Type::Feature, "Feature"},
	}};
};

template <> struct EnumTable<BattleMapPartType::AutoConvert>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleMapPartType::AutoConvert";
	static constexpr std::array<std::pair<BattleMapPartType::AutoConvert, std::string_view>, 3> values{{
	    {BattleMapPartType::AutoConvert::None, "None"},
	    {BattleMapPartType::AutoConvert::Fire, "Fire"},
	    {BattleMapPartType::AutoConvert::Smoke, "Smoke"},
	}};
};

} // namespace Vantorel
