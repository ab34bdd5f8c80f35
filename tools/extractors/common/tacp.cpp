/*
 * Loads fixed tables from the tactical executable into memory and builds string ids from two name
 * lists. Both constructors end in readTables, which checks the file's checksum and then fills the
 * members from hard-coded byte ranges; the damage modifier names alone come from a list in the
 * code. The id getters read the name tables, so they work only once readTables has run.
 */
#include "tools/extractors/common/tacp.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "tools/extractors/common/crc32.h"
#include "tools/extractors/common/idstring.h"
#include <cstdlib>

namespace Vantorel
{

namespace
{

// The damage modifier names are not in the file; entry i names damage modifier record i.
std::vector<UString> damageModifierNameList()
{
	// Order and count matter, since the position is the record index. The modifier range read
	// below, 0x30165C to 0x301998, is 828 bytes, which is 23 records of 18 two-byte values, one
	// for each name here.
	return {"Human",           "Mutant",           "Android",      "Alien Egg",     "Multiworm",
	        "Hyperworm",       "Chrysalis",        "Brainsucker",  "Queenspawn",    "Anthropod",
	        "Psimorph",        "Spitter",          "Megaspawn",    "Popper",        "Skeletoid",
	        "Micronoid Aggregate", "Disruptor Shield", "Megapol Armor", "Marsec Armor",
	        "Ordaxis Disruptor Armor", "Terrain 1?", "Terrain 2?",  "Gun Emplacement"};
}

} // namespace

TACP::TACP(UString path)
{
	IFile file = Framework::getInstance().data->fs.open(path);
	if (!file)
	{
		LogError("Failed to open \"{0}\"", path);
		std::exit(1);
	}
	readTables(file, path);
}

TACP::TACP(std::istream &file, const UString &path) { readTables(file, path); }

TACP::~TACP() = default;

UString TACP::getDamageTypeId(int i) const { return "DAMAGETYPE_" + toIdString(damage_type_names->get(i)); }
UString TACP::getDamageModifierId(int i) const
{
	return "DAMAGEMODIFIER_" + toIdString(damage_modifier_names->get(i));
}

void TACP::readTables(std::istream &file, const UString &path)
{
	// Runs before the tables, so that a wrong release is reported before a table that does not fit
	// the file can end the program.
	checkExecutableIdentity(file, path, ExpectedCrc32);

	damage_modifier_names = std::make_unique<StrTab>(damageModifierNameList());
	// The last argument numbers repeated names. Two types with one name would otherwise share an
	// id, and the later would replace the earlier in a map keyed by id.
	damage_type_names = std::make_unique<StrTab>(file, 0x2E25E1, 0x2E26B9, true);
	damage_type_data = std::make_unique<DataChunk<DamageTypeData>>(file, 0x2020A0, 0x2020B0);
	damage_modifier_data = std::make_unique<DataChunk<DamageModifierData>>(file, 0x30165C, 0x301998);
	agent_equipment_data = std::make_unique<DataChunk<AgentEquipmentData>>(file, 0x3022F6, 0x302914);
	agent_armor_data = std::make_unique<DataChunk<AgentArmorData>>(file, 0x302020, 0x3020B6);
	agent_weapon_data = std::make_unique<DataChunk<AgentWeaponData>>(file, 0x3020B6, 0x3022F6);
	agent_general_data = std::make_unique<DataChunk<AgentGeneralData>>(file, 0x302914, 0x302B00);
	agent_payload_data = std::make_unique<DataChunk<AgentPayloadData>>(file, 0x301998, 0x302020);
	agent_equipment_set_built_in_data =
	    std::make_unique<DataChunk<AgentEquipmentSetBuiltInData>>(file, 0x300E70, 0x3015A0);
	agent_equipment_set_score_alien_data =
	    std::make_unique<DataChunk<AgentEquipmentSetScoreDataAlien>>(file, 0x302B8C, 0x302FEC);
	agent_equipment_set_score_human_data =
	    std::make_unique<DataChunk<AgentEquipmentSetScoreDataHuman>>(file, 0x302FEC, 0x30367C);
	agent_equipment_set_score_requirement_data =
	    std::make_unique<DataChunk<AgentEquipmentSetScoreRequirement>>(file, 0x302B00, 0x302B8C);
	bullet_sprite_data = std::make_unique<DataChunk<BulletSprite>>(file, 0x202254, 0x20245E);
	projectile_sprites_data = std::make_unique<DataChunk<ProjectileSprites>>(file, 0x20245E, 0x202656);
}

} // namespace Vantorel
