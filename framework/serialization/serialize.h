#pragma once

#include "framework/ustring.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Vantorel
{

class SerializationNode;

// An error of the serialization layer: the message, one blank and the full path of the
// node it concerns ("Missing node \"type\" gamestate.xml:/gamestate/battle"). Only the
// text is kept; a null node gives the message alone.
class SerializationException : public std::runtime_error
{
  public:
	SerializationException(const UString &message, const SerializationNode *node);
};

// One element of a document of an archive. Nodes are owned by their archive and live as
// long as it does (those handed to a forEachChild visitor only during its call); callers hold
// plain pointers and never free them. Required getters throw
// SerializationException (with this node's path); optional getters return null and never
// throw. A node is used by one thread at a time, like its archive.
class SerializationNode
{
  public:
	virtual ~SerializationNode() = default;

	// Appends a child element with that name and text; never null.
	virtual SerializationNode *addNode(const UString &name, const UString &value = "") = 0;
	// Appends an "xi:include" child naming the section and returns the root of the
	// section's new document; never null. A name that is not a safe file name (empty, "..",
	// a slash or back-slash, a drive letter, a control character, too long) logs an Error
	// and adds nothing: the node returned takes writes but is stored nowhere.
	virtual SerializationNode *addSection(const UString &name) = 0;
	// Says that the section document this node is the root of (a node addSection returned) is
	// written whole: an archive that renders sections as they are finished (see
	// SerializationArchive::renderSectionsWhenWritten) renders it and lets its tree go. Nothing
	// happens on any other node, or when the archive keeps its trees.
	virtual void sectionWritten() {}

	// The first child of that name; throws "Missing node \"{0}\"" when there is none.
	virtual SerializationNode *getRequiredNode(const UString &name) = 0;
	// The first child of that name, or null.
	virtual SerializationNode *getNode(const UString &name) = 0;
	// found[i] = the first child named names[i] (null where there is none or names[i] is null),
	// for count distinct names (a repeated name may get a later child of that name, or none, at
	// its later places); found has room for count pointers. Readers of objects ask for all
	// their members at once: children that come in the order of names are found in one pass.
	virtual void getNodes(const char *const *names, size_t count, SerializationNode **found)
	{
		for (size_t i = 0; i < count; i++)
			found[i] = names[i] ? getNode(names[i]) : nullptr;
	}
	// Calls visit(context, child) for each child of that name, in document order. Each child, and
	// every node of this node's document reached from it, is valid only until its call returns:
	// the archive may use their storage again for the next child, so a walk over many children
	// holds the nodes of one at a time. An exception from visit ends the walk and goes on.
	virtual void forEachChild(const UString &name, void (*visit)(void *context, SerializationNode *child),
	                          void *context)
	{
		for (SerializationNode *child = getNode(name); child; child = child->getNextSiblingOpt(name))
			visit(context, child);
	}
	// The next sibling of that name (same parent as this node); throws
	// "Missing sibling of \"{0}\"" when there is none.
	virtual SerializationNode *getRequiredNextSibling(const UString &name) = 0;
	// The next sibling of that name (same parent as this node), or null.
	virtual SerializationNode *getNextSiblingOpt(const UString &name) = 0;
	// The root of the section's document; throws "Missing section \"{0}\"" when it is
	// missing or unreadable, and "Invalid section name \"{0}\"" for a name that would leave
	// the archive.
	virtual SerializationNode *getRequiredSection(const UString &name) = 0;
	// The root of the section's document, or null (missing, unreadable, wrong root, or a
	// name that would leave the archive, which logs an Error). Never throws; an unreadable
	// document is recorded by the archive (SerializationArchive::hasReadErrors).
	virtual SerializationNode *getSection(const UString &name) = 0;

	virtual UString getName() const = 0;
	virtual void setName(const UString &name) = 0;
	// The attribute's text, or the empty text when the element does not have it.
	virtual UString getAttribute(const UString &name) const = 0;
	// Sets the attribute, adding it when missing.
	virtual void setAttribute(const UString &name, const UString &value) = 0;

	// The element's text, empty when it has none.
	virtual UString getValue() const = 0;
	virtual void setValue(const UString &value) = 0;

	// Typed values: a missing or malformed text reads as 0 (false).
	virtual unsigned int getValueUInt() const = 0;
	virtual void setValueUInt(unsigned int value) = 0;
	// Throws "Value {0} is out of range of unsigned char type" above 255.
	virtual unsigned char getValueUChar() const = 0;
	virtual void setValueUChar(unsigned char value) = 0;
	virtual int getValueInt() const = 0;
	virtual void setValueInt(int value) = 0;
	virtual uint64_t getValueUInt64() const = 0;
	virtual void setValueUInt64(uint64_t value) = 0;
	virtual int64_t getValueInt64() const = 0;
	virtual void setValueInt64(int64_t value) = 0;
	virtual float getValueFloat() const = 0;
	// Written with "%.9g".
	virtual void setValueFloat(float value) = 0;
	// True for a text beginning with "1", "t", "T", "y" or "Y".
	virtual bool getValueBool() const = 0;
	// "true" or "false".
	virtual void setValueBool(bool value) = 0;
	// One element per character; throws "Unknown char '{0}' in bool vector" for anything
	// but "0" and "1".
	virtual std::vector<bool> getValueBoolVector() const = 0;
	virtual void setValueBoolVector(const std::vector<bool> &value) = 0;

	// "<root>.xml:/<root>/<child>/..." from the document root down to this node.
	virtual UString getFullPath() const = 0;
	// The prefix of this node's document ("gamestate/" for the root "gamestate").
	virtual UString getPrefix() const = 0;
};

// forEachChild with any callable taking the child.
template <typename F> void forEachChild(SerializationNode *node, const UString &name, F &&visit)
{
	using Visit = std::remove_reference_t<F>;
	node->forEachChild(
	    name, [](void *context, SerializationNode *child) { (*static_cast<Visit *>(context))(child); },
	    const_cast<void *>(static_cast<const void *>(&visit)));
}

// An archive of XML documents: files below a directory or entries of one zip file.
// Used by one thread at a time; owns every node it hands out.
class SerializationArchive
{
  public:
	virtual ~SerializationArchive() = default;

	// An empty archive for writing; never null.
	static std::unique_ptr<SerializationArchive> createArchive();
	// Opens a directory (when the path names one) or a zip file. A failure logs the
	// Warning "Failed to open archive at \"{0}\"" and returns null.
	static std::unique_ptr<SerializationArchive> readArchive(const UString &path);

	// Creates (or starts again) the document prefix + name + ".xml" and returns its root,
	// whose prefix is prefix + name + "/". A prefix or name that would leave the archive
	// logs an Error and returns null.
	virtual SerializationNode *newRoot(const UString &prefix, const UString &name) = 0;
	// The root of the document prefix + name + ".xml", read and parsed on first use; null
	// when the archive is not open for reading, the document is missing or unreadable, or
	// its root has another name. An unreadable document is recorded (see hasReadErrors).
	virtual SerializationNode *getRoot(const UString &prefix, const UString &name) = 0;
	// Writes every document (indented by two blanks when pretty) into a zip file (pack) or
	// a directory; false on the first failure, logged. Documents in a directory are
	// replaced whole (written beside the target, then renamed); a zip is written to a
	// temporary file and renamed over the target when complete.
	virtual bool write(const UString &path, bool pack = true, bool pretty = false) = 0;
	// From now on each section document is rendered as text (indented when pretty) when it is
	// said to be written (SerializationNode::sectionWritten) and its tree is freed, so a large
	// write holds one section's tree at a time. write() with the same style hands the texts over
	// as they are; another style costs a parse of each such text. No effect on reading.
	virtual void renderSectionsWhenWritten(bool pretty) { (void)pretty; }

	// True when a document that exists could not be read (extraction or size failure,
	// parse error, wrong root element). A missing document is not an error.
	virtual bool hasReadErrors() const = 0;
	// The archive-relative paths of those documents, in the order they failed.
	virtual std::vector<UString> getFailedDocuments() const = 0;
};

} // namespace Vantorel
