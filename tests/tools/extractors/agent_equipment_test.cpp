/*
 * Checks what InitialGameStateExtractor makes of damage types, agent equipment and equipment sets,
 * using synthetic game data. Expected values are worked out from the raw table records and the
 * fixture manifest, whose edge entries name the items that exercise special cases. Many tests read
 * one shared extraction through equipment(), so they must leave it unchanged, and its log counts
 * cover that whole run. Tests that need a shortened name table, another difficulty or missing
 * index files run an extraction of their own.
 */
#include "framework/image.h"
#include "framework/sample.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/research.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentset.h"
#include "battle_extraction.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// The first call runs the extraction and later calls return the same result. It is released from
// its owner and not deleted, so references into its state stay good until the process ends.
const BattleExtraction &equipment()
{
	static const BattleExtraction *result =
	    runBattleExtraction([](InitialGameStateExtractor &x, GameState &s) { x.extractAgentEquipment(s); }).release();
	return *result;
}

// For entries holding one number. A key missing from the manifest throws, which fails the test
// instead of giving a false index.
int edge(const std::string &which) { return std::stoi(fixtureManifest().at("tacp.agent.edge." + which)); }
// For entries holding several numbers, such as "clip", which gives the clip first and its weapon
// second.
std::vector<long> edgeNumbers(const std::string &which)
{
	return manifestNumbers(fixtureManifest().at("tacp.agent.edge." + which));
}
// Equipment names come from the "cityp" tables while the records come from "tacp"; the same index
// joins them.
std::string itemName(long i) { return manifestName("cityp", "agent_equipment_names", i); }
std::string itemId(long i) { return "AEQUIPMENTTYPE_" + toIdString(itemName(i)); }
// Throws for an item that was not stored, so the failure names the identifier. The reference
// outlives the local pointer because the shared state also holds the object.
const AEquipmentType &item(long i)
{
	const auto e = equipment().state.agent_equipment.findObject(itemId(i));
	if (!e)
		throw std::runtime_error("no item " + itemId(i));
	return *e;
}

// score dataType dataIndex weight spriteIndex equipWidth equipHeight manufacturer storeSpace armor artifact
enum ItemField
{
	// The values are positions in the raw record counted from 0, so Sprite is 4. Adding or moving
	// an entry shifts the ones after it and makes them read other fields.
	Score,
	DataType,
	DataIndex,
	Weight,
	Sprite,
	EquipWidth,
	EquipHeight,
	Manufacturer,
	StoreSpace,
	Armor,
	Artifact
};
long itemField(long i, ItemField f) { return recordFields("tacp", "agent_equipment_data", i).at(f); }
// payloadIndex ammoCapacity rechargeRate ammoKey grenadePayloadIndex
std::vector<long> weaponRecord(long w) { return recordFields("tacp", "agent_weapon_data", w); }
// payloadIndex ammoCapacity rechargeRate weaponKeyA weaponKeyB generalType
std::vector<long> generalRecord(long g) { return recordFields("tacp", "agent_general_data", g); }
// speed sprites damage inaccuracy fireDelay guided turnRate range ttl explosion fire impact damageType trigger depletion
std::vector<long> payloadRecord(long p) { return recordFields("tacp", "agent_payload_data", p); }

int damageTypeNames() { return std::stoi(fixtureManifest().at("tacp.strtab.damage_type_names.count")); }
std::string damageTypeId(long k) { return "DAMAGETYPE_" + toIdString(manifestName("tacp", "damage_type_names", k)); }
// Throws on an unknown identifier, as item() does, so callers need no null check.
const DamageType &damageType(const std::string &id)
{
	const auto t = equipment().state.damage_types.findObject(id);
	if (!t)
		throw std::runtime_error("no damage type " + id);
	return *t;
}
// Unlike the other names here, this one is read from the tactical reader's own table and not from
// the manifest.
std::string modifierId(long m) { return "DAMAGEMODIFIER_" + toIdString(readSyntheticTactical()->damage_modifier_names->get(m)); }

// Empty images stay in the list as empty strings, so an index in the result is still the position
// in the sprite list.
std::vector<std::string> paths(const std::list<sp<Image>> &images)
{
	std::vector<std::string> out;
	for (const auto &i : images)
		out.push_back(pathOf(i));
	return out;
}

} // namespace

// --- Damage types, modifiers and hazards ---

TEST(DamageRuleExtraction, HazardsAndOneMoreDamageTypeThanNames)
{
	const auto &hazards = equipment().state.hazard_types;
	ASSERT_EQ(hazards.size(), 4u);
	EXPECT_EQ(hazards.at("HAZARD_SMOKE")->doodadType.id, "DOODAD_18_SMOKE");
	EXPECT_EQ(hazards.at("HAZARD_SMOKE")->maxLifetime, 24u);
	EXPECT_TRUE(hazards.at("HAZARD_FIRE")->fire);
	EXPECT_EQ(pathOf(hazards.at("HAZARD_FIRE")->sound), "RAWSOUND:ordaxis3/rawsound/zextra/burning.raw:22050");
	EXPECT_FALSE(hazards.at("HAZARD_STUN_GAS")->sound);

	const int n = damageTypeNames();
	// The extra type is the "_SPECIAL" one made from entry 16, so n names give n + 1 types.
	ASSERT_EQ(equipment().state.damage_types.size(), static_cast<size_t>(n + 1));
	// The special type shares its name, shield rule and percentages with type 16, but has the
	// Enzyme effect where type 16 has none.
	const DamageType &special = damageType(damageTypeId(16) + "_SPECIAL");
	const DamageType &enzyme = damageType(damageTypeId(16));
	EXPECT_EQ(special.name, enzyme.name);
	EXPECT_EQ(special.effectType, DamageType::EffectType::Enzyme);
	// Frame 30 is 16 + 14, the same offset that the ordinary types use for their icons.
	EXPECT_EQ(pathOf(special.icon_sprite),
	          "PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:30:ordaxis3/tacdata/tactical.pal");
	EXPECT_EQ(special.ignore_shield, enzyme.ignore_shield);
	EXPECT_EQ(special.modifiers, enzyme.modifiers);
	EXPECT_EQ(special.modifiers.size(), 23u);
}

