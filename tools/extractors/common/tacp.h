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

// The data tables of the classic tactical executable ("ordaxis3/tacexe/tacp.exe"), all read
// at construction at the offsets of the one release this reader knows; read-only afterwards.
class TACP
{
  public:
	// The CRC-32 of the release whose offsets this reader holds.
	static constexpr uint32_t ExpectedCrc32 = 0x1d6a4f3bu;

	std::unique_ptr<StrTab> damage_modifier_names;
	std::unique_ptr<StrTab> damage_type_names;
	std::unique_ptr<DataChunk<DamageTypeData>> damage_type_data;
	std::unique_ptr<DataChunk<DamageModifierData>> damage_modifier_data;
	std::unique_ptr<DataChunk<AgentEquipmentData>> agent_equipment_data;
	std::unique_ptr<DataChunk<AgentArmorData>> agent_armor_data;
	std::unique_ptr<DataChunk<AgentWeaponData>> agent_weapon_data;
	std::unique_ptr<DataChunk<AgentGeneralData>> agent_general_data;
	std::unique_ptr<DataChunk<AgentPayloadData>> agent_payload_data;
	std::unique_ptr<DataChunk<AgentEquipmentSetBuiltInData>> agent_equipment_set_built_in_data;
	std::unique_ptr<DataChunk<AgentEquipmentSetScoreDataAlien>> agent_equipment_set_score_alien_data;
	std::unique_ptr<DataChunk<AgentEquipmentSetScoreDataHuman>> agent_equipment_set_score_human_data;
	std::unique_ptr<DataChunk<AgentEquipmentSetScoreRequirement>> agent_equipment_set_score_requirement_data;
	std::unique_ptr<DataChunk<BulletSprite>> bullet_sprite_data;
	std::unique_ptr<DataChunk<ProjectileSprites>> projectile_sprites_data;

	// Opens the path through the live framework's file system and reads it as below. A file
	// that cannot be opened logs "Failed to open \"{0}\"" and ends the extractor with exit code 1.
	explicit TACP(UString path);
	// Reads the tables from an open stream; `path` names it in messages. An unknown checksum
	// logs one Error and reading goes on; a table past the end of the stream is a fatal
	// assertion (exit code 1).
	TACP(std::istream &file, const UString &path);
	~TACP();

	// "DAMAGETYPE_" followed by the canonical form of damage type name i (an index outside the
	// name table logs as StrTab::get does and gives the bare prefix).
	UString getDamageTypeId(int i) const;
	// "DAMAGEMODIFIER_" followed by the canonical form of damage modifier name i (out of range
	// as above).
	UString getDamageModifierId(int i) const;

  private:
	void readTables(std::istream &file, const UString &path);
};

} // namespace Vantorel
