#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battleexplosion.h"
#include "game/state/battle/battleforces.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/city/facility.h"
#include "game/state/creationorder.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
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
class Agent;
class AgentType;
class BattleMap;
class BattleMapPart;
class Building;
class CanEnterTileHelper;
class DamageType;
class GameState;
struct PathSearchStats;
class TileMap;
class Doodad;
class DoodadType;
class EventMessage;
class Organisation;
class Projectile;
class Vehicle;

// The player's score of one battle: six counters. Constructed with every counter zero.
class BattleResultScore
{
  public:
	int combatRating = 0;
	int casualtyPenalty = 0;
	int friendlyFire = 0;
	int liveAlienCaptured = 0;
	int equipmentCaptured = 0;
	int equipmentLost = 0;

	// (combat rating + friendly fire + live aliens captured) × (3 × casualty penalty + 100) / 100.
	int getLeadershipBonus() const;
	// The bonus plus every counter but friendly fire.
	int getTotal() const;
	// The translated rating of the total, "Very Good" down to "Very Poor".
	UString getText() const;

	static constexpr std::string_view schemaName = "BattleResultScore";
	template <typename S = BattleResultScore> static constexpr auto serializedMembers()
	{
		return std::tuple{member("combatRating", &S::combatRating),
		                  member("casualtyPenalty", &S::casualtyPenalty),
		                  member("friendlyFire", &S::friendlyFire),
		                  member("liveAlienCaptured", &S::liveAlienCaptured),
		                  member("equipmentCaptured", &S::equipmentCaptured),
		                  member("equipmentLost", &S::equipmentLost)};
	}
};

// The tactical battle in progress: its map, what each side sees, the objects on the map, the
// units, scanners and doors, the AIs, turns and the view. Held in the game state's
// "current_battle" while a battle runs. Constructed empty, real time, an alien extermination.
class Battle : public std::enable_shared_from_this<Battle>
{
  public:
	enum class MissionType
	{
		AlienExtermination = 0,
		RaidAliens = 1,
		BaseDefense = 2,
		RaidHumans = 3,
		UfoRecovery = 4
	};
	enum class Mode
	{
		RealTime = 0,
		TurnBased = 1
	};

	Battle();
	~Battle();
	Battle(const Battle &) = delete;
	Battle &operator=(const Battle &) = delete;

	Vec3<int> size{0, 0, 0};
	StateRef<BattleMap> battle_map;
	std::vector<sp<BattleMapSector::LineOfSightBlock>> losBlocks;
	std::map<StateRef<Organisation>, std::vector<bool>> visibleTiles;
	std::map<StateRef<Organisation>, std::vector<bool>> visibleBlocks;
	std::map<StateRef<Organisation>, std::set<StateRef<BattleUnit>>> visibleUnits;
	std::map<StateRef<Organisation>, std::set<StateRef<BattleUnit>>> visibleEnemies;
	std::map<BattleUnitType, std::vector<bool>> blockAvailable;
	std::map<BattleUnitType, std::vector<Vec3<int>>> blockCenterPos;
	std::vector<bool> linkAvailable;
	std::map<BattleUnitType, std::vector<int>> linkCost;
	std::vector<bool> blockNeedsUpdate;
	std::vector<bool> linkNeedsUpdate;
	std::set<Vec3<int>> tilesChangedForVision;
	MissionType mission_type = MissionType::AlienExtermination;
	StateRef<Building> mission_location_building;
	StateRef<Vehicle> mission_location_vehicle;
	Mode mode = Mode::RealTime;
	BattleResultScore score;
	unsigned int missionEndTimer = 0;
	bool buildingCanBeDisabled = false;
	bool buildingDisabled = false;
	bool playerWon = false;
	StateRef<Organisation> locationOwner;
	bool loserHasRetreated = false;
	bool winnerHasRetreated = false;
	StateRef<Vehicle> player_craft;
	std::list<sp<BattleMapPart>> map_parts;
	StateRefMap<BattleUnit> units;
	StateRefMap<BattleScanner> scanners;
	std::list<sp<BattleItem>> items;
	std::list<sp<Doodad>> doodads;
	CreationOrderedSet<Projectile> projectiles;
	StateRefMap<BattleDoor> doors;
	CreationOrderedSet<BattleExplosion> explosions;
	CreationOrderedSet<BattleHazard> hazards;
	std::list<StateRef<Organisation>> participants;
	std::map<StateRef<Organisation>, int> leadershipBonus;
	TacticalAIList aiBlock;
	StateRef<Organisation> currentPlayer;
	StateRef<Organisation> currentActiveOrganisation;
	bool hotseat = false;
	unsigned int currentTurn = 0;
	unsigned int ticksWithoutAction = 0;
	std::map<StateRef<Organisation>, unsigned int> ticksWithoutSeenAction;
	std::map<StateRef<Organisation>, Vec3<int>> lastSeenActionLocation;
	bool turnEndAllowed = false;
	std::map<StateRef<BattleUnit>, int> interruptQueue;
	std::map<StateRef<BattleUnit>, int> interruptUnits;
	bool skirmish = false;
	std::map<StateRef<Organisation>, float> relationshipsBeforeSkirmish;
	int scoreBeforeSkirmish = 0;
	int reinforcementsInterval = 0;
	int ticksUntilNextReinforcement = 0;
	int battleViewZLevel = 0;
	Vec3<float> battleViewScreenCenter{0.0f, 0.0f, 0.0f};
	bool battleViewGroupMove = false;
	int battleViewSquadIndex = -1;
	std::list<StateRef<BattleUnit>> battleViewSelectedUnits;

