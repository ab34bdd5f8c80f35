// The unit packs of the battle: the image packs of bodies, shadows and held items (frames of
// the classic .pck/.tab pairs) and the unit animation packs.
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/gamestate.h"
#include "tools/extractors/animation_tables.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <optional>
#include <vector>

namespace Vantorel
{

namespace
{

// Prefers the extractor's own Data and falls back on the framework's. The unnamed namespace keeps
// this function local, so the one of the same name in extract_battle_maps.cpp does not clash with
// it.
Data &resourcesOf(const InitialGameStateExtractor &extractor)
{
	return extractor.resources ? *extractor.resources : *Framework::getInstance().data;
}

// Ends in a slash because pack paths such as "unit/shadow" are appended to it directly.
const UString tacticalDirectory = "ordaxis3/tacdata/";
const UString heldItemTab = "ordaxis3/tacdata/unit/equip.tab";

// Animation table files are small; one larger than this is read only this far (logged).
constexpr uint64_t MaxAnimationTableSize = 16u * 1024u * 1024u;

// The bytes of one animation table: empty when the file does not open (the table stays
// empty); no value when its records cannot be read.
std::optional<std::vector<uint8_t>> readAnimationTable(const Data &data, const UString &path, size_t recordSize)
{
	auto file = data.fs.open(path);
	if (!file)
		return std::vector<uint8_t>{};
	uint64_t size = file.size();
	if (size > MaxAnimationTableSize)
	{
		LogError("Animation table \"{0}\" of {1} bytes is larger than the {2} bytes read", path, size,
		         MaxAnimationTableSize);
		size = MaxAnimationTableSize;
	}
	// Only whole records are read. With records of 16 bytes, a file of 100 bytes is read as 96 and
	// the last 4 are ignored. recordSize must not be zero.
	size -= size % recordSize;
	std::vector<uint8_t> bytes(static_cast<size_t>(size));
	file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(size));
	// The size was already cut to the limit and to whole records, so any smaller count is a real
	// read failure and not just an odd file length.
	if (static_cast<uint64_t>(file.gcount()) != size)
	{
		LogError("Failed to read entry in \"{0}\"", path);
		return std::nullopt;
	}
	return bytes;
}

} // namespace

const std::map<UString, UString> &InitialGameStateExtractor::unitAnimationPackPaths()
{
	return AnimationTables::animationPackPaths();
}

// Reads the .ad, .ua and .uf tables that share one path and builds the pack once all three are
// parsed. A table whose file does not open counts as empty and the pack is still built; a table
// that opens but cannot be read in full makes the result null.
std::shared_ptr<BattleUnitAnimationPack> InitialGameStateExtractor::extractAnimationPack(GameState &,
                                                                                        const UString &path,
                                                                                        const UString &name) const
{
	const Data &data = resourcesOf(*this);
	auto pack = std::make_shared<BattleUnitAnimationPack>();
	AnimationTables::Tables tables;
	const auto ad = readAnimationTable(data, format("{0}{1}{2}", tacticalDirectory, path, ".ad"),
	                                   AnimationTables::ADRecordSize);
	if (!ad)
		return nullptr;
	tables.ad = AnimationTables::parseAD(*ad);
	const auto ua = readAnimationTable(data, format("{0}{1}{2}", tacticalDirectory, path, ".ua"),
	                                   AnimationTables::UARecordSize);
	if (!ua)
		return nullptr;
	tables.ua = AnimationTables::parseUA(*ua);
	const auto uf = readAnimationTable(data, format("{0}{1}{2}", tacticalDirectory, path, ".uf"),
	                                   AnimationTables::UFRecordSize);
	if (!uf)
		return nullptr;
	tables.uf = AnimationTables::parseUF(*uf);
	AnimationTables::buildAnimationPack(*pack, name, tables);
	return pack;
}

