#pragma once

#include "framework/serialization/serialize.h"
#include "framework/ustring.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// One element of an in-memory document: name, attributes in insertion order, text, children.
struct MemoryElement
{
	UString name;
	std::vector<std::pair<UString, UString>> attributes;
	UString text;
	std::vector<std::unique_ptr<MemoryElement>> children;

	// The children of that name, in order.
	std::vector<const MemoryElement *> childrenNamed(const UString &childName) const;
	// The attribute's text; empty when absent.
	UString attribute(const UString &attributeName) const;
	bool hasAttribute(const UString &attributeName) const;
};

// A set of in-memory documents addressed like an archive's (prefix + name + ".xml"), with nodes
// that behave as the archive layer's: sections are documents of their own reached through
// addSection/getSection, required getters throw SerializationException, typed getters read a
// malformed text as 0. Documents can be written as compact text (no blanks between elements)
// and parsed back from such text, so tests state inputs and expected outputs as short strings.
class MemoryArchive
{
  public:
	MemoryArchive();
	~MemoryArchive();
	MemoryArchive(const MemoryArchive &) = delete;
	MemoryArchive &operator=(const MemoryArchive &) = delete;

	// Creates (or starts again) the document prefix + name + ".xml" and returns its root.
	SerializationNode *newRoot(const UString &prefix, const UString &name);
	// The root of that document, or null when it is missing or its root has another name.
	SerializationNode *getRoot(const UString &prefix, const UString &name);

	// Parses compact text ("<a x=\"1\">t<b/></a>", &amp; &lt; &gt; &quot; escapes) into the
	// document at path (e.g. "test.xml"); false on malformed text, leaving no document.
	bool parse(const UString &path, const std::string &text);
	// A document as compact text; empty when there is no such document.
	std::string print(const UString &path) const;
	// The paths of every document, sorted.
	std::vector<UString> documentPaths() const;
	// The root element of a document, or null.
	const MemoryElement *document(const UString &path) const;
	// Makes a new document; used by the nodes.
	MemoryElement *createDocument(const UString &path, const UString &rootName);
	// Remembers a node so that it lives as long as the archive.
	SerializationNode *keep(std::unique_ptr<SerializationNode> node);

  private:
	std::map<UString, std::unique_ptr<MemoryElement>> documents;
	std::deque<std::unique_ptr<SerializationNode>> nodes;
};

// An element as compact text.
std::string printElement(const MemoryElement &element);

} // namespace Vantorel::TestSupport
