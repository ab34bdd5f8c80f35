// The classic CD's city, tactical, battle map and sound files for the synthetic CD. Tiles,
// vehicles and units are placeholder pictures of their real sizes, one colour and outline
// per kind, so a screen built from them shows a recognisable city and battle.
#include "support/classic_formats.h"
#include "support/resource_tree.h"
#include "support/smacker_writer.h"
#include "support/synthetic_cd.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vantorel::TestSupport
{

namespace
{

using Bytes = std::vector<uint8_t>;
using Triple = std::array<uint8_t, 3>;

// A kind of placeholder picture: its size and its fill and outline palette indices.
struct PictureKind
{
	const char *name;
	unsigned width;
	unsigned height;
	uint8_t fill;
	uint8_t outline;
	// A diamond (an isometric tile) rather than a box.
	bool diamond;
	// A diamond standing on a box of the remaining height; else the box rows stay clear (a flat
	// floor, behind which the people standing on the tile further back stay in sight).
	bool raised;
};

// The palette the placeholders are drawn in: index 0 transparent black, then a hue wheel in
// steps of 8 indices (the fill of a kind) with darker outline shades in between.
std::vector<Triple> placeholderPalette()
{
	std::vector<Triple> palette(256, Triple{0, 0, 0});
	for (unsigned i = 1; i < 256; i++)
	{
		const double hue = (i / 8) * 360.0 / 32.0;
		const double shade = 1.0 - (i % 8) * 0.1;
		auto channel = [&](double offset) {
			const double v = 0.5 + 0.5 * std::cos((hue - offset) * M_PI / 180.0);
			return static_cast<uint8_t>(std::lround(63.0 * v * shade));
		};
		palette[i] = {channel(0), channel(120), channel(240)};
	}
	palette[255] = {63, 63, 63};
	return palette;
}

std::vector<Colour> asColours(const std::vector<Triple> &palette)
{
	std::vector<Colour> out;
	for (const auto &t : palette)
		out.emplace_back(static_cast<uint8_t>(t[0] * 4), static_cast<uint8_t>(t[1] * 4),
		                 static_cast<uint8_t>(t[2] * 4), 255);
	return out;
}

// The kinds, each with its own colours (fill at 8k, outline at 8k + 5). The battle map's
// kinds are greens; the people on it stand out: humans blue, aliens magenta, civilians purple.
const std::vector<PictureKind> &pictureKinds()
{
	static const std::vector<PictureKind> kinds{
	    {"city_ground", 64, 40, 8, 13, true, true},     {"city_road", 64, 40, 16, 21, true, true},
	    {"city_building", 64, 40, 24, 29, true, true},  {"city_alien", 64, 40, 32, 37, true, true},
	    {"city_overlay", 64, 40, 40, 45, true, true},   {"vehicle_ground", 32, 32, 48, 53, false, true},
	    {"vehicle_flying", 32, 32, 56, 61, false, true}, {"vehicle_ufo", 64, 64, 64, 69, false, true},
	    {"battle_ground", 48, 40, 72, 77, true, false},  {"battle_left", 48, 40, 80, 85, false, true},
	    {"battle_right", 48, 40, 88, 93, false, true},  {"battle_feature", 48, 40, 96, 101, false, true},
	    {"unit_human", 32, 40, 176, 181, false, true},  {"unit_alien", 32, 40, 232, 237, false, true},
	    {"unit_civilian", 32, 40, 200, 205, false, true}, {"icon", 16, 16, 128, 133, false, true},
	    // The large aliens (2 x 2 x 2 tiles), in the aliens' colours: drawn with the displacement
	    // of their animations, the megaspawn's and the psimorph's ((28, 46) more than a small
	    // unit's) and the queenspawn's ((60, 42) more), each picture stands on the four tiles of
	    // its unit and rises two levels above them (the queen's a little less: it is wider).
	    {"unit_alien_large", 100, 104, 232, 237, false, true}, {"unit_alien_queen", 166, 100, 232, 237, false, true},
	    // The multiworm's and the chrysalis' pictures, drawn up to (32, 24) further up and left
	    // than a small unit's, are wide enough to still lie over their tile.
	    {"unit_alien_wide", 80, 70, 232, 237, false, true},
	    {"item", 16, 16, 136, 141, false, true},        {"facility", 32, 32, 144, 149, false, true},
	    // An item in a unit's hand, azure: it stands out from the battle map's greens wherever the
	    // unit holds it.
	    {"item_held", 16, 16, 152, 157, false, true},
	};
	return kinds;
}

const PictureKind &kind(const std::string &name)
{
	for (const auto &k : pictureKinds())
		if (name == k.name)
			return k;
	throw std::runtime_error("no picture kind " + name);
}

// One placeholder: the kind's shape filled, with a one-pixel outline and the frame number
// marked by a short bar of outline pixels (so neighbouring frames differ).
IndexedPicture placeholder(const PictureKind &k, unsigned frame)
{
	IndexedPicture p(k.width, k.height, 0);
	const int w = static_cast<int>(k.width), h = static_cast<int>(k.height);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
		{
			bool inside = true, edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
			if (k.diamond)
			{
				// A 2:1 diamond in the bottom part, raised on a box of the remaining height.
				const int dh = w / 2, top = h - dh;
				const int dy = y < top ? 0 : y - top;
				const int half = dy <= dh / 2 ? dy * 2 : (dh - dy) * 2;
				const int cx = w / 2;
				inside = y < top ? k.raised : (std::abs(x - cx) <= half);
				edge = inside && (y == 0 || x == 0 || x == w - 1 || std::abs(x - cx) >= half - 1);
			}
			if (inside)
				p.set(static_cast<unsigned>(x), static_cast<unsigned>(y), edge ? k.outline : k.fill);
		}
	for (unsigned b = 0; b < (frame % 8) + 1 && 2 + b < k.width; b++)
		p.set(2 + b, k.height / 2, k.outline);
	return p;
}

// The paper doll's picture: each slot of the agents' full equipment layout (x, y, width, height
// in cells) filled and outlined on a transparent 256 x 256 grid.
IndexedPicture equipmentBodyPicture()
{
	struct Slot
	{
		unsigned x, y, w, h;
	};
	std::vector<Slot> slots{{1, 6, 3, 5},  {12, 6, 3, 5}, {7, 3, 2, 2},  {4, 5, 2, 6},  {6, 5, 4, 4},
	                        {10, 5, 2, 6}, {6, 9, 4, 7},  {1, 12, 1, 1}, {2, 12, 1, 1}, {3, 12, 1, 1},
	                        {1, 13, 1, 1}, {3, 14, 2, 2}, {11, 14, 2, 2}, {12, 12, 1, 1}, {13, 12, 1, 1},
	                        {14, 12, 1, 1}, {14, 13, 1, 1}, {5, 2, 1, 1}, {10, 2, 1, 1}};
	for (unsigned y = 0; y <= 4; y++)
		for (unsigned x = 12; x <= 15; x++)
			slots.push_back({x, y, 1, 1});
	constexpr unsigned cell = 16;
	IndexedPicture p(16 * cell, 16 * cell, 0);
	for (const auto &slot : slots)
		for (unsigned y = slot.y * cell; y < (slot.y + slot.h) * cell; y++)
			for (unsigned x = slot.x * cell; x < (slot.x + slot.w) * cell; x++)
			{
				const bool edge = x % cell == 0 || y % cell == 0 || x + 1 == (slot.x + slot.w) * cell ||
				                  y + 1 == (slot.y + slot.h) * cell;
				p.set(x, y, edge ? 173 : 168);
			}
	return p;
}

// The kind's outlined fill over only the bottom rows of its picture, with a frame number, if
// given, marked by a bar of outline pixels in them.
IndexedPicture lowerPlaceholder(const PictureKind &k, unsigned rows, std::optional<unsigned> frame)
{
	IndexedPicture p(k.width, k.height, 0);
	const unsigned top = k.height - rows;
	for (unsigned y = top; y < k.height; y++)
		for (unsigned x = 0; x < k.width; x++)
			p.set(x, y, x == 0 || x + 1 == k.width || y + 1 == k.height || y == top ? k.outline : k.fill);
	for (unsigned b = 0; frame && b < (*frame % 8) + 1 && 2 + b < k.width; b++)
		p.set(2 + b, top + rows / 2, k.outline);
	return p;
}

// A body lying on the ground: the kind's outlined fill over only the bottom quarter of its
// height, wider than it is tall (what the dead and the unconscious are drawn with).
IndexedPicture lyingPlaceholder(const PictureKind &k) { return lowerPlaceholder(k, k.height / 4, std::nullopt); }

std::vector<IndexedPicture> placeholders(const std::string &kindName, unsigned count)
{
	std::vector<IndexedPicture> out;
	for (unsigned i = 0; i < count; i++)
		out.push_back(placeholder(kind(kindName), i));
	return out;
}

// A picture of the size with a one-pixel frame in the index and nothing inside, and a solid
// box of the index at (x0, y0)-(x1, y1) (a mark such as a door or an arrow).
IndexedPicture framedPicture(unsigned width, unsigned height, uint8_t index, unsigned x0, unsigned y0, unsigned x1,
                             unsigned y1, bool frame = true)
{
	IndexedPicture p(width, height, 0);
	for (unsigned y = 0; y < height; y++)
		for (unsigned x = 0; x < width; x++)
			if ((frame && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) ||
			    (x >= x0 && x < x1 && y >= y0 && y < y1))
				p.set(x, y, index);
	return p;
}

// The base screen's pack: facility placeholders, but the ground (0) in earth colours, the
// corridor pieces (4-18) in a grey of their own, the two doors (2 left, 3 bottom) a door mark
// on a clear cell (they are drawn straddling a facility's edge, half a cell off it) and the
// scaffolds (25, 26) a frame over the facility under construction.
std::vector<IndexedPicture> basePictures()
{
	auto pictures = placeholders("facility", 40);
	PictureKind earth = kind("facility"), corridor = kind("facility");
	earth.fill = 24;
	earth.outline = 29;
	corridor.fill = 255;
	corridor.outline = 253;
	pictures[0] = placeholder(earth, 0);
	for (unsigned i = 4; i <= 18; i++)
		pictures[i] = placeholder(corridor, i);
	pictures[2] = framedPicture(32, 32, 253, 13, 8, 19, 24, false);
	pictures[3] = framedPicture(32, 32, 253, 8, 13, 24, 19, false);
	pictures[25] = framedPicture(32, 32, 29, 0, 0, 0, 0);
	pictures[26] = framedPicture(64, 64, 29, 0, 0, 0, 0);
	return pictures;
}

// A picture of the size with one-pixel lines in the index through each run of points (a
// mark in outline: nothing solid in it looks like a button).
IndexedPicture outlinePicture(unsigned width, unsigned height, uint8_t index,
                              const std::vector<std::vector<std::array<int, 2>>> &strokes)
{
	IndexedPicture p(width, height, 0);
	for (const auto &stroke : strokes)
		for (size_t i = 0; i + 1 < stroke.size(); i++)
		{
			const auto [x0, y0] = stroke[i];
			const auto [x1, y1] = stroke[i + 1];
			const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
			for (int t = 0; t <= steps; t++)
			{
				const int x = x0 + (x1 - x0) * t / steps, y = y0 + (y1 - y0) * t / steps;
				if (x >= 0 && y >= 0 && unsigned(x) < width && unsigned(y) < height)
					p.set(unsigned(x), unsigned(y), index);
			}
		}
	return p;
}

// The buttons' pack: icon placeholders, but the two halves of a trading row's background (45
// left, 46 right) frames holding the row's unpressed arrows where the row places them, and the
// pressed arrows (53, 54) of those arrows' size, which the row's arrow buttons take as theirs.
// The row's other marks are outlines, so that the arrows are the only solid boxes on a row: the
// side icons (47 market and 48 base: a coin and a house; 75 alien kept and 76 destroyed: a ring
// and a cross), drawn beside the arrows where no quantity is shown, and the ammunition mark (52,
// a cartridge) in the row's corner.
std::vector<IndexedPicture> buttonPictures()
{
	auto pictures = placeholders("icon", 80);
	pictures[45] = framedPicture(172, 45, 133, 87, 22, 101, 42);
	pictures[46] = framedPicture(177, 45, 133, 75, 22, 89, 42);
	for (const unsigned pressed : {53u, 54u})
		pictures[pressed] = framedPicture(14, 20, 128, 0, 0, 14, 20);
	const std::vector<std::array<int, 2>> ring{{5, 1},   {10, 1}, {14, 5}, {14, 10}, {10, 14},
	                                           {5, 14}, {1, 10}, {1, 5},  {5, 1}};
	pictures[47] = outlinePicture(16, 16, 40, {ring, {{7, 4}, {7, 11}}});
	pictures[48] = outlinePicture(16, 16, 255, {{{1, 8}, {7, 2}, {14, 9}}, {{3, 7}, {3, 14}, {12, 14}, {12, 7}}});
	pictures[52] = outlinePicture(16, 16, 136, {{{6, 14}, {6, 5}, {7, 2}, {9, 5}, {9, 14}, {6, 14}}});
	pictures[75] = outlinePicture(16, 16, 232, {ring});
	pictures[76] = outlinePicture(16, 16, 232, {{{2, 2}, {13, 13}}, {{13, 2}, {2, 13}}});
	return pictures;
}

// The city's unit icons: icon placeholders, but the three selection frames a unit's row is
// drawn in (37 none, 38 selected, 39 first selected) clear, framed, and framed twice.
std::vector<IndexedPicture> cityIconPictures()
{
	auto pictures = placeholders("icon", 118);
	pictures[37] = IndexedPicture(18, 18, 0);
	pictures[38] = framedPicture(18, 18, 40, 0, 0, 0, 0);
	pictures[39] = framedPicture(18, 18, 40, 1, 1, 17, 2);
	for (unsigned i = 1; i < 17; i++)
	{
		pictures[39].set(1, i, 40);
		pictures[39].set(16, i, 40);
		pictures[39].set(i, 16, 40);
	}
	return pictures;
}

// The battle's icons: icon placeholders, but the tile cursor's pictures (182 to 189: back and
// front of the normal, unit, hostile and below cursors) are of the classic size, 48 x 66, which
// the battle map draws 23 and 42 pixels up and left of the selected tile's top corner: the back
// holds the upper two edges of the tile's diamond (its top corner at (23, 42)), the front the
// lower two, each cursor in a colour of its own.
std::vector<IndexedPicture> battleIconPictures()
{
	auto pictures = placeholders("icon", 261);
	const uint8_t colours[4] = {255, 88, 2, 168};
	for (unsigned kind = 0; kind < 4; kind++)
		for (unsigned front = 0; front < 2; front++)
		{
			IndexedPicture p(48, 66, 0);
			for (unsigned dx = 0; dx < 24; dx++)
				for (unsigned t = 0; t < 2; t++)
				{
					const unsigned y = front ? 54 + dx / 2 : 42 + dx / 2;
					const unsigned left = front ? dx : 23 - dx, right = front ? 47 - dx : 24 + dx;
					if (y + t < 66)
					{
						p.set(left, y + t, colours[kind]);
						p.set(right, y + t, colours[kind]);
					}
				}
			pictures[182 + 2 * kind + front] = p;
		}
	return pictures;
}

// A shadow picture: a stippled ellipse in the shaded index, filling the picture below its top
// rows that are kept clear.
IndexedPicture shadowPicture(unsigned width, unsigned height, uint8_t shaded, unsigned clearTop = 0)
{
	IndexedPicture p(width, height, 0);
	const double cx = width / 2.0, ry = (height - clearTop) / 2.0, cy = clearTop + ry;
	for (unsigned y = clearTop; y < height; y++)
		for (unsigned x = 0; x < width; x += 2)
		{
			const double dx = (x - cx) / cx, dy = (y - cy) / ry;
			if (dx * dx + dy * dy <= 1.0)
				p.set(x, y, shaded);
		}
	return p;
}

class Writer
{
  public:
	const std::filesystem::path &cd;
	SyntheticCdManifest &manifest;
	bool full;

	void file(const std::string &path, const Bytes &bytes) { writeSyntheticCdFile(cd, path, bytes, manifest); }
	void pack(const std::string &stem, const std::vector<IndexedPicture> &pictures)
	{
		const PckPack p = encodePck(pictures, PckCompression::RunLength);
		file(stem + ".pck", p.pck);
		file(stem + ".tab", p.tab);
		manifest["frames." + stem] = std::to_string(pictures.size());
	}
	void shadowPack(const std::string &stem, unsigned count, unsigned width, unsigned height, unsigned clearTop = 0)
	{
		std::vector<Bytes> records;
		for (unsigned i = 0; i < count; i++)
			records.push_back(encodeShadow(shadowPicture(width, height, 244, clearTop), 244));
		const PckPack p = joinByteOffsetRecords(records);
		file(stem + ".pck", p.pck);
		file(stem + ".tab", p.tab);
		manifest["frames." + stem] = std::to_string(count);
	}
	// A strategy pack of 8 x 8 pictures filled in colour (+ the frame's number modulo 4) inside a
	// clear edge; a frame to which markOf gives a colour is filled in it inside a dark outline.
	void stratPack(const std::string &stem, unsigned count, uint8_t colour,
	               const std::function<uint8_t(unsigned)> &markOf = {})
	{
		std::vector<Bytes> records;
		for (unsigned i = 0; i < count; i++)
		{
			IndexedPicture p(8, 8, 0);
			const uint8_t mark = markOf ? markOf(i) : 0;
			for (unsigned y = 0; y < 8; y++)
				for (unsigned x = 0; x < 8; x++)
				{
					const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
					if (mark != 0)
						p.set(x, y, static_cast<uint8_t>(edge ? mark + 6 : mark));
					else if (!edge)
						p.set(x, y, static_cast<uint8_t>(colour + (i % 4)));
				}
			records.push_back(encodeStrategy(p));
		}
		const PckPack p = joinByteOffsetRecords(records);
		file(stem + ".pck", p.pck);
		file(stem + ".tab", p.tab);
		manifest["frames." + stem] = std::to_string(count);
	}
	void pcx(const std::string &path, unsigned width, unsigned height, uint8_t colour,
	         const std::vector<Colour> &palette)
	{
		file(path, encodePcx(placeholder({"pcx", width, height, colour, static_cast<uint8_t>(colour + 5), false, true}, 0),
		                     palette));
	}
	void lofTemps(const std::string &stem, unsigned count, unsigned side)
	{
		std::vector<VoxelPicture> slices;
		for (unsigned i = 0; i < count; i++)
		{
			VoxelPicture v(side, side);
			// Slice i is solid from the centre out to a radius that grows with i.
			const double r = 1.0 + (i % (side / 2));
			for (unsigned y = 0; y < side; y++)
				for (unsigned x = 0; x < side; x++)
					v.set(x, y, std::abs(x + 0.5 - side / 2.0) <= r && std::abs(y + 0.5 - side / 2.0) <= r);
			slices.push_back(v);
		}
		const LofTempsFiles f = encodeLofTemps(slices);
		file(stem + ".dat", f.dat);
		file(stem + ".tab", f.tab);
		manifest["slices." + stem] = std::to_string(count);
	}
};

Bytes le16(std::initializer_list<uint32_t> values)
{
	Bytes out;
	for (uint32_t v : values)
		appendLE16(out, static_cast<uint16_t>(v));
	return out;
}


// --- City data ---

// A building record: name, inclusive rectangle, function, owner and money fields.
Bytes buildingRecord(unsigned name, unsigned x0, unsigned x1, unsigned y0, unsigned y1, unsigned function,
                     unsigned owner)
{
	Bytes r(226, 0);
	putLE16(r, 0, name);
	putLE16(r, 2, x0), putLE16(r, 4, x1), putLE16(r, 6, y0), putLE16(r, 8, y1);
	putLE16(r, 170, function);
	r[182] = 1;
	putLE16(r, 186, 50 + function);
	putLE16(r, 190, 10), putLE16(r, 192, 20), putLE16(r, 194, 10), putLE16(r, 196, 5), putLE16(r, 198, 3);
	putLE16(r, 200, owner);
	r[204] = 1, r[205] = 2;
	return r;
}

// The owner of building b of a human city: the organisations from 2 (the government) on in
// turn, except that buildings 30 to 35 go two each to the sellers of the base sites (the owners
// of buildings 0, 1, 2 and 25), so that each keeps buildings after selling one as a base.
unsigned humanBuildingOwner(unsigned b) { return b >= 30 && b < 36 ? 2 + (b - 30) / 2 : 2 + b % 25; }

// The function of building b of human city m: one of 1 to 38 in turn, but that functions 31 and
// 38, whose entries of the building-function battle map list are empty, give way to the next
// function (38 wraps round to 1), as a real city holds no building it has no battle map for.
// The edge-case building file keeps a building of function 31 for the extractor.
unsigned humanBuildingFunction(unsigned b, unsigned m)
{
	const unsigned function = 1 + (b * 7 + m) % 38;
	return function == 31 ? 32 : function == 38 ? 1 : function;
}

// The slice of the city's voxel templates that is solid across the whole tile (lofTemps: slice 15
// reaches out to the edges).
constexpr uint8_t solidCitySlice = 15;

// Whether scenery record i is a part of a building the city maps place (from 100 on, but the
// ground records 169 to 172 that the extractor lays around the map's border).
bool isBuildingRecord(unsigned i) { return i >= 100 && (i < 169 || i > 172); }

// The scenery records that are a landing pad and a car entrance (a road's end, open to the north),
// each a part of the building whose bounds cover it.
constexpr unsigned landingPadRecord = 9, carEntranceRecord = 8;
// The road pieces: straight north to south, straight east to west, and a crossing open on every
// side.
constexpr unsigned roadNorthSouthRecord = 12, roadEastWestRecord = 16, roadJunctionRecord = 13;

// A 100 x 100 x 10 city map: u16 scenery index per cell at 2 * (level * 10000 + row * 100 + col),
// with a landing pad on level 2 at each of `pads` (column, row) and a car entrance on the ground
// one column west of it: one of each per building, so that every building of the synthetic
// cities can be flown and driven to. The roads run along every tenth row and column, crossing
// where they meet, and a drive runs north from each car entrance to the road of the row above,
// so that every road of the map is one network.
Bytes cityMap(unsigned seed, unsigned sceneryCount, const std::vector<std::pair<unsigned, unsigned>> &pads)
{
	Bytes map(200000, 0);
	auto set = [&](unsigned level, unsigned row, unsigned col, unsigned value) {
		putLE16(map, 2 * (level * 10000 + row * 100 + col), value);
	};
	// The building records the map places: up to 350 of them from 150 on (the records below are
	// the city edge cases', synthetic_cd_city.cpp).
	std::vector<unsigned> buildings;
	for (unsigned i = 150; i < sceneryCount && buildings.size() < 350; i++)
		if (isBuildingRecord(i))
			buildings.push_back(i);
	for (unsigned row = 0; row < 100; row++)
		for (unsigned col = 0; col < 100; col++)
		{
			// Level 0 ground, roads every tenth row and column, buildings between them.
			const bool across = row % 10 == 0, along = col % 10 == 0;
			const bool road = across || along;
			set(0, row, col,
			    across && along ? roadJunctionRecord
			    : across        ? roadEastWestRecord
			    : along         ? roadNorthSouthRecord
			                    : 1 + (row + col + seed) % 6);
			// Buildings only where the scenery table has building records.
			if (!buildings.empty() && !road && row % 10 >= 3 && row % 10 <= 6 && col % 10 >= 3 && col % 10 <= 6)
				set(1, row, col, buildings[(row / 10 * 10 + col / 10 + seed) % buildings.size()]);
		}
	for (const auto &[col, row] : pads)
	{
		set(2, row, col, landingPadRecord), set(0, row, col - 1, carEntranceRecord);
		unsigned drive = row - 1;
		for (; drive % 10 != 0; drive--)
			set(0, drive, col - 1, roadNorthSouthRecord);
		set(0, drive, col - 1, roadJunctionRecord);
	}
	set(0, 0, 0, 7);
	set(9, 99, 99, 1);
	return map;
}

// Scenery records of 52 bytes. A building's record is worth more than 5 (so it is a building
// part) and solid on every voxel level, so that a click on the building finds it.
Bytes sceneryData(unsigned count)
{
	Bytes out(static_cast<size_t>(count) * 52, 0);
	for (unsigned i = 0; i < count; i++)
	{
		uint8_t *r = out.data() + static_cast<size_t>(i) * 52;
		r[0] = static_cast<uint8_t>(i < 10 ? 0 : i < 100 ? 1 : 2); // tile type
		r[1] = static_cast<uint8_t>(i % 4);
		r[10] = static_cast<uint8_t>(i < 100 ? 0 : 1 + i % 3);
		r[11] = 10, r[12] = isBuildingRecord(i) ? 6 : 5;
		r[13] = i % 50 == 0 ? static_cast<uint8_t>(i / 50) : 255;
		for (unsigned k = 0; k < 16; k++)
			r[16 + k] = static_cast<uint8_t>(isBuildingRecord(i) ? solidCitySlice : i < 100 ? 0 : 1 + (i + k) % 90);
		r[39] = 1;
		r[40] = 10;
		const uint16_t damaged = static_cast<uint16_t>(i >= 100 ? i % 100 : 0);
		r[42] = static_cast<uint8_t>(damaged), r[43] = static_cast<uint8_t>(damaged >> 8);
		r[50] = static_cast<uint8_t>(i), r[51] = static_cast<uint8_t>(i >> 8);
	}
	if (count > landingPadRecord)
	{
		uint8_t *r = out.data() + static_cast<size_t>(landingPadRecord) * 52;
		r[10] = 9, r[12] = 6, r[14] = 1, r[15] = 2;
	}
	if (count > carEntranceRecord)
	{
		uint8_t *r = out.data() + static_cast<size_t>(carEntranceRecord) * 52;
		r[0] = 1, r[1] = 2, r[2] = 1, r[10] = 0, r[12] = 6, r[15] = 1;
	}
	// Road links on the sides north, east, south and west (bytes 2 to 5).
	const auto road = [&](unsigned record, unsigned type, std::array<uint8_t, 4> links) {
		if (count <= record)
			return;
		uint8_t *r = out.data() + static_cast<size_t>(record) * 52;
		r[1] = static_cast<uint8_t>(type);
		std::copy(links.begin(), links.end(), r + 2);
	};
	road(roadNorthSouthRecord, 0, {1, 0, 1, 0});
	road(roadEastWestRecord, 0, {0, 1, 0, 1});
	road(roadJunctionRecord, 1, {1, 1, 1, 1});
	return out;
}

void writeCityData(Writer &w, const std::vector<Triple> &palette)
{
	const std::string c = "ordaxis3/citydata/";
	const auto colours = asColours(palette);
	w.file(c + "pal_01.dat", encodeRawPalette(palette));
	// The city's twilight and night palettes: the day's at three quarters and at half.
	for (const auto &[file, quarters] : {std::pair{"pal_02.dat", 3}, std::pair{"pal_03.dat", 2}})
	{
		std::vector<Triple> dimmed = palette;
		for (auto &entry : dimmed)
			for (auto &channel : entry)
				channel = static_cast<uint8_t>(channel * quarters / 4);
		w.file(c + file, encodeRawPalette(dimmed));
	}
	for (const char *pcx : {"base.pcx", "research.pcx", "researc2.pcx", "vhawk.pcx", "enttact.pcx"})
		w.pcx(c + pcx, 64, 48, 152, colours);
	// The backgrounds (and palettes) of the equipment, containment, location and transfer screens.
	for (const char *pcx : {"agenteqp.pcx", "aliencon.pcx", "location.pcx", "locatn2.pcx", "transfer.pcx", "vroadwar.pcx"})
		w.pcx(c + pcx, 64, 48, 152, colours);
	// The other palettes the screens name.
	for (const char *dat : {"pal_04.dat", "pal_05.dat", "pal_99.dat"})
		w.file(c + dat, encodeRawPalette(palette));
	// Equipment screens named by the vehicles (all but the last one, which stays missing).
	const unsigned stems = w.full ? 11 : 2;
	for (unsigned v = 10, n = 0; v < 33 && n < stems; v += 2, n++)
		w.pcx(c + "veq" + std::to_string(v) + ".pcx", 64, 48, 160, colours);

	// Buildings: the alien city's ten functions, and a few per human city.
	Bytes alien;
	std::vector<std::pair<unsigned, unsigned>> alienPads;
	for (unsigned f = 0; f < 10; f++)
	{
		const Bytes r = buildingRecord(f, 10 + 8 * f, 14 + 8 * f, 10, 14, f, 1);
		alien.insert(alien.end(), r.begin(), r.end());
		alienPads.emplace_back(12 + 8 * f, 12);
	}
	w.file(c + "albuild.bld", alien);
	for (unsigned m = 1; m <= 5; m++)
	{
		Bytes human;
		std::vector<std::pair<unsigned, unsigned>> pads;
		const unsigned count = w.full ? 40 : 4;
		std::string owners;
		for (unsigned b = 0; b < count; b++)
		{
			const unsigned row = b / 8, col = b % 8;
			const Bytes r = buildingRecord(b % 80, 10 * col + 3, 10 * col + 6, 10 * row + 3, 10 * row + 6,
			                               humanBuildingFunction(b, m), humanBuildingOwner(b));
			human.insert(human.end(), r.begin(), r.end());
			pads.emplace_back(10 * col + 4, 10 * row + 4);
			owners += (owners.empty() ? "" : " ") + std::to_string(humanBuildingOwner(b));
		}
		w.file(c + "citymap" + std::to_string(m) + ".bld", human);
		// Each building's owner (an organisation number), in record order.
		w.manifest["city.bld.citymap" + std::to_string(m) + ".owners"] = owners;
		w.file(c + "citymap" + std::to_string(m), cityMap(m, 957, pads));
	}
	w.file(c + "alienmap", cityMap(0, w.full ? 520 : 62, alienPads));
	w.file(c + "citymap.dat", sceneryData(957));
	w.file(c + "alienmap.dat", sceneryData(w.full ? 520 : 62));
	w.manifest["scenery.citymap"] = "957";
	w.manifest["scenery.alienmap"] = w.full ? "520" : "62";

	// Scenery pictures: ground and roads, then buildings.
	auto scenery = [&](unsigned count, const char *groundKind, const char *buildingKind) {
		std::vector<IndexedPicture> out;
		for (unsigned i = 0; i < count; i++)
			out.push_back(placeholder(kind(i < 10 ? groundKind : i < 100 ? "city_road" : buildingKind), i));
		return out;
	};
	w.pack(c + "city", scenery(957, "city_ground", "city_building"));
	w.pack(c + "alien", scenery(w.full ? 520 : 62, "city_alien", "city_alien"));
	w.stratPack(c + "stratmap", 957, 8);
	w.stratPack(c + "alien_s", w.full ? 520 : 62, 32);
	w.pack(c + "cityovr", placeholders("city_overlay", 20));
	w.lofTemps(c + "loftemps", 126, 32);

	const unsigned ground = std::stoul(w.manifest.at("cityp.sprites.vehicle"));
	const unsigned saucer = std::stoul(w.manifest.at("cityp.sprites.saucer"));
	const unsigned shadows = std::stoul(w.manifest.at("cityp.sprites.shadow"));
	w.pack(c + "vehicle", placeholders("vehicle_ground", ground));
	{
		// Flying craft first, then the alien craft.
		std::vector<IndexedPicture> pictures = placeholders("vehicle_flying", saucer - 120);
		for (auto &p : placeholders("vehicle_ufo", 120))
			pictures.push_back(p);
		w.pack(c + "saucer", pictures);
	}
	w.shadowPack(c + "shadow", shadows, 32, 16);
	w.pack(c + "vs_icon", cityIconPictures());
	w.pack(c + "base", basePictures());
	w.pack(c + "vehequip", placeholders("item", 49));
	w.pack(c + "vs_obs", placeholders("icon", 24));
	w.pack(c + "bigveh", placeholders("vehicle_flying", 13));
	w.pack(c + "smalveh", placeholders("vehicle_flying", 13));
	w.pack(c + "ptang", placeholders("icon", 160));
	w.pack(c + "icon_m", placeholders("icon", 27));
	w.pack(c + "agntico", placeholders("icon", 83));
	w.pack(c + "photo", placeholders("unit_human", 65));
	w.pack(c + "contico", placeholders("icon", 27));
	w.pack(c + "pequip", placeholders("item", 87));
	w.pack(c + "armour", placeholders("item", 15));
}

// --- Tactical data ---

std::vector<std::string> unitPackPaths()
{
	std::vector<std::string> out;
	for (const char *n : {"antrp", "cult", "cultl", "gang2", "gang", "gangl", "polic", "sec", "skel", "ordaxis1",
	                      "ordaxis2", "ordaxis3", "ordaxis4"})
		for (char suffix = 'a'; suffix <= 'e'; suffix++)
		{
			out.push_back("unit/" + std::string(n) + suffix);
		}
	for (const char *n : {"chrysa", "chrysb", "gun", "megaa", "megab", "megad", "megae", "mwegga", "mweggb", "queena",
	                      "queenb", "spitr"})
		out.push_back(std::string("alien/") + n);
	for (const char *n : {"bsk", "hypr", "micro", "multi", "popper", "psi"})
		out.push_back(std::string("alien/") + n + "-");
	for (const char *n : {"grey", "nm1", "nm2", "nm3", "nw1", "nw2", "nw3", "rm1", "rm2", "rm3", "robo1", "robo2",
	                      "robo3", "robo4", "robot", "rw1", "rw2", "rw3", "sm1", "sm2", "sm3", "sw1", "sw2", "sw3"})
		out.push_back(std::string("civ/") + n + "-");
	out.push_back("civ/scntst");
	return out;
}

// The animation tables of one pack: AD (u16 UA index per animation and facing), UA (u16 UF
// index, u8 frame count, pad), UF (7 parts of i16 image, i8 x, i8 y; 7 draw-order bytes; pad).
void animationTables(Writer &w, const std::string &stem, unsigned adRecords, bool badDrawOrder)
{
	const unsigned uaRecords = adRecords;
	const unsigned framesPerUa = 10;
	Bytes ad, ua, uf;
	for (unsigned i = 0; i < adRecords; i++)
		appendLE16(ad, static_cast<uint16_t>(i));
	for (unsigned i = 0; i < uaRecords; i++)
	{
		appendLE16(ua, static_cast<uint16_t>((i * framesPerUa) % 4000));
		ua.push_back(static_cast<uint8_t>(framesPerUa));
		ua.push_back(0);
	}
	const unsigned ufRecords = std::min(uaRecords * framesPerUa, 4000u + framesPerUa);
	for (unsigned i = 0; i < ufRecords; i++)
	{
		Bytes rec(36, 0);
		for (unsigned part = 0; part < 7; part++)
		{
			putLE16(rec, 4 * part, (i * 7 + part) % 200);
			rec[4 * part + 2] = static_cast<uint8_t>(part);
			rec[4 * part + 3] = static_cast<uint8_t>(-static_cast<int>(part));
		}
		for (unsigned k = 0; k < 7; k++)
			rec[28 + k] = static_cast<uint8_t>((k + i) % 7);
		if (badDrawOrder && i == 0)
			rec[28] = 7;
		uf.insert(uf.end(), rec.begin(), rec.end());
	}
	w.file("ordaxis3/tacdata/" + stem + ".ad", ad);
	w.file("ordaxis3/tacdata/" + stem + ".ua", ua);
	w.file("ordaxis3/tacdata/" + stem + ".uf", uf);
}

void writeTacticalData(Writer &w, const std::vector<Triple> &palette)
{
	const std::string t = "ordaxis3/tacdata/";
	const auto colours = asColours(palette);
	w.file(t + "tactical.pal", encodeRawPalette(palette));
	w.file(t + "equip.pal", encodeRawPalette(palette));
	w.lofTemps(t + "loftemps", 110, 24);
	w.pack(t + "gameobj", placeholders("item", 87));
	w.shadowPack(t + "oshadow", 87, 16, 8);
	w.pack(t + "unit/equip", placeholders("item_held", 8 * 87));
	// The battle's icons: the item and arrow pictures, and the screens' up to the pause icon, 260.
	w.pack(t + "icons", battleIconPictures());
	// The battle map's strategy icons: the units' rows of 40 for three sides at three levels
	// (the player's side first, then its enemies, then the others: up to 8 × 40 + 39) in the
	// colours of the people on the map (humans blue, aliens magenta, civilians purple), and the
	// target markers 482 and 483.
	w.stratPack(t + "stratico", 484, 104, [](unsigned frame) -> uint8_t {
		const unsigned side = frame / 120;
		return side == 0 ? 176 : side == 1 ? 232 : side == 2 ? 200 : 0;
	});
	w.pack(t + "ptang", placeholders("icon", 192));
	// The equipment screen's body pictures: the paper doll's 16 x 16 grid of 16-pixel cells with
	// the full layout's slots drawn in (the hands, the armour, the belt and the backpack), so a
	// player sees where an item can go.
	for (const char *p : {"generic", "scien", "mwormegg", "sucker", "mworm", "hyperwm", "chrysali", "anthropd", "skelly",
	                      "spitter", "popper", "megatron", "psi_m", "queen", "agregate"})
		w.file(t + "equippic/" + p + ".pcx", encodePcx(equipmentBodyPicture(), colours));

	// Unit image packs: humans, aliens and civilians each in their own colours, the large aliens'
	// pictures of their size.
	const auto paths = unitPackPaths();
	const unsigned packs = w.full ? static_cast<unsigned>(paths.size()) : 3;
	const auto startsWith = [](const std::string &path, const char *stem) { return path.rfind(stem, 0) == 0; };
	for (unsigned i = 0; i < packs; i++)
	{
		const std::string &path = paths[i];
		// The anthropods' and skeletoids' packs lie among the humans' but they are aliens.
		const bool alienInUnits = startsWith(path, "unit/antrp") || startsWith(path, "unit/skel");
		const char *k = startsWith(path, "alien/queen")                                 ? "unit_alien_queen"
		                : startsWith(path, "alien/mega") || startsWith(path, "alien/psi")     ? "unit_alien_large"
		                : startsWith(path, "alien/multi") || startsWith(path, "alien/chrys") ? "unit_alien_wide"
		                : startsWith(path, "alien/") || alienInUnits                     ? "unit_alien"
		                : startsWith(path, "unit/")                                      ? "unit_human"
		                                                                                 : "unit_civilian";
		const unsigned count = w.full ? 200 : 20;
		// The queen's legs fill the lower part of her picture, drawn over her body.
		std::vector<IndexedPicture> frames;
		if (path == "alien/queenb")
			for (unsigned f = 0; f < count; f++)
				frames.push_back(lowerPlaceholder(kind(k), kind(k).height * 2 / 5, f));
		else
			frames = placeholders(k, count);
		// Frame 200 (past those the animation tables cycle through) is the body lying down.
		if (w.full)
			frames.push_back(lyingPlaceholder(kind(k)));
		w.pack(t + path, frames);
	}
	w.manifest["unit_image_packs"] = std::to_string(packs);
	w.manifest["unit_image_packs.lying_frame"] = w.full ? "200" : "";
	for (const char *shadow : {"unit/shadow", "alien/bsks", "alien/hyprs", "alien/poppers", "alien/spit-s"})
		w.shadowPack(t + shadow, w.full ? 200 : 10, 24, 12);
	// The large aliens' shadows lie on their four tiles: drawn (28, 46) further up and left than
	// a small unit's, the ellipse fills the picture below its top 28 rows.
	for (const char *shadow : {"alien/mega-s", "alien/psi-s"})
		w.shadowPack(t + shadow, w.full ? 200 : 10, 102, 76, 28);

	// Animation tables; AD records: unit 760, mega 72, multi 64, bsk and civ 48, hypr, psi
	// and spit 40. One draw order of the queen's holds 7, which is out of range.
	animationTables(w, "unit/anim", 760, false);
	animationTables(w, "civ/anim", 48, false);
	const std::pair<const char *, unsigned> alienTables[] = {{"bsk", 48}, {"hypr", 40}, {"mega", 72}, {"multi", 64},
	                                                         {"psi", 40}, {"queen", 40}, {"spit", 40}};
	for (const auto &[name, records] : alienTables)
		animationTables(w, std::string("alien/") + name, records, std::string(name) == "queen");
}

// --- Battle maps ---

const std::vector<std::string> &battleMapNames()
{
	static const std::vector<std::string> names{
	    "01senate", "02police", "03hospit", "04school", "05rescue", "06office", "07corphq", "08port",
	    "50senso",  "10astro",  "11park",   "12shops",  "14acnorm", "15acposh", "18hydro",  "19sewage",
	    "20water",  "21appl",   "22arms",   "23robots", "25flyer",  "26lflyer", "27constr", "28slums",
	    "30ware",   "32power",  "33recycl", "35tubes",  "36church", "37base",   "39incub",  "40spawn",
	    "41food",   "42megapd", "43sleep",  "44organ",  "45farm",   "46contrl", "47maint",  "48gate",
	    "51ufo1",   "52ufo2",   "53ufo3",   "54ufo4",   "55ufo5",   "56ufo6",   "57ufo7",   "58ufo8"};
	return names;
}

// A map part record of 86 bytes.
Bytes mapPart(unsigned index, bool ground)
{
	Bytes r(86, 0);
	putLE16(r, 0, 20 + index % 10);
	putLE16(r, 2, 0), putLE16(r, 4, 0), putLE16(r, 6, 0);
	r[8] = 10, r[9] = 5;
	r[11] = 1, r[12] = 1, r[13] = 1, r[14] = 1;
	for (unsigned k = 0; k < 20; k++)
		r[15 + k] = static_cast<uint8_t>(ground ? (k == 0 ? 1 : 0) : 1 + (index + k) % 100), r[35 + k] = r[15 + k];
	r[58] = 1;
	putLE16(r, 62, 0);
	r[64] = 1;
	r[71] = ground ? 1 : 0;
	r[79] = ground ? 4 : 255;
	r[81] = static_cast<uint8_t>(ground ? 0 : 20);
	static const uint8_t support[] = {0, 5, 7, 20, 30, 32, 36};
	r[84] = support[index % 7];
	return r;
}

void writeBattleMap(Writer &w, const std::string &dir, unsigned seed)
{
	const std::string m = "ordaxis3/maps/" + dir + "/";
	// building.dat: chunk 4 x 4 x 2, battle at most 3 x 3 x 1 chunks, every side an entrance.
	Bytes building(1966, 0);
	putLE32(building, 0, 4), putLE32(building, 4, 4), putLE32(building, 8, 2);
	putLE32(building, 12, 3), putLE32(building, 16, 3), putLE32(building, 20, 1);
	building[24] = 0x0F, building[25] = 0x0F;
	putLE32(building, 26, 0), putLE32(building, 30, 2), putLE32(building, 34, 0), putLE32(building, 38, 2);
	for (unsigned r = 0; r < 15; r++)
		for (unsigned k = 0; k < 16; k++)
		{
			putLE32(building, 42 + 64 * r + 4 * k, 0xFFFFFFFFu);
			putLE32(building, 1002 + 64 * r + 4 * k, 0xFFFFFFFFu);
		}
	putLE32(building, 1962, 1);
	w.file(m + "building.dat", building);
	w.file(m + "mapunits/rubble.dat", Bytes{1, 2, 3, 0, 0, 1, 2, 0, 0, 0, 1, 2, 0, 0, 0});

	const unsigned grounds = dir == "37base" || dir.rfind("39", 0) == 0 ? 240 : 12;
	const std::pair<const char *, unsigned> layers[] = {
	    {"grounmap", grounds}, {"leftmap", 8}, {"rightmap", 8}, {"featmap", dir == "37base" ? 240 : 10}};
	const char *sprites[] = {"ground", "left", "right", "feature"};
	const char *kinds[] = {"battle_ground", "battle_left", "battle_right", "battle_feature"};
	for (unsigned l = 0; l < 4; l++)
	{
		Bytes dat;
		for (unsigned i = 0; i < layers[l].second; i++)
		{
			const Bytes r = mapPart(i + seed, l == 0);
			dat.insert(dat.end(), r.begin(), r.end());
		}
		w.file(m + "mapunits/" + layers[l].first + ".dat", dat);
		w.pack(m + "mapunits/" + sprites[l], placeholders(kinds[l], layers[l].second));
		w.stratPack(m + "mapunits/s" + sprites[l], layers[l].second, static_cast<uint8_t>(72 + 8 * l));
	}
	w.pack(m + "mapunits/animate", placeholders("battle_feature", 4));

	// Sectors: sizes in chunks, a block, a loot spot and the tiles (x fastest). Each one-cell
	// sector may stand up to eight times, so that two of them fill the largest grid a battle on
	// this map asks for (5 x 3 cells).
	const unsigned sectors = dir == "37base" ? 3 : 2;
	for (unsigned s = 0; s < sectors; s++)
	{
		const std::string stem = m + dir.substr(2) + "_" + (s < 9 ? "0" : "") + std::to_string(s + 1);
		Bytes sdt;
		for (uint32_t v : {1u, 1u, 1u, 0u, 8u})
			appendLE32(sdt, v);
		w.file(stem + ".sdt", sdt);
		Bytes sls(136, 0);
		putLE16(sls, 2, 0), putLE16(sls, 4, 0), putLE16(sls, 6, 0), putLE16(sls, 8, 3), putLE16(sls, 10, 3), putLE16(sls, 12, 1);
		sls[130] = 1, sls[131] = 1, sls[132] = static_cast<uint8_t>(s % 3), sls[133] = 1;
		w.file(stem + ".sls", sls);
		w.file(stem + ".sob", le16({1, 1, 0, 1}));
		Bytes smp;
		for (unsigned z = 0; z < 2; z++)
			for (unsigned y = 0; y < 4; y++)
				for (unsigned x = 0; x < 4; x++)
				{
					smp.push_back(z == 0 ? static_cast<uint8_t>(1 + (x + y) % (grounds - 1)) : 0);
					smp.push_back(x == 0 ? 1 : 0);
					smp.push_back(y == 0 ? 1 : 0);
					smp.push_back(z == 0 && x == 2 && y == 2 ? 1 : 0);
				}
		w.file(stem + ".smp", smp);
	}
	w.manifest["sectors." + dir] = std::to_string(sectors);
}

// --- Sounds ---

Bytes rawSound(unsigned samples, unsigned seed)
{
	Bytes out(samples);
	for (unsigned i = 0; i < samples; i++)
		out[i] = static_cast<uint8_t>(128 + 60 * std::sin((i + seed) * 0.3));
	return out;
}

std::vector<std::string> soundNames()
{
	std::vector<std::string> out;
	for (int i = 1; i <= 24; i++)
		out.push_back("strategc/weapons/weapon" + std::string(i < 10 ? "0" : "") + std::to_string(i));
	for (const char *n : {"strategc/explosns/explosn1", "strategc/explosns/explosn2", "strategc/explosns/teleport",
	                      "strategc/explosns/shldhit1", "strategc/terrain/dgate_in", "strategc/terrain/dgat_out",
	                      "extra/expterr", "zextra/alert", "zextra/alert2", "zextra/alert3", "zextra/alert4",
	                      "zextra/gravlift", "zextra/burning", "zextra/hit1", "zextra/hit2", "zextra/hit3",
	                      "zextra/psionic1", "zextra/psionic2", "zextra/psionic4", "zextra/psionic5",
	                      "zextra/psionic6", "zextra/psionic7", "tactical/terrain/doorwhsh", "extra/brhatch",
	                      "tactical/aliens/attacks/brainsuk", "tactical/aliens/attacks/queenwhp",
	                      "tactical/aliens/attacks/spitter", "tactical/aliens/attacks/wormspit",
	                      "tactical/aliens/attacks/wrmattak", "tactical/explosns/teleport", "tactical/explosns/gasexpls",
	                      "tactical/explosns/explosn1", "tactical/explosns/explosn2", "tactical/explosns/firexpls",
	                      "tactical/explosns/psigrnad", "tactical/weapons/throw1", "tactical/weapons/throw2"})
		out.push_back(n);
	for (const char *ground : {"metal", "soft", "mud", "sludg", "wood", "marb", "conc", "tube"})
	{
		out.push_back(std::string("extra/ft") + ground + "1");
		out.push_back(std::string("extra/ft") + ground + "2");
		out.push_back(std::string("extra/ob") + ground);
	}
	for (const char *n : {"extra/hpainm1", "extra/hpainm2", "extra/hpainm3", "extra/hdethm1", "extra/hdethm2",
	                      "extra/hdethm3", "extra/hpainf1", "extra/hpainf2", "extra/hdethf1", "extra/hdethf2"})
		out.push_back(n);
	return out;
}

// --- What the game opens at start-up and on its first screens ---

// The city palette the main loop starts with, the button click, the scroll bars' beep and
// pictures, the mouse pointer's sprites, the base thumbnail tiles and the intro video.
void writeStartupFiles(Writer &w, const std::vector<Triple> &palette)
{
	w.file("ordaxis3/citydata/pal_06.dat", encodeRawPalette(palette));
	// The click of every button, the scroll bars' beep and their gripper pictures.
	w.file("ordaxis3/rawsound/strategc/intrface/button1.raw", rawSound(256, 1));
	w.file("ordaxis3/rawsound/extra/textbeep.raw", rawSound(256, 2));
	// The screens' buttons: the forms name pictures up to 65 of it.
	w.pack("ordaxis3/citydata/newbut", buttonPictures());
	// The options' arrows and the ranks' and buttons' icons of the equipment and recruit screens.
	w.pack("ordaxis3/citydata/icons", placeholders("icon", 40));
	w.pack("ordaxis3/tacdata/tacbut", placeholders("icon", 40));

	// Two 24 x 24 pointers: a framed square of one colour, then a solid one.
	IndexedPicture framed(24, 24, 0);
	for (unsigned y = 4; y < 20; y++)
		for (unsigned x = 4; x < 20; x++)
			framed.set(x, y, 200);
	IndexedPicture solid(24, 24, 208);
	Bytes mouse(framed.pixels.begin(), framed.pixels.end());
	mouse.insert(mouse.end(), solid.pixels.begin(), solid.pixels.end());
	w.file("ordaxis3/tacdata/mouse.dat", mouse);
	w.manifest["mouse.sprites"] = "2";

	// Thumbnail tiles: tile i is 4 x 4 pixels of palette index 8 (i + 1), drawn in base.pcx's
	// palette (the placeholder palette, components times 4).
	Bytes tiles;
	for (unsigned i = 0; i < SyntheticMiniBaseTiles; i++)
	{
		const uint8_t index = static_cast<uint8_t>(8 * (i + 1));
		tiles.insert(tiles.end(), 16, index);
		const auto &t = palette[index];
		w.manifest["minibase." + std::to_string(i)] =
		    std::to_string(t[0] * 4) + "," + std::to_string(t[1] * 4) + "," + std::to_string(t[2] * 4);
	}
	w.file("ordaxis3/citydata/minibase.dat", tiles);

	// The intro: a moving checker with its sound.
	SmackerTrack track;
	track.rate = 22050;
	const SmackerSpec intro = smackerCheckerVideo(SyntheticIntroWidth, SyntheticIntroHeight, SyntheticIntroFrames, track);
	w.file("ordaxis3/smk/intro1.smk", writeSmacker(intro));
	w.manifest["intro.size"] = std::to_string(SyntheticIntroWidth) + "x" + std::to_string(SyntheticIntroHeight);
	w.manifest["intro.frames"] = std::to_string(SyntheticIntroFrames);
	w.manifest["intro.frame_ms"] = std::to_string(intro.frameRate);
}

} // namespace

void writeSyntheticCdFiles(const std::filesystem::path &cd, const std::filesystem::path &data,
                           const SyntheticCdOptions &options, SyntheticCdManifest &manifest)
{
	Writer w{cd, manifest, options.size == SyntheticCdSize::Full};
	const auto palette = placeholderPalette();
	for (const auto &k : pictureKinds())
		manifest[std::string("pictures.") + k.name] = std::to_string(k.width) + "x" + std::to_string(k.height) + " " +
		                                               std::to_string(k.fill);
	writeCityData(w, palette);
	writeTacticalData(w, palette);
	writeStartupFiles(w, palette);

	const auto &maps = battleMapNames();
	const size_t mapCount = w.full ? maps.size() : 2;
	for (size_t i = 0; i < mapCount; i++)
		writeBattleMap(w, maps[i], static_cast<unsigned>(i));
	manifest["battle_maps"] = std::to_string(mapCount);
	// Two map directories off the game's directory list, where the battle map cases put the files
	// that fail a whole directory: no building, craft or base stands on them.
	if (w.full)
		for (const char *dir : {"61shortsdt", "62badloot"})
			writeBattleMap(w, dir, static_cast<unsigned>(mapCount));

	const auto sounds = soundNames();
	const size_t soundCount = w.full ? sounds.size() : 4;
	for (size_t i = 0; i < soundCount; i++)
		w.file("ordaxis3/rawsound/" + sounds[i] + ".raw", rawSound(256, static_cast<unsigned>(i)));
	manifest["sounds"] = std::to_string(soundCount);

	// The data directory: the solid city voxel templates the vehicle voxel maps start from.
	for (const char *side : {"n", "e", "s", "w"})
	{
		RGBAPicture solid(32, 32, Colour(255, 255, 255, 255));
		const std::string name = std::string("city/loftemps-151") + side + ".png";
		writeSyntheticCdFile(data, name, encodePngRGBA(solid), manifest);
		manifest.erase("file." + name);
		manifest["datafile." + name] = "32x32";
	}
}

} // namespace Vantorel::TestSupport
