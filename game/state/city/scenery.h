#pragma once

#include "framework/colour.h"
#include "framework/vec.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/supportedmappart.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class Building;
class City;
class Doodad;
class GameState;
class Image;
class Projectile;
class TileObjectScenery;
class VoxelMap;

// The rules of one kind of city tile: its sprites, voxel shape, road and tube connections and
// how sturdy it is. A new type is General, StraightBend, walk mode None, minimap colour opaque
// black.
class SceneryTileType : public StateObject<SceneryTileType>
{
  public:
	enum class TileType
	{
		General = 0,
		Road = 1,
		PeopleTubeJunction = 2,
		PeopleTube = 3,
		CityWall = 4
	};

	enum class RoadType
	{
		StraightBend = 0,
		Junction = 1,
		Terminal = 2
	};

	enum class WalkMode
	{
		None = 0,
		Into = 1,
		Onto = 2
	};

	TileType tile_type = TileType::General;
	RoadType road_type = RoadType::StraightBend;
	WalkMode walk_mode = WalkMode::None;
	// One flag per direction.
	std::vector<bool> connection;
	std::vector<bool> hill;
	std::vector<bool> tube;
	sp<Image> sprite;
	sp<Image> strategySprite;
	sp<Image> overlaySprite;
	sp<VoxelMap> voxelMap;
	// What the tile turns into when damaged.
	StateRef<SceneryTileType> damagedTile;
	Vec2<float> imageOffset = {0, 0};
	bool isLandingPad = false;
	Colour minimap_colour = {0, 0, 0, 255};
	int constitution = 0;
	int value = 0;
	int mass = 0;
	int strength = 0;
	int height = 0;
	int overlayHeight = 0;
	bool basement = false;
	bool isBuildingPart = false;
	bool commonProperty = false;
	bool isHill = false;

	// The walk mode that applies: the stored one unless it is None, else Into for a road tile and
	// None for anything else.
	WalkMode getEffectiveKind() const;

	static constexpr std::string_view schemaName = "SceneryTileType";
	template <typename S = SceneryTileType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("tile_type", &S::tile_type),
		                  member("road_type", &S::road_type),
		                  member("walk_mode", &S::walk_mode),
		                  member("connection", &S::connection),
		                  member("hill", &S::hill),
		                  member("tube", &S::tube),
		                  member("sprite", &S::sprite),
		                  member("strategySprite", &S::strategySprite),
		                  member("overlaySprite", &S::overlaySprite),
		                  member("voxelMap", &S::voxelMap),
		                  member("damagedTile", &S::damagedTile),
		                  member("imageOffset", &S::imageOffset),
		                  member("isLandingPad", &S::isLandingPad),
		                  member("minimap_colour", &S::minimap_colour),
		                  member("constitution", &S::constitution),
		                  member("value", &S::value),
		                  member("mass", &S::mass),
		                  member("strength", &S::strength),
		                  member("height", &S::height),
		                  member("overlayHeight", &S::overlayHeight),
		                  member("basement", &S::basement),
		                  member("isBuildingPart", &S::isBuildingPart),
		                  member("commonProperty", &S::commonProperty),
		                  member("isHill", &S::isHill)};
	}
};

template <> struct StateObjectTraits<SceneryTileType>
{
	static constexpr std::string_view prefix = "CITYTILE_";
	static constexpr std::string_view typeName = "SceneryTileType";
	static constexpr std::string_view lookupMessage = "No scenery tile type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "scenery_tile_types".
	static const StateRefMap<SceneryTileType> *holder(const GameState &state);
};

template <> struct EnumTable<SceneryTileType::TileType>
{
	static constexpr std::string_view typeName = "enum Vantorel::SceneryTileType::TileType";
	static constexpr std::array<std::pair<SceneryTileType::TileType, std::string_view>, 5> values{{
	    {SceneryTileType::TileType::General, "General"},
	    {SceneryTileType::TileType::Road, "Road"},
	    {SceneryTileType::TileType::PeopleTubeJunction, "PeopleTubeJunction"},
	    {SceneryTileType::TileType::PeopleTube, "PeopleTube"},
	    {SceneryTileType::TileType::CityWall, "CityWall"},
	}};
};

template <> struct EnumTable<SceneryTileType::RoadType>
{
	static constexpr std::string_view typeName = "enum Vantorel::SceneryTileType::RoadType";
	static constexpr std::array<std::pair<SceneryTileType::RoadType, std::string_view>, 3> values{{
	    {SceneryTileType::RoadType::StraightBend, "StraightBend"},
	    {SceneryTileType::RoadType::Junction, "Junction"},
	    {SceneryTileType::RoadType::Terminal, "Terminal"},
	}};
};

