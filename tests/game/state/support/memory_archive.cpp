/*
 * Keeps XML documents as element trees in memory, so that codecs can be tested without files. The
 * archive stores each tree under its path and owns the nodes it hands out. A MemoryNode is a
 * cursor holding raw pointers into a tree, and its chain of parent nodes ends at the root node,
 * which knows the prefix for section paths. Parser turns compact text into a tree and printInto
 * turns a tree back into text. Storing a document under an existing path destroys the old tree, so
 * nodes into that tree must not be used afterwards.
 */
#include "game/state/support/memory_archive.h"
#include "framework/format.h"
#include "framework/strings.h"
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace Vantorel::TestSupport
{

// Looks at direct children only and keeps document order. The pointers are borrowed and last as
// long as the children do.
std::vector<const MemoryElement *> MemoryElement::childrenNamed(const UString &childName) const
{
	std::vector<const MemoryElement *> found;
	for (const auto &child : children)
	{
		if (child->name == childName)
			found.push_back(child.get());
	}
	return found;
}

UString MemoryElement::attribute(const UString &attributeName) const
{
	for (const auto &[key, value] : attributes)
	{
		if (key == attributeName)
			return value;
	}
	// A missing attribute and one set to an empty value look the same here; hasAttribute tells
	// them apart.
	return "";
}

bool MemoryElement::hasAttribute(const UString &attributeName) const
{
	return std::any_of(attributes.begin(), attributes.end(),
	                   [&](const auto &a) { return a.first == attributeName; });
}

namespace
{

// Prefix is filled in for root nodes alone. Other nodes carry an empty one and find theirs through
// parent, which is null just for a root.
class MemoryNode final : public SerializationNode
{
  public:
	MemoryNode(MemoryArchive &archive, MemoryElement *element, MemoryElement *parentElement,
	           const MemoryNode *parent, UString prefix)
	    : archive(archive), element(element), parentElement(parentElement), parent(parent),
	      prefix(std::move(prefix))
	{
	}

	SerializationNode *addNode(const UString &name, const UString &value) override
	{
		auto child = std::make_unique<MemoryElement>();
		child->name = name;
		child->text = value;
		// The address is taken before the move empties child. It stays valid as more children are
		// added, because the list holds pointers to elements. Names are not checked for
		// duplicates, so repeated calls build a list of equally named siblings.
		MemoryElement *raw = child.get();
		element->children.push_back(std::move(child));
		return make(raw, element, this, "");
	}

	SerializationNode *addSection(const UString &name) override
	{
		// A section name must be a single path step. From a root with prefix "save/", the name
		// "a/b" would otherwise give "save/a/b.xml", the path that section b inside section a
		// uses.
		if (name.empty() || name.find('/') != UString::npos || name.find('\\') != UString::npos ||
		    name.find("..") != UString::npos)
			return nullptr;
		// The parent document receives just this link, while the content goes into a tree of its
		// own. Reading does not follow the link: getSection finds the document by its path.
		auto include = std::make_unique<MemoryElement>();
		include->name = "xi:include";
		include->attributes = {{"xmlns:xi", "http://www.w3.org/2001/XInclude"}, {"href", name + ".xml"}};
		element->children.push_back(std::move(include));
		const UString docPrefix = getPrefix();
		MemoryElement *root = archive.createDocument(docPrefix + name + ".xml", name);
		// Null parents make this node a root, so it has no siblings and section paths start afresh
		// from it. Section "items" under "save/" is stored as "save/items.xml" and gets the prefix
		// "save/items/".
		return make(root, nullptr, nullptr, docPrefix + name + "/");
	}

	SerializationNode *getRequiredNode(const UString &name) override
	{
		if (auto *node = getNode(name))
			return node;
		throw SerializationException(format("Missing node \"{0}\"", name), this);
	}

	SerializationNode *getNode(const UString &name) override
	{
		for (const auto &child : element->children)
		{
			if (child->name == name)
				return make(child.get(), element, this, "");
		}
		return nullptr;
	}

	SerializationNode *getRequiredNextSibling(const UString &name) override
	{
		if (auto *node = getNextSiblingOpt(name))
			return node;
		throw SerializationException(format("Missing sibling of \"{0}\"", name), this);
	}

	SerializationNode *getNextSiblingOpt(const UString &name) override
	{
		if (!parentElement)
			return nullptr;
		auto &siblings = parentElement->children;
		// The current element is found by address, since siblings may share its name. Only later
		// ones are then considered: among children a, b, a, asking the first a for "a" skips b and
		// gives the third.
		auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto &c) { return c.get() == element; });
		if (it == siblings.end())
			return nullptr;
		for (++it; it != siblings.end(); ++it)
		{
			if ((*it)->name == name)
				return make(it->get(), parentElement, this, "");
		}
		return nullptr;
	}

	SerializationNode *getRequiredSection(const UString &name) override
	{
		if (auto *node = getSection(name))
			return node;
		throw SerializationException(format("Missing section \"{0}\"", name), this);
	}

	SerializationNode *getSection(const UString &name) override
	{
		if (name.empty() || name.find('/') != UString::npos || name.find("..") != UString::npos)
			return nullptr;
		const UString docPrefix = getPrefix();
		return archive.getRoot(docPrefix, name);
	}

	UString getName() const override { return element->name; }
	void setName(const UString &name) override { element->name = name; }
	UString getAttribute(const UString &name) const override { return element->attribute(name); }
	void setAttribute(const UString &name, const UString &value) override
	{
		// Replacing in place keeps the attribute's position, so the printed order is the order in
		// which the names were first set.
		for (auto &attribute : element->attributes)
		{
			if (attribute.first == name)
			{
				attribute.second = value;
				return;
			}
		}
		element->attributes.emplace_back(name, value);
	}

	UString getValue() const override { return element->text; }
	void setValue(const UString &value) override { element->text = value; }

	// Parsing stops at the first character that does not fit: "12ab" reads as 12, and text without
	// a number reads as 0 with no exception.
	unsigned int getValueUInt() const override { return static_cast<unsigned int>(std::strtoul(element->text.c_str(), nullptr, 10)); }
	void setValueUInt(unsigned int value) override { element->text = std::to_string(value); }
	unsigned char getValueUChar() const override
	{
		const unsigned int value = getValueUInt();
		// The check comes before the narrowing cast, which would turn 256 into 0. Text "-1" wraps
		// to a huge unsigned value and is refused as well.
		if (value > 255)
			throw SerializationException(format("Value {0} is out of range of unsigned char type", value), this);
		return static_cast<unsigned char>(value);
	}
	void setValueUChar(unsigned char value) override { element->text = std::to_string(value); }
	int getValueInt() const override { return static_cast<int>(std::strtol(element->text.c_str(), nullptr, 10)); }
	void setValueInt(int value) override { element->text = std::to_string(value); }
	uint64_t getValueUInt64() const override { return std::strtoull(element->text.c_str(), nullptr, 10); }
	void setValueUInt64(uint64_t value) override { element->text = std::to_string(value); }
	int64_t getValueInt64() const override { return std::strtoll(element->text.c_str(), nullptr, 10); }
	void setValueInt64(int64_t value) override { element->text = std::to_string(value); }
	float getValueFloat() const override { return std::strtof(element->text.c_str(), nullptr); }
	void setValueFloat(float value) override
	{
		char buffer[64];
		// Nine significant digits are enough to read back the same float. 0.5 stays "0.5", while
		// 0.1f becomes "0.100000001", which expected texts have to allow for.
		std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
		element->text = buffer;
	}
	bool getValueBool() const override
	{
		if (element->text.empty())
			return false;
		// Only the first character decides, so "true", "yes" and "1" are true, while "on" is
		// false.
		const char c = element->text[0];
		return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
	}
	void setValueBool(bool value) override { element->text = value ? "true" : "false"; }
	std::vector<bool> getValueBoolVector() const override
	{
		std::vector<bool> bits;
		for (char c : element->text)
		{
			// Each character is one bit, so "101" gives three entries and empty text gives none. A
			// blank or separator between bits throws.
			if (c != '0' && c != '1')
				throw SerializationException(format("Unknown char '{0}' in bool vector", c), this);
			bits.push_back(c == '1');
		}
		return bits;
	}
	void setValueBoolVector(const std::vector<bool> &value) override
	{
		element->text.clear();
		for (bool b : value)
			element->text += b ? '1' : '0';
	}

	UString getFullPath() const override
	{
		// A root's name doubles as its file name: root m gives "m.xml:/m", and a child v gives
		// "m.xml:/m/v". The section prefix is not part of it.
		if (!parent)
			return element->name + ".xml:/" + element->name;
		return parent->getFullPath() + "/" + element->name;
	}
	UString getPrefix() const override
	{
		const MemoryNode *node = this;
		while (node->parent)
			node = node->parent;
		return node->prefix;
	}

	SerializationNode *make(MemoryElement *child, MemoryElement *childParent, const MemoryNode *from, UString childPrefix)
	{
		// The archive takes ownership, so callers get a plain pointer that they must not delete.
		return archive.keep(std::make_unique<MemoryNode>(archive, child, childParent, from, std::move(childPrefix)));
	}

  private:
	MemoryArchive &archive;
	MemoryElement *element;
	MemoryElement *parentElement;
	const MemoryNode *parent;
	UString prefix;
};