	// --- Battle units' side (battleunit_position.cpp, battleforces.cpp). Not saved: rebuilt from
	// the units' squadNumber and squadPosition when the battle is entered. ---
	std::map<StateRef<Organisation>, BattleForces> forces;
	// ---- Not saved: rebuilt when a battle is entered or loaded ----
	// The shared battle images and sounds of the game state (set by initBattle).
	sp<BattleCommonImageList> common_image_list;
	sp<BattleCommonSampleList> common_sample_list;
	// Preset spawn tiles per agent type (filled by map generation, taken by the unit spawn).
	std::map<StateRef<AgentType>, std::list<Vec3<int>>> spawnLocations;
	// Tiles holding an undestroyed exit map part.
	std::set<Vec3<int>> exits;
	// The running sums of the blocks' patrol priorities (patrolPrioritySums): a patrol-weighted
	// block is pickPatrolBlock over them, with no list as long as the priorities' total.
	std::vector<int64_t> losBlockPatrolSums;
	// Whether this turn's search for a low-morale unit that acts on its own has run.
	bool lowMoraleSearchDone = false;
	// The battle's tile map; null before the map is set up.
	up<TileMap> map;
	// The line-of-sight block of every tile (index x + (y + z·size.y)·size.x), 0 for none.
	std::vector<int> tileToLosBlock;

	// ---- battle_pathfinding.cpp: routes over the line-of-sight blocks, then the tiles ----
	// The blocks from originBlock (first) to the destination or the closest block reached; empty
	// when either block is unusable for the type or out of range (logged). At a limit ≤ 0 the
	// search does not run and the origin block alone is returned.
	std::list<int> findLosBlockPath(int originBlock, int destinationBlock, BattleUnitType type, int iterationLimit,
	                                PathSearchStats *stats = nullptr) const;
	// A tile path from origin (first) for a unit of the helper's kind: short trips straight over
	// the tiles, long ones through the blocks. Without a map, or with an origin or destination
	// off it, logs an error and gives an empty path (cost untouched). `cost`, if given, is the cost
	// of the path returned (0 for an empty one), whatever other searches ran on the way.
	std::list<Vec3<int>> findShortestPath(Vec3<int> origin, Vec3<int> destination, const CanEnterTileHelper &helper,
	                                      bool approachOnly = false, bool flag1 = false, bool flag2 = false,
	                                      int iterationLimitDirect = 0, bool forceDirect = false, bool flag3 = false,
	                                      float *cost = nullptr, float maxCost = 0.0f);
	// The block route of findShortestPath: one bounded tile search per block, joined (the junction
	// tiles stand twice); falls back to one tile search when the blocks give no route. With
	// maxCost > 0 the route stops where the budget runs out.
	std::list<Vec3<int>> findShortestPathUsingLB(Vec3<int> origin, Vec3<int> destination,
	                                             const CanEnterTileHelper &helper, bool approachOnly = false,
	                                             bool flag1 = false, bool flag2 = false, bool flag3 = false,
	                                             float *cost = nullptr, float maxCost = 0.0f);