template <> struct EnumTable<SceneryTileType::WalkMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::SceneryTileType::WalkMode";
	static constexpr std::array<std::pair<SceneryTileType::WalkMode, std::string_view>, 3> values{{
	    {SceneryTileType::WalkMode::None, "None"},
	    {SceneryTileType::WalkMode::Into, "Into"},
	    {SceneryTileType::WalkMode::Onto, "Onto"},
	}};
};

// One placed part of the city's scenery and its collapse state. Parts hold each other up: a part
// that loses its support starts a collapse countdown, then falls and explodes where it lands.
class Scenery : public SupportedMapPart, public std::enable_shared_from_this<Scenery>
{
  public:
	StateRef<SceneryTileType> type;
	Vec3<int> initialPosition = {0, 0, 0};
	Vec3<float> currentPosition = {0, 0, 0};
	unsigned int ticksUntilCollapse = 0;
	// Positions this part supports, and those supporting it.
	std::set<Vec3<int>> supportedParts;
	std::list<Vec3<int>> supportedBy;
	bool damaged = false;
	bool falling = false;
	float fallingSpeed = 0;
	bool destroyed = false;
	int supportHardness = 0;

	// Not saved: set when the city map is built.
	// The part's object in the city tile map; empty while it is off the map.
	sp<TileObjectScenery> tileObject;
	// Draws the type's overlay sprite over the part.
	sp<Doodad> overlayDoodad;
	// The building the part belongs to; empty for open city.
	StateRef<Building> building;
	StateRef<City> city;

	// Whether the part stands: not falling, not destroyed and no collapse pending.
	bool isAlive() const { return !falling && !destroyed && ticksUntilCollapse == 0; }

	// The support slots. Without a tile object a part is off the map: it collects nothing,
	// finds no support and gives (-1,-1,-1) and no map.
	std::shared_ptr<std::set<SupportedMapPart *>> getSupportedParts() override;
	unsigned int queueCollapse(unsigned int delay = 0) override;
	void cancelCollapse() override;
	void clearSupportedParts() override;
	unsigned int getTicksUntilCollapse() const override;
	bool findSupport(bool allowClinging) override;
	void detachFromSupporters() override;
	Vec3<int> getTilePosition() const override;
	TileMap *getMap() const override;
	UString getTypeId() const override;
	int getPartKind() const override;
	UString getSupportLabel() const override;

	// The last chance of a part that found no support when the city was linked up: it hangs from
	// the first standing neighbour (below, then the four sides, then above). False when there is
	// none or the part is off the map.
	bool attachToNeighbour();

	// The tick: the collapse countdown runs down (then the part collapses) and a falling part
	// falls. Nothing without a tile object.
	void update(GameState &state, unsigned int ticks);
	// Starts the fall (above level 1) or leaves the part damaged (levels 0 and 1); the parts it
	// held look for support again and its building and road learn of the loss. Nothing for a
	// part already falling or off the map.
	void collapse(GameState &state);
	// A falling part that lands explodes, hurts the vehicles around and is gone; a standing one
	// turns into its damaged type (not violently, when it has one) or is destroyed (above level
	// 1) or left damaged; the campaign score loses the type's value when the part ends destroyed
	// (not in the alien city).
	void die(GameState &state, bool violently = true);
	// A hit of `damage` by the projectile (which may be null): a roll between half and one and a
	// half times the damage against the type's constitution. Damage of 0 or less, a part off the
	// map, falling or a landing pad take nothing and draw nothing. Always false (the hit is never
	// consumed: the shot explodes).
	bool applyDamage(GameState &state, int damage, const Projectile *projectile);
	// Puts the part back as first placed: its initial type, at its initial position, on the map;
	// its building learns of it. An intact part logs "Trying to fix something that isn't broken"
	// and is repaired all the same. A part without a city or map logs an error and is only reset.
	void repair(GameState &state);
	// The falling step: the part speeds up downwards, moves its tile object and dies when it
	// comes down on standing scenery or the ground.
	void fall(GameState &state, unsigned int ticks);

	// Falling parts gain this much downwards speed (tiles per tick) each tick, up to the most.
	static constexpr float fallAcceleration = 0.0005f;
	static constexpr float maxFallingSpeed = 0.1f;
	// What a falling part does to a vehicle that is crashed, falling or sliding under it.
	static constexpr int fallDamageToHelplessVehicle = 10;

	static constexpr std::string_view schemaName = "Scenery";
	template <typename S = Scenery> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &S::type),
		                  member("initialPosition", &S::initialPosition),
		                  member("currentPosition", &S::currentPosition),
		                  member("ticksUntilCollapse", &S::ticksUntilCollapse),
		                  member("supportedParts", &S::supportedParts),
		                  member("supportedBy", &S::supportedBy),
		                  member("damaged", &S::damaged),
		                  member("falling", &S::falling),
		                  member("fallingSpeed", &S::fallingSpeed),
		                  member("destroyed", &S::destroyed),
		                  member("supportHardness", &S::supportHardness)};
	}
};

} // namespace Vantorel