TEST(DamageRuleExtraction, ShieldBytesAndTheRulesTable)
{
	// The first field of a damage type record is its shield byte.
	const auto shieldByte = [](long k) { return recordFields("tacp", "damage_type_data", k).at(0); };
	const long records = chunkRecords("tacp", "damage_type_data");
	for (long k = 0; k < damageTypeNames(); k++)
	{
		SCOPED_TRACE(k);
		const DamageType &t = damageType(damageTypeId(k));
		// The bounds test must come first: there may be more names than records, and shieldByte
		// must not be asked for a record past the table. A type without a record does not ignore
		// shields.
		EXPECT_EQ(t.ignore_shield, k < records && shieldByte(k) == 1);
		EXPECT_EQ(t.name, manifestName("tacp", "damage_type_names", k));
	}
	// A byte of 2 separates "equal to 1" from "not zero": only 1 makes a type ignore shields.
	EXPECT_EQ(shieldByte(edge("shield_byte_2")), 2);
	EXPECT_FALSE(damageType(damageTypeId(edge("shield_byte_2"))).ignore_shield);
	EXPECT_TRUE(damageType(damageTypeId(edge("shield_byte_1"))).ignore_shield);

	using B = DamageType::BlockType;
	using E = DamageType::EffectType;
	// One expected line of the rules, found by the type's index in the name table. Empty strings
	// mean that the type has no doodad or hazard.
	struct Row
	{
		int k;
		bool explosive;
		B block;
		E effect;
		const char *doodad, *hazard;
		bool nonViolent;
	};
	// Indexes 8, 9, 11, 12 and 17 have no row, so this test checks only their name and shield
	// rule, in the loop above.
	const Row rows[] = {{0, true, B::Gas, E::Smoke, "DOODAD_18_SMOKE", "HAZARD_SMOKE", false},
	                    {1, true, B::Gas, E::None, "DOODAD_19_ALIEN_GAS", "HAZARD_ALIEN_GAS", true},
	                    {2, true, B::Physical, E::Fire, "", "HAZARD_FIRE", false},
	                    {3, true, B::Gas, E::Stun, "DOODAD_20_STUN_GAS", "HAZARD_STUN_GAS", false},
	                    {4, true, B::Physical, E::None, "", "", false},
	                    {5, false, B::Physical, E::Stun, "", "", false},
	                    {6, true, B::Psionic, E::None, "", "", false},
	                    {7, false, B::Physical, E::None, "", "", false},
	                    {10, false, B::Physical, E::None, "", "", true},
	                    {13, false, B::Physical, E::None, "", "", false},
	                    {14, false, B::Physical, E::None, "", "", true},
	                    {15, true, B::Physical, E::None, "", "", false},
	                    {16, false, B::Physical, E::None, "", "", false},
	                    {18, false, B::Physical, E::Brainsucker, "", "", false}};
	for (const Row &r : rows)
	{
		SCOPED_TRACE(r.k);
		const DamageType &t = damageType(damageTypeId(r.k));
		EXPECT_EQ(t.explosive, r.explosive);
		EXPECT_EQ(t.blockType, r.block);
		EXPECT_EQ(t.effectType, r.effect);
		EXPECT_EQ(t.explosionDoodad.id, r.doodad);
		EXPECT_EQ(t.hazardType.id, r.hazard);
		EXPECT_EQ(t.non_violent, r.nonViolent);
		// Icons start at frame 14, so type 5 uses frame 19.
		EXPECT_EQ(pathOf(t.icon_sprite), "PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:" +
		                                     std::to_string(r.k + 14) + ":ordaxis3/tacdata/tactical.pal");
	}
}

TEST(DamageRuleExtraction, ExplosionSoundsByLiteralName)
{
	const std::string dir = "RAWSOUND:ordaxis3/rawsound/tactical/explosns/";
	// Types are given by full identifier because these sounds are tied to names, not to indexes; a
	// renamed entry in the name table would lose its sounds.
	const std::pair<const char *, std::vector<std::string>> rows[] = {
	    {"DAMAGETYPE_ANTI-ALIEN_GAS", {"gasexpls"}},       {"DAMAGETYPE_EXPLOSIVE", {"explosn1", "explosn2"}},
	    {"DAMAGETYPE_EXPLOSIVE_1", {"explosn1", "explosn2"}}, {"DAMAGETYPE_INCENDIARY", {"firexpls"}},
	    {"DAMAGETYPE_PSIONIC_BLAST", {"psigrnad"}},         {"DAMAGETYPE_SMOKE", {"gasexpls"}},
	    {"DAMAGETYPE_STUN_GAS", {"gasexpls"}}};
	for (const auto &[id, files] : rows)
	{
		SCOPED_TRACE(id);
		// Whole lists are compared, so an extra, missing or reordered sound fails as well as a
		// wrong one.
		std::vector<std::string> got, want;
		for (const auto &s : damageType(id).explosionSounds)
			got.push_back(pathOf(s));
		for (const auto &f : files)
			want.push_back(dir + f + ".raw:22050");
		EXPECT_EQ(got, want);
	}
	// A type outside the list above gets no explosion sound at all.
	EXPECT_TRUE(damageType(damageTypeId(7)).explosionSounds.empty());
}