	// ---- battle_visibility.cpp: what each side sees and the block tables ----
	// The block of a tile; a tile off the table logs an error and gives 0.
	int getLosBlockID(int x, int y, int z) const;
	// Whether the organisation sees the tile; an organisation without an entry, or a tile off its
	// table, logs an error and gives false.
	bool getVisible(const StateRef<Organisation> &org, int x, int y, int z) const;
	// Sets the tile's bit; a tile off the organisation's table (or a table not yet sized) logs an
	// error and changes nothing.
	void setVisible(const StateRef<Organisation> &org, int x, int y, int z, bool value);
	// Flags the blocks of the 2×2×2 cube whose highest corner is the position.
	void markLosBlockChanged(Vec3<int> position);
	// Remembers a tile whose sight blocking changed.
	void queueVisionRefresh(Vec3<int> position);
	// Rebuilds tileToLosBlock from losBlocks (each box clamped to the map with an error) and sizes
	// the block and link tables for the blocks.
	void buildLosBlockTable();
	// Recomputes the flagged blocks and links with one helper per unit kind (index =
	// BattleUnitType); ticks 0 means no limit, else at most ticks × 10 − 1 links. A missing helper
	// makes that kind's blocks unusable.
	void updateLosBlocks(const std::array<const CanEnterTileHelper *, 4> &helpers, unsigned int ticks);
	// Whether a unit at `position` facing `facing` would look at the tile: in front of it on each
	// axis (facing 0 takes both sides) and within 20 tiles.
	static bool tileInView(Vec3<float> position, Vec2<int> facing, Vec3<int> tile);
	// The conscious units (map order) that see a changed tile, each once; the changed tiles are
	// emptied. The caller refreshes the units' vision.
	std::vector<sp<BattleUnit>> takeUnitsForVisionRefresh();

	// ---- battle_notices.cpp: scatter, doodads and notices of actions ----
	// Scatters a shot's aim point (voxel units) by the deviation 100 − accuracy (with the distance
	// term when distanceFactor), square to the line of fire, flat (× 3, 3, 0) or not (× 1, 1,
	// 0.33); a zero difference changes nothing and draws nothing.
	static void accuracyAlgorithm(GameState &state, Vec3<float> firePosition, Vec3<float> &target, int accuracy,
	                              bool distanceFactor, bool flatScatter);
	// Resets the idle count; at a location (not (−1,−1,−1)) each side that owns or sees the actor
	// (every side without one) notes the time and place.
	void notifyAction(Vec3<int> location = {-1, -1, -1}, const StateRef<BattleUnit> &actor = {});
	// A doodad of the type at the position, on the map when there is one, kept in `doodads`.
	sp<Doodad> placeDoodad(const StateRef<DoodadType> &type, Vec3<float> position);
	// The equipment lying at the position as a new item, on the map when there is one and kept in
	// `items`; no equipment logs an error and gives none.
	sp<BattleItem> addItem(const sp<AEquipment> &equipment, Vec3<float> position);

