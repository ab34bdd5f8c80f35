/*
 * Reads whatever can be reached from one node, so that broken documents show up as an unexpected
 * exception or crash. The pugixml element behind the node supplies the names to ask for, while the
 * values and children themselves come through the node interface. A node that is not an
 * XMLSerializationNode is read but not descended into.
 */
#include "support/serialization_walk.h"
#include "framework/serialization/serialize.h"
#include "framework/serialization/xml_serialization.h"
#include <set>
#include <string>

namespace Vantorel::TestSupport
{

namespace
{

// Swallows SerializationException alone; any other exception ends the walk.
template <typename F> void tolerate(F &&call)
{
	try
	{
		call();
	}
	catch (const SerializationException &)
	{
	}
}

size_t readEveryValue(SerializationNode *node)
{
	size_t sink = 0;
	sink += node->getValue().size();
	sink += node->getName().size();
	sink += node->getFullPath().size();
	sink += node->getPrefix().size();
	sink += node->getValueUInt();
	sink += static_cast<size_t>(node->getValueInt());
	sink += static_cast<size_t>(node->getValueUInt64());
	sink += static_cast<size_t>(node->getValueInt64());
	// Wrapped one by one, so that a throw here does not skip the getters after it.
	tolerate([&] { sink += static_cast<size_t>(node->getValueFloat() != 0.0f); });
	sink += node->getValueBool();
	tolerate([&] { sink += node->getValueUChar(); });
	tolerate([&] { sink += node->getValueBoolVector().size(); });
	sink += node->getAttribute("op").size();
	return sink;
}

size_t walk(SerializationNode *node, int depth)
{
	if (!node || depth <= 0)
		return 0;
	// The sum only keeps the reads from being optimised away.
	size_t visited = readEveryValue(node) == static_cast<size_t>(-1) ? 2 : 1;
	auto *xml = dynamic_cast<XMLSerializationNode *>(node);
	if (!xml)
		return visited;
	for (auto attribute : xml->getElement().attributes())
		(void)node->getAttribute(attribute.name());
	std::set<std::string> seen;
	for (auto child : xml->getElement().children())
	{
		if (child.type() != pugi::node_element)
			continue;
		const std::string name = child.name();
		if (name == "xi:include")
		{
			// "gamestate/section0.xml" becomes "gamestate/section0"; a bare ".xml" is kept whole.
			std::string href = child.attribute("href").value();
			if (href.size() > 4 && href.compare(href.size() - 4, 4, ".xml") == 0)
				href.resize(href.size() - 4);
			visited += walk(node->getSection(href), depth - 1);
			tolerate([&] { node->getRequiredSection(href); });
			continue;
		}
		// Without the set, three siblings of one name would be walked three times each.
		if (!seen.insert(name).second)
			continue; // siblings of one name are visited from the first
		SerializationNode *first = nullptr;
		tolerate([&] { first = node->getRequiredNode(name); });
		for (auto *sibling = first; sibling; sibling = sibling->getNextSiblingOpt(name))
		{
			visited += walk(sibling, depth - 1);
			// On the last sibling this asks for a node that is not there.
			tolerate([&] { sibling->getRequiredNextSibling(name); });
		}
	}
	return visited;
}

} // namespace

size_t walkSerializationNode(SerializationNode *node, int depthLimit) { return walk(node, depthLimit); }

} // namespace Vantorel::TestSupport
