#pragma once

#include "framework/ustring.h"
#include "tools/extractors/common/datachunk.h"
#include "tools/extractors/common/records.h"
#include "tools/extractors/common/strtab.h"
#include <cstdint>
#include <istream>
#include <memory>

namespace Vantorel
{

// The data tables of the classic city executable ("ordaxis3/cityexe/cityp.exe"), all read at
// construction at the offsets of the one release this reader knows; read-only afterwards.
class CITYP
{
  public:
	// The CRC-32 of the release whose offsets this reader holds.
	static constexpr uint32_t ExpectedCrc32 = 0x9c42e1a5u;

	std::unique_ptr<StrTab> research_names;
	std::unique_ptr<StrTab> research_descriptions;
	std::unique_ptr<DataChunk<ResearchData>> research_data;
	std::unique_ptr<StrTab> vehicle_names;
	std::unique_ptr<StrTab> organisation_names;
	std::unique_ptr<StrTab> building_names;
	std::unique_ptr<StrTab> building_function_names;
	// The tail of the building function names: entry 0 is the name at 0x14AD23.
	std::unique_ptr<StrTab> alien_building_names;
	std::unique_ptr<DataChunk<VehicleData>> vehicle_data;
	std::unique_ptr<DataChunk<OrganisationData>> organisation_data;
	std::unique_ptr<DataChunk<OrgRaidLootData>> organisation_raid_loot_data;
	std::unique_ptr<DataChunk<OrgStartingRelationshipsData>> organisation_starting_relationships_data;
	std::unique_ptr<DataChunk<OrgVehicleParkData>> organisation_vehicle_park_data;
	std::unique_ptr<StrTab> other_names;
	std::unique_ptr<DataChunk<RawSoundData>> raw_sound_data;
	std::unique_ptr<DataChunk<BaseLayoutData>> base_layout_data;
	std::unique_ptr<StrTab> agent_equipment_names;
	std::unique_ptr<StrTab> agent_type_names;
	std::unique_ptr<DataChunk<AgentTypeData>> agent_type_data;
	std::unique_ptr<StrTab> vehicle_equipment_names;
	std::unique_ptr<DataChunk<VehicleEquipmentData>> vehicle_equipment_data;
	// 848 bytes: 24 records, the last 32 bytes are not read.
	std::unique_ptr<DataChunk<VehicleWeaponData>> vehicle_weapon_data;
	std::unique_ptr<DataChunk<VehicleEngineData>> vehicle_engine_data;
	std::unique_ptr<DataChunk<VehicleGeneralEquipmentData>> vehicle_general_equipment_data;
	std::unique_ptr<DataChunk<VehicleEquipmentLayout>> vehicle_equipment_layout_data;
	std::unique_ptr<StrTab> facility_names;
	std::unique_ptr<DataChunk<FacilityData>> facility_data;
	std::unique_ptr<DataChunk<EconomyData>> economy_data_1;
	std::unique_ptr<DataChunk<EconomyData>> economy_data_2;
	std::unique_ptr<DataChunk<EconomyData>> economy_data_3;
	std::unique_ptr<DataChunk<SceneryMinimapColour>> scenery_minimap_colour_data;
	std::unique_ptr<DataChunk<BulletSprite>> bullet_sprite_data;
	std::unique_ptr<DataChunk<ProjectileSprites>> projectile_sprites_data;
	// Record i belongs to vehicle type i (the ten alien craft).
	std::unique_ptr<DataChunk<CrewData>> alien_craft_crew_data_1;
	std::unique_ptr<DataChunk<CrewData>> alien_craft_crew_data_2;
	// By alien building function index; 612 bytes: 10 records, the last 52 bytes are not read.
	std::unique_ptr<DataChunk<CrewData>> alien_building_crew_data;
	std::unique_ptr<DataChunk<BuildingCostData>> building_cost_data;
	std::unique_ptr<DataChunk<OrgInfiltrationSpeed>> organisation_infiltration_speed_data;
	std::unique_ptr<DataChunk<AgentInfiltrationSpeed>> agent_infiltration_speed_data;
	std::unique_ptr<DataChunk<BuildingInfiltrationSpeed>> building_infiltration_speed_data;

	// Opens the path through the live framework's file system and reads it as below. A file
	// that cannot be opened logs "Failed to open \"{0}\"" and ends the extractor with exit code 1.
	explicit CITYP(UString path);
	// Reads the tables from an open stream; `path` names it in messages. An unknown checksum
	// logs one Error and reading goes on; a table past the end of the stream is a fatal
	// assertion (exit code 1).
	CITYP(std::istream &file, const UString &path);
	~CITYP();

	// "ORG_" followed by the canonical form of organisation name i (an index outside the
	// name table logs as StrTab::get does and gives the bare prefix).
	UString getOrgId(int i) const;
	// "FACILITYTYPE_" followed by the canonical form of facility name i (out of range as above).
	UString getFacilityId(int i) const;
	// "VEHICLETYPE_" followed by the canonical form of vehicle name i (out of range as above).
	UString getVehicleId(int i) const;

  private:
	void readTables(std::istream &file, const UString &path);
};

} // namespace Vantorel