	// ---- battle_ground.cpp: explosions, hazards, scanners and the map parts' tick ----
	// A blast at the tile (Battle::explosions holds it until it dies), with doodadType, else the
	// damage type's explosion doodad, else "DOODAD_BATTLE_EXPLOSION_11" at the tile's centre. A tile
	// off the map or an empty damage type logs an error and gives none.
	sp<BattleExplosion> addExplosion(GameState &state, Vec3<int> position, const StateRef<DoodadType> &doodadType,
	                                 const StateRef<DamageType> &damageType, int power, int depletionRate,
	                                 const StateRef<Organisation> &ownerOrganisation,
	                                 const StateRef<BattleUnit> &ownerUnit = {});
	// Fire, smoke or gas of the damage type on the tile; none when the tile refuses it (off the
	// map, nothing to burn for fire, no room for smoke or gas, fire onto fire) or the damage type
	// has no hazard type. An existing hazard on the tile dies first.
	sp<BattleHazard> placeHazard(GameState &state, const StateRef<Organisation> &ownerOrganisation,
	                             const StateRef<BattleUnit> &ownerUnit, const StateRef<DamageType> &damageType,
	                             Vec3<int> position, int ttl, int power, int initialAgeDivisor = 1,
	                             bool delayVisibility = false);
	// Every motion scanner notes a movement at the tile.
	void notifyScanners(Vec3<int> position);
	// A motion scanner for the item held by its holder, kept in `scanners`; the item's existing
	// scanner when it has one.
	StateRef<BattleScanner> addScanner(GameState &state, AEquipment &item);
	// Once per battle, when the building can be disabled and neither an objective unit of the
	// location's owner nor an objective map part stands: BuildingDisabled.
	void notifyBuildingDisabled(GameState &state);
	// Every map part's tick, then the destroyed parts leave `map_parts` (a part a door still holds
	// stays).
	void updateMapParts(GameState &state, unsigned int ticks);
	// Drops the destroyed parts from `map_parts`, keeping those a door still refers to.
	void pruneDestroyedMapParts();
	// Every explosion's tick (walked over a copy: an explosion leaves the set when it dies).
	void updateExplosions(GameState &state, unsigned int ticks);
	// Every hazard's tick (real time) or turn (turnBased, only those of the active side); ended
	// hazards leave `hazards`.
	void updateHazards(GameState &state, unsigned int ticks, bool turnBased = false);
	// The vision refresh of the changed tiles: each conscious unit that looks at one of them
	// refreshes its vision once; the changed tiles are emptied.
	void updateVision(GameState &state);
	// Every conscious unit (map order) refreshes its vision, as when a battle is entered or the
	// rules of sight change; the changed tiles are emptied.
	void refreshVisionForAllUnits(GameState &state);

	// ---- battle_groupmove.cpp ----
	// Sends the units to the target: the one that gets closest leads there, the others take the
	// formation's tiles around where it ends, each checked by a short path search. An empty list
	// does nothing; one unit simply goes. The last flag is not used.
	static void groupMove(GameState &state, const std::list<StateRef<BattleUnit>> &selectedUnits,
	                      Vec3<int> targetLocation, int facingDelta = 0, bool demandGiveWay = false,
	                      bool useTeleporter = false);
	// The game tick at which each side last lost sight of a unit (a side's HostileSpotted notice
	// waits 576 ticks after it); a unit a save does not name counts as long unseen.
	std::map<StateRef<Organisation>, std::map<StateRef<BattleUnit>, uint64_t>> unitLastSeenTick;

	// ---- battle_projectilehit.cpp: shots in flight and where they land ----
	// Moves every shot (creation order) and lands each that met a unit, a map part or an item on
	// the way: the thing met takes the shot's damage, then the shot ends (checkHit).
	void updateProjectiles(GameState &state, unsigned int ticks);
	// A shot's end in battle: its doodad and impact sound (when asked), its explosion for an
	// explosive damage type, and it leaves `projectiles`. A shot that is not in the set (landed
	// already this tick) does nothing; battle shots do not split.
	void handleProjectileHit(GameState &state, sp<Projectile> projectile, bool displayDoodad, bool playSound,
	                         bool split);

