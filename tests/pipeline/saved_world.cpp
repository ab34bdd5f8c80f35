/*
 * Compares two unpacked saves, or flattens one into a map of texts by path. A comparison matches
 * the sets of document names first, then the bytes of each pair, and parses XML only for the first
 * pair that differs, to name the element. Flattening walks the same trees and names map entries
 * the same way, but adds a number to repeated siblings. Live game states are first saved to
 * directories and then compared like other saves.
 */
#include "saved_world.h"
#include "game/state/gamestate.h"
#include <gtest/gtest.h>
#include "support/tempdir.h"
#include <pugixml.hpp>
#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

namespace Vantorel::TestSupport
{

namespace fs = std::filesystem;

namespace
{

std::set<std::string> documentsIn(const fs::path &root)
{
	// The set is sorted and its paths are relative with forward slashes, so two roots compare by
	// name and the first difference reported is stable. A root that can't be opened ends the loop
	// before its first pass and gives an empty set.
	std::set<std::string> documents;
	std::error_code error;
	for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
		if (it->is_regular_file())
			documents.insert(fs::relative(it->path(), root).generic_string());
	return documents;
}

// A map entry is named by its key; any other element by its name.
std::string stepName(const pugi::xml_node &node)
{
	if (std::string(node.name()) == "entry")
	{
		const auto key = node.child("key");
		if (key)
			return key.child_value();
	}
	return node.name();
}

std::string shortened(std::string text)
{
	// The limit includes the dots: 81 characters become 77 plus "...", which is 80.
	if (text.size() > 80)
		text = text.substr(0, 77) + "...";
	return text;
}

// The first difference below two elements of the same path; empty when they are equal.
std::string differenceBelow(const pugi::xml_node &a, const pugi::xml_node &b, const std::string &path)
{
	const std::string here = path.empty() ? stepName(a) : path + "/" + stepName(a);
	if (std::string(a.name()) != b.name())
		return here + ": element " + a.name() + " / " + b.name();
	for (auto attribute = a.first_attribute(); attribute; attribute = attribute.next_attribute())
		if (std::string(attribute.value()) != b.attribute(attribute.name()).value())
			return here + ": attribute " + attribute.name();
	// The loop above looks up a's attributes in b by name, whatever their order, so one that b has
	// in addition passes it; the count catches that.
	if (std::distance(a.attributes_begin(), a.attributes_end()) != std::distance(b.attributes_begin(), b.attributes_end()))
		return here + ": attributes";
	const std::string textA = a.child_value(), textB = b.child_value();
	if (textA != textB)
		return here + ": " + shortened(textA) + " / " + shortened(textB);
	auto childA = a.first_child(), childB = b.first_child();
	// Children are paired by position, not by key. If b has an extra entry K0 before K1, the pair
	// K1 and K0 is reported as ".../K1/key: K1 / K0", not as a missing entry.
	for (; childA && childB; childA = childA.next_sibling(), childB = childB.next_sibling())
	{
		if (childA.type() != pugi::node_element || childB.type() != pugi::node_element)
			continue;
		auto difference = differenceBelow(childA, childB, here);
		if (!difference.empty())
			return difference;
	}
	if (childA)
		return here + "/" + stepName(childA) + ": only in the first";
	if (childB)
		return here + "/" + stepName(childB) + ": only in the second";
	return {};
}

void collectValues(const pugi::xml_node &node, const std::string &path, const std::string &document,
                   std::map<std::string, std::string> &values)
{
	// Counted per parent, so numbering starts again below each element: three "item" children
	// become "item", "item#2" and "item#3".
	std::map<std::string, int> seen;
	for (auto child = node.first_child(); child; child = child.next_sibling())
	{
		// The key is already the step name of its entry, so storing it would only repeat the path.
		if (child.type() != pugi::node_element || std::string(child.name()) == "key")
			continue;
		std::string step = stepName(child);
		const int count = ++seen[step];
		if (count > 1)
			step += "#" + std::to_string(count);
		const std::string here = path + "/" + step;
		const std::string text = child.text().get();
		if (!text.empty())
			values[document + "|" + here] = text;
		collectValues(child, here, document, values);
	}
}

} // namespace

std::map<std::string, std::string> savedValues(const fs::path &save)
{
	std::map<std::string, std::string> values;
	for (const auto &document : documentsIn(save))
	{
		pugi::xml_document xml;
		const auto bytes = readFileBytes(save / document);
		// A document that doesn't parse adds no values; the others are still collected.
		if (!xml.load_buffer(bytes.data(), bytes.size()))
			continue;
		const auto root = xml.document_element();
		collectValues(root, root.name(), document, values);
	}
	return values;
}

std::string firstDifference(const fs::path &a, const fs::path &b)
{
	const auto documentsA = documentsIn(a), documentsB = documentsIn(b);
	for (const auto &document : documentsA)
		if (!documentsB.contains(document))
			return document + ": only in the first";
	for (const auto &document : documentsB)
		if (!documentsA.contains(document))
			return document + ": only in the second";
	for (const auto &document : documentsA)
	{
		const auto bytesA = readFileBytes(a / document), bytesB = readFileBytes(b / document);
		if (bytesA == bytesB)
			continue;
		pugi::xml_document xmlA, xmlB;
		if (!xmlA.load_buffer(bytesA.data(), bytesA.size()) || !xmlB.load_buffer(bytesB.data(), bytesB.size()))
			return document + ": differs (not both readable XML)";
		auto difference = differenceBelow(xmlA.document_element(), xmlB.document_element(), "");
		// The bytes differ but the parsed trees don't, as with whitespace between elements, which
		// the parser drops.
		return document + ": " + (difference.empty() ? std::string("differs in layout only") : difference);
	}
	return {};
}

fs::path savedDocuments(const GameState &state, const fs::path &dir, const std::string &name)
{
	const GameState reference;
	EXPECT_TRUE(state.saveGame((dir / name).string(), reference, false, false)) << "saving " << name;
	// EXPECT_TRUE doesn't stop the test, so the path is returned even after a failed save.
	return dir / name;
}

std::string differenceOf(const GameState &a, const GameState &b, const fs::path &dir, const std::string &stage)
{
	return firstDifference(savedDocuments(a, dir, stage + "-a"), savedDocuments(b, dir, stage + "-b"));
}

} // namespace Vantorel::TestSupport
