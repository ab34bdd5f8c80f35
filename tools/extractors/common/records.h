#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// The record types of the classic executables' tables: plain byte images of the stored
// records (packed, little-endian, no padding), so a record is read with one read of its size.
// Records whose fields this reader fixes carry them as members; the others are byte images
// whose fields the extraction steps read with the little-endian accessors.
namespace Vantorel
{

static_assert(std::endian::native == std::endian::little, "the record images are little-endian");

// A record of N stored bytes with little-endian field access by byte offset. An access that
// would reach past the record reads the bytes that are there and zeros for the rest.
template <size_t N> struct ByteRecord
{
	std::array<uint8_t, N> bytes{};

	uint8_t u8(size_t offset) const { return offset < N ? bytes[offset] : 0; }
	int8_t i8(size_t offset) const { return static_cast<int8_t>(u8(offset)); }
	uint16_t u16(size_t offset) const { return static_cast<uint16_t>(u8(offset) | (u8(offset + 1) << 8)); }
	int16_t i16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
	uint32_t u32(size_t offset) const
	{
		return static_cast<uint32_t>(u16(offset)) | (static_cast<uint32_t>(u16(offset + 2)) << 16);
	}
	int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
};

#pragma pack(push, 1)

// --- Records shared by both executables ---

// A 3 x 3 bullet picture: the palette index of pixel (x, y) is byte 3y + x.
struct BulletSprite : ByteRecord<9>
{
};
// A bullet sprite number per tail position, 255 for none.
struct ProjectileSprites : ByteRecord<36>
{
};

// --- Tactical executable ---

// 1 when the damage type ignores shields.
struct DamageTypeData
{
	uint8_t ignore_shield;
};
struct DamageModifierData : ByteRecord<36>
{
};
struct AgentEquipmentData : ByteRecord<18>
{
};
struct AgentArmorData : ByteRecord<10>
{
};
struct AgentWeaponData : ByteRecord<16>
{
};
struct AgentGeneralData : ByteRecord<12>
{
};
struct AgentPayloadData : ByteRecord<38>
{
};
struct AgentEquipmentSetBuiltInData : ByteRecord<92>
{
};
struct AgentEquipmentSetScoreDataAlien : ByteRecord<1120>
{
};
struct AgentEquipmentSetScoreDataHuman : ByteRecord<1680>
{
};
struct AgentEquipmentSetScoreRequirement : ByteRecord<140>
{
};

// --- City executable ---

struct ResearchData
{
	uint8_t labSize;
	uint8_t unused1[11];
	uint16_t requiredResearch[3];
	uint16_t score;
	int32_t manHours;
	uint8_t researchGroup;
	uint8_t unused2[3];
};
struct OrganisationData : ByteRecord<18>
{
};
struct OrgRaidLootData : ByteRecord<60>
{
};
struct OrgStartingRelationshipsData : ByteRecord<112>
{
};
struct OrgVehicleParkData
{
	int32_t value;
};
struct OrgInfiltrationSpeed
{
	int32_t speed;
};
struct AgentInfiltrationSpeed
{
	int32_t speed;
};
struct BuildingInfiltrationSpeed
{
	int32_t speed;
};
struct RawSoundData : ByteRecord<64>
{
};
// Eight rows of eight module codes; row i, column j at byte 8i + j.
struct BaseLayoutData
{
	uint8_t module[8][8];
};
struct AgentTypeData : ByteRecord<106>
{
};
struct VehicleData : ByteRecord<126>
{
};
struct VehicleEquipmentData : ByteRecord<24>
{
};
struct VehicleWeaponData : ByteRecord<34>
{
};
struct VehicleEngineData : ByteRecord<6>
{
};
struct VehicleGeneralEquipmentData : ByteRecord<18>
{
};
struct VehicleEquipmentLayout : ByteRecord<362>
{
};
struct FacilityData
{
	int32_t cost;
	uint8_t image_offset;
	uint8_t size;
	uint16_t build_time;
	uint16_t maint;
	uint16_t capacity;
	uint16_t u1;
	uint16_t u2;
};
struct EconomyData : ByteRecord<22>
{
};
struct SceneryMinimapColour
{
	uint8_t palette_index;
};
struct CrewData : ByteRecord<56>
{
};
// cost, workers, income, spawnType, investValue, prestigeValue.
struct BuildingCostData
{
	uint16_t values[6];
};

#pragma pack(pop)

static_assert(sizeof(BulletSprite) == 9 && sizeof(ProjectileSprites) == 36);
static_assert(sizeof(DamageTypeData) == 1 && sizeof(DamageModifierData) == 36);
static_assert(sizeof(AgentEquipmentData) == 18 && sizeof(AgentArmorData) == 10 && sizeof(AgentWeaponData) == 16);
static_assert(sizeof(AgentGeneralData) == 12 && sizeof(AgentPayloadData) == 38);
static_assert(sizeof(AgentEquipmentSetBuiltInData) == 92 && sizeof(AgentEquipmentSetScoreDataAlien) == 1120);
static_assert(sizeof(AgentEquipmentSetScoreDataHuman) == 1680 && sizeof(AgentEquipmentSetScoreRequirement) == 140);
static_assert(sizeof(ResearchData) == 28 && sizeof(OrganisationData) == 18 && sizeof(OrgRaidLootData) == 60);
static_assert(sizeof(OrgStartingRelationshipsData) == 112 && sizeof(OrgVehicleParkData) == 4);
static_assert(sizeof(OrgInfiltrationSpeed) == 4 && sizeof(AgentInfiltrationSpeed) == 4);
static_assert(sizeof(BuildingInfiltrationSpeed) == 4 && sizeof(RawSoundData) == 64 && sizeof(BaseLayoutData) == 64);
static_assert(sizeof(AgentTypeData) == 106 && sizeof(VehicleData) == 126 && sizeof(VehicleEquipmentData) == 24);
static_assert(sizeof(VehicleWeaponData) == 34 && sizeof(VehicleEngineData) == 6);
static_assert(sizeof(VehicleGeneralEquipmentData) == 18 && sizeof(VehicleEquipmentLayout) == 362);
static_assert(sizeof(FacilityData) == 16 && sizeof(EconomyData) == 22 && sizeof(SceneryMinimapColour) == 1);
static_assert(sizeof(CrewData) == 56 && sizeof(BuildingCostData) == 12);

} // namespace Vantorel
