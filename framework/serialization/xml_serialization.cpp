/*
 * Keeps a tree of named values as a set of XML documents, one for each root or section, and hands
 * out light nodes over the pugixml elements. Reading is lazy: getRoot asks the provider for a
 * document the first time it is wanted and remembers the outcome, while getSection follows a
 * node's prefix to the next document. Writing goes through newRoot and addSection, and writeTo
 * later renders the present documents and passes them to a target. Nodes live in storage owned by
 * their document, so a node pointer stops being usable when forEachChild gives its place back or
 * sealDocument frees the tree. Failed reads gather in one list that callers can query afterwards.
 */
#include "framework/serialization/xml_serialization.h"
#include "framework/logger.h"
#include "framework/serialization/parallel_work.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace Vantorel
{

namespace
{
// A document's first block of nodes holds this many; each next one twice as many, up to the limit.
constexpr size_t firstNodeBlock = 16;
constexpr size_t nodeBlockLimit = 4096;
// The blocks below the first of the limit's size, and the nodes they hold together.
constexpr size_t growingNodeBlocks = 8;
// The sizes 16, 32, ... 2048 sum to 16 * (2^8 - 1) = 4080, so node 4080 is the first one in a
// block of the limit's size.
constexpr size_t growingBlockNodes = firstNodeBlock * ((size_t{1} << growingNodeBlocks) - 1);
static_assert(firstNodeBlock << growingNodeBlocks == nodeBlockLimit);

constexpr size_t nodeBlockCapacity(size_t block)
{
	return block < growingNodeBlocks ? firstNodeBlock << block : nodeBlockLimit;
}

// The block and place in it of the count-th node of a document.
std::pair<size_t, size_t> nodeSlot(size_t count)
{
	// Past the growing blocks the place is plain division: for count 5000, beyond is 920, which
	// gives block 8, place 920.
	if (count >= growingBlockNodes)
	{
		const size_t beyond = count - growingBlockNodes;
		return {growingNodeBlocks + beyond / nodeBlockLimit, beyond % nodeBlockLimit};
	}
	size_t block = 0;
	size_t start = 0;
	// Takes whole blocks off the count until the rest fits in one. For count 20, block 0 takes 16
	// and the result is block 1, place 4. A count on a boundary lands at the start of the next
	// block: 16 gives block 1, place 0.
	while (count - start >= nodeBlockCapacity(block))
	{
		start += nodeBlockCapacity(block);
		block++;
	}
	return {block, count - start};
}
constexpr const char *xincludeNamespace = "http://www.w3.org/2001/XInclude";

// Collects what pugixml saves. The library may call write several times for one document, so each
// piece is appended, and text put there beforehand stays in front.
struct StringWriter final : pugi::xml_writer
{
	UString text;
	void write(const void *data, size_t size) override
	{
		text.append(static_cast<const char *>(data), size);
	}
};

// Integer to text without the C locale. The longest 64-bit value takes 20 characters, so the
// buffer cannot run out; to_chars writes no terminator, hence the length is taken from result.ptr.
template <typename T> UString decimal(T value)
{
	char buffer[32];
	const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return UString(buffer, result.ptr);
}
} // namespace

// ---- exception and archive factories ----

SerializationException::SerializationException(const UString &message, const SerializationNode *node)
    : std::runtime_error(node ? message + " " + node->getFullPath() : message)
{
}

// With no provider the archive is for writing: getRoot on it only warns and returns null, and
// sections may be sealed early.
std::unique_ptr<SerializationArchive> SerializationArchive::createArchive()
{
	return std::make_unique<XMLSerializationArchive>(nullptr);
}

// Picks the provider by what is at the path. The error_code overload of status does not throw, and
// a path where nothing exists goes to ZipDataProvider, so its openArchive reports the failure.
std::unique_ptr<SerializationArchive> SerializationArchive::readArchive(const UString &path)
{
	std::error_code error;
	std::unique_ptr<SerializationDataProvider> provider;
	const auto status = std::filesystem::status(path, error);
	if (std::filesystem::is_directory(status))
		provider = std::make_unique<FileDataProvider>();
	else if (std::filesystem::is_regular_file(status) || !std::filesystem::exists(status))
		provider = std::make_unique<ZipDataProvider>();
	else
	{
		// A device or a pipe could block the reader or never end.
		LogWarning("\"{0}\" is neither a directory nor a file", path);
		LogWarning("Failed to open archive at \"{0}\"", path);
		return nullptr;
	}
	if (!provider->openArchive(path, false))
	{
		LogWarning("Failed to open archive at \"{0}\"", path);
		return nullptr;
	}
	LogInfo("Opened archive \"{0}\"", path);
	return std::make_unique<XMLSerializationArchive>(std::move(provider));
}

// ---- nodes ----

SerializationNode *XMLSerializationNode::addNode(const UString &name, const UString &value)
{
	// Appends even if a child of that name exists, which is how lists are built; getNode then
	// finds the first of them and forEachChild visits them all. An empty value leaves the element
	// without text.
	auto child = node.append_child(name.c_str());
	if (!value.empty())
		child.text().set(value.c_str());
	return document->archive->makeNode(child, this, document);
}

SerializationNode *XMLSerializationNode::addSection(const UString &name)
{
	// A discarded document has an empty prefix, so going on to newRoot would ask for a real
	// document at name + ".xml". Sections below a refused one are therefore discarded too.
	if (document->discarded)
		return document->archive->discardedRoot(name);
	if (!isSafeSectionName(name))
	{
		LogError("Refusing to write section \"{0}\" at {1}", name, getFullPath());
		return document->archive->discardedRoot(name);
	}
	// The href is relative to the parent, while the document path carries the prefix: section "a"
	// under prefix "save/" is included as "a.xml" and stored as "save/a.xml". checkIncluded relies
	// on this exact form to tell a lost document from one that was never written.
	auto include = node.append_child("xi:include");
	include.append_attribute("xmlns:xi").set_value(xincludeNamespace);
	include.append_attribute("href").set_value((name + ".xml").c_str());
	auto *sectionRoot = static_cast<XMLSerializationNode *>(document->archive->newRoot(document->prefix, name));
	if (sectionRoot)
		sectionRoot->document->section = true;
	return sectionRoot;
}

// Acts only on the current root of a document made by addSection; for inner nodes, plain roots and
// discarded roots it does nothing. Callers must treat the node, and every other node of the
// section, as gone afterwards.
void XMLSerializationNode::sectionWritten()
{
	if (parent || !document || !document->section || document->root != this)
		return;
	// The last use of this node: sealing frees the storage it lives in.
	document->archive->sealDocument(*document);
}

SerializationNode *XMLSerializationNode::getRequiredNode(const UString &name)
{
	auto *child = getNode(name);
	if (!child)
		throw SerializationException(format("Missing node \"{0}\"", name), this);
	return child;
}

SerializationNode *XMLSerializationNode::getNode(const UString &name)
{
	// Finds the first child of that name. Each call builds a new node, so two calls for the same
	// child return different pointers over one element.
	auto child = node.child(name.c_str());
	if (!child)
		return nullptr;
	return document->archive->makeNode(child, this, document);
}

// Fills found[i] with the first child called names[i], or null, in a single pass over the
// children. Null entries in names are skipped and stay null in found.
void XMLSerializationNode::getNodes(const char *const *names, size_t count, SerializationNode **found)
{
	size_t missing = 0;
	for (size_t i = 0; i < count; i++)
	{
		found[i] = nullptr;
		if (names[i])
			missing++;
	}
	// Each child's name is looked for from the name after the one the previous child had, so
	// children in the order of names cost one comparison each, plus one per name left out.
	// The first child of a name wins, as with getNode.
	size_t next = 0;
	// Stops as soon as every wanted name has its child, so a long tail of other children is not
	// walked.
	for (auto child = node.first_child(); child && missing > 0; child = child.next_sibling())
	{
		const char *childName = child.name();
		if (!*childName)
			continue; // text, a comment
		// With names a, b, c and children a, c: a matches at once and next becomes 1; c is
		// compared with b, then with c, and next wraps to 0. A child of an unknown name costs a
		// comparison with every name and leaves next where it was.
		for (size_t step = 0; step < count; step++)
		{
			const size_t i = next + step < count ? next + step : next + step - count;
			if (!names[i] || std::strcmp(names[i], childName) != 0)
				continue;
			if (!found[i])
			{
				found[i] = document->archive->makeNode(child, this, document);
				missing--;
			}
			// Moves on for a repeated child too, although its node is not made again.
			next = i + 1 < count ? i + 1 : 0;
			break;
		}
	}
}

SerializationNode *XMLSerializationNode::getRequiredNextSibling(const UString &name)
{
	auto *sibling = getNextSiblingOpt(name);
	if (!sibling)
		throw SerializationException(format("Missing sibling of \"{0}\"", name), this);
	return sibling;
}

SerializationNode *XMLSerializationNode::getNextSiblingOpt(const UString &name)
{
	auto sibling = node.next_sibling(name.c_str());
	if (!sibling)
		return nullptr;
	// A sibling shares this node's parent, so its path does not grow with the siblings passed.
	return document->archive->makeNode(sibling, parent, document);
}

// Visits the children of that name one at a time. The child passed to visit, and nodes of this
// document made during the visit, hold only until visit returns, so the callback must copy out
// what it needs. Nodes made before the walk stay valid.
void XMLSerializationNode::forEachChild(const UString &name, void (*visit)(void *context, SerializationNode *child),
                                        void *context)
{
	XMLSerializationDocument &doc = *document;
	// Every child takes the nodes from here up; they are given back when the walk ends, also
	// by an exception.
	const size_t mark = doc.nodeCount;
	struct Release
	{
		XMLSerializationDocument &doc;
		size_t mark;
		~Release() { XMLSerializationArchive::releaseNodes(doc, mark); }
	} release{doc, mark};
	for (auto child = node.child(name.c_str()); child; child = child.next_sibling(name.c_str()))
	{
		// With mark 5, the first child takes place 5 and its descendants perhaps 6 to 9; the
		// second child then takes place 5 again. Memory thus follows the largest child, not the
		// number of children. A nested walk has a higher mark, so it cannot take back the outer
		// child.
		XMLSerializationArchive::releaseNodes(doc, mark);
		visit(context, doc.archive->makeNode(child, this, &doc));
	}
}

SerializationNode *XMLSerializationNode::getRequiredSection(const UString &name)
{
	// Checked here as well as in getSection so that a refused name is reported as invalid rather
	// than as missing.
	if (!isSafeSectionName(name))
	{
		document->archive->recordFailure(document->prefix + name + ".xml");
		throw SerializationException(format("Invalid section name \"{0}\"", name), this);
	}
	auto *section = getSection(name);
	if (!section)
		throw SerializationException(format("Missing section \"{0}\"", name), this);
	return section;
}

SerializationNode *XMLSerializationNode::getSection(const UString &name)
{
	if (!isSafeSectionName(name))
	{
		LogError("Refusing to read section \"{0}\" at {1}", name, getFullPath());
		document->archive->recordFailure(document->prefix + name + ".xml");
		return nullptr;
	}
	auto *section = document->archive->getRoot(document->prefix, name);
	// A null root alone does not say whether the section was optional; checkIncluded records a
	// failure if this element includes it.
	if (!section)
		document->archive->checkIncluded(*this, name);
	return section;
}

UString XMLSerializationNode::getName() const { return node.name(); }

void XMLSerializationNode::setName(const UString &name) { node.set_name(name.c_str()); }

UString XMLSerializationNode::getAttribute(const UString &name) const
{
	// pugixml yields an empty string for an absent attribute, so absent and empty look the same to
	// the caller.
	return node.attribute(name.c_str()).value();
}

void XMLSerializationNode::setAttribute(const UString &name, const UString &value)
{
	// Looked up first because append_attribute would add a second attribute of the same name.
	auto attribute = node.attribute(name.c_str());
	if (!attribute)
		attribute = node.append_attribute(name.c_str());
	attribute.set_value(value.c_str());
}

UString XMLSerializationNode::getValue() const { return node.text().get(); }

void XMLSerializationNode::setValue(const UString &value) { node.text().set(value.c_str()); }

unsigned int XMLSerializationNode::getValueUInt() const { return node.text().as_uint(); }

void XMLSerializationNode::setValueUInt(unsigned int value) { node.text().set(decimal(value).c_str()); }

unsigned char XMLSerializationNode::getValueUChar() const
{
	const auto value = node.text().as_uint();
	// Without this check the cast would wrap: 300 would come back as 44.
	if (value > 255)
		throw SerializationException(
		    format("Value {0} is out of range of unsigned char type", value), this);
	return static_cast<unsigned char>(value);
}

void XMLSerializationNode::setValueUChar(unsigned char value)
{
	node.text().set(decimal(static_cast<unsigned>(value)).c_str());
}

int XMLSerializationNode::getValueInt() const { return node.text().as_int(); }

void XMLSerializationNode::setValueInt(int value) { node.text().set(decimal(value).c_str()); }

uint64_t XMLSerializationNode::getValueUInt64() const { return node.text().as_ullong(); }

void XMLSerializationNode::setValueUInt64(uint64_t value) { node.text().set(decimal(value).c_str()); }

int64_t XMLSerializationNode::getValueInt64() const { return node.text().as_llong(); }

void XMLSerializationNode::setValueInt64(int64_t value) { node.text().set(decimal(value).c_str()); }

float XMLSerializationNode::getValueFloat() const
{
	// Parsed without the C locale's decimal separator, which the game may change.
	const char *text = node.text().get();
	// from_chars accepts neither leading white space nor a plus sign, so both are stepped over
	// first.
	while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
		text++;
	if (*text == '+')
		text++;
	float value = 0.0f;
	// On text that is empty or holds no number, from_chars leaves value at 0. It stops at the
	// first character that does not belong, so "1.5x" gives 1.5.
	const auto result = std::from_chars(text, text + std::strlen(text), value);
	if (result.ec == std::errc::result_out_of_range)
		return 0.0f;
	// No stored value is legitimately infinite or not a number: such a value would break the
	// orderings and maps that hold it.
	if (!std::isfinite(value))
		throw SerializationException(format("Value \"{0}\" is not a finite number", node.text().get()),
		                             this);
	return value;
}

void XMLSerializationNode::setValueFloat(float value)
{
	// "%.9g": a whole number below 10^9 is its digits (the common case, taken without the
	// general conversion); "-0" keeps its sign.
	char buffer[32];
	std::to_chars_result result;
	// 5.0f is written as "5" and 0.1f as "0.100000001"; nine significant digits are enough to read
	// the same float back. The bound keeps the cast within int32_t, and since infinity and NaN
	// fail the first comparison they are never cast.
	if (std::fabs(value) < 1e9f && value == std::trunc(value) && !(value == 0.0f && std::signbit(value)))
		result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, static_cast<int32_t>(value));
	else
		result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::general, 9);
	*result.ptr = '\0';
	node.text().set(buffer);
}