TEST(DamageRuleExtraction, ModifierPercentagesFromTheTable)
{
	const size_t modifiers = equipment().state.damage_modifiers.size();
	ASSERT_EQ(modifiers, 23u);
	for (long m = 0; m < 23; m++)
	{
		SCOPED_TRACE(m);
		const auto values = recordFields("tacp", "damage_modifier_data", m);
		const StateRef<DamageModifier> ref(&equipment().state, modifierId(m));
		// Asserted first, since a modifier missing from the state would make the lookups below
		// meaningless.
		ASSERT_TRUE(equipment().state.damage_modifiers.count(modifierId(m)));
		// The table is stored the other way round from the result: record m belongs to a modifier
		// and its column j to a damage type, so values[j] must turn up under modifier m of type j.
		for (long j = 0; j < 18; j++)
			EXPECT_EQ(damageType(damageTypeId(j)).modifiers.at(ref), values[j]) << j;
		// The special type reads column 16, the same as the type it is made from.
		EXPECT_EQ(damageType(damageTypeId(16) + "_SPECIAL").modifiers.at(ref), values[16]);
	}
	// The all-zero row makes its targets immune to 0 to 17; type 18 spares all but 0 and 1.
	const StateRef<DamageModifier> zero(&equipment().state, modifierId(edge("zero_modifier")));
	for (long j = 0; j < 18; j++)
		EXPECT_EQ(damageType(damageTypeId(j)).modifiers.at(zero), 0);
	const DamageType &brainsucker = damageType(damageTypeId(18));
	ASSERT_EQ(brainsucker.modifiers.size(), 23u);
	// Type 18 has no column in the table; its percentages are fixed at 100 for modifiers 0 and 1
	// and 0 for the other 21.
	for (long m = 0; m < 23; m++)
		EXPECT_EQ(brainsucker.modifiers.at(StateRef<DamageModifier>(&equipment().state, modifierId(m))),
		          m < 2 ? 100 : 0);
	// Types above 18 carry no percentages.
	EXPECT_TRUE(damageType(damageTypeId(19)).modifiers.empty());
}

TEST(DamageRuleExtraction, AShortNameTableSkipsTheMissingTypesWithoutInsertingThem)
{
	// A reader whose name table ends after entry 5: the literal and indexed lookups of names it
	// lacks are reported and insert nothing.
	auto tacp = readSyntheticTactical();
	// Entries 0 to 5 remain. Only the tactical reader is cut; the city reader stays whole, so item
	// names are still complete.
	tacp->damage_type_names->readStrings.resize(6);
	InitialGameStateExtractor extractor(readSyntheticCity(), std::move(tacp));
	std::unique_ptr<PhysfsSession> physfs;
	// PhysicsFS is global to the process. A session is started only when none is running, so the
	// test works both alone and after others, and it is held until the end of the test.
	if (!PHYSFS_isInit())
		physfs = std::make_unique<PhysfsSession>();
	RecordingData data;
	data.fs.addPath(fixtureManifest().at("cd"));
	// The extractor keeps a plain pointer, so `data` must stay alive until the extraction is done.
	extractor.resources = &data;
	GameState state;
	// Capture has to begin before the extraction, or the error checked below would be missed.
	LogCapture log;
	extractor.extractAgentEquipment(state);
	// The search path is shared by the whole process, so it is taken back before the checks; a
	// failed check cannot then leave it mounted for later tests.
	PHYSFS_unmount(fixtureManifest().at("cd").c_str());
	// Six named types and the special one (named after the missing entry 16).
	EXPECT_EQ(state.damage_types.size(), 7u);
	// Looking up a missing key with operator[] on a map would leave an empty pointer behind; this
	// loop would find it.
	for (const auto &[id, t] : state.damage_types)
		EXPECT_TRUE(t) << id;
	EXPECT_TRUE(log.contains(LogLevel::Error, "No damage type \"DAMAGETYPE_EXPLOSIVE_1\" to fill"));
	EXPECT_FALSE(state.damage_types.count("DAMAGETYPE_EXPLOSIVE_1"));
	// A name that survived the cut is still filled in, so one failed lookup does not stop those
	// for other types.
	EXPECT_EQ(state.damage_types.at("DAMAGETYPE_INCENDIARY")->explosionSounds.size(), 1u);
	EXPECT_FALSE(state.agent_equipment.empty());
}

// --- Equipment types ---

