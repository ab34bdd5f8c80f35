#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/battleunitanimationpack.h"
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The classic unit animation tables (AD: a UA index per animation and facing; UA: a run of UF
// frames; UF: seven part images and their draw order) and the makers of animation entries, cut
// from the tables or made up from image numbers, with the builders that fill a pack per unit
// kind. Pure functions over bytes and tables.
namespace Vantorel::AnimationTables
{

using AnimationEntry = BattleUnitAnimationPack::AnimationEntry;

struct UARecord
{
	uint16_t ufIndex = 0;
	uint8_t frameCount = 0;
};
struct UFPart
{
	int16_t imageIndex = 0;
	int8_t offsetX = 0, offsetY = 0;
};
struct UFRecord
{
	std::array<UFPart, 7> parts{};
	std::array<uint8_t, 7> drawOrder{};
};

inline constexpr size_t ADRecordSize = 2, UARecordSize = 4, UFRecordSize = 36;

// The three tables of one unit kind; a table whose file is missing stays empty.
struct Tables
{
	std::vector<uint16_t> ad;
	std::vector<UARecord> ua;
	std::vector<UFRecord> uf;
};

// The records of each table's bytes (a partial last record is not read).
std::vector<uint16_t> parseAD(std::span<const uint8_t> bytes);
std::vector<UARecord> parseUA(std::span<const uint8_t> bytes);
std::vector<UFRecord> parseUF(std::span<const uint8_t> bytes);

// The numbering of a facing in the tables' rows and in the made-up image blocks; a vector that
// is not one of the eight facings throws std::out_of_range.
int tableDirection(Vec2<int> facing);
int spriteDirection(Vec2<int> facing);
// The screen displacement of one tile step in that facing: ((x - y) * 6, (x + y) * 3).
Vec2<int> facingScreenOffset(Vec2<int> facing);

// How an entry is cut out of a sequence (defaults: the whole sequence at 100 units per 100
// frames, nothing shifted, nothing held).
struct EntryOptions
{
	int unitsPer100Frames = 100;
	int frame = 0;
	bool untilFrame = false;
	bool isOverlay = false;
	bool hideWeapon = false;
	Vec2<int> endOffset{0, 0};
	Vec2<int> startOffset{0, 0};
	bool reverse = false;
	int holdLastFrames = 0;
	bool singleFrame = false;
	bool doubleFrames = false;
};

// The entry of animation `animation` in that facing. An AD, UA or UF index past its table (a
// missing or short file) logs one Error and gives an empty pointer; a draw-order value above 6
// is logged and that slot left out.
std::shared_ptr<AnimationEntry> getAnimationEntry(const Tables &tables, int animation, Vec2<int> facing,
                                                  const EntryOptions &options = {});
// An entry of `frames` frames drawing shadow (when shadowFrames >= 1), body and, up to
// lastPart 2, helmet images from the given starts, all at offset.
std::shared_ptr<AnimationEntry> makeUpAnimationEntry(int bodyStart, int frames, int shadowStart, int shadowFrames,
                                                     int lastPart, Vec2<int> offset, int unitsPer100Frames);
// A new entry playing first then second (neither is changed).
std::shared_ptr<AnimationEntry> combineAnimationEntries(const std::shared_ptr<AnimationEntry> &first,
                                                        const std::shared_ptr<AnimationEntry> &second);
std::shared_ptr<AnimationEntry> makeUpFacingAnimationEntry(int bodyBase, int bodyFramesPerDirection, int shadowBase,
                                                           int shadowFramesPerDirection, int lastPart,
                                                           Vec2<int> facing, Vec2<int> offset, int unitsPer100Frames);
std::shared_ptr<AnimationEntry> makeUpEggAnimationEntry(int helmetStart, int helmetFrames, int bodyStart,
                                                        int bodyFrames, Vec2<int> bodyOffset, Vec2<int> helmetOffset,
                                                        bool raised);
std::shared_ptr<AnimationEntry> makeUpQAnimationEntry(int legsStart, int legsFrames, int bodyStart, int bodyFrames,
                                                      Vec2<int> offset);
std::shared_ptr<AnimationEntry> makeUpChrysalisAnimationEntry(int helmetStart, int helmetFrames, int bodyStart,
                                                              int bodyFrames, bool pingPong, Vec2<int> offset,
                                                              bool raised);

// The sixteen pack names in order, each with the path of its tables ("" for none).
const std::map<UString, UString> &animationPackPaths();
// Fills the pack with the entries of the named unit kind; an unknown name leaves it empty.
void buildAnimationPack(BattleUnitAnimationPack &pack, const UString &name, const Tables &tables);

} // namespace Vantorel::AnimationTables