bool XMLSerializationNode::getValueBool() const { return node.text().as_bool(); }

void XMLSerializationNode::setValueBool(bool value) { node.text().set(value ? "true" : "false"); }

// One character for each element: "101" gives true, false, true, and empty text gives an empty
// vector. Any other character throws, white space included.
std::vector<bool> XMLSerializationNode::getValueBoolVector() const
{
	const char *text = node.text().get();
	std::vector<bool> result;
	result.reserve(std::strlen(text));
	for (const char *c = text; *c; c++)
	{
		if (*c == '1')
			result.push_back(true);
		else if (*c == '0')
			result.push_back(false);
		else
			throw SerializationException(format("Unknown char '{0}' in bool vector", *c), this);
	}
	return result;
}

void XMLSerializationNode::setValueBoolVector(const std::vector<bool> &value)
{
	UString text(value.size(), '0');
	for (size_t i = 0; i < value.size(); i++)
		if (value[i])
			text[i] = '1';
	node.text().set(text.c_str());
}

// Recurses to the root first, so the names come out from the top down: child "a" of root "save"
// gives "save.xml:/save/a". A section's root has no parent, so its path starts at its own
// document.
void XMLSerializationNode::appendPath(UString &path) const
{
	if (parent)
		parent->appendPath(path);
	else
	{
		path += node.name();
		path += ".xml:";
	}
	path += '/';
	path += node.name();
}