TEST(AgentEquipmentExtraction, EveryRecordOfAKnownKindIsStored)
{
	// The index files hold four bytes per frame, and a held pack takes 32 bytes. A file of 128
	// bytes therefore stands for 32 frames, or for 4 held packs.
	const long droppedFrames = std::stol(fixtureManifest().at("file.ordaxis3/tacdata/gameobj.tab")) / 4;
	const long shadowFrames = std::stol(fixtureManifest().at("file.ordaxis3/tacdata/oshadow.tab")) / 4;
	const long heldPacks = std::stol(fixtureManifest().at("file.ordaxis3/tacdata/unit/equip.tab")) / 32;
	size_t stored = 0;
	for (long i = 0; i < 87; i++)
	{
		SCOPED_TRACE(i);
		const auto f = recordFields("tacp", "agent_equipment_data", i);
		// Kinds 0 to 2 are stored. Anything higher is skipped with one message and must not leave
		// an entry, not even an empty one.
		if (f[DataType] > 2)
		{
			EXPECT_FALSE(equipment().state.agent_equipment.count(itemId(i)));
			EXPECT_EQ(equipment().logged(LogLevel::Info, "Encountered empty item in ID " + itemId(i) + ", moving on"), 1u);
			continue;
		}
		stored++;
		const AEquipmentType &e = item(i);
		EXPECT_EQ(e.name, itemName(i));
		EXPECT_EQ(e.weight, f[Weight]);
		EXPECT_EQ(e.score, f[Score]);
		EXPECT_EQ(e.armor, f[Armor]);
		EXPECT_EQ(e.artifact, f[Artifact] != 0);
		// Sprite 56 has its store space set to 1 whatever the record says.
		EXPECT_EQ(e.store_space, f[Sprite] == 56 ? 1 : f[StoreSpace]);
		EXPECT_EQ(e.equipscreen_size, (Vec2<int>{static_cast<int>(f[EquipWidth]), static_cast<int>(f[EquipHeight])}));
		EXPECT_EQ(e.manufacturer.id, "ORG_" + toIdString(manifestName("cityp", "organisation_names", f[Manufacturer])));
		EXPECT_EQ(e.shadow_offset, (Vec2<float>{23, 6}));
		EXPECT_EQ(e.dropped_offset, (Vec2<float>{23, 34}));
		const std::string frame = std::to_string(f[Sprite]);
		// Frames count from 0, so a sprite number equal to the frame count is already past the end
		// and leaves the item without a dropped sprite.
		EXPECT_EQ(pathOf(e.dropped_sprite),
		          f[Sprite] < droppedFrames ? "PCK:ordaxis3/tacdata/gameobj.pck:ordaxis3/tacdata/gameobj.tab:" + frame : "");
		EXPECT_EQ(pathOf(e.dropped_shadow_sprite),
		          f[Sprite] < shadowFrames ? "PCKSHADOW:ordaxis3/tacdata/oshadow.pck:ordaxis3/tacdata/oshadow.tab:" + frame
		                                   : "");
		// A sprite past the last held pack uses that last pack: with 4 packs, sprite 9 gives
		// item3, while sprite 2 keeps item2.
		EXPECT_EQ(e.held_image_pack.id, "BATTLEUNITIMAGEPACK_item" + std::to_string(std::min(f[Sprite], heldPacks - 1)));
		EXPECT_EQ(pathOf(e.equipscreen_sprite),
		          "PCK:ordaxis3/citydata/pequip.pck:ordaxis3/citydata/pequip.tab:" + frame + ":ordaxis3/tacdata/tactical.pal");
		EXPECT_EQ(e.research_dependency.type, ResearchDependency::Type::All);
		// These are sprite numbers, not item indexes; two-handedness follows the picture used.
		const std::set<long> twoHanded{7, 9, 11, 17, 21, 25, 28, 31, 41, 44, 46};
		EXPECT_EQ(e.two_handed, twoHanded.count(f[Sprite]) > 0);
	}
	// Equal counts show that nothing was stored beyond the records checked above and that no two
	// of them share an identifier.
	EXPECT_EQ(equipment().state.agent_equipment.size(), stored);
	// The clamped item: no dropped or shadow sprite, the last held pack, its screen sprite kept.
	const AEquipmentType &clamped = item(edge("held_clamp"));
	// Confirms that the fixture item really lies past the held packs; otherwise the checks after
	// it would prove nothing about clamping.
	EXPECT_GE(itemField(edge("held_clamp"), Sprite), heldPacks);
	EXPECT_FALSE(clamped.dropped_sprite);
	EXPECT_FALSE(clamped.dropped_shadow_sprite);
	EXPECT_EQ(clamped.held_image_pack.id, "BATTLEUNITIMAGEPACK_item" + std::to_string(heldPacks - 1));
	EXPECT_TRUE(clamped.equipscreen_sprite);
}

TEST(AgentEquipmentExtraction, SpecialItemsBySpriteNumber)
{
	const AEquipmentType &launcher = item(44);
	EXPECT_TRUE(launcher.launcher);
	// Gathered into a set so that the order of the topics does not matter.
	std::set<std::string> topics;
	for (const auto &t : launcher.research_dependency.topics)
		topics.insert(t.id);
	EXPECT_EQ(topics, (std::set<std::string>{"RESEARCH_BRAINSUCKER_LAUNCHER", "RESEARCH_BRAINSUCKER_PODS"}));
	const AEquipmentType &bio = item(56);
	EXPECT_TRUE(bio.bioStorage);
	EXPECT_EQ(bio.bioRemains.id, "AEQUIPMENTTYPE_BRAINSUCKER_ALIVE");
	EXPECT_EQ(bio.store_space, 1);
	// Items 40 and 39 are neighbours, one with a single topic and one with none, which shows that
	// topics go to particular items only.
	EXPECT_EQ(item(40).research_dependency.topics.size(), 1u);
	EXPECT_TRUE(item(39).research_dependency.topics.empty());
}

