// The agent, equipment, damage, set and bullet tables of both executables from arbitrary
// bytes, extracted as the common and difficulty steps extract them: never a crash or a read
// past a table, never an empty object or an empty item reference stored.
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentset.h"
#include "support/cdimage.h"
#include "support/fuzzing.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// The records of one table from a part of the input (whole records, at most `limit`).
template <typename T> void refill(DataChunk<T> &table, std::span<const uint8_t> bytes, size_t limit)
{
	// The DataChunk belongs to the long-lived fixture, so the records of the previous input must
	// go before new ones are added. An empty part therefore leaves an empty table.
	table.readData.clear();
	// A trailing piece shorter than a record is dropped: for a T of 10 bytes and 25 bytes of
	// input, records start at 0 and 10, and the loop ends at 20 because 30 > 25.
	for (size_t at = 0; at + sizeof(T) <= bytes.size() && table.readData.size() < limit; at += sizeof(T))
	{
		T record;
		// Copying avoids reading a T through a pointer that may not be aligned for it; T has to be
		// trivially copyable.
		std::memcpy(&record, bytes.data() + at, sizeof(T));
		table.readData.push_back(record);
	}
}

// Member order matters: members are destroyed in reverse, so the extractor goes before the data it
// points to, and the data before the directory it reads from and the PhysFS session.
struct Fixture
{
	PhysfsSession physfs;
	TempDir root;
	std::unique_ptr<RecordingData> data;
	std::unique_ptr<InitialGameStateExtractor> extractor;

	Fixture()
	{
		silenceOutput();
		SyntheticCdManifest manifest;
		const auto tacp = syntheticTacticalExecutable(true, manifest);
		const auto cityp = syntheticCityExecutable(true, manifest);
		std::istringstream tacIn(std::string(tacp.begin(), tacp.end()));
		std::istringstream cityIn(std::string(cityp.begin(), cityp.end()));
		extractor = std::make_unique<InitialGameStateExtractor>(std::make_unique<CITYP>(cityIn, "cityp.exe"),
		                                                        std::make_unique<TACP>(tacIn, "tacp.exe"));
		// Index files of 400 zero bytes, placed below the root that becomes a search path further
		// down.
		for (const char *tab : {"ordaxis3/citydata/agntico.tab", "ordaxis3/citydata/photo.tab",
		                        "ordaxis3/tacdata/gameobj.tab", "ordaxis3/tacdata/oshadow.tab",
		                        "ordaxis3/tacdata/unit/equip.tab", "ordaxis3/tacdata/stratico.tab"})
		{
			std::filesystem::create_directories((root / tab).parent_path());
			// The temporary stream closes at the end of the statement, so the file is complete on
			// disk before any extraction.
			std::ofstream(root / tab, std::ios::binary) << std::string(400, '\0');
		}
		data = std::make_unique<RecordingData>();
		data->fs.addPath(root.path().string());
		// A plain pointer: the fixture keeps ownership through `data`.
		extractor->resources = data.get();
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	// Built once per process and reused. Only the tables refilled below change between inputs, so
	// a newly fuzzed table needs its own refill on every run.
	static Fixture fixture;
	InitialGameStateExtractor &x = *fixture.extractor;
	TACP &t = *x.tactical;
	// Parts 0 to 13 each fill one table and part 14 holds the difficulty byte. The seed writer
	// joins its parts by the same positions, so a change of order or number has to be made in
	// both.
	const auto parts = splitFuzzParts(bytes, size, 15);
	// The last argument caps the rows of each table, which bounds the work of one input however
	// long its part is.
	refill(*t.agent_equipment_data, parts[0], 120);
	refill(*t.agent_armor_data, parts[1], 40);
	refill(*t.agent_weapon_data, parts[2], 60);
	refill(*t.agent_general_data, parts[3], 60);
	refill(*t.agent_payload_data, parts[4], 60);
	refill(*t.projectile_sprites_data, parts[5], 20);
	refill(*t.damage_type_data, parts[6], 30);
	refill(*t.damage_modifier_data, parts[7], 30);
	refill(*t.agent_equipment_set_built_in_data, parts[8], 30);
	refill(*t.agent_equipment_set_score_human_data, parts[9], 2);
	refill(*t.agent_equipment_set_score_alien_data, parts[10], 2);
	refill(*t.agent_equipment_set_score_requirement_data, parts[11], 2);
	refill(*x.city->agent_type_data, parts[12], 60);
	refill(*t.bullet_sprite_data, parts[13], 120);
	// The remainder keeps the value within 0 to 6: a byte of 9 gives 2, and an empty part gives 0.
	const int difficulty = parts[14].empty() ? 0 : parts[14][0] % 7;

	// A new state for each input, so the checks below see only objects extracted from the current
	// tables.
	GameState state;
	x.extractAgentTypes(state);
	x.extractAgentEquipment(state);
	x.extractAlienEquipmentSets(state, static_cast<InitialGameStateExtractor::Difficulty>(difficulty));
	const auto sprites = x.extractBattleBulletSprites();
	// One sprite is expected for each row, so a row may not be skipped, whatever its bytes.
	fuzzCheck(sprites.size() == t.bullet_sprite_data->size(), "a bullet sprite lost");

	for (const auto &[id, e] : state.agent_equipment)
	{
		fuzzCheck(e != nullptr, "an empty equipment type stored");
		// Checked after the whole equipment table has been extracted, so a link may name an item
		// from a later row.
		for (const auto &w : e->weapon_types)
			fuzzCheck(!w.id.empty() && state.agent_equipment.count(w.id), "a clip linked to no weapon");
		fuzzCheck(e->projectile_sprites.size() == static_cast<size_t>(e->tail_size), "a tail of another length");
	}
	for (const auto &[id, type] : state.damage_types)
		fuzzCheck(type != nullptr, "an empty damage type stored");
	for (const auto &[id, set] : state.equipment_sets)
	{
		// Only the identifier is tested here; whether the item exists in the state is not.
		for (const auto &w : set->weapons)
			fuzzCheck(!w.weapon.id.empty(), "a set weapon without an item");
		for (const auto &g : set->equipment)
		{
			fuzzCheck(!g.equipment.empty(), "an empty item group");
			for (const auto &item : g.equipment)
				fuzzCheck(!item.id.empty(), "a set item without an identifier");
		}
	}
	// The null test comes first, so image_packs is read only from an existing object.
	for (const auto &[id, a] : state.agent_types)
		fuzzCheck(a != nullptr && a->image_packs.size() >= 1, "an agent type without its image pack maps");
	return 0;
}