	// ---- battle_lifecycle.cpp: begun, entered, aborted, resources ----
	// A battle in the building (a raid, or a base defence) made by map generation and stored in
	// `current_battle`; with a battle already current it logs an error and changes nothing. Null
	// counts take the building's own numbers. No battle made: nothing stored.
	static void beginBattle(GameState &state, bool hotseat, StateRef<Organisation> opponent,
	                        std::list<StateRef<Agent>> &playerAgents, const std::map<StateRef<AgentType>, int> *aliens,
	                        const int *guards, const int *civilians, StateRef<Vehicle> playerCraft,
	                        StateRef<Building> building);
	// The same at a downed or landed craft (a UFO recovery).
	static void beginBattle(GameState &state, bool hotseat, StateRef<Organisation> opponent,
	                        std::list<StateRef<Agent>> &playerAgents, const std::map<StateRef<AgentType>, int> *aliens,
	                        StateRef<Vehicle> playerCraft, StateRef<Vehicle> targetCraft);
	// The current battle's units placed, the battle set up for play and the view centred; no
	// current battle logs an error and does nothing.
	static void enterBattle(GameState &state);
	// The player gives up: the stranded units die, every other unit of the player retreats.
	// No current battle logs an error.
	static void abortMission(GameState &state);
	// The tilesets, then each unit image and animation pack the units need (once per battle).
	void loadResources(GameState &state);
	// The tilesets and every unit pack are let go again, the types' references to them dropped
	// (by exitBattle: a destructor has no state).
	void unloadResources(GameState &state);
	// A unit for the agent (its owner, no squad, off the map at (-1, -1, -1)) added to `units`,
	// the agent pointing back at it; an agent that is missing or already has a unit gets none.
	sp<BattleUnit> addUnit(GameState &state, StateRef<Agent> agent);

	// ---- battle_init.cpp: a generated or loaded battle made ready ----
	// Not saved: the city's messages, moved aside when the battle is set up (the battle starts
	// with an empty log); the hand-back gives them to the city again.
	std::list<EventMessage> messagesKeptForCity;
	// Rebuilds the runtime tables (map, forces, links, block index); when first, also makes the
	// map playable, starts vision, AI and the first turn and tests for an immediate end.
	void initBattle(GameState &state, bool first);
	// Creates `map` when there is none and puts the battle's objects on it.
	void initMap();
	// Whether the generated map leaves room for the hostile agents (blocks seen from the
	// player's blocks become low priority); the list is consumed.
	bool initialMapCheck(GameState &state, std::list<StateRef<Agent>> agents);
	// Every map part looks for support; those that find none fall when their countdown ends.
	void initialMapPartLinkUp();
	// Ground parts right above a large unit are destroyed.
	void initialMapPartRemoval(GameState &state);
	// Every unit still at (-1, -1, -1) placed on a spawn block of its side (units that find no
	// place are retreated with an error); then facing, body state, modes and time units set.
	void initialUnitSpawn(GameState &state);

