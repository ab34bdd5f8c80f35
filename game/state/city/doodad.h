#pragma once

#include "framework/vec.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class GameState;
class Image;
class TileObjectDoodad;
class VoxelMap;

// One frame of a doodad animation: the image and how many ticks it shows.
class DoodadFrame
{
  public:
	sp<Image> image;
	int time = 0;

	static constexpr std::string_view schemaName = "DoodadFrame";
	template <typename D = DoodadFrame> static constexpr auto serializedMembers()
	{
		return std::tuple{member("image", &D::image), member("time", &D::time)};
	}
};

// The rules of an animated map decoration (explosions, smoke, portals).
class DoodadType : public StateObject<DoodadType>
{
  public:
	int lifetime = 0;
	bool repeatable = false;
	Vec2<int> imageOffset = {0, 0};
	std::vector<DoodadFrame> frames;

	static constexpr std::string_view schemaName = "DoodadType";
	template <typename D = DoodadType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("lifetime", &D::lifetime), member("repeatable", &D::repeatable),
		                  member("imageOffset", &D::imageOffset), member("frames", &D::frames)};
	}
};

template <> struct StateObjectTraits<DoodadType>
{
	static constexpr std::string_view prefix = "DOODAD_";
	static constexpr std::string_view typeName = "DoodadType";
	static constexpr std::string_view lookupMessage = "No doodad type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "doodad_types".
	static const StateRefMap<DoodadType> *holder(const GameState &state);
};

// A placed map decoration; a temporary one is removed when its age reaches its lifetime. Its
// behaviour is defined beside its tile object (game/state/tilemap/tileobject_doodad.cpp).
class Doodad : public std::enable_shared_from_this<Doodad>
{
  public:
	Doodad() = default;
	// A temporary doodad of a type: its image offset and lifetime (× 4 ticks), age 0.
	Doodad(Vec3<float> position, StateRef<DoodadType> type);
	// A doodad showing one sprite for its whole life (lifetime in ticks).
	Doodad(Vec3<float> position, Vec2<int> imageOffset, bool temporary, int lifetime, sp<Image> sprite);

	Vec3<float> position = {0, 0, 0};
	Vec2<int> imageOffset = {0, 0};
	bool temporary = false;
	int age = 0;
	int lifetime = 0;
	sp<Image> sprite;
	StateRef<DoodadType> type;
	sp<VoxelMap> voxelMap;
	// Not saved: the doodad's object in the tile map, empty while it is off the map.
	sp<TileObjectDoodad> tileObject;

	// The image at the doodad's age: its sprite, else the type's frame whose running sum of
	// time × 4 first exceeds the age; past all frames a warning and the last frame (none without
	// frames or type).
	sp<Image> getSprite() const;
	// Ages a temporary doodad by `ticks`; on reaching its lifetime a repeatable type restarts at 0,
	// any other doodad is removed.
	void update(GameState &state, unsigned int ticks);
	// Takes the doodad off the map and out of the doodad lists of every city and the current battle.
	void remove(GameState &state);
	// Moves the doodad and its tile object.
	void setPosition(Vec3<float> newPosition);

	static constexpr std::string_view schemaName = "Doodad";
	template <typename D = Doodad> static constexpr auto serializedMembers()
	{
		return std::tuple{member("position", &D::position), member("imageOffset", &D::imageOffset),
		                  member("temporary", &D::temporary),   member("age", &D::age),
		                  member("lifetime", &D::lifetime),     member("sprite", &D::sprite),
		                  member("type", &D::type),             member("voxelMap", &D::voxelMap)};
	}
};

} // namespace Vantorel