UString XMLSerializationNode::getFullPath() const
{
	UString path;
	appendPath(path);
	return path;
}

UString XMLSerializationNode::getPrefix() const { return document->prefix; }

// ---- archive ----

XMLSerializationArchive::XMLSerializationArchive(std::unique_ptr<SerializationDataProvider> provider)
    : provider(std::move(provider))
{
}

XMLSerializationArchive::~XMLSerializationArchive() = default;

XMLSerializationNode *XMLSerializationArchive::makeNode(pugi::xml_node node,
                                                        XMLSerializationNode *parent,
                                                        XMLSerializationDocument *document)
{
	// A full block is left only when the next node is needed. After 16 nodes the state is block 0
	// with 16 used; the 17th node moves it to block 1, place 0.
	if (document->usedInBlock == nodeBlockCapacity(document->currentBlock))
	{
		document->currentBlock++;
		document->usedInBlock = 0;
	}
	// After releaseNodes the later blocks still exist and are used again; a new one is allocated
	// only when the stack grows past the last.
	if (document->currentBlock == document->nodeBlocks.size())
	{
		// Plain new aligns to at least the default new alignment, above a node's own.
		static_assert(alignof(XMLSerializationNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
		document->nodeBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(
		    nodeBlockCapacity(document->currentBlock) * sizeof(XMLSerializationNode)));
	}
	// Built in place in raw storage; nodes own nothing, so they are never destroyed one by one.
	void *slot = document->nodeBlocks[document->currentBlock].get() +
	             document->usedInBlock++ * sizeof(XMLSerializationNode);
	document->nodeCount++;
	return new (slot) XMLSerializationNode(node, parent, document);
}

void XMLSerializationArchive::releaseNodes(XMLSerializationDocument &document, size_t count)
{
	if (count >= document.nodeCount)
		return;
	// Block sizes are fixed by their index, so the place follows from the count alone. As count is
	// below nodeCount, a node has been built there before and its block exists. The blocks
	// themselves are kept for reuse.
	const auto [block, place] = nodeSlot(count);
	document.nodeCount = count;
	document.currentBlock = block;
	document.usedInBlock = place;
}

void XMLSerializationArchive::renderSectionsWhenWritten(bool pretty)
{
	renderEarly = true;
	earlyPretty = pretty;
}

void XMLSerializationArchive::sealDocument(XMLSerializationDocument &document)
{
	// An archive with a provider is never sealed, nor is a document twice.
	if (!renderEarly || provider || document.discarded || document.sealed || !document.present)
		return;
	// Rendering must come before sealed is set, because render answers for a sealed document from
	// its stored text. The document stays present, so it is still written out.
	document.rendered = render(document, earlyPretty);
	document.sealedPretty = earlyPretty;
	document.sealed = true;
	document.root = nullptr;
	document.xml.reset();
	// Swapping with a temporary frees the blocks along with the vector's own memory. The counters
	// below must return to zero with it, or makeNode would index blocks that are gone.
	std::vector<std::unique_ptr<std::byte[]>>().swap(document.nodeBlocks);
	document.nodeCount = 0;
	document.currentBlock = 0;
	document.usedInBlock = 0;
}

void XMLSerializationArchive::unseal(XMLSerializationDocument &document)
{
	if (!document.sealed)
		return;
	document.sealed = false;
	document.xml.reset();
	// load_buffer copies the text, so rendered can be freed right after; getRoot's in-place parse,
	// by contrast, needs its text kept.
	if (!document.xml.load_buffer(document.rendered.data(), document.rendered.size()))
		LogError("Failed to read back the rendered document \"{0}\"", document.path);
	UString().swap(document.rendered);
}

XMLSerializationNode *XMLSerializationArchive::discardedRoot(const UString &name)
{
	// Held apart from documents, so rendering and writing never meet it, yet its nodes stay usable
	// for as long as the archive lives.
	auto &doc = *discardedDocuments.emplace_back(std::make_unique<XMLSerializationDocument>());
	doc.archive = this;
	doc.discarded = true;
	// The element gets a harmless name: the refused one may not be a valid XML name.
	auto element = doc.xml.append_child("discarded");
	element.append_attribute("name").set_value(name.c_str());
	return makeNode(element, nullptr, &doc);
}

void XMLSerializationArchive::recordFailure(const UString &path)
{
	// The flag on the document keeps it from being listed twice, for instance when a parse failure
	// is followed by another request.
	if (auto found = documents.find(path); found != documents.end())
	{
		if (found->second->failed)
			return;
		found->second->failed = true;
	}
	failedDocuments.push_back(path);
}

void XMLSerializationArchive::checkIncluded(XMLSerializationNode &from, const UString &name)
{
	const UString path = from.getPrefix() + name + ".xml";
	auto found = documents.find(path);
	// Goes on only for a document that was asked for and that the provider reported missing. One
	// that failed to read is already recorded.
	if (found == documents.end() || found->second->present || found->second->failed)
		return;
	// The parent names the document it includes: an absent one is a lost part of the archive,
	// not a section that a patch leaves out.
	const UString href = name + ".xml";
	const auto element = from.getElement();
	for (auto include = element.child("xi:include"); include; include = include.next_sibling("xi:include"))
	{
		if (href == include.attribute("href").value())
		{
			LogError("Document \"{0}\" included at {1} is missing", path, from.getFullPath());
			recordFailure(path);
			return;
		}
	}
}

bool XMLSerializationArchive::hasReadErrors() const { return !failedDocuments.empty(); }

std::vector<UString> XMLSerializationArchive::getFailedDocuments() const { return failedDocuments; }

XMLSerializationDocument *XMLSerializationArchive::document(const UString &path,
                                                            const UString &prefix)
{
	// The map holds pointers, so a document keeps its address as others are added; nodes and their
	// documents depend on that. The prefix counts only when the document is new.
	auto &slot = documents[path];
	if (!slot)
	{
		slot = std::make_unique<XMLSerializationDocument>();
		slot->archive = this;
		slot->path = path;
		slot->prefix = prefix;
	}
	return slot.get();
}

SerializationNode *XMLSerializationArchive::newRoot(const UString &prefix, const UString &name)
{
	if (!isSafeDocumentPrefix(prefix) || !isSafeSectionName(name))
	{
		LogError("Refusing to write document \"{0}{1}.xml\"", prefix, name);
		return nullptr;
	}
	// Root "a" under prefix "save/" is stored at "save/a.xml" and gives its own sections the
	// prefix "save/a/".
	auto *doc = document(prefix + name + ".xml", prefix + name + "/");
	// Must come before the tree is used: a sealed document has only text, and its earlier content
	// would be lost from the new tree.
	unseal(*doc);
	if (doc->root && doc->root->getName() == name)
		return doc->root;
	// The document may have been asked for by getRoot and found missing or unreadable; writing
	// starts it afresh.
	if (!doc->present)
	{
		doc->xml.reset();
		doc->present = true;
	}
	// An existing root element is taken up again, so a second newRoot for the same name adds to
	// the document instead of giving it two roots.
	auto rootElement = doc->xml.child(name.c_str());
	if (!rootElement)
		rootElement = doc->xml.append_child(name.c_str());
	doc->root = makeNode(rootElement, nullptr, doc);
	return doc->root;
}

SerializationNode *XMLSerializationArchive::getRoot(const UString &prefix, const UString &name)
{
	const UString path = prefix + name + ".xml";
	if (!provider)
	{
		LogWarning("Reading from not opened archive: {0}!", path);
		return nullptr;
	}
	if (!isSafeDocumentPrefix(prefix) || !isSafeSectionName(name))
	{
		LogError("Refusing to read document \"{0}\"", path);
		recordFailure(path);
		return nullptr;
	}
	if (auto found = documents.find(path); found != documents.end())
	{
		// Each document is read once; a missing or failed one stays without a root.
		auto *doc = found->second.get();
		return doc->root && doc->root->getName() == name ? doc->root : nullptr;
	}
	// Entered in the map before reading, so a missing document is remembered and the provider is
	// not asked again.
	auto *doc = document(path, prefix + name + "/");
	const auto read = provider->readDocument(path, doc->text);
	if (read == DocumentRead::Missing)
		return nullptr;
	if (read == DocumentRead::Failed)
	{
		recordFailure(path);
		return nullptr;
	}
	// An element's text is kept in the element itself rather than in a child node of its own
	// (the same text, attributes and rendering; half the nodes for a document of values).
	const auto result = doc->xml.load_buffer_inplace(doc->text.data(), doc->text.size(),
	                                                 pugi::parse_default | pugi::parse_embed_pcdata);
	if (!result)
	{
		LogInfo("Failed to parse \"{0}\" : \"{1}\" at \"{2}\"", path, result.description(),
		        result.offset);
		recordFailure(path);
		// The tree points into text, so it is cleared before the text is freed.
		doc->xml.reset();
		UString().swap(doc->text);
		return nullptr;
	}
	LogInfo("Parsed \"{0}\"", path);
	auto rootElement = doc->xml.document_element();
	if (!rootElement || name != rootElement.name())
	{
		LogWarning("Failed to find root with name \"{0}\" in \"{1}\"", name, path);
		recordFailure(path);
		return nullptr;
	}
	// A document that was read is also written by a later write; one never asked for is not, since
	// only present documents are rendered.
	doc->present = true;
	doc->root = makeNode(rootElement, nullptr, doc);
	return doc->root;
}

UString XMLSerializationArchive::render(const XMLSerializationDocument &document, bool pretty)
{
	if (document.sealed)
	{
		if (document.sealedPretty == pretty)
			return document.rendered;
		// The text is in the other style, so it is parsed into a temporary document and rendered
		// from there. That one is not sealed, so the recursion ends after one step.
		XMLSerializationDocument again;
		if (!again.xml.load_buffer(document.rendered.data(), document.rendered.size()))
			LogError("Failed to read back the rendered document \"{0}\"", document.path);
		return render(again, pretty);
	}
	StringWriter writer;
	writer.text.reserve(document.text.size() + 64);
	// Every document gets the same declaration, whatever the one it was read with said.
	writer.text = pretty ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	                     : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
	// The declaration is already in the writer; without format_no_declaration pugixml would add
	// its own.
	const unsigned flags =
	    (pretty ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration;
	document.xml.save(writer, "  ", flags, pugi::encoding_utf8);
	// A member of a local is not moved on return by itself, so without std::move the whole text
	// would be copied.
	return std::move(writer.text);
}

std::map<UString, UString> XMLSerializationArchive::renderDocuments(bool pretty) const
{
	std::map<UString, UString> result;
	for (const auto &[path, doc] : documents)
		if (doc->present)
			result[path] = render(*doc, pretty);
	return result;
}

bool XMLSerializationArchive::writeTo(SerializationDataProvider &target, const UString &path,
                                      bool pretty)
{
	if (!target.openArchive(path, true))
	{
		LogWarning("Failed to open archive at \"{0}\"", path);
		return false;
	}
	// The documents are rendered side by side, then handed over in path order.
	std::vector<const std::pair<const UString, std::unique_ptr<XMLSerializationDocument>> *> present;
	for (const auto &entry : documents)
		if (entry.second->present)
			present.push_back(&entry);
	// Sized up front so that each task writes only its own element and nothing is moved while the
	// threads run.
	std::vector<UString> texts(present.size());
	if (!forEachInParallel(present.size(), archiveWriteThreads(), [&](size_t i) {
		    texts[i] = render(*present[i]->second, pretty);
		    return true;
	    }))
	{
		LogWarning("Failed to render the documents of archive \"{0}\"", path);
		return false;
	}
	// Handing over is done on this thread alone. A refused document ends the write without
	// finalizeSave.
	for (size_t i = 0; i < present.size(); i++)
	{
		const bool taken = target.takeDocument(present[i]->first, std::move(texts[i]));
		// A target that wrote the text out leaves it here: it is not kept through the rest.
		UString().swap(texts[i]);
		if (!taken)
			return false;
	}
	std::vector<UString>().swap(texts);
	return target.finalizeSave();
}

bool XMLSerializationArchive::write(const UString &path, bool pack, bool pretty)
{
	// The target is separate from the provider the archive was read through, which plays no part
	// in writing.
	if (pack)
	{
		ZipDataProvider target;
		return writeTo(target, path, pretty);
	}
	FileDataProvider target;
	return writeTo(target, path, pretty);
}

} // namespace Vantorel
