/*
 * Turns fixed byte ranges of one executable into in-memory tables. Both constructors end in
 * readTables, which first checks the checksum and then fills each table member from its own
 * hard-coded range, records into a DataChunk and texts into a StrTab. The three id getters join a
 * prefix to a name from those tables, so they depend on a constructor having run to its end.
 */
#include "tools/extractors/common/cityp.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "tools/extractors/common/crc32.h"
#include "tools/extractors/common/idstring.h"
#include <cstdlib>

namespace Vantorel
{

CITYP::CITYP(UString path)
{
	IFile file = Framework::getInstance().data->fs.open(path);
	if (!file)
	{
		LogError("Failed to open \"{0}\"", path);
		// Ending the process here means no caller ever gets an object whose table pointers are
		// still null.
		std::exit(1);
	}
	readTables(file, path);
}

CITYP::CITYP(std::istream &file, const UString &path) { readTables(file, path); }

CITYP::~CITYP() = default;

// Spaces and punctuation other than '-' become '_', so "A. B" gives "ORG_A__B"; names that differ
// only in such characters give the same id.
UString CITYP::getOrgId(int i) const { return "ORG_" + toIdString(organisation_names->get(i)); }
UString CITYP::getFacilityId(int i) const { return "FACILITYTYPE_" + toIdString(facility_names->get(i)); }
UString CITYP::getVehicleId(int i) const { return "VEHICLETYPE_" + toIdString(vehicle_names->get(i)); }

void CITYP::readTables(std::istream &file, const UString &path)
{
	// The check moves the read position, which does not disturb the record tables because each
	// DataChunk seeks to its own start offset.
	checkExecutableIdentity(file, path, ExpectedCrc32);

	// In this order: the log shows the data tables in it.
	research_data = std::make_unique<DataChunk<ResearchData>>(file, 0x13EE80, 0x13F954);
	research_names = std::make_unique<StrTab>(file, 0x14E3BA, 0x14EA20, true);
	research_descriptions = std::make_unique<StrTab>(file, 0x14EA22, 0x1501F1);
	other_names = std::make_unique<StrTab>(file, 0x152ADD, 0x152B56);
	organisation_data = std::make_unique<DataChunk<OrganisationData>>(file, 0x141468, 0x141660);
	// 1620 bytes in records of 60 give 27, one fewer than the 28 of organisation_data (504 / 18),
	// so get(27) is a fatal assertion here but not there.
	organisation_raid_loot_data = std::make_unique<DataChunk<OrgRaidLootData>>(file, 0x192004, 0x192658);
	organisation_starting_relationships_data =
	    std::make_unique<DataChunk<OrgStartingRelationshipsData>>(file, 0x189040, 0x189C80);
	vehicle_data = std::make_unique<DataChunk<VehicleData>>(file, 0x189C8C, 0x18ACCA);
	vehicle_names = std::make_unique<StrTab>(file, 0x1495A2, 0x14976E);
	organisation_names = std::make_unique<StrTab>(file, 0x14AF11, 0x14B02E);
	building_names = std::make_unique<StrTab>(file, 0x149DD2, 0x14A66A);
	building_function_names = std::make_unique<StrTab>(file, 0x14AB46, 0x14ADCB);
	// Starts inside the range above and shares its end, 0x14ADCB, so a change to that end concerns
	// both lines.
	alien_building_names = std::make_unique<StrTab>(file, 0x14AD23, 0x14ADCB);
	raw_sound_data = std::make_unique<DataChunk<RawSoundData>>(file, 0x19337C, 0x19693C);
	base_layout_data = std::make_unique<DataChunk<BaseLayoutData>>(file, 0x14258C, 0x14298C);
	agent_equipment_names = std::make_unique<StrTab>(file, 0x149770, 0x149DB0);
	agent_type_names = std::make_unique<StrTab>(file, 0x153C0F, 0x153EA0, true);
	agent_type_data = std::make_unique<DataChunk<AgentTypeData>>(file, 0x155574, 0x1568EA);
	vehicle_equipment_names = std::make_unique<StrTab>(file, 0x14A7A9, 0x14AB44);
	vehicle_equipment_data = std::make_unique<DataChunk<VehicleEquipmentData>>(file, 0x18AD48, 0x18B1E0);
	// End offsets are exclusive, so 0x18B1E0 closes the equipment table and opens this one without
	// a shared byte.
	vehicle_weapon_data = std::make_unique<DataChunk<VehicleWeaponData>>(file, 0x18B1E0, 0x18B530);
	vehicle_engine_data = std::make_unique<DataChunk<VehicleEngineData>>(file, 0x18B534, 0x18B576);
	vehicle_general_equipment_data =
	    std::make_unique<DataChunk<VehicleGeneralEquipmentData>>(file, 0x18B576, 0x18B660);
	vehicle_equipment_layout_data = std::make_unique<DataChunk<VehicleEquipmentLayout>>(file, 0x18B9C0, 0x18DBB0);
	facility_names = std::make_unique<StrTab>(file, 0x14A66C, 0x14A7A7);
	facility_data = std::make_unique<DataChunk<FacilityData>>(file, 0x13D794, 0x13D8D4);
	// The three economy ranges have gaps between them and hold 83, 15 and 87 records of 22 bytes;
	// each table is indexed from 0 on its own.
	economy_data_1 = std::make_unique<DataChunk<EconomyData>>(file, 0x18DBB0, 0x18E2D2);
	economy_data_2 = std::make_unique<DataChunk<EconomyData>>(file, 0x18E2D4, 0x18E41E);
	economy_data_3 = std::make_unique<DataChunk<EconomyData>>(file, 0x18E7E8, 0x18EF62);
	// Records are one byte long, so the count equals the range length, 0x3BD or 957.
	scenery_minimap_colour_data = std::make_unique<DataChunk<SceneryMinimapColour>>(file, 0x13D8D4, 0x13DC91);
	bullet_sprite_data = std::make_unique<DataChunk<BulletSprite>>(file, 0x18B660, 0x18B7A4);
	projectile_sprites_data = std::make_unique<DataChunk<ProjectileSprites>>(file, 0x18B7A4, 0x18B9C0);
	alien_craft_crew_data_1 = std::make_unique<DataChunk<CrewData>>(file, 0x13E560, 0x13E790);
	alien_craft_crew_data_2 = std::make_unique<DataChunk<CrewData>>(file, 0x13E790, 0x13E9C0);
	alien_building_crew_data = std::make_unique<DataChunk<CrewData>>(file, 0x191BA4, 0x191E08);
	organisation_infiltration_speed_data = std::make_unique<DataChunk<OrgInfiltrationSpeed>>(file, 0x1424B0, 0x142520);
	organisation_vehicle_park_data = std::make_unique<DataChunk<OrgVehicleParkData>>(file, 0x188EA8, 0x188F18);
	agent_infiltration_speed_data = std::make_unique<DataChunk<AgentInfiltrationSpeed>>(file, 0x15541C, 0x155454);
	// 196 / 4 gives 49 records, the same number as the cost table below (588 / 12).
	building_infiltration_speed_data =
	    std::make_unique<DataChunk<BuildingInfiltrationSpeed>>(file, 0x1423EC, 0x1424B0);
	building_cost_data = std::make_unique<DataChunk<BuildingCostData>>(file, 0x1405C0, 0x14080C);
}

} // namespace Vantorel