void printInto(std::string &out, const MemoryElement &element)
{
	out += '<';
	out += element.name;
	for (const auto &[key, value] : element.attributes)
	{
		out += ' ';
		out += key;
		out += "=\"";
		out += escapeXml(value, true);
		out += '"';
	}
	// Both "<a></a>" and "<a/>" parse to an element without text or children, and both print as
	// "<a/>".
	if (element.text.empty() && element.children.empty())
	{
		out += "/>";
		return;
	}
	out += '>';
	// Text is held in one string per element, so it all comes before the children: "<a>x<b/>y</a>"
	// prints as "<a>xy<b/></a>".
	out += escapeXml(element.text, false);
	for (const auto &child : element.children)
		printInto(out, *child);
	out += "</";
	out += element.name;
	out += '>';
}

// A small recursive parser for the compact form; no comments, no declarations.
class Parser
{
  public:
	explicit Parser(const std::string &text) : text(text) {}

	std::unique_ptr<MemoryElement> parseDocument()
	{
		auto root = parseElement();
		// The root has to use up the whole text. Even a newline after the closing tag fails the
		// parse.
		if (!root || pos != text.size())
			return nullptr;
		return root;
	}

  private:
	// This is a reference, so the text has to outlive the parser.
	const std::string &text;
	size_t pos = 0;