TEST(AgentEquipmentExtraction, ArmourPiecesFramesAndFlight)
{
	// The three arrays are indexed by the part number in the armour record: part 1 is the body,
	// with pack letter 'a' and position 2 within its group of frames.
	const char letters[] = {'b', 'a', 'd', 'e', 'c'};
	const int positions[] = {4, 2, 3, 1, 0};
	const BodyPart parts[] = {BodyPart::Legs, BodyPart::Body, BodyPart::LeftArm, BodyPart::RightArm, BodyPart::Helmet};
	std::set<long> frames;
	for (long i = 1; i <= 15; i++)
	{
		SCOPED_TRACE(i);
		// The item's DataIndex leads to its armour record, where field 0 is the part, 1 the ammo
		// limit and 2 the damage modifier.
		const auto armour = recordFields("tacp", "agent_armor_data", itemField(i, DataIndex));
		const long part = armour[0], modifier = armour[2];
		const AEquipmentType &e = item(i);
		EXPECT_EQ(e.type, AEquipmentType::Type::Armor);
		EXPECT_EQ(e.max_ammo, armour[1]);
		EXPECT_EQ(e.damage_modifier.id, modifierId(modifier));
		const bool knownPart = part <= 4, knownModifier = modifier >= 17 && modifier <= 19;
		// An unknown part number falls back to the body.
		EXPECT_EQ(e.body_part, knownPart ? parts[part] : BodyPart::Body);
		// Each modifier has five frames, one per part. Modifier 18 with part 1 gives 1 * 5 + 2 =
		// 7.
		const long frame = (modifier - 17) * 5 + (knownPart ? positions[part] : 0);
		EXPECT_EQ(pathOf(e.body_sprite), "PCK:ordaxis3/citydata/armour.pck:ordaxis3/citydata/armour.tab:" +
		                                     std::to_string(frame) + ":ordaxis3/tacdata/equip.pal");
		// Modifiers 17 to 19 give pack numbers 2 to 4 and an unknown one gives 0; an unknown part
		// adds no letter. Modifier 18 with part 1 gives "ordaxis3a".
		EXPECT_EQ(e.body_image_pack.id, "BATTLEUNITIMAGEPACK_ordaxis" + std::to_string(knownModifier ? modifier - 15 : 0) +
		                                    (knownPart ? std::string(1, letters[part]) : std::string()));
		// Flight needs both the body part and modifier 18; neither is enough alone.
		EXPECT_EQ(e.provides_flight, part == 1 && modifier == 18);
		if (knownPart && knownModifier)
			frames.insert(frame);
	}
	EXPECT_TRUE(item(edge("flight")).provides_flight);
	// Three modifiers of five positions cover frames 0 to 14. Pieces with an unknown part or
	// modifier were left out of the set, as their frames follow no such range.
	EXPECT_EQ(*frames.begin(), 0);
	EXPECT_LE(*frames.rbegin(), 14);
	EXPECT_EQ(equipment().logged(LogLevel::Error, "Unexpected damage modifier 5 for ID " + itemId(edge("bad_modifier"))), 1u);
	EXPECT_EQ(equipment().logged(LogLevel::Error, "Unexpected body part type 7 for ID " + itemId(edge("bad_body_part"))),
	          1u);
}

TEST(AgentEquipmentExtraction, WeaponsGrenadesAndRecharge)
{
	using T = AEquipmentType::Type;
	// A popper holds a single charge and does not recharge.
	EXPECT_EQ(item(edge("popper")).type, T::Popper);
	EXPECT_EQ(item(edge("popper")).max_ammo, 1);
	EXPECT_EQ(item(edge("popper")).recharge, 0);
	EXPECT_EQ(item(edge("grenade")).type, T::Grenade);
	// Weapon 29 and above without a clip always recharges.
	const AEquipmentType &from29 = item(edge("recharge_from_29"));
	const auto w29 = weaponRecord(itemField(edge("recharge_from_29"), DataIndex));
	// Makes sure the fixture record is on the side of the limit that this case is about.
	ASSERT_GE(itemField(edge("recharge_from_29"), DataIndex), 29);
	EXPECT_EQ(from29.type, T::Weapon);
	EXPECT_EQ(from29.max_ammo, w29[1]);
	// The rate in the record is not used here: from weapon 29 on it is always 1, and rechargeTB
	// takes the ammo capacity.
	EXPECT_EQ(from29.recharge, 1);
	EXPECT_EQ(from29.rechargeTB, w29[1]);
	// Below 29 the rate is taken; a rate of 0 leaves rechargeTB at 0.
	const AEquipmentType &none = item(edge("no_recharge"));
	ASSERT_EQ(weaponRecord(itemField(edge("no_recharge"), DataIndex))[2], 0);
	EXPECT_EQ(none.recharge, 0);
	EXPECT_EQ(none.rechargeTB, 0);
	// The weapon still has its ammunition, so the zeros above come from the rate and not from a
	// payload that failed to load.
	EXPECT_GT(none.max_ammo, 0);
	const AEquipmentType &below = item(edge("recharge_below_29"));
	const auto w8 = weaponRecord(itemField(edge("recharge_below_29"), DataIndex));
	// Below 29 the recharge is field 2 of the record, the rate, and rechargeTB is field 1, the
	// capacity.
	EXPECT_EQ(below.recharge, w8[2]);
	EXPECT_EQ(below.rechargeTB, w8[1]);
	// A weapon that takes clips has no payload of its own.
	const auto clipPair = edgeNumbers("clip");
	EXPECT_EQ(item(clipPair[1]).damage, 0);
	EXPECT_EQ(item(clipPair[1]).max_ammo, 0);
}