	// ---- battle_update.cpp, battle_turns.cpp: the tick, turns, reinforcements, mission end ----
	// Whether this is a base defence whose base has room of the capacity kind (total above 0);
	// false for any other mission or a base that does not resolve.
	bool baseHasCapacity(FacilityType::Capacity capacity) const;
	// Whether a vehicle of the list has room for live aliens (bio space of at least 1).
	static bool vehiclesHaveBioSpace(const std::list<StateRef<Vehicle>> &vehicles);
	// Whether a vehicle of the list has cargo space of at least 1.
	static bool vehiclesHaveCargoSpace(const std::list<StateRef<Vehicle>> &vehicles);
	// The tactical AI's decisions are carried out, each (units, decision) pair in list order.
	void executeTacticalDecisions(GameState &state);
	// Lowers the reinforcement countdown by the ticks passed; while it is below 1 it grows by the
	// interval and a reinforcement step runs. The caller checks that the interval is above 0.
	void countDownReinforcements(GameState &state, int64_t ticksPassed);
	// One step of the battle: turns or reinforcements, then every object in a fixed order, the
	// tactical AI, vision and the line-of-sight blocks.
	void update(GameState &state, unsigned int ticks);
	// The turn hand-over of a turn-based battle (interrupts, low morale, the end of a turn).
	void updateTurnBased(GameState &state);
	// Starts the active side's turn; in real time logs an error and does nothing.
	void beginTurn(GameState &state);
	// Ends the active side's turn at once and starts the next side's.
	void endTurn(GameState &state);
	void beginTurnRoutine(GameState &state);
	void endTurnRoutine(GameState &state);
	// Every unit that sees the giver may get an interrupt (turn-based only).
	void giveInterruptChanceToUnits(GameState &state, StateRef<BattleUnit> giver, int reactionValue);
	// The receiver gets an interrupt when its reaction value beats reactionValue and its AI
	// decides to act (turn-based, not the active side, not a civilian or uncontrolled unit).
	void giveInterruptChanceToUnit(GameState &state, StateRef<BattleUnit> giver, StateRef<BattleUnit> receiver,
	                               int reactionValue);
	// Up to four reinforcements of the location's owner on free spawner tiles (36 in play at most).
	void spawnReinforcements(GameState &state);
	// A new agent of the type for the owner, its unit put on the map at the position, joining
	// the first squad with room; null when the agent cannot be made.
	sp<BattleUnit> placeUnitAtSpawn(GameState &state, StateRef<Organisation> owner, StateRef<AgentType> type,
	                                Vec3<float> position, Vec2<int> facing, BodyState bodyState,
	                                BodyState targetBodyState);
	// The side's bonus from the highest rank among its units in play.
	void refreshLeadershipBonus(StateRef<Organisation> org);
	// How many units of the side would be lost leaving now (farther from an exit than a third of
	// the distance to a hostile that sees them); unless countOnly, they die.
	int killStrandedUnits(GameState &state, StateRef<Organisation> org, bool countOnly);
	// Whether the mission is over (missionEndTimer, playerWon); cached until forced.
	void checkMissionEnd(GameState &state, bool retreated, bool force);
	void setMode(Mode newMode) { mode = newMode; }
	// The item's motion scanner leaves `scanners` and the item forgets it.
	void removeScanner(GameState &state, AEquipment &item);

	// ---- battle_finish.cpp: the outcome handed back to the city ----
	// Not saved: what finishBattle found, read by the debriefing and taken by exitBattle.
	// The player's agents who rose in rank, in unit identifier order.
	std::list<StateRef<BattleUnit>> unitsPromoted;
	// The downed aliens the player takes alive (the home base's containment has room for them).
	std::list<StateRef<BattleUnit>> aliensCaptured;
	// Loot for the home base's stores: agent item (or corpse, or live alien) id and count.
	std::map<UString, int> lootTaken;
	// Loot of vehicle equipment (a recovered UFO's fittings): id and count.
	std::map<UString, int> vehicleLootTaken;
	// Whether the outcome has been recorded (finishBattle runs its counting once).
	bool outcomeRecorded = false;
	// Records the current battle's outcome (score, experience, the agents' stats and the
	// promotions) and leaves it for the debriefing; no current battle logs an error.
	static void finishBattle(GameState &state);
	// Hands the survivors, the wounded, loot, captured aliens and the craft back to the city and
	// clears `current_battle`; no current battle logs an error.
	static void exitBattle(GameState &state);