	bool isNameChar(char c) const
	{
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
		       c == '.' || c == ':';
	}
	void skipBlanks()
	{
		while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t'))
			pos++;
	}
	bool readName(std::string &name)
	{
		const size_t start = pos;
		while (pos < text.size() && isNameChar(text[pos]))
			pos++;
		name = text.substr(start, pos - start);
		return !name.empty();
	}
	bool readEscaped(std::string &out, char stop)
	{
		// An unescaped '<' also ends the scan. Inside an attribute the caller then finds no
		// closing quote and rejects the document.
		while (pos < text.size() && text[pos] != stop && text[pos] != '<')
		{
			if (text[pos] == '&')
			{
				// Four entity names are known. Others, including numeric references, fail the
				// parse instead of being copied through.
				const size_t end = text.find(';', pos);
				if (end == std::string::npos)
					return false;
				const std::string entity = text.substr(pos + 1, end - pos - 1);
				if (entity == "amp")
					out += '&';
				else if (entity == "lt")
					out += '<';
				else if (entity == "gt")
					out += '>';
				else if (entity == "quot")
					out += '"';
				else
					return false;
				pos = end + 1;
			}
			else
				out += text[pos++];
		}
		return true;
	}
	std::unique_ptr<MemoryElement> parseElement()
	{
		if (pos >= text.size() || text[pos] != '<')
			return nullptr;
		pos++;
		auto element = std::make_unique<MemoryElement>();
		if (!readName(element->name))
			return nullptr;
		while (true)
		{
			skipBlanks();
			if (pos >= text.size())
				return nullptr;
			if (text[pos] == '/')
			{
				if (pos + 1 >= text.size() || text[pos + 1] != '>')
					return nullptr;
				pos += 2;
				return element;
			}
			if (text[pos] == '>')
			{
				pos++;
				break;
			}
			std::string key;
			// No blanks are accepted around '=', and the value needs double quotes.
			if (!readName(key) || pos + 1 >= text.size() || text[pos] != '=' || text[pos + 1] != '"')
				return nullptr;
			pos += 2;
			std::string value;
			if (!readEscaped(value, '"') || pos >= text.size() || text[pos] != '"')
				return nullptr;
			pos++;
			element->attributes.emplace_back(key, value);
		}
		// Blanks are not skipped in content, so indentation between tags would become part of the
		// element's text.
		while (true)
		{
			if (!readEscaped(element->text, '<'))
				return nullptr;
			// The scan has stopped at '<' or at the end. This rejects both a missing closing tag
			// and a lone '<', and allows the look at the next character.
			if (pos + 1 >= text.size())
				return nullptr;
			if (text[pos + 1] == '/')
			{
				pos += 2;
				std::string closing;
				if (!readName(closing) || closing != element->name || pos >= text.size() || text[pos] != '>')
					return nullptr;
				pos++;
				return element;
			}
			// Each nesting level is one recursive call, which leaves pos just past the child's
			// closing tag. A null from any depth discards the whole tree.
			auto child = parseElement();
			if (!child)
				return nullptr;
			element->children.push_back(std::move(child));
		}
	}
};

} // namespace