TEST(AgentEquipmentExtraction, ClipsLinkToTheirWeapons)
{
	const auto clipPair = edgeNumbers("clip");
	const AEquipmentType &clip = item(clipPair[0]);
	EXPECT_EQ(clip.type, AEquipmentType::Type::Ammo);
	// Asserted because front() on an empty list is undefined.
	ASSERT_EQ(clip.weapon_types.size(), 1u);
	EXPECT_EQ(clip.weapon_types.front().id, itemId(clipPair[1]));
	// A clip's DataIndex points into the general table, not the weapon table. Its capacity there
	// fills both max_ammo and rechargeTB.
	const auto g = generalRecord(itemField(clipPair[0], DataIndex));
	EXPECT_EQ(clip.max_ammo, g[1]);
	EXPECT_EQ(clip.rechargeTB, g[1]);
	// The special clip goes with the weapon of key 8.
	const AEquipmentType &special = item(edge("special_clip"));
	ASSERT_EQ(special.weapon_types.size(), 1u);
	EXPECT_EQ(special.weapon_types.front().id, itemId(edge("key_8_weapon")));
	// A clip whose key no weapon has keeps no link, and nothing is made for the key.
	const AEquipmentType &orphan = item(edge("clip_without_weapon"));
	EXPECT_TRUE(orphan.weapon_types.empty());
	EXPECT_EQ(equipment().logged(LogLevel::Error,
	                             "No weapon of key 77 for clip " + itemId(edge("clip_without_weapon")) + " - link skipped"),
	          1u);
	// An empty entry here would mean that a failed key lookup had inserted one.
	for (const auto &[id, e] : equipment().state.agent_equipment)
		ASSERT_TRUE(e) << id;
}

TEST(AgentEquipmentExtraction, PayloadsSoundsTriggersAndTails)
{
	const long clip = edgeNumbers("clip")[0];
	// Three tables are followed: the item's DataIndex picks a general record, whose field 0 picks
	// the payload record.
	const auto p = payloadRecord(generalRecord(itemField(clip, DataIndex))[0]);
	const AEquipmentType &e = item(clip);
	EXPECT_EQ(e.speed, p[0]);
	EXPECT_EQ(e.damage, p[2]);
	// The table stores inaccuracy, so the value is turned round: 30 becomes an accuracy of 70.
	EXPECT_EQ(e.accuracy, 100 - p[3]);
	// Delays are multiplied by four: 5 in the table becomes 20.
	EXPECT_EQ(e.fire_delay, 4 * p[4]);
	EXPECT_EQ(e.guided, p[5] != 0);
	EXPECT_EQ(e.range, p[7]);
	EXPECT_EQ(e.ttl, static_cast<float>(p[8]));
	EXPECT_EQ(e.damage_type.id, damageTypeId(p[12]));
	EXPECT_EQ(e.explosion_depletion_rate, p[14]);
	const std::map<long, std::string> graphics{{21, "DOODAD_21_AP"},        {22, "DOODAD_22_LASER"},
	                                           {23, "DOODAD_23_PLASMA"},    {24, "DOODAD_24_DISRUPTOR"},
	                                           {25, "DOODAD_25_DEVASTATOR"}, {26, "DOODAD_26_STUN"},
	                                           {27, "DOODAD_27_SHIELD"},    {28, "DOODAD_28_ENZYME"}};
	// Only codes 21 to 28 have a graphic; any other leaves the reference empty.
	EXPECT_EQ(e.explosion_graphic.id, graphics.count(p[9]) ? graphics.at(p[9]) : "");
	// The sprite table record decides the tail; each position is a battle bullet sprite.
	const auto sprites = recordFields("tacp", "projectile_sprites_data", p[1]);
	// The tail ends after the last position that is not 255, so gaps before it count. Positions 3,
	// 255, 7 followed only by 255 give a tail of 3, not 2.
	long tail = 0;
	for (long k = 0; k < 36; k++)
		if (sprites[k] != 255)
			tail = k + 1;
	EXPECT_EQ(e.tail_size, tail);
	ASSERT_EQ(e.projectile_sprites.size(), static_cast<size_t>(tail));
	char name[40];
	// Numbers are padded to two digits: sprite 5 is "05.png".
	std::snprintf(name, sizeof(name), "bulletsprites/battle/%02ld.png", sprites[0]);
	EXPECT_EQ(pathOf(e.projectile_sprites.front()), name);

	EXPECT_EQ(item(edge("tail_empty")).tail_size, 0);
	EXPECT_TRUE(item(edge("tail_empty")).projectile_sprites.empty());
	const auto gap = paths(item(edge("tail_gap")).projectile_sprites);
	ASSERT_GT(gap.size(), 4u);
	// The gap keeps its place as an empty image, so the sprites after it stay at their distance
	// from the head of the tail.
	EXPECT_EQ(gap[3], "");
	EXPECT_NE(gap[4], "");

	EXPECT_EQ(item(edge("trigger_proximity")).trigger_type, TriggerType::Proximity);
	EXPECT_EQ(item(edge("trigger_boomeroid")).trigger_type, TriggerType::Boomeroid);
	EXPECT_EQ(item(edge("trigger_timed")).trigger_type, TriggerType::Timed);
	EXPECT_EQ(item(edge("brainsucker_pod")).trigger_type, TriggerType::Proximity);
	// The pod takes the special enzyme type, not the ordinary one that shares its name.
	EXPECT_EQ(item(edge("entropy_pod")).damage_type.id, "DAMAGETYPE_ENTROPY_ENZYME_SPECIAL");
	// Trigger 0 is not understood.
	EXPECT_EQ(e.trigger_type, TriggerType::None);
	// Exactly one message for this clip, and the trigger stays None instead of stopping the
	// extraction.
	EXPECT_EQ(equipment().logged(LogLevel::Error, "Unexpected grenade trigger type 0 for ID " + itemId(clip)), 1u);

	// A payload past the table costs the item its payload, not the run.
	const AEquipmentType &past = item(edge("payload_past"));
	// Field 4 of a weapon record is the payload index used when the item is a grenade.
	const long payload = weaponRecord(itemField(edge("payload_past"), DataIndex))[4];
	EXPECT_EQ(equipment().logged(LogLevel::Error, "Invalid payload index " + std::to_string(payload) + " for ID " +
	                                                 itemId(edge("payload_past"))),
	          1u);
	// The kind is kept although the payload is rejected; the fields that a payload would fill stay
	// at their defaults.
	EXPECT_EQ(past.type, AEquipmentType::Type::Grenade);
	EXPECT_EQ(past.damage, 0);
	EXPECT_TRUE(past.damage_type.id.empty());
}

