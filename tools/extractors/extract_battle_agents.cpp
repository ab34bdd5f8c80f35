// The agent side of the battle extraction: body types, agent types with their looks, sounds,
// species items, equipment layouts and initial aliens, agent equipment with the damage rules
// and the equipment sets, the shared battle resources and the bullet sprites of both games.
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/sample.h"
#include "framework/voxel.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/shared/equipmentset.h"
#include "tools/extractors/extract_city_common.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <array>
#include <limits>
#include <map>
#include <vector>

namespace Vantorel
{

namespace
{

Data &resourcesOf(const InitialGameStateExtractor &extractor) { return extractorResources(extractor); }

// The size in frames of a pack whose index file holds `bytesPerFrame` bytes a frame; -1 when
// the index file does not open.
int64_t framesOf(Data &data, const UString &tabPath, int64_t bytesPerFrame)
{
	IFile file = data.fs.open(tabPath);
	if (!file)
		return -1;
	// The division drops an incomplete last entry: 10 bytes at 4 bytes a frame give 2 frames.
	return static_cast<int64_t>(file.size()) / bytesPerFrame;
}

// --- Body types ---

const std::map<Vec2<int>, int> &largeBodySlices()
{
	// Slice index by facing for large bodies. Opposite facings share a slice, so {1, 0} and {-1,
	// 0} both give 10. There is no entry for {0, 0}, which is not a facing.
	static const std::map<Vec2<int>, int> slices{{{0, -1}, 19}, {{0, 1}, 19},   {{-1, 0}, 10},  {{1, 0}, 10},
	                                             {{1, -1}, 98}, {{-1, 1}, 98}, {{-1, -1}, 102}, {{1, 1}, 102}};
	return slices;
}

// Slice indices of a prone body by facing, one for each tile it covers. The length of a list must
// equal the tile count of the same facing in proneSizes: {0, 1} has two slices for a size of {1,
// 2, 1}, {1, 1} has four for {2, 2, 1}.
const std::map<Vec2<int>, std::vector<int>> &proneSlices()
{
	static const std::map<Vec2<int>, std::vector<int>> slices{
	    {{0, -1}, {10, 10}},           {{0, 1}, {10, 10}},           {{-1, 0}, {19, 19}},
	    {{1, 0}, {19, 19}},            {{1, -1}, {45, 102, 102, 25}}, {{-1, 1}, {45, 102, 102, 25}},
	    {{-1, -1}, {98, 55, 35, 98}}, {{1, 1}, {98, 55, 35, 98}}};
	return slices;
}

// Size in tiles of a prone body by facing. extractAgentBodyTypes reads it with at(), which throws
// on a missing key, so a facing added to proneSlices needs an entry here as well.
const std::map<Vec2<int>, Vec3<int>> &proneSizes()
{
	static const std::map<Vec2<int>, Vec3<int>> sizes{
	    {{0, -1}, {1, 2, 1}},  {{0, 1}, {1, 2, 1}},  {{-1, 0}, {2, 1, 1}},  {{1, 0}, {2, 1, 1}},
	    {{1, -1}, {2, 2, 1}}, {{-1, 1}, {2, 2, 1}}, {{-1, -1}, {2, 2, 1}}, {{1, 1}, {2, 2, 1}}};
	return sizes;
}

// One hand-written body type, which extractAgentBodyTypes turns into an AgentBodyType. The state
// lists need not name the dead body state or the None movement state, because the extraction adds
// both to every body.
struct BodyRow
{
	// Uses the same numbering as the keys of bodyTypeNameOf. The extraction reads it only to limit
	// the facings of 38 and 45.
	int number;
	const char *name;
	// A value above 40 makes the body large, which changes how its tiles and voxel maps are built.
	int maxHeight;
	std::vector<BodyState> bodyStates;
	std::vector<MovementState> movementStates;
	// Gets no implicit None, unlike movementStates: an empty list here leaves the body without any
	// allowed firing movement state.
	std::vector<MovementState> fireMovementStates;
	// (state, muzzle height, LOFTEMPS index).
	std::vector<std::tuple<BodyState, int, int>> shapes;
};

// The names must agree with those returned by bodyTypeNameOf. Both sides pass them through
// toIdString to form the id, so a name changed on one side only leaves agent types pointing at a
// body that is not there.
const std::vector<BodyRow> &bodyTable()
{
	using B = BodyState;
	using M = MovementState;
	// Built once, on the first call, by a function that runs in place so that the two humanoid
	// rows can share their lists.
	static const std::vector<BodyRow> rows = [] {
		const std::vector<B> humanoidStates{B::Standing, B::Kneeling, B::Prone, B::Jumping, B::Throwing, B::Downed};
		const std::vector<M> humanoidMoves{M::Normal, M::Running, M::Strafing, M::Reverse};
		// Both humanoid rows use these shapes. The walking row therefore has a shape for Flying
		// although its body states do not allow it; a shape alone permits no state.
		const std::vector<std::tuple<B, int, int>> humanoidShapes{
		    {B::Standing, 32, 5}, {B::Flying, 32, 5},   {B::Kneeling, 22, 5}, {B::Prone, 16, 10},
		    {B::Jumping, 22, 5},  {B::Throwing, 32, 5}, {B::Downed, 8, 5},    {B::Dead, 1, 5}};
		// A copy, so that adding Flying leaves the walking row's states as they are.
		std::vector<B> flyingStates = humanoidStates;
		flyingStates.push_back(B::Flying);
		return std::vector<BodyRow>{
		    {14, "CIVILIAN", 32, {B::Standing, B::Downed}, {M::Normal, M::Running}, {},
		     {{B::Standing, 32, 5}, {B::Downed, 8, 5}, {B::Dead, 1, 5}}},
		    {15, "GREY", 24, {B::Standing, B::Downed}, {M::Normal, M::Running}, {},
		     {{B::Standing, 24, 5}, {B::Downed, 8, 5}, {B::Dead, 1, 5}}},
		    {34, "MULTIWORM_EGG", 18, {B::Standing, B::Downed}, {}, {M::None},
		     {{B::Standing, 18, 10}, {B::Downed, 8, 10}}},
		    {35, "BRAINSUCKER", 10, {B::Standing, B::Throwing, B::Jumping, B::Downed},
		     {M::Normal, M::Running, M::Brainsuck}, {},
		     {{B::Standing, 10, 3}, {B::Jumping, 10, 3}, {B::Throwing, 8, 3}, {B::Downed, 8, 3}, {B::Dead, 1, 3}}},
		    {36, "MULTIWORM", 16, {B::Kneeling, B::Prone, B::Downed}, {M::Normal}, {M::None},
		     {{B::Kneeling, 16, 10}, {B::Prone, 16, 10}, {B::Downed, 8, 10}, {B::Dead, 1, 10}}},
		    {37, "HYPERWORM", 10, {B::Standing, B::Downed}, {M::Normal, M::Running}, {M::None, M::Normal},
		     {{B::Standing, 10, 4}, {B::Downed, 8, 4}, {B::Dead, 1, 4}}},
		    {38, "CHRYSALIS", 20, {B::Prone, B::Downed}, {}, {M::None}, {{B::Prone, 20, 10}, {B::Downed, 8, 10}}},
		    {39, "WALKING_HUMANOID", 32, humanoidStates, humanoidMoves, {M::None, M::Normal}, humanoidShapes},
		    {40, "FLYING_HUMANOID", 32, flyingStates, humanoidMoves, {M::None, M::Normal}, humanoidShapes},
		    {41, "SPITTER", 32, {B::Standing, B::Downed}, {M::Normal, M::Running}, {M::None},
		     {{B::Standing, 32, 5}, {B::Downed, 8, 5}, {B::Dead, 1, 5}}},
		    {42, "POPPER", 16, {B::Standing, B::Downed}, {M::Normal, M::Running}, {},
		     {{B::Standing, 16, 5}, {B::Downed, 8, 5}, {B::Dead, 1, 5}}},
		    {43, "MEGASPAWN", 70, {B::Standing, B::Downed}, {M::Normal, M::Running}, {M::None},
		     {{B::Standing, 70, 19}, {B::Downed, 16, 19}, {B::Dead, 1, 19}}},
		    {44, "PSIMORPH", 70, {B::Flying, B::Downed}, {M::Normal, M::Running}, {},
		     {{B::Flying, 70, 19}, {B::Downed, 16, 19}, {B::Dead, 1, 19}}},
		    {45, "QUEENSPAWN", 70, {B::Standing, B::Downed}, {}, {M::None},
		     {{B::Standing, 70, 20}, {B::Downed, 16, 20}}},
		    {46, "MICRONOID", 8, {B::Standing, B::Downed}, {M::Normal, M::Running}, {},
		     {{B::Standing, 8, 5}, {B::Downed, 8, 5}, {B::Dead, 1, 5}}},
		};
	}();
	return rows;
}

// The battle voxel slices by LOFTEMPS index, each loaded once per extraction.
class SliceMemo
{
  public:
	// Keeps a reference, so the data layer must outlive the memo.
	explicit SliceMemo(Data &data) : data(data) {}

	// The slice of index `index`; empty when the data layer could not load it (it logged why).
	sp<VoxelSlice> get(int index)
	{
		auto it = slices.find(index);
		// The result is stored even when it is empty, so a slice that does not load is tried once
		// and not again for every tile that wants it.
		if (it == slices.end())
			it = slices.emplace(index, data.loadVoxelSlice(format(
			                               "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab:{0}",
			                               index)))
			         .first;
		return it->second;
	}