MemoryArchive::MemoryArchive() = default;
MemoryArchive::~MemoryArchive() = default;

SerializationNode *MemoryArchive::newRoot(const UString &prefix, const UString &name)
{
	// With an empty prefix and the name "v", the document is "v.xml" and its sections go under
	// "v/".
	MemoryElement *root = createDocument(prefix + name + ".xml", name);
	return keep(std::make_unique<MemoryNode>(*this, root, nullptr, nullptr, prefix + name + "/"));
}

SerializationNode *MemoryArchive::getRoot(const UString &prefix, const UString &name)
{
	auto it = documents.find(prefix + name + ".xml");
	// The root element must also carry the requested name, so a tree parsed under a path that does
	// not match its root is reported as not found.
	if (it == documents.end() || it->second->name != name)
		return nullptr;
	return keep(std::make_unique<MemoryNode>(*this, it->second.get(), nullptr, nullptr, prefix + name + "/"));
}

bool MemoryArchive::parse(const UString &path, const std::string &text)
{
	Parser parser(text);
	auto root = parser.parseDocument();
	if (!root)
		return false;
	// Storing happens after a successful parse, so bad text leaves a document already at this path
	// untouched.
	documents[path] = std::move(root);
	return true;
}

std::string MemoryArchive::print(const UString &path) const
{
	auto it = documents.find(path);
	// An empty result means there is no such document, as even an empty element prints its tag.
	return it == documents.end() ? std::string() : printElement(*it->second);
}

std::vector<UString> MemoryArchive::documentPaths() const
{
	std::vector<UString> paths;
	for (const auto &entry : documents)
		paths.push_back(entry.first);
	return paths;
}

const MemoryElement *MemoryArchive::document(const UString &path) const
{
	auto it = documents.find(path);
	return it == documents.end() ? nullptr : it->second.get();
}

MemoryElement *MemoryArchive::createDocument(const UString &path, const UString &rootName)
{
	auto root = std::make_unique<MemoryElement>();
	root->name = rootName;
	MemoryElement *raw = root.get();
	// A document already at this path is replaced, not merged, so writing the same root again
	// starts empty.
	documents[path] = std::move(root);
	return raw;
}

SerializationNode *MemoryArchive::keep(std::unique_ptr<SerializationNode> node)
{
	// Keeping every node here is what lets nodes point at their parents: a parent made earlier
	// lives on after the caller has dropped its pointer.
	nodes.push_back(std::move(node));
	return nodes.back().get();
}

std::string printElement(const MemoryElement &element)
{
	std::string out;
	printInto(out, element);
	return out;
}

} // namespace Vantorel::TestSupport