	static constexpr std::string_view schemaName = "Battle";
	template <typename B = Battle> static constexpr auto serializedMembers()
	{
		return std::tuple{member("size", &B::size),
		                  member("battle_map", &B::battle_map),
		                  member("losBlocks", &B::losBlocks),
		                  member("visibleTiles", &B::visibleTiles),
		                  member("visibleBlocks", &B::visibleBlocks),
		                  member("visibleUnits", &B::visibleUnits),
		                  member("visibleEnemies", &B::visibleEnemies),
		                  member("blockAvailable", &B::blockAvailable),
		                  member("blockCenterPos", &B::blockCenterPos),
		                  member("linkAvailable", &B::linkAvailable),
		                  member("linkCost", &B::linkCost),
		                  member("blockNeedsUpdate", &B::blockNeedsUpdate),
		                  member("linkNeedsUpdate", &B::linkNeedsUpdate),
		                  member("tilesChangedForVision", &B::tilesChangedForVision),
		                  member("mission_type", &B::mission_type),
		                  member("mission_location_building", &B::mission_location_building),
		                  member("mission_location_vehicle", &B::mission_location_vehicle),
		                  member("mode", &B::mode),
		                  member("score", &B::score),
		                  member("missionEndTimer", &B::missionEndTimer),
		                  member("buildingCanBeDisabled", &B::buildingCanBeDisabled),
		                  member("buildingDisabled", &B::buildingDisabled),
		                  member("playerWon", &B::playerWon),
		                  member("locationOwner", &B::locationOwner),
		                  member("loserHasRetreated", &B::loserHasRetreated),
		                  member("winnerHasRetreated", &B::winnerHasRetreated),
		                  member("player_craft", &B::player_craft),
		                  member("map_parts", &B::map_parts),
		                  section("units", &B::units),
		                  section("scanners", &B::scanners),
		                  member("items", &B::items),
		                  member("doodads", &B::doodads),
		                  member("projectiles", &B::projectiles),
		                  member("doors", &B::doors),
		                  member("explosions", &B::explosions),
		                  member("hazards", &B::hazards),
		                  member("participants", &B::participants),
		                  member("leadershipBonus", &B::leadershipBonus),
		                  member("aiBlock", &B::aiBlock),
		                  member("currentPlayer", &B::currentPlayer),
		                  member("currentActiveOrganisation", &B::currentActiveOrganisation),
		                  member("hotseat", &B::hotseat),
		                  member("currentTurn", &B::currentTurn),
		                  member("ticksWithoutAction", &B::ticksWithoutAction),
		                  member("ticksWithoutSeenAction", &B::ticksWithoutSeenAction),
		                  member("lastSeenActionLocation", &B::lastSeenActionLocation),
		                  member("unitLastSeenTick", &B::unitLastSeenTick),
		                  member("turnEndAllowed", &B::turnEndAllowed),
		                  member("interruptQueue", &B::interruptQueue),
		                  member("interruptUnits", &B::interruptUnits),
		                  member("skirmish", &B::skirmish),
		                  member("relationshipsBeforeSkirmish", &B::relationshipsBeforeSkirmish),
		                  member("scoreBeforeSkirmish", &B::scoreBeforeSkirmish),
		                  member("reinforcementsInterval", &B::reinforcementsInterval),
		                  member("ticksUntilNextReinforcement", &B::ticksUntilNextReinforcement),
		                  member("battleViewZLevel", &B::battleViewZLevel),
		                  member("battleViewScreenCenter", &B::battleViewScreenCenter),
		                  member("battleViewGroupMove", &B::battleViewGroupMove),
		                  member("battleViewSquadIndex", &B::battleViewSquadIndex),
		                  member("battleViewSelectedUnits", &B::battleViewSelectedUnits)};
	}
};

template <> struct EnumTable<Battle::MissionType>
{
	static constexpr std::string_view typeName = "enum Vantorel::Battle::MissionType";
	static constexpr std::array<std::pair<Battle::MissionType, std::string_view>, 5> values{{
	    {Battle::MissionType::AlienExtermination, "AlienExtermination"},
	    {Battle::MissionType::RaidAliens, "RaidAliens"},
	    {Battle::MissionType::BaseDefense, "BaseDefense"},
	    {Battle::MissionType::RaidHumans, "RaidHumans"},
	    {Battle::MissionType::UfoRecovery, "UfoRecovery"},
	}};
};

template <> struct EnumTable<Battle::Mode>
{
	static constexpr std::string_view typeName = "enum Vantorel::Battle::Mode";
	static constexpr std::array<std::pair<Battle::Mode, std::string_view>, 2> values{{
	    {Battle::Mode::RealTime, "RealTime"},
	    {Battle::Mode::TurnBased, "TurnBased"},
	}};
};

} // namespace Vantorel