// Maps pack names to paths below the tactical directory. The lambda fills the map once, on the
// first call. The groups differ in folder and ending: "gun" becomes "alien/gun", while "bsk"
// becomes "alien/bsk-" and "grey" becomes "civ/grey-". The hyphen belongs to the file name, since
// ".pck" and ".tab" are added right after it.
const std::map<UString, UString> &InitialGameStateExtractor::unitImagePackPaths()
{
	static const std::map<UString, UString> paths = [] {
		std::map<UString, UString> p;
		for (const char *name :
		     {"antrpa",    "antrpb",    "antrpc",    "antrpd",    "antrpe",    "culta",     "cultb",     "cultc",
		      "cultd",     "culte",     "cultla",    "cultlb",    "cultlc",    "cultld",    "cultle",    "gang2a",
		      "gang2b",    "gang2c",    "gang2d",    "gang2e",    "ganga",     "gangb",     "gangc",     "gangd",
		      "gange",     "gangla",    "ganglb",    "ganglc",    "gangld",    "gangle",    "polica",    "policb",
		      "policc",    "policd",    "police",    "seca",      "secb",      "secc",      "secd",      "sece",
		      "skela",     "skelb",     "skelc",     "skeld",     "skele",     "ordaxis1a", "ordaxis1b", "ordaxis1c",
		      "ordaxis1d", "ordaxis1e", "ordaxis2a", "ordaxis2b", "ordaxis2c", "ordaxis2d", "ordaxis2e", "ordaxis3a",
		      "ordaxis3b", "ordaxis3c", "ordaxis3d", "ordaxis3e", "ordaxis4a", "ordaxis4b", "ordaxis4c", "ordaxis4d",
		      "ordaxis4e"})
			p[name] = UString("unit/") + name;
		for (const char *name : {"chrysa", "chrysb", "gun", "megaa", "megab", "megad", "megae", "mwegga", "mweggb",
		                         "queena", "queenb", "spitr"})
			p[name] = UString("alien/") + name;
		for (const char *name : {"bsk", "hypr", "micro", "multi", "popper", "psi"})
			p[name] = UString("alien/") + name + "-";
		for (const char *name : {"grey", "nm1", "nm2", "nm3", "nw1", "nw2", "nw3", "rm1", "rm2", "rm3", "robo1",
		                         "robo2", "robo3", "robo4", "robot", "rw1", "rw2", "rw3", "sm1", "sm2", "sm3", "sw1",
		                         "sw2", "sw3"})
			p[name] = UString("civ/") + name + "-";
		p["scntst"] = "civ/scntst";
		return p;
	}();
	return paths;
}

// Names and files do not follow one pattern, so each pair is written out: "bsks" is in
// "alien/bsks", but "megas" is in "alien/mega-s".
const std::map<UString, UString> &InitialGameStateExtractor::unitShadowPackPaths()
{
	static const std::map<UString, UString> paths{
	    {"shadow", "unit/shadow"},     {"bsks", "alien/bsks"},   {"hyprs", "alien/hyprs"},  {"megas", "alien/mega-s"},
	    {"poppers", "alien/poppers"}, {"psis", "alien/psi-s"}, {"spitrs", "alien/spit-s"}};
	return paths;
}

// Loads every frame listed in the pack's .tab file. The shadow flag changes two things together:
// the loader prefix (PCKSHADOW instead of PCK) and the vertical image offset (6 instead of 34).
// The result is null when the .tab file does not open.
std::shared_ptr<BattleUnitImagePack> InitialGameStateExtractor::extractImagePack(GameState &, const UString &path,
                                                                                bool shadow) const
{
	Data &data = resourcesOf(*this);
	const UString tab = format("{0}{1}.tab", tacticalDirectory, path);
	auto file = data.fs.open(tab);
	if (!file)
	{
		LogError("Failed to open TAB file \"{0}\"", tab);
		return nullptr;
	}
	auto pack = std::make_shared<BattleUnitImagePack>();
	pack->image_offset = shadow ? Vec2<float>{23, 6} : Vec2<float>{23, 34};
	const uint64_t size = file.size();
	// Each frame has a 4-byte entry, so a file of 40 bytes gives frames 0 to 9. A file too short
	// for one entry yields a pack without images, not null.
	if (size > 3)
		for (uint64_t i = 0; i < size / 4; i++)
			pack->images.push_back(data.loadImage(
			    format("{0}:{1}{2}.pck:{1}{2}.tab:{3}", shadow ? "PCKSHADOW" : "PCK", tacticalDirectory, path, i), false));
	return pack;
}

// Each item owns eight consecutive frames of the shared equip pack: item 3 uses frames 24 to 31.
// The item number is widened to 64 bits before the multiplication so that the frame index cannot
// overflow. No range is checked here; getItemImagePacksCount gives the number of items.
std::shared_ptr<BattleUnitImagePack> InitialGameStateExtractor::extractItemImagePack(GameState &, int item) const
{
	Data &data = resourcesOf(*this);
	auto pack = std::make_shared<BattleUnitImagePack>();
	pack->image_offset = {23, 34};
	for (int i = 0; i < 8; i++)
		pack->images.push_back(data.loadImage(
		    format("PCK:ordaxis3/tacdata/unit/equip.pck:ordaxis3/tacdata/unit/equip.tab:{0}", int64_t{item} * 8 + i),
		    false));
	return pack;
}

int InitialGameStateExtractor::getItemImagePacksCount() const
{
	auto file = resourcesOf(*this).fs.open(heldItemTab);
	if (!file)
	{
		LogError("Failed to open held item sprite TAB file \"{0}\"", heldItemTab);
		return -1;
	}
	// One item takes 32 bytes of the table, 8 frames of 4 bytes each, so 320 bytes mean 10 items.
	// An incomplete last group is not counted. Callers must tell the -1 of a missing file from a
	// count of 0.
	return static_cast<int>(file.size() / 32);
}

} // namespace Vantorel