  private:
	Data &data;
	std::map<int, sp<VoxelSlice>> slices;
};

// A battle tile's voxel map with slices 0 up to count - 1 from the one slice (a missing slice
// leaves the map without them; a count of 0 or less gives no slices).
sp<VoxelMap> tileVoxelMap(SliceMemo &memo, int sliceIndex, int count)
{
	// The map has 20 layers whatever count is, and count is not checked here. Callers keep it
	// within 20: large bodies clamp it, and the tallest small body gives (32 + 4) / 2 = 18.
	auto map = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	const auto slice = memo.get(sliceIndex);
	if (slice)
		for (int z = 0; z < count; z++)
			map->setSlice(z, slice);
	return map;
}

// --- Agent types ---

struct TypeLooks
{
	// One pack for each appearance of the type. The length has to agree with appearance_count in
	// extractAgentTypes: four for type 14, two for 11, 34 and 38, one for the rest.
	std::vector<const char *> animationPacks;
	// A null pointer means that the type gets no shadow pack.
	const char *shadow = "shadow";
	// Null keeps the generic inventory background.
	const char *background = nullptr;
};

// Chooses the packs and pictures for agent type i in steps: general rules by number range first,
// then the tables for particular types, which overwrite what the ranges chose.
TypeLooks looksOf(int i)
{
	TypeLooks l;
	// The order of the tests matters. Types 14 and 11 also satisfy the i < 34 test of the last
	// branch and would get a single "unit" pack if that came first.
	if ((i >= 1 && i <= 3) || i == 5 || (i >= 15 && i <= 33))
		l.animationPacks = {"civ"};
	else if (i == 14)
		l.animationPacks = {"civ", "civ", "civ", "civ"};
	else if (i == 11)
		l.animationPacks = {"unit", "unit"};
	else if (i < 34 || i == 39 || i == 40 || i >= 47)
		l.animationPacks = {"unit"};
	static const std::map<int, std::vector<const char *>> alienPacks{
	    {34, {"mwegg1", "mwegg2"}}, {35, {"bsk"}},   {36, {"multi"}},  {37, {"hypr"}}, {38, {"chrys1", "chrys2"}},
	    {41, {"spitr"}},            {42, {"popper"}}, {43, {"mega"}},  {44, {"psi"}},  {45, {"queen"}},
	    {46, {"micro"}}};
	if (auto it = alienPacks.find(i); it != alienPacks.end())
		l.animationPacks = it->second;
	// A null entry differs from a missing one: type 36 is listed with null and loses its shadow,
	// while type 39 is not listed and keeps the default "shadow".
	static const std::map<int, const char *> shadows{{35, "bsks"},    {37, "hyprs"}, {41, "spitrs"}, {42, "poppers"},
	                                                 {43, "megas"},   {44, "psis"},  {34, nullptr},  {36, nullptr},
	                                                 {38, nullptr},   {45, nullptr}, {46, nullptr}};
	if (auto it = shadows.find(i); it != shadows.end())
		l.shadow = it->second;
	static const std::map<int, const char *> backgrounds{
	    {34, "mwormegg"}, {35, "sucker"}, {36, "mworm"},  {37, "hyperwm"},  {38, "chrysali"},
	    {39, "anthropd"}, {40, "skelly"}, {41, "spitter"}, {42, "popper"}, {43, "megatron"},
	    {44, "psi_m"},    {45, "queen"},  {46, "agregate"}};
	if (i >= 1 && i <= 3)
		l.background = "scien";
	else if (auto it = backgrounds.find(i); it != backgrounds.end())
		l.background = it->second;
	return l;
}

// One sound stem: a count of -1 is a single (unnumbered) file, 0 no sound.
struct SoundStem
{
	const char *stem = nullptr;
	int count = 0;
};
// The sounds of one alien type, loaded by fillTypeSounds. A default SoundStem has a null stem and
// adds nothing.
struct AlienSounds
{
	SoundStem walk, cry;
	// A complete file name and not a stem: "brnsukr2" is loaded as written, with no number added.
	// Null means no death sound.
	const char *death = nullptr;
};

// Indexed by agent type number minus 34, so the order of the rows is fixed: row 0 is type 34, row
// 5 is type 39 and row 12 is type 46.
const std::array<AlienSounds, 13> &alienSoundTable()
{
	static const std::array<AlienSounds, 13> table{{
	    {{}, {}, "wormegg"},
	    {{}, {"brnsukr", 2}, "brnsukr2"},
	    {{"multworm", -1}, {"mworm", 2}, "gunk"},
	    {{"hypworm", 1}, {}, "hypwrm01"},
	    {{}, {"saliscry", -1}, "chrysals"},
	    {{"anthrop", 1}, {"anthrpd", 2}, "anthrpd1"},
	    {{"skelstp", 2}, {"skeletld", -1}, "skeletd1"},
	    {{"spitter", 2}, {"spittr", 2}, "spittr1"},
	    {{"popper", 2}, {"popper", 2}, nullptr},
	    {{"megtron", 2}, {"megtron", -1}, "meghowl"},
	    {{}, {"psimrph", 2}, "howl"},
	    {{"queenspn", -1}, {"queensp", 1}, "queensp2"},
	    {{}, {}, nullptr},
	}};
	return table;
}

// Growth and movement figures of one alien type that are held in code and not read from the agent
// type record.
struct AlienRow
{
	int growthChance;
	// Each option is a bound followed by the agent type id and the count it turns into. The bounds
	// of a row rise and end at 100, as in 20, 60, 80, 100, so a new option must be put in by its
	// bound and not appended.
	std::vector<std::pair<int, std::pair<const char *, int>>> growth;
	int detectionWeight, growthInfiltration, movementPercent;
};

// Indexed by agent type number minus 34, like alienSoundTable; the rows of both must stay in step
// with the type numbers.
const std::array<AlienRow, 13> &alienTable()
{
	static const std::array<AlienRow, 13> table{{
	    {20, {{100, {"AGENTTYPE_MULTIWORM", 1}}}, 1, 0, 40},
	    {20, {}, 1, 1, 40},
	    {12, {{100, {"AGENTTYPE_HYPERWORM", 4}}}, 3, 0, 33},
	    {12, {{100, {"AGENTTYPE_CHRYSALIS", 1}}}, 1, 0, 33},
	    {12,
	     {{20, {"AGENTTYPE_BRAINSUCKER", 1}},
	      {60, {"AGENTTYPE_ANTHROPOD", 1}},
	      {80, {"AGENTTYPE_SPITTER", 1}},
	      {100, {"AGENTTYPE_POPPER", 1}}},
	     1, 0, 0},
	    {2, {}, 3, 0, 33},
	    {2, {}, 3, 0, 33},
	    {2, {}, 3, 0, 33},
	    {2, {}, 2, 0, 33},
	    {2, {}, 10, 0, 0},
	    {2, {}, 8, 0, 0},
	    {0, {}, 20, 0, 0},
	    {0, {}, 1, 0, 30},
	}};
	return table;
}

// Live icon, dead icon, live and dead store space of the species items of types 34 to 46.
const std::array<std::array<int, 4>, 13> &speciesItemTable()
{
	static const std::array<std::array<int, 4>, 13> table{{{4, 18, 2, 2},
	                                                       {1, 15, 1, 1},
	                                                       {6, 20, 5, 5},
	                                                       {5, 19, 1, 1},
	                                                       {2, 16, 2, 2},
	                                                       {0, 14, 1, 1},
	                                                       {11, 24, 1, 1},
	                                                       {12, 25, 1, 1},
	                                                       {8, 21, 1, 1},
	                                                       {3, 17, 12, 12},
	                                                       {9, 22, 5, 12},
	                                                       {10, 23, 20, 20},
	                                                       {13, 26, 1, 1}}};
	return table;
}

// Returns the body name for agent type i, which must be the name of a row in bodyTable. The table
// is tried first, then the civilian ranges. What is left, such as types 4, 6 to 13 and those above
// 46, is a walking humanoid.
const char *bodyTypeNameOf(int i)
{
	static const std::map<int, const char *> names{
	    {14, "CIVILIAN"},  {15, "GREY"},          {34, "MULTIWORM_EGG"},    {35, "BRAINSUCKER"}, {36, "MULTIWORM"},
	    {37, "HYPERWORM"}, {38, "CHRYSALIS"},     {39, "WALKING_HUMANOID"}, {40, "FLYING_HUMANOID"},
	    {41, "SPITTER"},   {42, "POPPER"},        {43, "MEGASPAWN"},        {44, "PSIMORPH"},
	    {45, "QUEENSPAWN"}, {46, "MICRONOID"}};
	if (auto it = names.find(i); it != names.end())
		return it->second;
	if ((i >= 1 && i <= 3) || i == 5 || (i >= 16 && i <= 33))
		return "CIVILIAN";
	return "WALKING_HUMANOID";
}

// Appends one slot given by its corner and its size, while the bounds are stored as two corners: x
// 1, y 6, width 3, height 5 become {1, 6, 4, 11}.
void addLayoutSlot(sp<AgentEquipmentLayout> layout, int x, int y, int w, int h, EquipmentSlotType type,
                   AlignmentX alignX, AlignmentY alignY)
{
	EquipmentLayoutCell cell;
	cell.type = type;
	cell.align_x = alignX;
	cell.align_y = alignY;
	cell.bounds = Rect<int>{x, y, x + w, y + h};
	layout->slots.push_back(cell);
}

// Sets all five body parts in the last entry of image_packs, so the caller must have appended that
// entry; back() on an empty list is undefined. The part letter follows the stem: "gang" gives
// "ganga" for the body and "gangb" for the legs.
void fillImagePacks(GameState &state, sp<AgentType> type, UString stem)
{
	auto &map = type->image_packs.back();
	const std::pair<BodyPart, const char *> parts[] = {{BodyPart::Body, "a"},
	                                                   {BodyPart::Legs, "b"},
	                                                   {BodyPart::Helmet, "c"},
	                                                   {BodyPart::LeftArm, "d"},
	                                                   {BodyPart::RightArm, "e"}};
	for (const auto &[part, letter] : parts)
		map[part] = StateRef<BattleUnitImagePack>(
		    &state, format("{0}{1}{2}", BattleUnitImagePack::getPrefix(), stem, letter));
}

StateRef<BattleUnitImagePack> imagePackRef(GameState &state, const UString &name)
{
	return StateRef<BattleUnitImagePack>(&state, format("{0}{1}", BattleUnitImagePack::getPrefix(), name));
}

// Expects one fresh entry at the end of image_packs and appends more for types with several looks,
// so that the entries match appearance_count: two for 11, 34 and 38, four for 14. A type above 46
// matches no branch and keeps its one entry empty.
void fillTypeImagePacks(GameState &state, const sp<AgentType> &type, int i)
{
	auto &packs = type->image_packs;
	auto bodyOnly = [&](const UString &name) { packs.back()[BodyPart::Body] = imagePackRef(state, name); };
	static const std::map<int, const char *> fiveParts{{4, "gangl"}, {6, "cultl"}, {7, "ordaxis1"}, {9, "ordaxis1"},
	                                                   {8, "sec"},   {13, "sec"},  {10, "polic"},   {12, "cult"},
	                                                   {39, "antrp"}, {40, "skel"}};
	static const std::map<int, const char *> bodies{
	    {1, "scntst"}, {2, "scntst"}, {3, "scntst"}, {5, "rm1"},    {15, "grey"},  {16, "rw1"}, {17, "rw2"},
	    {18, "rw3"},   {19, "rm1"},   {20, "rm2"},   {21, "rm3"},   {22, "nw1"},   {23, "nw2"}, {24, "nw3"},
	    {25, "nm1"},   {26, "nm2"},   {27, "nm3"},   {28, "sm1"},   {29, "sm2"},   {30, "sm3"}, {31, "sw1"},
	    {32, "sw2"},   {33, "sw3"},   {35, "bsk"},   {36, "multi"}, {37, "hypr"},  {41, "spitr"},
	    {42, "popper"}, {44, "psi"},  {46, "micro"}};
	if (auto it = fiveParts.find(i); it != fiveParts.end())
		fillImagePacks(state, type, it->second);
	else if (auto body = bodies.find(i); body != bodies.end())
		bodyOnly(body->second);
	else if (i == 11)
	{
		fillImagePacks(state, type, "gang");
		// fillImagePacks writes to the last entry, so the second look needs its own entry first;
		// otherwise "gang2" would overwrite "gang".
		packs.emplace_back();
		fillImagePacks(state, type, "gang2");
	}
	else if (i == 14)
	{
		for (int r = 1; r <= 4; r++)
		{
			// The first round uses the entry the caller appended.
			if (r > 1)
				packs.emplace_back();
			bodyOnly("robot");
			// The four looks share the body "robot" and differ in the helmet part only, "robo1" to
			// "robo4".
			packs.back()[BodyPart::Helmet] = imagePackRef(state, format("robo{0}", r));
		}
	}
	else if (i == 34 || i == 38)
	{
		// Both entries get the same two image packs. The two looks of these types differ in their
		// animation packs, which looksOf names separately.
		const char *a = i == 34 ? "mwegga" : "chrysa";
		const char *b = i == 34 ? "mweggb" : "chrysb";
		for (int r = 0; r < 2; r++)
		{
			if (r > 0)
				packs.emplace_back();
			bodyOnly(a);
			packs.back()[BodyPart::Helmet] = imagePackRef(state, b);
		}
	}
	else if (i == 43)
	{
		// Sets all five parts and then empties the helmet reference again, so these two lines
		// cannot be swapped. The helmet key stays in the map with an empty reference.
		fillImagePacks(state, type, "mega");
		packs.back()[BodyPart::Helmet].clear();
	}
	else if (i == 45)
	{
		// The second half of this body is kept under the Legs part, though it is an image pack
		// like the first.
		bodyOnly("queena");
		packs.back()[BodyPart::Legs] = imagePackRef(state, "queenb");
	}
}

// Adds the sounds of agent type i. Types 34 to 46 take theirs from alienSoundTable and return
// early; the others share one set of human samples, filled for both genders even where the type
// allows only one.
void fillTypeSounds(Data &data, AgentType &type, int i)
{
	using G = AgentType::Gender;
	if (i >= 34 && i <= 46)
	{
		const auto &s = alienSoundTable()[static_cast<size_t>(i - 34)];
		// Loads the files of one stem and hands each sample to append. A count of 2 for "skelstp"
		// loads skelstp1 and skelstp2, while -1 for "multworm" loads just multworm.
		auto stems = [&](const SoundStem &stem, const char *dir, auto append) {
			if (!stem.stem)
				return;
			if (stem.count < 0)
				append(data.loadSample(
				    format("RAWSOUND:ordaxis3/rawsound/tactical/aliens/{0}/{1}.raw:22050", dir, stem.stem)));
			// With a count of -1 or 0 this loop does not run, so a single unnumbered file is not
			// followed by numbered ones.
			for (int n = 1; n <= stem.count; n++)
				append(data.loadSample(
				    format("RAWSOUND:ordaxis3/rawsound/tactical/aliens/{0}/{1}{2}.raw:22050", dir, stem.stem, n)));
		};
		stems(s.walk, "movemnts", [&](sp<Sample> sample) { type.walkSfx.push_back(sample); });
		stems(s.cry, "cries", [&](sp<Sample> sample) { type.crySfx.push_back(sample); });
		// Stored under Male because that is the only gender extractAgentTypes gives to types 34 to
		// 46.
		if (s.death)
			type.dieSfx[G::Male].push_back(
			    data.loadSample(format("RAWSOUND:ordaxis3/rawsound/tactical/aliens/deaths/{0}.raw:22050", s.death)));
		return;
	}
	for (int n = 1; n <= 3; n++)
	{
		type.damageSfx[G::Male].push_back(data.loadSample(format("RAWSOUND:ordaxis3/rawsound/extra/hpainm{0}.raw:22050", n)));
		// One sample serves both the fatal wound and the death list, so it is loaded once and
		// added twice.
		auto death = data.loadSample(format("RAWSOUND:ordaxis3/rawsound/extra/hdethm{0}.raw:22050", n));
		type.fatalWoundSfx[G::Male].push_back(death);
		type.dieSfx[G::Male].push_back(death);
	}
	for (int n = 1; n <= 2; n++)
	{
		type.damageSfx[G::Female].push_back(
		    data.loadSample(format("RAWSOUND:ordaxis3/rawsound/extra/hpainf{0}.raw:22050", n)));
		auto death = data.loadSample(format("RAWSOUND:ordaxis3/rawsound/extra/hdethf{0}.raw:22050", n));
		type.fatalWoundSfx[G::Female].push_back(death);
		type.dieSfx[G::Female].push_back(death);
	}
}

// --- Agent equipment ---

bool twoHandedSprite(unsigned sprite)
{
	// The numbers are sprite indices from the equipment record, not positions in the equipment
	// table.
	for (unsigned s : {7u, 9u, 11u, 17u, 21u, 25u, 28u, 31u, 41u, 44u, 46u})
		if (s == sprite)
			return true;
	return false;
}

// Research topics by the sprite index of the item. The caller asks for all topics of an entry, so
// an item with two needs both of them; an item without an entry gets no topics.
const std::map<unsigned, std::vector<const char *>> &specialResearch()
{
	static const std::map<unsigned, std::vector<const char *>> table{
	    {40, {"RESEARCH_DISRUPTOR_GUN"}},
	    {41, {"RESEARCH_DEVASTATOR_CANNON"}},
	    {42, {"RESEARCH_BOOMEROID"}},
	    {44, {"RESEARCH_BRAINSUCKER_LAUNCHER", "RESEARCH_BRAINSUCKER_PODS"}},
	    {45, {"RESEARCH_ENTROPY_LAUNCHER", "RESEARCH_ENTROPY_POD"}},
	    {46, {"RESEARCH_DIMENSION_MISSILE_LAUNCHER", "RESEARCH_DIMENSION_MISSILE"}},
	    {47, {"RESEARCH_DIMENSION_MISSILE_LAUNCHER", "RESEARCH_DIMENSION_MISSILE"}},
	    {48, {"RESEARCH_VORTEX_MINE"}},
	    {49, {"RESEARCH_PERSONAL_DISRUPTOR_SHIELD"}},
	    {50, {"RESEARCH_PERSONAL_TELEPORTER"}},
	    {51, {"RESEARCH_PERSONAL_CLOAKING_FIELD"}},
	    {56, {"RESEARCH_BRAINSUCKER_LAUNCHER", "RESEARCH_BRAINSUCKER_PODS"}},
	    {57, {"RESEARCH_ENTROPY_LAUNCHER", "RESEARCH_ENTROPY_POD"}},
	};
	return table;
}

// Sound files by the numbers in a payload record, used for both the firing and the impact sound.
// Paths are relative to the rawsound directory. A number that is not listed leaves the item
// without that sound, and nothing is logged.
const std::map<unsigned, const char *> &weaponSounds()
{
	static const std::map<unsigned, const char *> table{
	    {37, "extra/tronlaun"},
	    {97, "tactical/aliens/attacks/queenwhp"},
	    {98, "tactical/aliens/attacks/spitter"},
	    {99, "tactical/aliens/attacks/wormspit"},
	    {100, "tactical/aliens/attacks/wrmattak"},
	    {161, "tactical/weapons/bullet1"},
	    {162, "tactical/weapons/bullet2"},
	    {163, "tactical/weapons/bullet3"},
	    {164, "tactical/weapons/dcannon1"},
	    {165, "tactical/weapons/dimnmisl"},
	    {166, "tactical/weapons/disruptr"},
	    {168, "tactical/weapons/entropy"},
	    {169, "tactical/weapons/marsec1"},
	    {170, "tactical/weapons/marsec2"},
	    {171, "tactical/weapons/megapol"},
	    {172, "tactical/weapons/megastun"},
	    {173, "tactical/weapons/megcanon"},
	    {174, "tactical/weapons/meghit"},
	    {175, "tactical/weapons/powers"},
	    {177, "tactical/weapons/sniper"},
	    {181, "tactical/weapons/toxigun"},
	    {182, "tactical/weapons/trakgun"},
	    {183, "tactical/weapons/trakhit"},
	    {184, "tactical/weapons/zaphit"},
	};
	return table;
}

// Explosion graphics by the number at byte 24 of a payload record; an unlisted number leaves the
// item without one.
const std::map<unsigned, const char *> &impactGraphics()
{
	static const std::map<unsigned, const char *> table{
	    {21, "DOODAD_21_AP"},         {22, "DOODAD_22_LASER"},      {23, "DOODAD_23_PLASMA"},
	    {24, "DOODAD_24_DISRUPTOR"},  {25, "DOODAD_25_DEVASTATOR"}, {26, "DOODAD_26_STUN"},
	    {27, "DOODAD_27_SHIELD"},     {28, "DOODAD_28_ENZYME"}};
	return table;
}

// The equipment type of an entry of the agent equipment names; empty (with an Error) for 0
// or an entry past the table.
UString itemId(const CITYP &city, unsigned value, const UString &where)
{
	if (value >= city.agent_equipment_names->readStrings.size())
	{
		LogError("Unexpected item {0} in {1}: past the item names", value, where);
		return "";
	}
	return format("{0}{1}", AEquipmentType::getPrefix(), toIdString(city.agent_equipment_names->get(value)));
}

// Fills one equipment set from a slot table of `sets` sets whose grenade and item entries
// start at the given offsets.
template <typename Record>
void fillEquipmentSet(GameState &state, const CITYP &city, EquipmentSet &set, const Record &record, int s, int sets,
                      size_t grenades, size_t items)
{
	// Value 0 is no item; a value past the names (reported by itemId) is left out too.
	auto ref = [&](unsigned value) {
		return value == 0 ? StateRef<AEquipmentType>() : StateRef<AEquipmentType>(&state, itemId(city, value, set.id));
	};
	// Each set has ten slots, and a slot can give a weapon, a grenade and a group of up to two
	// items, independently of one another.
	for (int j = 0; j < 10; j++)
	{
		// The table runs slot by slot with all sets side by side. Slot 2 of set 3 among 12 sets is
		// entry 2 * 12 + 3 = 27, whose weapon starts at byte 6 * 27 = 162.
		const size_t e = static_cast<size_t>(j * sets + s);
		// A weapon entry is six bytes: weapon, clip and number of clips, two bytes each.
		const auto weapon = ref(record.u16(6 * e)), clip = ref(record.u16(6 * e + 2));
		const unsigned n = record.u16(6 * e + 4);
		// Without a weapon the clip of the same entry is dropped as well.
		if (!weapon.id.empty())
		{
			EquipmentSetWeapon row;
			row.weapon = weapon;
			if (!clip.id.empty())
			{
				row.clip = clip;
				// A clip that is named with a count of 0 still counts as one.
				row.clip_amount = n == 0 ? 1 : static_cast<int>(n);
			}
			set.weapons.push_back(row);
		}
		const auto grenade = ref(record.u16(grenades + 4 * e));
		const unsigned count = record.u16(grenades + 4 * e + 2);
		// Needs both an item and a count. Unlike a clip, a grenade with a count of 0 is left out.
		if (!grenade.id.empty() && count != 0)
		{
			EquipmentSetGrenade row;
			row.grenade = grenade;
			row.grenade_amount = static_cast<int>(count);
			set.grenades.push_back(row);
		}
		// The two item values of an entry go into one group. An empty group is not added, so a
		// slot without items leaves no trace in the set.
		EquipmentSetItemGroup group;
		for (size_t offset : {items + 4 * e, items + 4 * e + 2})
			if (auto item = ref(record.u16(offset)); !item.id.empty())
				group.equipment.push_back(item);
		if (!group.equipment.empty())
			set.equipment.push_back(group);
	}
}

// The damage types, modifiers and hazards, before the equipment that refers to them.
void extractDamageRules(GameState &state, const TACP &tacp, Data &data)
{
	// Local row type for the four hazards below; the damage types refer to them by the ids made
	// from these names.
	struct Hazard
	{
		const char *name, *doodad;
		unsigned minLifetime, maxLifetime;
		bool fire;
	};
	for (const Hazard &h : {Hazard{"STUN_GAS", "DOODAD_20_STUN_GAS", 1, 3, false},
	                        Hazard{"ALIEN_GAS", "DOODAD_19_ALIEN_GAS", 1, 3, false},
	                        Hazard{"SMOKE", "DOODAD_18_SMOKE", 12, 24, false},
	                        Hazard{"FIRE", "DOODAD_17_FIRE", 0, 1, true}})
	{
		auto hazard = std::make_shared<HazardType>();
		hazard->doodadType = StateRef<DoodadType>(&state, h.doodad);
		hazard->minLifetime = h.minLifetime;
		hazard->maxLifetime = h.maxLifetime;
		// Only the fire hazard carries the flag and a sound; the others keep the defaults of
		// HazardType.
		if (h.fire)
		{
			hazard->fire = true;
			hazard->sound = data.loadSample("RAWSOUND:ordaxis3/rawsound/zextra/burning.raw:22050");
		}
		state.hazard_types[format("{0}{1}", HazardType::getPrefix(), h.name)] = hazard;
	}

	using BT = DamageType::BlockType;
	using ET = DamageType::EffectType;
	const int names = static_cast<int>(tacp.damage_type_names->readStrings.size());
	LogInfo("Number of damage type strings: {0}", names);
	LogInfo("Number of damage type data chunks: {0}", tacp.damage_type_data->size());
	// Id of a variant of damage type 16. extractAgentEquipment writes the resulting id,
	// DAMAGETYPE_ENTROPY_ENZYME_SPECIAL, as a literal, so a change to this suffix has to be made
	// there too.
	const UString specialId = format("{0}_SPECIAL", tacp.getDamageTypeId(16));
	// Runs one round past the last name. The extra round, i == names, builds a second object from
	// the name, data and icon of type 16, with its own id and the Enzyme effect.
	for (int i = 0; i <= names; i++)
	{
		const int k = i == names ? 16 : i;
		auto type = std::make_shared<DamageType>();
		UString id = tacp.getDamageTypeId(k);
		if (i == names)
		{
			id = specialId;
			type->effectType = ET::Enzyme;
		}
		type->name = tacp.damage_type_names->get(k);
		// There can be more names than data records. The bound is tested first, and a type without
		// a record simply does not ignore shields.
		type->ignore_shield = static_cast<size_t>(k) < tacp.damage_type_data->size() &&
		                      tacp.damage_type_data->get(static_cast<uint32_t>(k)).ignore_shield == 1;
		// The icons of the damage types start at frame 14, so type 3 uses frame 17 and the variant
		// shares frame 30 with type 16.
		type->icon_sprite = data.loadImage(
		    format("PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:{0}:ordaxis3/tacdata/tactical.pal", k + 14),
		    false);
		if (i != names)
			switch (k)
			{
				// Case numbers are positions in the damage type name table. The hazard ids used
				// here are those stored by the loop above. A type not listed keeps the defaults of
				// DamageType.
				case 0:
					type->explosive = true, type->blockType = BT::Gas, type->effectType = ET::Smoke;
					type->explosionDoodad = StateRef<DoodadType>(&state, "DOODAD_18_SMOKE");
					type->hazardType = StateRef<HazardType>(&state, "HAZARD_SMOKE");
					break;
				case 1:
					type->explosive = true, type->blockType = BT::Gas, type->non_violent = true;
					type->explosionDoodad = StateRef<DoodadType>(&state, "DOODAD_19_ALIEN_GAS");
					type->hazardType = StateRef<HazardType>(&state, "HAZARD_ALIEN_GAS");
					break;
				case 2:
					type->explosive = true, type->effectType = ET::Fire;
					type->hazardType = StateRef<HazardType>(&state, "HAZARD_FIRE");
					break;
				case 3:
					type->explosive = true, type->blockType = BT::Gas, type->effectType = ET::Stun;
					type->explosionDoodad = StateRef<DoodadType>(&state, "DOODAD_20_STUN_GAS");
					type->hazardType = StateRef<HazardType>(&state, "HAZARD_STUN_GAS");
					break;
				case 4:
				case 15: type->explosive = true; break;
				case 5: type->effectType = ET::Stun; break;
				case 6: type->explosive = true, type->blockType = BT::Psionic; break;
				case 8:
				case 9:
				case 10:
				case 11:
				case 12:
				case 14: type->non_violent = true; break;
				case 18: type->effectType = ET::Brainsucker; break;
				default: break;
			}
		state.damage_types[id] = type;
	}

	// Looked up, never inserted: a name table without these names leaves them out.
	auto damageType = [&](const UString &id) {
		auto type = state.damage_types.findObject(id);
		if (!type)
			LogError("No damage type \"{0}\" to fill", id);
		return type;
	};
	// The id ending in EXPLOSIVE_1 comes from a repeated name: the string table adds a count to
	// repeats, so the second "Explosive" gets an id of its own and needs its own row here.
	const std::pair<const char *, std::vector<const char *>> sounds[] = {
	    {"DAMAGETYPE_ANTI-ALIEN_GAS", {"gasexpls"}}, {"DAMAGETYPE_EXPLOSIVE", {"explosn1", "explosn2"}},
	    {"DAMAGETYPE_EXPLOSIVE_1", {"explosn1", "explosn2"}}, {"DAMAGETYPE_INCENDIARY", {"firexpls"}},
	    {"DAMAGETYPE_PSIONIC_BLAST", {"psigrnad"}}, {"DAMAGETYPE_SMOKE", {"gasexpls"}},
	    {"DAMAGETYPE_STUN_GAS", {"gasexpls"}}};
	for (const auto &[id, files] : sounds)
		if (auto type = damageType(id))
			for (const char *file : files)
				type->explosionSounds.push_back(
				    data.loadSample(format("RAWSOUND:ordaxis3/rawsound/tactical/explosns/{0}.raw:22050", file)));

	LogInfo("Number of damage modifier data chunks: {0}", tacp.damage_modifier_data->size());
	// The 18 types that have a column in the modifier records, looked up once. An entry is null
	// when its type is not there.
	std::array<sp<DamageType>, 18> byIndex;
	// An index past the names looks up a placeholder text such as "(damage type 17)", which fails
	// and logs, instead of asking the name table for an entry it lacks.
	for (int j = 0; j < 18; j++)
		byIndex[static_cast<size_t>(j)] = j < names ? damageType(tacp.getDamageTypeId(j)) : damageType(format("(damage type {0})", j));
	const auto special = damageType(specialId);
	const auto brainsucker = 18 < names ? damageType(tacp.getDamageTypeId(18)) : damageType("(damage type 18)");
	for (uint32_t m = 0; m < tacp.damage_modifier_data->size(); m++)
	{
		const UString id = tacp.getDamageModifierId(static_cast<int>(m));
		state.damage_modifiers[id] = std::make_shared<DamageModifier>();
		const StateRef<DamageModifier> modifier(&state, id);
		const auto record = tacp.damage_modifier_data->get(m);
		// A record holds 18 two-byte values, one for each damage type: the value for type 5 is at
		// byte 10.
		for (size_t j = 0; j < 18; j++)
		{
			const int value = record.u16(2 * j);
			if (byIndex[j])
				byIndex[j]->modifiers[modifier] = value;
			// The variant of type 16 is not in byIndex, so it takes the column of type 16 here.
			// Without this it would have no modifiers.
			if (j == 16 && special)
				special->modifiers[modifier] = value;
		}
		// The columns end at type 17, so type 18 gets fixed values: 100 against the first two
		// modifiers, "Human" and "Mutant", and 0 against the rest.
		if (brainsucker)
			brainsucker->modifiers[modifier] = m < 2 ? 100 : 0;
	}
}

} // namespace

// --- Body types ---

void InitialGameStateExtractor::extractAgentBodyTypes(GameState &state) const
{
	// Shared by all rows of this call, since many bodies use the same few slices.
	SliceMemo memo(resourcesOf(*this));
	for (const BodyRow &row : bodyTable())
	{
		auto body = std::make_shared<AgentBodyType>();
		const UString id = format("{0}{1}", AgentBodyType::getPrefix(), toIdString(row.name));
		// Allowed for every body, whatever its row lists.
		body->allowed_movement_states.insert(MovementState::None);
		body->allowed_body_states.insert(BodyState::Dead);
		// Body 38 gets two groups of one facing each, as many as the appearances of agent type 38.
		// Body 45 gets one group of five facings. Other bodies are left with no limit set.
		if (row.number == 38)
			body->allowed_facing = {{Vec2<int>{0, 1}}, {Vec2<int>{-1, 0}}};
		else if (row.number == 45)
			body->allowed_facing = {{Vec2<int>{1, 0}, Vec2<int>{1, 1}, Vec2<int>{0, 1}, Vec2<int>{-1, 1}, Vec2<int>{-1, 0}}};
		body->allowed_body_states.insert(row.bodyStates.begin(), row.bodyStates.end());
		body->allowed_movement_states.insert(row.movementStates.begin(), row.movementStates.end());
		body->allowed_fire_movement_states.insert(row.fireMovementStates.begin(), row.fireMovementStates.end());
		body->maxHeight = row.maxHeight;
		// With the present rows this holds for the three bodies of height 70.
		body->large = body->maxHeight > 40;

		// Keyed by state, so if a row listed a state twice the last shape would win.
		std::map<BodyState, std::pair<int, int>> stateShapes;
		for (const auto &[s, h, t] : row.shapes)
			stateShapes[s] = {h, t};
		for (const auto &[s, shape] : stateShapes)
		{
			const auto [h, t] = shape;
			// The body is 4 higher than its muzzle except when downed: a standing 32 gives 36,
			// while a downed 8 stays 8.
			const int height = s == BodyState::Downed ? h : h + 4;
			body->height[s] = height;
			body->muzzleZPosition[s] = h;
			if (body->large)
			{
				if (s == BodyState::Prone)
					LogError("Large units cannot go prone!");
				// The index is only checked here; the slices themselves come from largeBodySlices
				// by facing. On any other value the state keeps the height and muzzle position set
				// above but gets no size and no voxel maps.
				if (t != 19 && t != 20)
				{
					LogError("Large units cannot have loftemps other than 19 or 20! encountered {0}.", t);
					continue;
				}
				for (const auto &[facing, slice] : largeBodySlices())
				{
					body->size[s][facing] = {2, 2, 2};
					auto &maps = body->voxelMaps[s][facing];
					// The entries are assigned by index below, so the list needs its full length
					// of eight first.
					maps.assign(8, nullptr);
					// The tile at x, y, z has index x + 2y + 4z. A tile is 40 height units or 20
					// slices high, so a height of 74 fills the lower tiles with min(37, 20) = 20
					// slices and the upper ones with 17. A downed height of 16 gives 8 and -12,
					// which leaves the upper maps empty.
					for (int x = 0; x < 2; x++)
						for (int y = 0; y < 2; y++)
							for (int z = 0; z < 2; z++)
								maps[static_cast<size_t>(x + 2 * y + 4 * z)] =
								    tileVoxelMap(memo, slice, std::min((height - 40 * z) / 2, 20));
				}
			}
			else if (s == BodyState::Prone)
			{
				// One map for each covered tile, in the order of the slice list. A prone humanoid
				// has a muzzle height of 16, so a height of 20 and 10 slices in each map.
				for (const auto &[facing, slices] : proneSlices())
				{
					body->size[s][facing] = proneSizes().at(facing);
					auto &maps = body->voxelMaps[s][facing];
					for (int slice : slices)
						maps.push_back(tileVoxelMap(memo, slice, height / 2));
				}
			}
			else
			{
				// The eight facings are the neighbours of {0, 0}. A small upright body takes one
				// tile and the same slice whichever way it faces; a standing height of 36 gives 18
				// slices.
				for (int x = -1; x <= 1; x++)
					for (int y = -1; y <= 1; y++)
					{
						if (x == 0 && y == 0)
							continue;
						body->size[s][{x, y}] = {1, 1, 1};
						body->voxelMaps[s][{x, y}] = {tileVoxelMap(memo, t, height / 2)};
					}
			}
		}
		state.agent_body_types[id] = body;
	}
}

// --- Agent types ---

void InitialGameStateExtractor::extractAgentTypes(GameState &state) const
{
	Data &data = resourcesOf(*this);
	const int64_t smallPortraits = framesOf(data, "ordaxis3/citydata/agntico.tab", 4);
	// Both index files are needed before anything is stored. If either does not open, the state
	// gets no agent types, and no layouts or initial aliens either, because those are added
	// further down.
	if (smallPortraits < 0)
	{
		LogError("Failed to open small portrait TAB file \"{0}\"", "ordaxis3/citydata/agntico.tab");
		return;
	}
	const int64_t largePortraits = framesOf(data, "ordaxis3/citydata/photo.tab", 4);
	if (largePortraits < 0)
	{
		LogError("Failed to open Large portrait TAB file \"{0}\"", "ordaxis3/citydata/photo.tab");
		return;
	}
	std::vector<AgentPicture> pictures;
	// The number of pictures follows the small portraits. A picture with no large counterpart
	// keeps an icon and has an empty photo.
	for (int64_t j = 0; j < smallPortraits; j++)
	{
		AgentPicture p;
		p.icon = data.loadImage(
		    format("PCK:ordaxis3/citydata/agntico.pck:ordaxis3/citydata/agntico.tab:{0}:ordaxis3/citydata/pal_01.dat", j),
		    false);
		if (j < largePortraits)
			p.photo = data.loadImage(
			    format("PCK:ordaxis3/citydata/photo.pck:ordaxis3/citydata/photo.tab:{0}:ordaxis3/citydata/pal_01.dat", j),
			    false);
		pictures.push_back(p);
	}

	LogInfo("Number of agent type strings: {0}", city->agent_type_names->readStrings.size());
	LogInfo("Number of agent type data chunks: {0}", city->agent_type_data->size());
	using G = AgentType::Gender;
	using R = AgentType::Role;
	// Starts at 1, so record 0 is skipped. The number tests below all use the record index.
	for (uint32_t index = 1; index < city->agent_type_data->size(); index++)
	{
		const int i = static_cast<int>(index);
		const auto rec = city->agent_type_data->get(index);
		auto a = std::make_shared<AgentType>();
		a->name = city->agent_type_names->get(i);
		a->id = format("{0}{1}", AgentType::getPrefix(), toIdString(a->name));

		a->role = i == 1 ? R::BioChemist : i == 2 ? R::Engineer : i == 3 ? R::Physicist : R::Soldier;
		// Only the three scientist types can be played, and they are available from the start.
		a->playable = i <= 3;
		a->availableAtTheGameStart = i <= 3;
		a->allowsDirectControl = true;
		// Types above 46 keep the default AI of AgentType. The test also keeps alienAi.at() within
		// its keys, 34 to 46, since it throws for a key that is missing.
		if (i <= 46)
		{
			static const std::map<int, AIType> alienAi{{34, AIType::Loner}, {35, AIType::Loner}, {36, AIType::Loner},
			                                           {37, AIType::Loner}, {38, AIType::None},  {39, AIType::Group},
			                                           {40, AIType::Group}, {41, AIType::Group}, {42, AIType::Loner},
			                                           {43, AIType::Loner}, {44, AIType::Loner}, {45, AIType::Loner},
			                                           {46, AIType::Loner}};
			// Of the types below 34, these fight in groups and the others get the civilian AI.
			const bool group = i == 4 || (i >= 6 && i <= 13);
			a->aiType = i >= 34 ? alienAi.at(i) : group ? AIType::Group : AIType::Civilian;
		}

		// Genders and portraits: (gender, first portrait picture, count).
		std::vector<std::tuple<G, int, int>> portraitRuns;
		// Types limited to one gender. Types 14, 15 and 34 to 46 have their own runs below, and
		// what remains gets both genders.
		const bool maleOnly = i == 5 || (i >= 19 && i <= 21) || (i >= 25 && i <= 30);
		const bool femaleOnly = (i >= 16 && i <= 18) || (i >= 22 && i <= 24) || (i >= 31 && i <= 33);
		// Each run is a gender, its first picture and a count. Pictures 0 to 29 are female and 35
		// to 64 male; type 15 uses 65 to 69 and type 14 uses 70 to 74. Types 34 to 46 have one
		// picture, at 74 plus the value at byte 104 of the record.
		if (i == 14)
			portraitRuns = {{G::Male, 70, 5}};
		else if (i == 15)
			portraitRuns = {{G::Male, 65, 5}};
		else if (i >= 34 && i <= 46)
			portraitRuns = {{G::Male, 74 + rec.u16(104), 1}};
		else if (maleOnly)
			portraitRuns = {{G::Male, 35, 30}};
		else if (femaleOnly)
			portraitRuns = {{G::Female, 0, 30}};
		else
			portraitRuns = {{G::Male, 35, 30}, {G::Female, 0, 30}};
		for (const auto &[gender, first, count] : portraitRuns)
		{
			a->possible_genders.insert(gender);
			// Each possible gender gets 1.0, also when there are two, so these values do not add
			// up to 1.
			a->gender_chance[gender] = 1.0f;
			auto &portraits = a->portraits[gender];
			for (int k = 0; k < count; k++)
			{
				const int picture = first + k;
				// A missing picture leaves its key out and the later ones keep their numbers, so
				// the keys of the map can have gaps.
				if (picture >= static_cast<int>(pictures.size()))
				{
					LogError("Portrait picture {0} of agent type {1} is past the {2} small portraits - left out",
					         picture, a->id, pictures.size());
					continue;
				}
				portraits[k] = pictures[static_cast<size_t>(picture)];
			}
		}

		// Must equal the number of animation packs from looksOf and of image packs from
		// fillTypeImagePacks.
		a->appearance_count = 1;
		if (i == 11 || i == 34 || i == 38)
			a->appearance_count = 2;
		else if (i == 14)
			a->appearance_count = 4;
		const TypeLooks looks = looksOf(i);
		for (const char *pack : looks.animationPacks)
			a->animation_packs.emplace_back(&state, format("{0}{1}", BattleUnitAnimationPack::getPrefix(), pack));
		const bool alien = i >= 34 && i <= 46;
		if (alien)
		{
			// The tables for types 34 to 46 start at 34; the alien flag guarantees that the index
			// is within their 13 rows.
			const AlienRow &row = alienTable()[static_cast<size_t>(i - 34)];
			a->growthChance = row.growthChance;
			for (const auto &[bound, grown] : row.growth)
				a->growthOptions.emplace_back(bound,
				                              std::make_pair(StateRef<AgentType>(&state, grown.first), grown.second));
			a->detectionWeight = row.detectionWeight;
			a->growthInfiltration = row.growthInfiltration;
			a->movementPercent = row.movementPercent;
			// Set for type 45 alone.
			a->missionObjective = i == 45;
		}
		a->bodyType = StateRef<AgentBodyType>(
		    &state, format("{0}{1}", AgentBodyType::getPrefix(), toIdString(bodyTypeNameOf(i))));
		// Type 34 reads speed record 0. The alien flag is tested first because index is unsigned,
		// and index - 34 would wrap to a huge value for smaller types.
		if (alien && index - 34 < city->agent_infiltration_speed_data->size())
			a->infiltrationSpeed = city->agent_infiltration_speed_data->get(index - 34).speed;
		else if (alien)
			LogError("No infiltration speed {0} for agent type {1}", index - 34, a->id);

		if (looks.shadow)
			a->shadow_pack = imagePackRef(state, looks.shadow);
		a->inventoryBackground = data.loadImage("ordaxis3/tacdata/equippic/generic.pcx", false);
		// The first, still empty, entry, which has to be there before fillTypeImagePacks writes to
		// the last one.
		a->image_packs.emplace_back();
		if (looks.background)
			a->inventoryBackground = data.loadImage(format("ordaxis3/tacdata/equippic/{0}.pcx", looks.background), false);
		fillTypeImagePacks(state, a, i);
		// Type 42 spreads smoke. The damage type is named by the id that extractDamageRules stores
		// it under.
		if (i == 42)
		{
			a->spreadHazardDamageType = StateRef<DamageType>(&state, "DAMAGETYPE_SMOKE");
			a->spreadHazardMinPower = 1;
			a->spreadHazardMaxPower = 1;
			a->spreadHazardTTLDivizor = 2;
		}
		fillTypeSounds(data, *a, i);

		// Most stats are two bytes: the lowest value, then the spread above it.
		auto stat = [&](size_t offset) { return std::make_pair<int, int>(rec.u8(offset), rec.u8(offset + 1)); };
		// Turns low and spread into a range: 30 and 10 become 30 to 40.
		auto setStat = [&](int AgentStats::*member, int low, int spread) {
			a->min_stats.*member = low;
			a->max_stats.*member = low + spread;
		};
		// Health is the exception, with two bytes for each of the two numbers.
		setStat(&AgentStats::health, rec.u16(4), rec.u16(6));
		{
			const auto [low, spread] = stat(26);
			// Accuracy is stored as its distance from 100, so the ends of the range swap: low 20
			// and spread 10 give 70 to 80. Using setStat here would turn good shots into bad ones.
			a->min_stats.accuracy = 100 - low - spread;
			a->max_stats.accuracy = 100 - low;
		}
		// The stats that setStat can take as they are, each with the byte offset of its pair.
		// Health, accuracy and bravery are handled separately because their encoding differs.
		const std::pair<int AgentStats::*, size_t> plain[] = {
		    {&AgentStats::reactions, 12}, {&AgentStats::speed, 2},       {&AgentStats::stamina, 10},
		    {&AgentStats::strength, 14},  {&AgentStats::psi_energy, 18}, {&AgentStats::psi_attack, 20},
		    {&AgentStats::psi_defence, 22}, {&AgentStats::physics_skill, 34}, {&AgentStats::biochem_skill, 32},
		    {&AgentStats::engineering_skill, 36}};
		for (const auto &[member, offset] : plain)
		{
			const auto [low, spread] = stat(offset);
			setStat(member, low, spread);
		}
		{
			const auto [low, spread] = stat(16);
			// Stored in tens: low 3 and spread 4 give 30 to 70.
			a->min_stats.bravery = 10 * low;
			a->max_stats.bravery = 10 * (low + spread);
		}

		// The record orders the parts helmet, body, right arm, left arm, legs from byte 70, so the
		// offsets here do not rise line by line.
		a->armor[BodyPart::Body] = rec.u16(72);
		a->armor[BodyPart::Helmet] = rec.u16(70);
		a->armor[BodyPart::LeftArm] = rec.u16(76);
		a->armor[BodyPart::Legs] = rec.u16(78);
		a->armor[BodyPart::RightArm] = rec.u16(74);
		a->damage_modifier = StateRef<DamageModifier>(&state, tactical->getDamageModifierId(rec.u16(88)));

		const unsigned inventoryFlag = rec.u8(68);
		const unsigned builtIn = rec.u8(83);
		// Only a flag of exactly 1 gives an inventory, whereas any flag other than 0 selects the
		// full layout below.
		a->inventory = inventoryFlag == 1;
		UString layout;
		if (inventoryFlag != 0)
			layout = "FULL";
		else if (a->id == "AGENTTYPE_BRAINSUCKER")
		{
			// The weapon of this type is fixed in code, and its built-in set index is not looked
			// at.
			a->built_in_weapon_right = StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_BRAINSUCKER_WEAPON");
			layout = "BUILTIN";
		}
		else if (builtIn == 0xFF)
			layout = "NONE";
		else if (builtIn >= tactical->agent_equipment_set_built_in_data->size())
		{
			LogError("Unexpected builtInSetIndex {0} for agent type {1} - no built-in equipment", builtIn, a->id);
			layout = "NONE";
		}
		else
		{
			const auto record = tactical->agent_equipment_set_built_in_data->get(builtIn);
			// Indices into the equipment names, with -1 for no weapon in that hand.
			const int32_t right = record.i32(0), left = record.i32(16);
			if (right != -1)
				a->built_in_weapon_right = StateRef<AEquipmentType>(
				    &state, format("{0}{1}", AEquipmentType::getPrefix(), toIdString(city->agent_equipment_names->get(right))));
			// This type has a fixed left weapon; the value in the record is ignored for it.
			if (a->id == "AGENTTYPE_MULTIWORM")
				a->built_in_weapon_left = StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_MULTIWORM_BURST");
			else if (left != -1)
				a->built_in_weapon_left = StateRef<AEquipmentType>(
				    &state, format("{0}{1}", AEquipmentType::getPrefix(), toIdString(city->agent_equipment_names->get(left))));
			layout = "BUILTIN";
		}
		// Refers to one of the three layouts by id. They are stored after this loop, under ids
		// built from the same three words, so the words must agree in both places.
		a->equipment_layout =
		    StateRef<AgentEquipmentLayout>(&state, format("{0}{1}", AgentEquipmentLayout::getPrefix(), toIdString(layout)));
		a->score = rec.u16(0);

		if (alien)
		{
			// Columns are live icon, dead icon, live space and dead space, hence items[0] with
			// items[2] for the live item and items[1] with items[3] for the dead one.
			const auto &items = speciesItemTable()[static_cast<size_t>(i - 34)];
			// Other code here names these ids as literals: the equipment with sprite 56 refers to
			// AEQUIPMENTTYPE_BRAINSUCKER_ALIVE as its remains. The _ALIVE and _DEAD endings must
			// therefore stay as they are.
			const UString liveId = format("{0}{1}_ALIVE", AEquipmentType::getPrefix(), toIdString(a->name));
			const UString deadId = format("{0}{1}_DEAD", AEquipmentType::getPrefix(), toIdString(a->name));
			auto speciesItem = [&](int icon, int space) {
				auto item = std::make_shared<AEquipmentType>();
				item->bioStorage = true;
				item->equipscreen_size = {6, 5};
				item->equipscreen_sprite = data.loadImage(
				    format("PCK:ordaxis3/citydata/contico.pck:ordaxis3/citydata/contico.tab:{0}:ordaxis3/citydata/"
				           "research.pcx",
				           icon),
				    false);
				item->store_space = space;
				item->type = AEquipmentType::Type::Loot;
				return item;
			};
			auto live = speciesItem(items[0], items[2]);
			// Links to the dead item by id, before that item is stored a few lines below.
			live->bioRemains = StateRef<AEquipmentType>(&state, deadId);
			live->name = format("Live {0}", a->name);
			// Takes the score of the agent type, so a->score has to be set before this block. The
			// dead item is worth 0.
			live->score = a->score;
			state.agent_equipment[liveId] = live;
			a->liveSpeciesItem = StateRef<AEquipmentType>(&state, liveId);
			auto dead = speciesItem(items[1], items[3]);
			dead->name = format("Dead {0}", a->name);
			dead->score = 0;
			state.agent_equipment[deadId] = dead;
			a->deadSpeciesItem = StateRef<AEquipmentType>(&state, deadId);
		}
		state.agent_types[a->id] = a;
	}

	using S = EquipmentSlotType;
	using X = AlignmentX;
	using Y = AlignmentY;
	// Creates the layouts that the agent types refer to. NONE is stored too, without slots, so
	// that a reference to it finds an object.
	for (const char *name : {"NONE", "BUILTIN", "FULL"})
	{
		auto layout = std::make_shared<AgentEquipmentLayout>();
		const UString n = name;
		if (n == "BUILTIN")
		{
			// Two hand slots at columns 1024 and 1028, far from the full layout, whose slots lie
			// within columns 1 to 15.
			addLayoutSlot(layout, 1024, 6, 3, 5, S::RightHand, X::Centre, Y::Centre);
			addLayoutSlot(layout, 1028, 6, 3, 5, S::LeftHand, X::Centre, Y::Centre);
		}
		else if (n == "FULL")
		{
			// The right hand is on the left side, at column 1, and the left hand on the right
			// side, at column 12; the armour slots are mirrored in the same way.
			addLayoutSlot(layout, 1, 6, 3, 5, S::RightHand, X::Centre, Y::Centre);
			addLayoutSlot(layout, 12, 6, 3, 5, S::LeftHand, X::Centre, Y::Centre);
			addLayoutSlot(layout, 7, 3, 2, 2, S::ArmorHelmet, X::Centre, Y::Centre);
			addLayoutSlot(layout, 4, 5, 2, 6, S::ArmorRightHand, X::Right, Y::Centre);
			addLayoutSlot(layout, 6, 5, 4, 4, S::ArmorBody, X::Centre, Y::Centre);
			addLayoutSlot(layout, 10, 5, 2, 6, S::ArmorLeftHand, X::Left, Y::Centre);
			addLayoutSlot(layout, 6, 9, 4, 7, S::ArmorLegs, X::Centre, Y::Top);
			for (int x : {1, 2, 3})
				addLayoutSlot(layout, x, 12, 1, 1, S::General, X::Left, Y::Top);
			addLayoutSlot(layout, 1, 13, 1, 1, S::General, X::Left, Y::Top);
			addLayoutSlot(layout, 3, 14, 2, 2, S::General, X::Centre, Y::Centre);
			addLayoutSlot(layout, 11, 14, 2, 2, S::General, X::Centre, Y::Centre);
			for (int x : {12, 13, 14})
				addLayoutSlot(layout, x, 12, 1, 1, S::General, X::Left, Y::Top);
			addLayoutSlot(layout, 14, 13, 1, 1, S::General, X::Left, Y::Top);
			addLayoutSlot(layout, 5, 2, 1, 1, S::General, X::Left, Y::Top);
			addLayoutSlot(layout, 10, 2, 1, 1, S::General, X::Left, Y::Top);
			// Five rows of four columns, so 20 single-cell slots.
			for (int y = 0; y <= 4; y++)
				for (int x = 12; x <= 15; x++)
					addLayoutSlot(layout, x, y, 1, 1, S::General, X::Left, Y::Top);
		}
		state.agent_equipment_layouts[format("{0}{1}", AgentEquipmentLayout::getPrefix(), toIdString(n))] = layout;
	}
	// One list for each of the keys 0 to 4. The upper number grows every second step because d / 2
	// drops the remainder: 2, 2, 3, 3, 4. Entries are appended, so a second run on the same state
	// would double them.
	for (int d = 0; d <= 4; d++)
	{
		auto &aliens = state.initial_aliens[d];
		aliens.emplace_back(StateRef<AgentType>(&state, "AGENTTYPE_BRAINSUCKER"), Vec2<int>{1, d / 2 + 2});
		aliens.emplace_back(StateRef<AgentType>(&state, "AGENTTYPE_ANTHROPOD"), Vec2<int>{1, d / 2 + 2});
	}
}

// --- Agent equipment ---

void InitialGameStateExtractor::extractAgentEquipment(GameState &state) const
{
	Data &data = resourcesOf(*this);
	// All three index files are opened before anything is stored, so a missing one leaves the
	// state without any part of the equipment or the damage rules.
	const int64_t droppedFrames = framesOf(data, "ordaxis3/tacdata/gameobj.tab", 4);
	if (droppedFrames < 0)
	{
		LogError("Failed to open dropped item sprite TAB file \"{0}\"", "ordaxis3/tacdata/gameobj.tab");
		return;
	}
	const int64_t shadowFrames = framesOf(data, "ordaxis3/tacdata/oshadow.tab", 4);
	if (shadowFrames < 0)
	{
		LogError("Failed to open shadow dropped item sprite TAB file \"{0}\"", "ordaxis3/tacdata/oshadow.tab");
		return;
	}
	// Here 32 bytes make one pack, against 4 bytes a frame in the two index files above.
	const int64_t heldPacks = framesOf(data, "ordaxis3/tacdata/unit/equip.tab", 32);
	if (heldPacks < 0)
	{
		LogError("Failed to open held item sprite TAB file \"{0}\"", "ordaxis3/tacdata/unit/equip.tab");
		return;
	}

	extractDamageRules(state, *tactical, data);

	const TACP &t = *tactical;
	LogInfo("Number of agent equipment strings: {0}", city->agent_equipment_names->readStrings.size());
	LogInfo("Number of agent equipment data chunks: {0}", t.agent_equipment_data->size());
	// Weapons that take clips, by the key that weapon and clip records share. The weapon case
	// fills it and the clip case reads it, so a clip finds only weapons that come earlier in the
	// table.
	std::map<unsigned, UString> weaponsByKey;
	// Id of the clip whose record holds no usable key. It is linked to its weapon after the loop,
	// when all weapons are known.
	UString specialClip;
	using T = AEquipmentType::Type;
	for (uint32_t i = 0; i < t.agent_equipment_data->size(); i++)
	{
		auto e = std::make_shared<AEquipmentType>();
		// The names come from the city tables and the records from the tactical ones; the two are
		// matched by position.
		e->name = city->agent_equipment_names->get(static_cast<int32_t>(i));
		e->id = format("{0}{1}", AEquipmentType::getPrefix(), toIdString(e->name));
		const auto r = t.agent_equipment_data->get(i);
		// Besides choosing pictures, the sprite index identifies particular items below, such as
		// 44, 56 and 81.
		const unsigned sprite = r.u16(6);
		e->two_handed = twoHandedSprite(sprite);
		e->research_dependency.type = ResearchDependency::Type::All;
		if (auto it = specialResearch().find(sprite); it != specialResearch().end())
			for (const char *topic : it->second)
				e->research_dependency.topics.insert(StateRef<ResearchTopic>(&state, topic));
		if (sprite == 56)
		{
			e->bioStorage = true;
			e->bioRemains = StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_BRAINSUCKER_ALIVE");
		}
		if (sprite == 44)
			e->launcher = true;
		e->artifact = r.u8(17) != 0;

		// Stays -1 for items without a payload of their own: armour, weapons that take clips and
		// most general equipment. The payload block further down is then skipped.
		int payload = -1;
		const unsigned dataIndex = r.u8(3);
		// The order must match the case numbers of the switch below: 0 armour, 1 weapon, 2
		// general. The test for a kind of at most 2 comes first and keeps the array index in
		// range; other kinds go on to the default case.
		const size_t kindRecords[] = {t.agent_armor_data->size(), t.agent_weapon_data->size(),
		                              t.agent_general_data->size()};
		if (r.u8(2) <= 2 && dataIndex >= kindRecords[r.u8(2)])
		{
			// A record of the kind that is not there: the item is left out rather than read
			// past its table.
			LogError("Unexpected dataIndex {0} for ID {1} - item left out", dataIndex, e->id);
			continue;
		}
		switch (r.u8(2))
		{
			case 0:
			{
				const auto armour = t.agent_armor_data->get(dataIndex);
				e->type = T::Armor;
				const int modifier = armour.u8(5);
				e->damage_modifier = StateRef<DamageModifier>(&state, t.getDamageModifierId(modifier));
				e->max_ammo = armour.u8(4);
				const char *letter = "";
				int position = 0;
				// The letters are the ones fillImagePacks uses for the same parts. The position is
				// the place of the part among the five pictures of a suit: helmet 0, right arm 1,
				// body 2, left arm 3, legs 4.
				switch (armour.u8(3))
				{
					case 0: e->body_part = BodyPart::Legs, letter = "b", position = 4; break;
					case 1:
						e->body_part = BodyPart::Body, letter = "a", position = 2;
						// Flight belongs to the body piece of modifier 18 only.
						if (modifier == 18)
							e->provides_flight = true;
						break;
					case 2: e->body_part = BodyPart::LeftArm, letter = "d", position = 3; break;
					case 3: e->body_part = BodyPart::RightArm, letter = "e", position = 1; break;
					case 4: e->body_part = BodyPart::Helmet, letter = "c", position = 0; break;
					default: LogError("Unexpected body part type {0} for ID {1}", armour.u8(3), e->id); break;
				}
				// Modifiers 17, 18 and 19 map to packs 2, 3 and 4, so a body piece with modifier
				// 18 uses "ordaxis3a". Any other modifier is logged and leaves the pack at 0.
				int pack = 0;
				if (modifier >= 17 && modifier <= 19)
					pack = modifier - 15;
				else
					LogError("Unexpected damage modifier {0} for ID {1}", modifier, e->id);
				e->body_image_pack = StateRef<BattleUnitImagePack>(
				    &state, format("{0}{1}{2}{3}", BattleUnitImagePack::getPrefix(), "ordaxis", pack, letter));
				// Each suit has five pictures in a row: modifier 18 with the body at position 2
				// gives frame 1 * 5 + 2 = 7.
				e->body_sprite = data.loadImage(
				    format("PCK:ordaxis3/citydata/armour.pck:ordaxis3/citydata/armour.tab:{0}:ordaxis3/tacdata/equip.pal",
				           (modifier - 17) * 5 + position),
				    false);
				break;
			}
			case 1:
			{
				const auto weapon = t.agent_weapon_data->get(dataIndex);
				// 0xFF in the first byte marks a thrown item, whose payload index is the two-byte
				// value at 14. The break skips the rules for guns below.
				if (weapon.u8(0) == 0xFF)
				{
					e->type = sprite == 81 ? T::Popper : T::Grenade;
					payload = weapon.u16(14);
					e->max_ammo = 1;
					e->recharge = 0;
					break;
				}
				e->type = T::Weapon;
				const unsigned key = weapon.u16(12);
				// Looks for a general record that feeds this weapon, which tells a weapon that
				// takes clips from one that carries its own payload. Record 0 is not considered.
				bool fits = false;
				for (uint32_t g = 1; g < t.agent_general_data->size() && !fits; g++)
				{
					const auto general = t.agent_general_data->get(g);
					// The key is b, or a when b is 0xFFFF: a = 5 with b = 7 gives 7, and a = 5
					// with b = 0xFFFF gives 5. The pair a = 1, b = 0xFFFF is special and fits key
					// 8. The clip case below uses the same rule, and the two must stay alike.
					const unsigned a = general.u16(6), b = general.u16(8);
					if (b == 0xFFFF && a == 1)
						fits = key == 8;
					else
						fits = (b == 0xFFFF ? a : b) == key;
				}
				if (fits)
				{
					// Speed, damage and the like then come with the clip, so the payload stays at
					// -1. If two weapons share a key, the later one replaces the earlier here.
					weaponsByKey[key] = e->id;
					break;
				}
				// No clip fits, so the weapon holds its own payload, ammunition and recharge.
				payload = weapon.u8(0);
				e->max_ammo = weapon.u8(3);
				// Records from 29 on do not use their recharge byte; they get a recharge of 1.
				if (dataIndex < 29)
				{
					e->recharge = weapon.u8(6);
					if (e->recharge != 0)
						e->rechargeTB = e->max_ammo;
				}
				else
				{
					e->recharge = 1;
					e->rechargeTB = e->max_ammo;
				}
				break;
			}
			case 2:
			{
				const auto general = t.agent_general_data->get(dataIndex);
				// Type 0 is a clip; the values 1 to 12 are the devices in the map below.
				const unsigned generalType = general.u16(10);
				static const std::map<unsigned, T> types{
				    {1, T::MotionScanner},   {2, T::StructureProbe}, {3, T::VortexAnalyzer},   {4, T::MultiTracker},
				    {5, T::MindShield},      {6, T::MindBender},     {7, T::AlienDetector},    {8, T::DisruptorShield},
				    {9, T::Teleporter},      {10, T::CloakingField}, {11, T::DimensionForceField}, {12, T::MediKit}};
				if (generalType == 0)
				{
					// An entry with neither a device type nor a payload. It keeps the default type
					// but is not dropped: the common fields below are still filled and the item is
					// stored.
					if (general.u8(0) == 0xFF)
						break;
					e->type = T::Ammo;
					payload = general.u8(0);
					e->max_ammo = general.u8(1);
					e->recharge = general.u8(2);
					e->rechargeTB = general.u8(1);
					const unsigned a = general.u16(6), b = general.u16(8);
					// Under the usual rule this clip would get key 1 and miss its weapon, so it is
					// remembered and linked to key 8 after the loop. If several records match, the
					// last is kept.
					if (a == 1 && b == 0xFFFF)
						specialClip = e->id;
					else
					{
						// Same key rule as in the weapon case, so that both sides arrive at the
						// same number.
						const unsigned key = b == 0xFFFF ? a : b;
						if (auto it = weaponsByKey.find(key); it != weaponsByKey.end())
							e->weapon_types.emplace_back(&state, it->second);
						else
							LogError("No weapon of key {0} for clip {1} - link skipped", key, e->id);
					}
				}
				else if (auto it = types.find(generalType); it != types.end())
				{
					e->type = it->second;
					if (generalType == 8)
					{
						// Modifier 16 is "Disruptor Shield" in the damage modifier names. The
						// charge figures that follow are constants, not values from the record.
						e->damage_modifier = StateRef<DamageModifier>(&state, t.getDamageModifierId(16));
						e->max_ammo = 100;
						e->recharge = 1;
						e->rechargeTB = 12;
						e->shield_graphic = StateRef<DoodadType>(&state, "DOODAD_27_SHIELD");
					}
					else if (generalType == 9)
					{
						// The only other device whose charge is set here, and in this case from
						// its record.
						e->max_ammo = general.u8(1);
						e->recharge = general.u8(2);
						e->rechargeTB = general.u8(1);
					}
				}
				else
					LogError("Unexpected general type {0} for ID {1}", generalType, e->id);
				break;
			}
			// The continue belongs to the loop, so an item of an unknown kind is not stored,
			// unlike one that leaves the switch by break.
			default: LogInfo("Encountered empty item in ID {0}, moving on", e->id); continue;
		}

		e->weight = r.u16(4);
		e->shadow_offset = {23, 6};
		e->dropped_offset = {23, 34};
		// A sprite index past the frames of the file leaves the item without that picture instead
		// of asking for a frame that is not there.
		if (sprite < droppedFrames)
			e->dropped_sprite =
			    data.loadImage(format("PCK:ordaxis3/tacdata/gameobj.pck:ordaxis3/tacdata/gameobj.tab:{0}", sprite), false);
		if (sprite < shadowFrames)
			e->dropped_shadow_sprite = data.loadImage(
			    format("PCKSHADOW:ordaxis3/tacdata/oshadow.pck:ordaxis3/tacdata/oshadow.tab:{0}", sprite), false);
		// Sprites past the last pack use the last one: with 40 packs, sprite 56 takes "item39".
		const int64_t held = std::min<int64_t>(sprite, heldPacks - 1);
		e->held_image_pack =
		    StateRef<BattleUnitImagePack>(&state, format("{0}{1}{2}", BattleUnitImagePack::getPrefix(), "item", held));
		e->equipscreen_sprite = data.loadImage(
		    format("PCK:ordaxis3/citydata/pequip.pck:ordaxis3/citydata/pequip.tab:{0}:ordaxis3/tacdata/tactical.pal", sprite),
		    false);
		e->equipscreen_size = {r.u8(8), r.u8(9)};
		e->manufacturer = StateRef<Organisation>(&state, city->getOrgId(r.u16(10)));
		// The item with sprite 56 takes a space of 1 whatever its record says.
		e->store_space = sprite == 56 ? 1 : r.u8(12);
		e->armor = r.u8(13);
		e->score = r.u16(0);

		if (payload >= 0)
		{
			if (static_cast<uint32_t>(payload) >= t.agent_payload_data->size())
				// A damaged record costs its payload, not the whole extraction.
				LogError("Invalid payload index {0} for ID {1}", payload, e->id);
			else
			{
				const auto p = t.agent_payload_data->get(static_cast<uint32_t>(payload));
				e->speed = p.u16(0);
				e->damage = p.u16(4);
				// Stored as the distance from 100, so 15 becomes an accuracy of 85.
				e->accuracy = 100 - p.u16(6);
				// Scaled by 4: a stored 9 becomes 36.
				e->fire_delay = p.u16(8) * 4;
				e->guided = p.u16(12) != 0;
				e->turn_rate = p.u16(14);
				e->range = p.u16(16);
				e->ttl = static_cast<float>(p.u16(18));
				if (auto it = impactGraphics().find(p.u16(24)); it != impactGraphics().end())
					e->explosion_graphic = StateRef<DoodadType>(&state, it->second);
				if (auto it = weaponSounds().find(p.u16(28)); it != weaponSounds().end())
					e->fire_sfx = data.loadSample(format("RAWSOUND:ordaxis3/rawsound/{0}.raw:22050", it->second));
				if (auto it = weaponSounds().find(p.u16(30)); it != weaponSounds().end())
					e->impact_sfx = data.loadSample(format("RAWSOUND:ordaxis3/rawsound/{0}.raw:22050", it->second));
				// This pod takes the Enzyme variant of type 16 that extractDamageRules adds in its
				// extra round, not the type its record names.
				e->damage_type = StateRef<DamageType>(&state, e->id == "AEQUIPMENTTYPE_ENTROPY_POD"
				                                                  ? UString("DAMAGETYPE_ENTROPY_ENZYME_SPECIAL")
				                                                  : t.getDamageTypeId(p.u16(32)));
				// The item with the fixed id is treated as proximity-triggered whatever its record
				// holds. A value outside 1, 2 and 0xFFFF is logged and leaves the trigger at its
				// default.
				const unsigned trigger = p.u16(34);
				if (e->id == "AEQUIPMENTTYPE_BRAINSUCKER_POD" || trigger == 1)
					e->trigger_type = TriggerType::Proximity;
				else if (trigger == 2)
					e->trigger_type = TriggerType::Boomeroid;
				else if (trigger == 0xFFFF)
					e->trigger_type = TriggerType::Timed;
				else
					LogError("Unexpected grenade trigger type {0} for ID {1}", trigger, e->id);
				e->explosion_depletion_rate = p.u16(36);

				const unsigned spritesIndex = p.u16(2);
				if (spritesIndex >= t.projectile_sprites_data->size())
					LogError("Invalid projectile sprites index {0} for ID {1}", spritesIndex, e->id);
				else
				{
					const auto sprites = t.projectile_sprites_data->get(spritesIndex);
					// The tail ends after the last byte that is not 0xFF, so gaps inside it count.
					// Bytes 3, 0xFF, 5 followed only by 0xFF give a tail of 3.
					int tail = 0;
					for (int k = 0; k < 36; k++)
						if (sprites.u8(static_cast<size_t>(k)) != 0xFF)
							tail = k + 1;
					e->tail_size = tail;
					for (int k = 0; k < tail; k++)
					{
						const unsigned b = sprites.u8(static_cast<size_t>(k));
						// A gap becomes a null picture, which keeps the later ones in their
						// places. The name must match the keys bulletSprites builds, also with two
						// digits: 7 gives "bulletsprites/battle/07.png".
						e->projectile_sprites.push_back(
						    b == 0xFF ? nullptr : data.loadImage(format("bulletsprites/battle/{0:02}.png", b), false));
					}
				}
			}
		}
		// Keyed by id, so a later item with the same id replaces the earlier one.
		state.agent_equipment[e->id] = e;
	}

	// The special clip fits the weapon of key 8; links that cannot be made are left out.
	auto clip = specialClip.empty() ? nullptr : state.agent_equipment.findObject(specialClip);
	auto weapon = weaponsByKey.find(8);
	if (!clip)
		LogError("No special clip to link");
	else if (weapon == weaponsByKey.end())
		LogError("No weapon of key 8 for the special clip {0} - link skipped", specialClip);
	else
		clip->weapon_types.emplace_back(&state, weapon->second);

	// The human equipment sets.
	const auto &human = *t.agent_equipment_set_score_human_data;
	// A wrong count is reported but is fatal only when it is 0; with more than one record the
	// first is used.
	if (human.size() != 1)
		LogError("Incorrect amount of human score equipment set structures: encountered {0}, expected 1", human.size());
	if (human.size() == 0)
		return;
	const auto record = human.get(0);
	for (int s = 0; s < 12; s++)
	{
		auto set = std::make_shared<EquipmentSet>();
		set->id = format("{0}HUMAN_{1}", EquipmentSet::getPrefix(), s + 1);
		set->type = EquipmentSet::Type::Human;
		// Twelve sets of ten slots are 120 entries. Weapons take 120 * 6 = 720 bytes, so grenades
		// start at 720; those take 120 * 4 = 480, so items start at 1200.
		fillEquipmentSet(state, *city, *set, record, s, 12, 720, 1200);
		// The minimum of a set equals the maximum of the one before, so the ranges join without
		// gaps: the first runs up to 2, the second from 2 to 3, the last from 12 upwards. The
		// outer ends are open to the limits of int.
		set->min_score = s == 0 ? std::numeric_limits<int>::min() : s + 1;
		set->max_score = s == 11 ? std::numeric_limits<int>::max() : s + 2;
		state.equipment_sets[set->id] = set;
	}
}

// Builds the eight alien sets for one difficulty. The ids do not contain the difficulty, so a call
// for another one on the same state replaces the sets of the first.
void InitialGameStateExtractor::extractAlienEquipmentSets(GameState &state, Difficulty d) const
{
	const TACP &t = *tactical;
	const auto &requirements = *t.agent_equipment_set_score_requirement_data;
	if (requirements.size() != 1)
		LogError("Incorrect amount of alien score requirement structures: encountered {0}, expected 1",
		         requirements.size());
	const auto &alien = *t.agent_equipment_set_score_alien_data;
	if (alien.size() != 1)
		LogError("Incorrect amount of alien score equipment set structures: encountered {0}, expected 1", alien.size());
	// Without a record there is nothing to build the sets from.
	if (requirements.size() == 0 || alien.size() == 0)
		return;
	const auto thresholds = requirements.get(0);
	const auto record = alien.get(0);
	const int difficulty = static_cast<int>(d);
	for (int s = 0; s < 8; s++)
	{
		auto set = std::make_shared<EquipmentSet>();
		set->id = format("{0}ALIEN_{1}", EquipmentSet::getPrefix(), s + 1);
		set->type = EquipmentSet::Type::Alien;
		// Eight sets of ten slots are 80 entries: 80 * 6 = 480 bytes of weapons, then 80 * 4 = 320
		// of grenades, so items start at 800.
		fillEquipmentSet(state, *city, *set, record, s, 8, 480, 800);
		// Each difficulty has seven thresholds, the borders between eight sets. An unknown
		// difficulty is logged in every round and uses the first seven.
		int base = 0;
		if (difficulty >= 0 && difficulty <= 4)
			base = 7 * difficulty;
		else
			LogError("Unknown difficulty");
		// For difficulty 2 the base is 14, so set index 3 runs from threshold 16 to threshold 17,
		// at bytes 64 and 68. The first and last sets have only one border and are open on the
		// other side, which also keeps the index inside the seven values.
		set->min_score = s == 0 ? std::numeric_limits<int>::min() : thresholds.i32(4 * static_cast<size_t>(base + s - 1));
		set->max_score = s == 7 ? std::numeric_limits<int>::max() : thresholds.i32(4 * static_cast<size_t>(base + s));
		state.equipment_sets[set->id] = set;
	}
}

// --- Shared battle resources ---

void InitialGameStateExtractor::extractSharedBattleResources(GameState &state) const
{
	Data &data = resourcesOf(*this);
	// The only failure that ends this step early. It comes before anything is stored, so neither
	// the image list nor the two sample lists are set in that case.
	const int64_t frames = framesOf(data, "ordaxis3/tacdata/stratico.tab", 4);
	if (frames < 0)
	{
		LogError("Failed to open dropped item StrategySprite TAB file \"{0}\"", "ordaxis3/tacdata/stratico.tab");
		return;
	}
	// The number after the last colon is the sample rate, which callers give because two of the
	// files below use 11025 and not 22050.
	auto sample = [&](const char *path, int rate) {
		return data.loadSample(format("RAWSOUND:ordaxis3/rawsound/{0}.raw:{1}", path, rate));
	};

	auto images = std::make_shared<BattleCommonImageList>();
	images->burningDoodad = StateRef<DoodadType>(&state, "DOODAD_16_BURNING_OBJECT");
	images->strategyImages = std::make_shared<std::vector<sp<Image>>>();
	for (int64_t i = 0; i < frames; i++)
		images->strategyImages->push_back(data.loadImage(
		    format("PCKSTRAT:ordaxis3/tacdata/stratico.pck:ordaxis3/tacdata/stratico.tab:{0}", i), false));
	images->loadingImage = data.loadImage("ordaxis3/citydata/enttact.pcx", false);
	// Frames 64 to 67 are the four focus arrows, kept in that order.
	for (int f = 64; f <= 67; f++)
		images->focusArrows.push_back(data.loadImage(
		    format("PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:{0}:ordaxis3/tacdata/tactical.pal", f),
		    false));
	state.battle_common_image_list = images;

	// This local hides the extractor's own city member for the rest of the function; here the name
	// means the sample list.
	auto city = std::make_shared<CityCommonSampleList>();
	city->teleport = sample("strategc/explosns/teleport", 22050);
	city->vehicleExplosion = sample("strategc/explosns/explosn2", 22050);
	city->sceneryExplosion = sample("extra/expterr", 11025);
	city->shieldHit = sample("strategc/explosns/shldhit1", 22050);
	city->dimensionShiftIn = sample("strategc/terrain/dgate_in", 22050);
	city->dimensionShiftOut = sample("strategc/terrain/dgat_out", 22050);
	for (const char *alert : {"zextra/alert", "zextra/alert2", "zextra/alert3", "zextra/alert4"})
		city->alertSounds.push_back(sample(alert, 22050));
	state.city_common_sample_list = city;

	auto battle = std::make_shared<BattleCommonSampleList>();
	battle->gravlift = sample("zextra/gravlift", 22050);
	battle->door = sample("tactical/terrain/doorwhsh", 22050);
	battle->brainsuckerHatch = sample("extra/brhatch", 22050);
	battle->brainsuckerSuck = sample("tactical/aliens/attacks/brainsuk", 22050);
	battle->teleport = sample("tactical/explosns/teleport", 22050);
	// The fire hazard in extractDamageRules loads the same file at 22050.
	battle->burn = sample("zextra/burning", 11025);
	battle->genericHitSounds = std::make_shared<std::list<sp<Sample>>>();
	for (const char *hit : {"zextra/hit1", "zextra/hit2", "zextra/hit3"})
		battle->genericHitSounds->push_back(sample(hit, 22050));
	battle->psiSuccessSounds = std::make_shared<std::list<sp<Sample>>>();
	for (const char *psi : {"zextra/psionic1", "zextra/psionic2"})
		battle->psiSuccessSounds->push_back(sample(psi, 22050));
	battle->psiFailSounds = std::make_shared<std::list<sp<Sample>>>();
	for (const char *psi : {"zextra/psionic4", "zextra/psionic5", "zextra/psionic6", "zextra/psionic7"})
		battle->psiFailSounds->push_back(sample(psi, 22050));
	// Each surface adds two walk sounds and one drop sound, so one index means the same surface in
	// both lists: index 0 is "metal", with ftmetal1, ftmetal2 and obmetal. A change to the order
	// changes both.
	for (const char *terrain : {"metal", "soft", "mud", "sludg", "wood", "marb", "conc", "tube"})
	{
		battle->walkSounds.emplace_back();
		for (int n = 1; n <= 2; n++)
			battle->walkSounds.back().push_back(
			    data.loadSample(format("RAWSOUND:ordaxis3/rawsound/extra/ft{0}{1}.raw:22050", terrain, n)));
		battle->objectDropSounds.push_back(
		    data.loadSample(format("RAWSOUND:ordaxis3/rawsound/extra/ob{0}.raw:22050", terrain)));
	}
	for (const char *path : {"tactical/weapons/throw1", "tactical/weapons/throw2"})
		battle->throwSounds.push_back(sample(path, 22050));
	state.battle_common_sample_list = battle;
}

// --- Bullet sprites ---

namespace
{
// Makes one 3 by 3 palette image from each record, keyed by the path under which the picture is
// asked for. Record 7 with the battle directory becomes "bulletsprites/battle/07.png", the form
// that extractAgentEquipment uses for projectile tails.
std::map<UString, std::shared_ptr<PaletteImage>> bulletSprites(const DataChunk<BulletSprite> &table,
                                                               const char *directory)
{
	std::map<UString, std::shared_ptr<PaletteImage>> sprites;
	for (uint32_t i = 0; i < table.size(); i++)
	{
		const UString path = format("{0}{1:02}.png", directory, i);
		const auto record = table.get(i);
		auto image = std::make_shared<PaletteImage>(Vec2<unsigned>{3, 3}, 0);
		{
			// The inner block ends the write lock before the image goes into the map.
			PaletteImageLock lock(image, ImageLockUse::Write);
			// The record stores the nine palette indices row by row, so x = 2, y = 1 is byte 3 * 1
			// + 2 = 5.
			for (unsigned x = 0; x < 3; x++)
				for (unsigned y = 0; y < 3; y++)
					lock.set({x, y}, record.u8(3 * y + x));
		}
		sprites[path] = image;
	}
	return sprites;
}
} // namespace

// Returns the pictures to the caller and leaves the game state alone; the table was read when the
// tactical tables were built.
std::map<UString, std::shared_ptr<PaletteImage>> InitialGameStateExtractor::extractBattleBulletSprites() const
{
	return bulletSprites(*tactical->bullet_sprite_data, "bulletsprites/battle/");
}

std::map<UString, std::shared_ptr<PaletteImage>> InitialGameStateExtractor::extractCityBulletSprites() const
{
	// The city table has the same record type, so the same conversion serves; only the source and
	// the directory in the keys differ.
	return bulletSprites(*city->bullet_sprite_data, "bulletsprites/city/");
}

} // namespace Vantorel
