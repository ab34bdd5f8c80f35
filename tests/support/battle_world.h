#pragma once

#include "framework/vec.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/canentertilehelper.h"
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The small battle every battle test can stand on: a 10 × 10 × 3 map held in a game state's
// current battle, with two sides and the features most rules meet.
namespace Vantorel::TestSupport
{

// A host whose data directory (the root of the game's relative paths: "maps/…", "tilesets/…",
// "imagepacks/…") is a directory of the test; events and sounds go nowhere.
class DataDirectoryHost : public GameHost
{
  public:
	explicit DataDirectoryHost(std::filesystem::path root) : root(std::move(root)) {}
	void queueEvent(std::unique_ptr<GameEvent>) override {}
	void playSample(const std::shared_ptr<Sample> &, Vec3<float>, float) override {}
	UString resolvePath(const UString &path) const override
	{
		const std::filesystem::path relative(path);
		return relative.is_absolute() ? path : UString{(root / relative).string()};
	}
	std::filesystem::path root;
};

// A walking (or flying) unit's rules over the battle tile data: a step to one of the eight
// neighbours on a level into a tile a unit can stand in, not through a wall (a left or right
// wall of movement cost 255 on the edge crossed; a door is passable), and up or down only
// between two gravlift tiles (a flyer also anywhere into open air or standing room). A step
// costs the entered tile's movement cost, × 1.5 diagonally; distances are the battle units'
// 2 × (largest gap + sum of gaps).
class BattleWalkerHelper : public CanEnterTileHelper
{
  public:
	explicit BattleWalkerHelper(int passabilityFlags = 0) : flags(passabilityFlags) {}
	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override;
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override;
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override;
	float getDistance(Vec3<float> from, Vec3<float> to) const override;
	float getCostDivisor() const override { return 1.25f; }
	int getPassabilityFlags() const override { return flags; }

  private:
	int flags;
};

// The test battle. Levels: z 0 ground everywhere; z 1 ground everywhere but the hole and the
// lift shaft, a wall line on the west edge of x = 5 (left walls, y 0 … 9) broken by a closed door
// at `doorTile`, and an exit ground at `exitTile`; z 2 open air. A gravlift column stands at
// `liftColumn` on all three levels. The line-of-sight blocks cut each level at x = 5: block
// 2·z + 0 is x 0 … 4, 2·z + 1 is x 5 … 9; every pair of blocks is marked as linked.
struct BattleTestWorld
{
	static constexpr Vec3<int> size{10, 10, 3};
	static constexpr int wallX = 5;
	static constexpr Vec3<int> doorTile{5, 4, 1};
	static constexpr Vec2<int> liftColumn{2, 8};
	static constexpr Vec3<int> exitTile{0, 0, 1};
	static constexpr Vec3<int> hole{7, 7, 1};

	std::unique_ptr<GameState> state;
	sp<Battle> battle;
	StateRef<Organisation> player;
	StateRef<Organisation> aliens;
	sp<BattleMapPartType> groundType, wallType, doorType, openDoorType, liftType, exitType;
	sp<BattleDoor> door;
	// One walker per unit kind that can walk the map: small walker and small flyer; the large
	// kinds get none (their blocks are unusable).
	BattleWalkerHelper walker{0};
	BattleWalkerHelper flyer{1};

	// The helpers of the four unit kinds for Battle::updateLosBlocks.
	std::array<const CanEnterTileHelper *, 4> helpers() const { return {&walker, &flyer, nullptr, nullptr}; }
	// The map part of a kind at a tile; none when the tile holds none.
	sp<BattleMapPart> partAt(Vec3<int> tile, BattleMapPartType::Type kind) const;
	// Adds a part of the type at the tile (to the battle and the map) and returns it.
	sp<BattleMapPart> addPart(const sp<BattleMapPartType> &type, Vec3<int> tile);
};

// The world, block tables computed (updateLosBlocks with no limit).
BattleTestWorld makeBattleTestWorld();

// Adds a part of the type standing at the tile (x and y at its middle) to the battle and its map.
sp<BattleMapPart> addMapPart(GameState &state, Battle &battle, const sp<BattleMapPartType> &type, Vec3<int> tile);

// What is wrong with a generated sector grid of the map, one line per fault (empty when none):
// a sector reaching outside the grid, two sectors covering one cell, a cell left uncovered, a
// sector not of the map, a sector that fits the grid placed fewer than its occurrence_min times
// (a taller one is dropped on the flat tries of a stacking map), or one placed more than its
// occurrence_max times.
std::vector<std::string> sectorGridProblems(const BattleMap &map, const std::vector<sp<BattleMapSector>> &grid,
                                            Vec3<int> size);

} // namespace Vantorel::TestSupport