TEST(AgentEquipmentExtraction, WeaponSoundCodes)
{
	const std::string dir = "RAWSOUND:ordaxis3/rawsound/";
	const auto items = edgeNumbers("sounds");
	EXPECT_EQ(pathOf(item(items[0]).fire_sfx), dir + "tactical/weapons/bullet1.raw:22050");
	EXPECT_EQ(pathOf(item(items[0]).impact_sfx), dir + "tactical/weapons/zaphit.raw:22050");
	EXPECT_EQ(pathOf(item(items[1]).fire_sfx), dir + "extra/tronlaun.raw:22050");
	EXPECT_EQ(pathOf(item(items[1]).impact_sfx), dir + "tactical/aliens/attacks/wrmattak.raw:22050");
	// A code the table lacks leaves the sound empty.
	const long clip = edgeNumbers("clip")[0];
	// Field 10 is the fire sound code. The check guards the premise of this case, that the
	// fixture's code lies below 37.
	ASSERT_LT(payloadRecord(generalRecord(itemField(clip, DataIndex))[0])[10], 37);
	EXPECT_FALSE(item(clip).fire_sfx);
	EXPECT_FALSE(item(clip).impact_sfx);
}

// --- Equipment sets ---

TEST(EquipmentSetExtraction, HumanSetsBandsAndRows)
{
	const auto &sets = equipment().state.equipment_sets;
	ASSERT_EQ(sets.size(), 12u);
	for (int s = 0; s < 12; s++)
	{
		SCOPED_TRACE(s);
		const auto &set = *sets.at("EQUIPMENTSET_HUMAN_" + std::to_string(s + 1));
		EXPECT_EQ(set.type, EquipmentSet::Type::Human);
		// Neighbouring sets share a limit: set 1 runs from the lowest int to 2, set 2 from 2 to 3,
		// and set 12 from 12 to the highest int, so no score is left without a set.
		EXPECT_EQ(set.min_score, s == 0 ? std::numeric_limits<int>::min() : s + 1);
		EXPECT_EQ(set.max_score, s == 11 ? std::numeric_limits<int>::max() : s + 2);
		// The rows as the slot entries give them.
		std::vector<std::tuple<std::string, std::string, int>> weapons, wantWeapons;
		std::vector<std::pair<std::string, int>> grenades, wantGrenades;
		std::vector<std::vector<std::string>> groups, wantGroups;
		const long names = std::stol(fixtureManifest().at("cityp.strtab.agent_equipment_names.count"));
		for (int j = 0; j < 10; j++)
		{
			// The seven numbers of a slot are weapon, clip, clip count, grenade, grenade count and
			// two further items; 0 means none.
			const auto v = manifestNumbers(fixtureManifest().at("tacp.sets.human." + std::to_string(s) + "." + std::to_string(j)));
			// A clip with count 0 counts as one, and without a clip the count is 0: {12, 30, 0}
			// gives 1 and {12, 0, 5} gives 0.
			if (v[0] != 0)
				wantWeapons.emplace_back(itemId(v[0]), v[1] ? itemId(v[1]) : "", v[1] ? (v[2] ? v[2] : 1) : 0);
			if (v[3] != 0 && v[4] != 0)
				wantGrenades.emplace_back(itemId(v[3]), v[4]);
			std::vector<std::string> group;
			// An index past the item names is dropped from the group, but its slot still counts as
			// used in the test below.
			for (long x : {v[5], v[6]})
				if (x != 0 && x < names)
					group.push_back(itemId(x));
			// Judged on the raw numbers, so a slot whose only item is past the names still gives a
			// group, an empty one.
			if (v[5] != 0 || v[6] != 0)
				wantGroups.push_back(group);
		}
		for (const auto &w : set.weapons)
			weapons.emplace_back(w.weapon.id, w.clip.id, w.clip_amount);
		for (const auto &g : set.grenades)
			grenades.emplace_back(g.grenade.id, g.grenade_amount);
		for (const auto &g : set.equipment)
		{
			groups.emplace_back();
			for (const auto &x : g.equipment)
				groups.back().push_back(x.id);
		}
		EXPECT_EQ(weapons, wantWeapons);
		EXPECT_EQ(grenades, wantGrenades);
		EXPECT_EQ(groups, wantGroups);
	}
	// The fixture's cases in set 1: a clip count of 0 gives 1, no clip gives 0 whatever the
	// count, a grenade count of 0 adds nothing, a lone second item makes a group of one.
	const auto &first = *sets.at("EQUIPMENTSET_HUMAN_1");
	EXPECT_EQ(first.weapons[0].clip_amount, 1);
	EXPECT_TRUE(first.weapons[1].clip.id.empty());
	EXPECT_EQ(first.weapons[1].clip_amount, 0);
	EXPECT_EQ(first.grenades.size(), 9u);
	// The fourth group, that is, the one holding only a second item.
	EXPECT_EQ(std::next(first.equipment.begin(), 3)->equipment.size(), 1u);
	// An item past the names is reported and left out of its group.
	EXPECT_EQ(equipment().logged(LogLevel::Error, "Unexpected item 500 in EQUIPMENTSET_HUMAN_2: past the item names"), 1u);
}

