/*
 * Builds two kinds of XML document by joining strings, from the inside out: the smallest elements
 * come first and each caller wraps them in its own. The two document writers share the helpers for
 * an element, a position and a tile map. Text goes in unescaped, so identifiers and names must not
 * hold XML markup characters.
 */
#include "support/battlemap_packs.h"

namespace Vantorel::TestSupport
{

namespace
{

std::string element(const std::string &name, const std::string &content)
{
	return "<" + name + ">" + content + "</" + name + ">";
}

// The coordinates are written in the order x, y, z, so {5, 4, 1} gives x 5, y 4 and z 1.
std::string position(const std::string &name, const std::array<int, 3> &p)
{
	return element(name, element("x", std::to_string(p[0])) + element("y", std::to_string(p[1])) +
	                         element("z", std::to_string(p[2])));
}

// A map from tile position to part identifier.
std::string tileMap(const std::string &name, const std::vector<TileFixture> &tiles)
{
	// An empty layer leaves its element out altogether, so the document has no empty map.
	if (tiles.empty())
		return "";
	std::string entries;
	for (const auto &[at, id] : tiles)
		entries += element("entry", position("key", at) + element("value", id));
	return element(name, entries);
}

} // namespace

std::string tilesetDocument(const std::vector<PartTypeFixture> &parts)
{
	std::string entries;
	// Entries keep the order of the vector, and a repeated identifier is written again rather than
	// merged.
	for (const auto &part : parts)
	{
		std::string value;
		if (!part.type.empty())
			value += element("type", part.type);
		if (part.constitution != 0)
			value += element("constitution", std::to_string(part.constitution));
		if (!part.damagedPart.empty())
			value += element("damaged_map_part", part.damagedPart);
		// The index is tested for presence, not for its value, so an index of 0 is still written,
		// while a constitution of 0 above is left out.
		if (part.sfxIndex)
			value += element("sfxIndex", std::to_string(*part.sfxIndex));
		entries += element("entry", element("key", part.id) + element("value", value));
	}
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
	       element("tileset", element("map_part_types", entries)) + "\n";
}

std::string sectorTilesDocument(const SectorTilesFixture &tiles)
{
	std::string content;
	if (!tiles.losBlocks.empty())
	{
		std::string blocks;
		for (const auto &block : tiles.losBlocks)
			blocks += element("entry", position("start", block.start) + position("end", block.end) +
			                               element("spawn_type", block.spawnType) +
			                               element("spawn_priority", std::to_string(block.spawnPriority)));
		content += element("losBlocks", blocks);
	}
	if (!tiles.loot.empty())
	{
		std::string entries;
		// The key is a position with three children, as in the tile layers, but the value is a
		// priority name.
		for (const auto &[at, priority] : tiles.loot)
			entries += element("entry", position("key", at) + element("value", priority));
		content += element("loot_locations", entries);
	}
	content += tileMap("initial_grounds", tiles.grounds);
	content += tileMap("initial_left_walls", tiles.leftWalls);
	content += tileMap("initial_right_walls", tiles.rightWalls);
	content += tileMap("initial_features", tiles.features);
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + element("mapsector", content) + "\n";
}

} // namespace Vantorel::TestSupport
