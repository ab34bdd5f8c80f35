#pragma once

#include "framework/ustring.h"
#include "game/state/battle/battlemapparttype.h"
#include "tools/extractors/common/cityp.h"
#include "tools/extractors/common/idstring.h"
#include "tools/extractors/common/tacp.h"
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class BattleMapSectorTiles;
class BattleMapTileset;
class BattleUnitAnimationPack;
class BattleUnitImagePack;
class City;
class Data;
class GameState;
class PaletteImage;

// The fifteen vehicle ammunition identifiers, by position (the second economy table's keys).
const std::vector<UString> &vehicleAmmoTypeIds();

// The extractor object every step gets (read-only): the readers of the two classic
// executables and the extract operations that turn their tables and the CD's files into
// game state and packs. No operation keeps state between calls.
class InitialGameStateExtractor
{
  public:
	enum class Difficulty
	{
		DIFFICULTY_1 = 0,
		DIFFICULTY_2 = 1,
		DIFFICULTY_3 = 2,
		DIFFICULTY_4 = 3,
		DIFFICULTY_5 = 4,
	};

	// Held in this order (and destroyed in the reverse: the tactical reader first).
	std::unique_ptr<CITYP> city;
	std::unique_ptr<TACP> tactical;
	// Where images, samples and voxel slices are loaded from; null means the live framework's.
	Data *resources = nullptr;

	// Opens "ordaxis3/cityexe/cityp.exe", then "ordaxis3/tacexe/tacp.exe", through the live
	// framework (a missing executable ends the extractor with exit code 1).
	InitialGameStateExtractor();
	// Takes readers built elsewhere (either may be null for operations that use neither).
	InitialGameStateExtractor(std::unique_ptr<CITYP> city, std::unique_ptr<TACP> tactical);
	~InitialGameStateExtractor();

	// Everything that does not depend on the difficulty, into a fresh state.
	void extractCommon(GameState &state) const;
	// What depends on difficulty d, into a fresh state.
	void extractDifficulty(GameState &state, Difficulty d) const;

	// City side: each fills the state from the tables and the CD.
	void extractResearch(GameState &state) const;
	void extractOrganisations(GameState &state) const;
	void extractVehicleEquipment(GameState &state) const;
	void extractVehicles(GameState &state) const;
	void extractFacilities(GameState &state) const;
	void extractBaseLayouts(GameState &state) const;
	void extractDoodads(GameState &state) const;
	void extractBuildingFunctions(GameState &state) const;
	void extractEconomy(GameState &state) const;
	void extractBuildings(GameState &state, const UString &bldFileName, std::shared_ptr<City> city,
	                      bool alienBuilding) const;
	void extractCityMap(GameState &state, const UString &fileName, const UString &tilePrefix,
	                    std::shared_ptr<City> city) const;
	void extractCityScenery(GameState &state, const UString &tilePrefix, const UString &datFile,
	                        const UString &spriteFile, const UString &stratmapFile, const UString &lofFile,
	                        const UString &ovrFile, std::shared_ptr<City> city) const;
	void extractSharedCityResources(GameState &state) const;

	// Battle side.
	void extractAgentBodyTypes(GameState &state) const;
	void extractAgentTypes(GameState &state) const;
	void extractAgentEquipment(GameState &state) const;
	void extractAlienEquipmentSets(GameState &state, Difficulty d) const;
	// One BattleMap per non-empty entry i of paths, stored under "BATTLEMAP_" + entry i.
	void extractBattlescapeMap(GameState &state, const std::vector<UString> &paths) const;
	// The BattleMap of map directory dir (entry index of the directory list) into battle_maps,
	// replacing one of the same identifier; a missing or short header, rubble or sector
	// definition file is logged and stores nothing.
	void extractBattlescapeMapFromPath(GameState &state, const UString &dir, const int index) const;
	// The parts of one kind of directory dir into the tileset (ids idPrefix + record index);
	// a missing file, a short record or an unknown support code ends the kind (logged), the
	// parts before stay. tacp names the explosion damage types (null: none, logged).
	void readBattleMapParts(GameState &state, const TACP *tacp, std::shared_ptr<BattleMapTileset> tileset,
	                        BattleMapPartType::Type type, const UString &idPrefix, const UString &dir,
	                        const UString &p, const UString &datName, const UString &pckName,
	                        const UString &stratPckName) const;
	void extractSharedBattleResources(GameState &state) const;

	// Packs: each returns the pack, or an empty pointer (logged) when it cannot be made.
	std::shared_ptr<BattleUnitImagePack> extractImagePack(GameState &state, const UString &path, bool shadow) const;
	std::shared_ptr<BattleUnitImagePack> extractItemImagePack(GameState &state, int item) const;
	int getItemImagePacksCount() const;
	std::shared_ptr<BattleUnitAnimationPack> extractAnimationPack(GameState &state, const UString &path,
	                                                              const UString &name) const;
	std::shared_ptr<BattleMapTileset> extractTilesets(GameState &state, const UString &name) const;
	// The sector tiles of one battle map by sector name; empty when none can be made.
	std::map<UString, std::unique_ptr<BattleMapSectorTiles>> extractMapSectors(GameState &state,
	                                                                          const UString &mapRootName) const;
	// Bullet pictures by the relative path of their PNG file.
	std::map<UString, std::shared_ptr<PaletteImage>> extractCityBulletSprites() const;
	std::map<UString, std::shared_ptr<PaletteImage>> extractBattleBulletSprites() const;

	// The pack tables the pack steps walk: pack name -> path under the tactical data.
	static const std::map<UString, UString> &unitImagePackPaths();
	static const std::map<UString, UString> &unitShadowPackPaths();
	static const std::map<UString, UString> &unitAnimationPackPaths();
	// The battle map directory names (an empty name is a map number without a map).
	static const std::vector<UString> &battleMapDirectories();
};

} // namespace Vantorel