TEST(EquipmentSetExtraction, AlienBandsFollowTheDifficulty)
{
	// One record holds the limits of every difficulty in turn, seven for each, which is what
	// separates eight sets.
	const auto thresholds = recordFields("tacp", "agent_equipment_set_score_requirement_data", 0);
	for (int d = 0; d <= 4; d++)
	{
		SCOPED_TRACE(d);
		// The difficulty has to be captured by value as an extraction is run for each one; the
		// shared result cannot serve here.
		const auto e = runBattleExtraction([d](InitialGameStateExtractor &x, GameState &s) {
			x.extractAlienEquipmentSets(s, static_cast<InitialGameStateExtractor::Difficulty>(d));
		});
		ASSERT_EQ(e->state.equipment_sets.size(), 8u);
		for (int s = 0; s < 8; s++)
		{
			const auto &set = *e->state.equipment_sets.at("EQUIPMENTSET_ALIEN_" + std::to_string(s + 1));
			EXPECT_EQ(set.type, EquipmentSet::Type::Alien);
			// Set s ends where set s + 1 begins. For difficulty 1 and s = 3 the limits are
			// thresholds 9 and 10; the first and last sets are open towards the int limits.
			EXPECT_EQ(set.min_score, s == 0 ? std::numeric_limits<int>::min() : thresholds[7 * d + s - 1]);
			EXPECT_EQ(set.max_score, s == 7 ? std::numeric_limits<int>::max() : thresholds[7 * d + s]);
			const auto v = manifestNumbers(fixtureManifest().at("tacp.sets.alien." + std::to_string(s) + ".0"));
			ASSERT_FALSE(set.weapons.empty());
			EXPECT_EQ(set.weapons.front().weapon.id, itemId(v[0]));
		}
		if (d == 2)
		{
			// Difficulty 2 uses thresholds 14 to 20.
			EXPECT_EQ(e->state.equipment_sets.at("EQUIPMENTSET_ALIEN_1")->max_score, thresholds[14]);
			EXPECT_EQ(e->state.equipment_sets.at("EQUIPMENTSET_ALIEN_8")->min_score, thresholds[20]);
		}
	}
}

// --- Missing index files ---

TEST(AgentEquipmentExtraction, AMissingIndexFileLeavesTheStateUntouched)
{
	// The order matters: it must be the order in which the extractor opens the files, since each
	// round supplies the ones before the missing file.
	const std::pair<const char *, const char *> files[] = {
	    {"ordaxis3/tacdata/gameobj.tab", "Failed to open dropped item sprite TAB file"},
	    {"ordaxis3/tacdata/oshadow.tab", "Failed to open shadow dropped item sprite TAB file"},
	    {"ordaxis3/tacdata/unit/equip.tab", "Failed to open held item sprite TAB file"}};
	// Round 0 has none of the files, round 1 only the first and round 2 the first two, so each
	// round fails at a different file.
	for (size_t missing = 0; missing < 3; missing++)
	{
		SCOPED_TRACE(files[missing].first);
		TempDir root;
		for (size_t k = 0; k < missing; k++)
		{
			std::filesystem::create_directories((root / files[k].first).parent_path());
			// The temporary stream closes at the end of this statement, so the file is complete
			// before the extraction reads it.
			std::ofstream(root / files[k].first, std::ios::binary) << std::string(64, '\0');
		}
		const auto e = runBattleExtraction(
		    [](InitialGameStateExtractor &x, GameState &s) { x.extractAgentEquipment(s); }, root.path());
		// Empty tables show that the index files are opened before anything is stored, so a
		// failure leaves no half-filled state.
		EXPECT_TRUE(e->state.damage_types.empty());
		EXPECT_TRUE(e->state.hazard_types.empty());
		EXPECT_TRUE(e->state.agent_equipment.empty());
		EXPECT_TRUE(e->state.equipment_sets.empty());
		EXPECT_EQ(e->logged(LogLevel::Error, std::string(files[missing].second) + " \"" + files[missing].first + "\""),
		          1u);
	}
}

} // namespace Vantorel
