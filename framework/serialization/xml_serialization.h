#pragma once

#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/serialize.h"
#include <cstddef>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace Vantorel
{

class XMLSerializationArchive;

// One document of an archive: its path, the prefix of its root and its parsed tree. A
// document that was missing or unreadable is kept without a root so it is asked for once.
struct XMLSerializationDocument
{
	XMLSerializationArchive *archive = nullptr;
	UString path;
	UString prefix;
	// The text the tree was parsed in place from.
	UString text;
	pugi::xml_document xml;
	bool present = false;
	// Recorded as failed (unreadable, or included by its parent but absent).
	bool failed = false;
	// A document for a refused section: it takes writes and is never stored.
	bool discarded = false;
	class XMLSerializationNode *root = nullptr;
	// Rendered early (see SerializationArchive::renderSectionsWhenWritten): the text, in the
	// style it was rendered in; the tree and its nodes are gone.
	bool sealed = false;
	// Made by addSection: only such a document is finished by its root's sectionWritten.
	bool section = false;
	bool sealedPretty = false;
	UString rendered;
	// The document's nodes, made in blocks of raw storage that never move and that grow from
	// a few nodes to nodeBlockLimit, so a small document takes little room. The nodes form a
	// stack: nodeCount of them are in use, the last in block currentBlock (usedInBlock there);
	// a walk over children gives the storage of one child's nodes to the next (releaseNodes).
	std::vector<std::unique_ptr<std::byte[]>> nodeBlocks;
	size_t nodeCount = 0;
	size_t currentBlock = 0;
	size_t usedInBlock = 0;
};

// A node over one pugixml element: the element, the node it was reached from (its
// parent; null for a document root) and its document. Made only by the archive.
class XMLSerializationNode final : public SerializationNode
{
  public:
	XMLSerializationNode() = default;
	XMLSerializationNode(pugi::xml_node node, XMLSerializationNode *parent,
	                     XMLSerializationDocument *document)
	    : node(node), parent(parent), document(document)
	{
	}

	SerializationNode *addNode(const UString &name, const UString &value = "") override;
	SerializationNode *addSection(const UString &name) override;
	void sectionWritten() override;
	SerializationNode *getRequiredNode(const UString &name) override;
	SerializationNode *getNode(const UString &name) override;
	void getNodes(const char *const *names, size_t count, SerializationNode **found) override;
	SerializationNode *getRequiredNextSibling(const UString &name) override;
	SerializationNode *getNextSiblingOpt(const UString &name) override;
	void forEachChild(const UString &name, void (*visit)(void *context, SerializationNode *child),
	                  void *context) override;
	SerializationNode *getRequiredSection(const UString &name) override;
	SerializationNode *getSection(const UString &name) override;
	UString getName() const override;
	void setName(const UString &name) override;
	UString getAttribute(const UString &name) const override;
	void setAttribute(const UString &name, const UString &value) override;
	UString getValue() const override;
	void setValue(const UString &value) override;
	unsigned int getValueUInt() const override;
	void setValueUInt(unsigned int value) override;
	unsigned char getValueUChar() const override;
	void setValueUChar(unsigned char value) override;
	int getValueInt() const override;
	void setValueInt(int value) override;
	uint64_t getValueUInt64() const override;
	void setValueUInt64(uint64_t value) override;
	int64_t getValueInt64() const override;
	void setValueInt64(int64_t value) override;
	float getValueFloat() const override;
	void setValueFloat(float value) override;
	bool getValueBool() const override;
	void setValueBool(bool value) override;
	std::vector<bool> getValueBoolVector() const override;
	void setValueBoolVector(const std::vector<bool> &value) override;
	UString getFullPath() const override;
	UString getPrefix() const override;

	// The element itself, for tools that visit children of any name.
	pugi::xml_node getElement() const { return node; }

  private:
	pugi::xml_node node;
	XMLSerializationNode *parent = nullptr;
	XMLSerializationDocument *document = nullptr;
	void appendPath(UString &path) const;
};

// The XML archive over a data provider (none for an archive made for writing).
class XMLSerializationArchive final : public SerializationArchive
{
  public:
	// An archive that reads through the provider, already opened for reading (null: an
	// archive for writing only).
	explicit XMLSerializationArchive(std::unique_ptr<SerializationDataProvider> provider);
	~XMLSerializationArchive() override;

	SerializationNode *newRoot(const UString &prefix, const UString &name) override;
	SerializationNode *getRoot(const UString &prefix, const UString &name) override;
	bool write(const UString &path, bool pack = true, bool pretty = false) override;
	void renderSectionsWhenWritten(bool pretty) override;
	// Renders every present document into the provider, opened for writing at path.
	bool writeTo(SerializationDataProvider &target, const UString &path, bool pretty);
	bool hasReadErrors() const override;
	std::vector<UString> getFailedDocuments() const override;

	// The root of a new document that is never stored (the target of a refused section).
	XMLSerializationNode *discardedRoot(const UString &name);
	// Records a document that could not be read (also a refused section name); a document is
	// recorded once.
	void recordFailure(const UString &path);
	// Records the section document name of from as failed when it is absent although from
	// includes it (an "xi:include" child whose "href" is name + ".xml").
	void checkIncluded(XMLSerializationNode &from, const UString &name);
	// Renders a written section document and frees its tree when the archive renders sections
	// as they are written; nothing otherwise, or for a document not present or discarded.
	void sealDocument(XMLSerializationDocument &document);
	// A node owned by the document's storage.
	XMLSerializationNode *makeNode(pugi::xml_node node, XMLSerializationNode *parent,
	                               XMLSerializationDocument *document);
	// Gives the storage of the document's nodes from the count-th on back for new nodes: those
	// nodes are not used again. Nothing for a count at or above the nodes in use.
	static void releaseNodes(XMLSerializationDocument &document, size_t count);

	// The documents by path, rendered as text (tests and tools).
	std::map<UString, UString> renderDocuments(bool pretty) const;

  private:
	std::unique_ptr<SerializationDataProvider> provider;
	std::map<UString, std::unique_ptr<XMLSerializationDocument>> documents;
	std::vector<UString> failedDocuments;
	std::vector<std::unique_ptr<XMLSerializationDocument>> discardedDocuments;
	// Sections are rendered as they are written (in that style).
	bool renderEarly = false;
	bool earlyPretty = false;

	XMLSerializationDocument *document(const UString &path, const UString &prefix);
	// The document as text in that style (a sealed one's own text, or parsed again for another).
	static UString render(const XMLSerializationDocument &document, bool pretty);
	// Makes a sealed document a tree again (it is written to once more).
	static void unseal(XMLSerializationDocument &document);
};

} // namespace Vantorel
