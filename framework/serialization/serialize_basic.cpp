/*
 * Converts single values between nodes and memory: a reader pulls typed text out of a node into a
 * variable, and the matching writer puts it back in the same shape. Composite types go through
 * named children, while images, samples and voxel slices are stored as a resource string and
 * loaded again by that string. Those loads share one file-wide resource manager pointer, which has
 * to be installed before such a node with a non-empty text is read. A voxel map chains the lower
 * levels: map, then slice list, then single slice.
 */
#include "framework/serialization/serialize_basic.h"
#include "framework/data.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/sample.h"

namespace Vantorel
{

namespace
{
// Borrowed, never deleted here: whoever installs a manager keeps it alive until it is replaced.
Data *serializationData = nullptr;

Data *dataForLoad(const UString &path)
{
	// Callers come here only with a non-empty path, so empty slots log nothing even when no
	// manager is installed.
	if (!serializationData)
		LogError("No resource manager to load \"{0}\"", path);
	return serializationData;
}

// The resource the node's text names, loaded by load(data, path): none for an empty text (what
// an empty resource is written as) without a look-up, none without a resource manager (logged).
template <typename T, typename Load> std::shared_ptr<T> loadNamedResource(SerializationNode *node, Load &&load)
{
	const UString path = node->getValue();
	if (path.empty())
		return nullptr;
	Data *data = dataForLoad(path);
	return data ? load(*data, path) : nullptr;
}

template <typename T> void writeResourcePath(SerializationNode *node, const std::shared_ptr<T> &val)
{
	// With an empty pointer the node keeps the empty text it was added with, which
	// loadNamedResource turns back into an empty pointer.
	if (node && val)
		node->setValue(val->path);
}
} // namespace

void setSerializationData(Data *data) { serializationData = data; }
Data *getSerializationData() { return serializationData; }

// The old pointer is captured in the initialiser, before the body overwrites it. Nested scopes
// must end in reverse order of creation, or an outer manager is restored too early.
ScopedSerializationData::ScopedSerializationData(Data *data) : previous(serializationData)
{
	serializationData = data;
}
ScopedSerializationData::~ScopedSerializationData() { serializationData = previous; }

// The null check lets a caller pass the result of getNode straight on: an absent child arrives as
// null and changes nothing. The VoxelMap reader depends on this.
void serializeIn(const GameState *, SerializationNode *node, int &val)
{
	if (node)
		val = node->getValueInt();
}
void serializeIn(const GameState *, SerializationNode *node, unsigned int &val)
{
	if (node)
		val = node->getValueUInt();
}
void serializeIn(const GameState *, SerializationNode *node, unsigned char &val)
{
	// The getter throws above 255 before the assignment happens, so a text of 300 leaves val
	// untouched.
	if (node)
		val = node->getValueUChar();
}
void serializeIn(const GameState *, SerializationNode *node, float &val)
{
	if (node)
		val = node->getValueFloat();
}
void serializeIn(const GameState *, SerializationNode *node, bool &val)
{
	if (node)
		val = node->getValueBool();
}
void serializeIn(const GameState *, SerializationNode *node, uint64_t &val)
{
	if (node)
		val = node->getValueUInt64();
}
void serializeIn(const GameState *, SerializationNode *node, int64_t &val)
{
	if (node)
		val = node->getValueInt64();
}
void serializeIn(const GameState *, SerializationNode *node, UString &val)
{
	if (node)
		val = node->getValue();
}
void serializeIn(const GameState *, SerializationNode *node, std::vector<bool> &val)
{
	if (node)
		val = node->getValueBoolVector();
}

void serializeIn(const GameState *, SerializationNode *node, Vec3<int> &val)
{
	if (!node)
		return;
	static const char *const names[3] = {"x", "y", "z"};
	SerializationNode *components[3];
	// One call fetches all three, which is a single pass when the children are stored in x, y, z
	// order, as the writer adds them.
	node->getNodes(names, 3, components);
	for (int i = 0; i < 3; i++)
		if (components[i])
			val[i] = components[i]->getValueInt();
}

void serializeIn(const GameState *, SerializationNode *node, Colour &val)
{
	if (!node)
		return;
	static const char *const names[4] = {"r", "g", "b", "a"};
	SerializationNode *components[4];
	node->getNodes(names, 4, components);
	unsigned char *const targets[4] = {&val.r, &val.g, &val.b, &val.a};
	// Components are stored one by one, so a throw part way leaves a mixed colour: with r = 10 and
	// g = 300, r is already 10 while g, b and a keep their old values.
	for (int i = 0; i < 4; i++)
		if (components[i])
			*targets[i] = components[i]->getValueUChar();
}

void serializeIn(const GameState *, SerializationNode *node, Xorshift128Plus &val)
{
	if (!node)
		return;
	// Both words are gathered in locals first, so a rejected state never touches val. One zero
	// word is fine: s0 = 5 with s1 absent is accepted as 5 and 0.
	uint64_t s0 = 0, s1 = 0;
	if (auto *child = node->getNode("s0"))
		s0 = child->getValueUInt64();
	if (auto *child = node->getNode("s1"))
		s1 = child->getValueUInt64();
	if (s0 == 0 && s1 == 0)
	{
		// An all-zero xorshift state returns 0 forever.
		LogWarning("Ignoring all-zero random generator state at {0}", node->getFullPath());
		return;
	}
	val.s0 = s0;
	val.s1 = s1;
}

void serializeIn(const GameState *, SerializationNode *node, std::shared_ptr<Image> &val)
{
	if (!node)
		return;
	val = loadNamedResource<Image>(node, [](Data &data, const UString &path) { return data.loadImage(path, false); });
}

void serializeInLazyImage(const GameState *, SerializationNode *node, std::shared_ptr<Image> &val)
{
	if (!node)
		return;
	val = loadNamedResource<Image>(node, [](Data &data, const UString &path) { return data.loadImage(path, true); });
}

void serializeIn(const GameState *state, SerializationNode *node, std::shared_ptr<LazyImage> &val)
{
	if (!node)
		return;
	std::shared_ptr<Image> image;
	serializeInLazyImage(state, node, image);
	// The cast gives an empty pointer both when nothing was loaded and when the manager returned
	// an image that is not a LazyImage.
	val = std::dynamic_pointer_cast<LazyImage>(image);
}

void serializeIn(const GameState *, SerializationNode *node, std::shared_ptr<Sample> &val)
{
	if (!node)
		return;
	val = loadNamedResource<Sample>(node, [](Data &data, const UString &path) { return data.loadSample(path); });
}

void serializeIn(const GameState *, SerializationNode *node, std::shared_ptr<VoxelSlice> &val)
{
	if (!node)
		return;
	val = loadNamedResource<VoxelSlice>(node, [](Data &data, const UString &path) { return data.loadVoxelSlice(path); });
}

void serializeIn(const GameState *state, SerializationNode *node,
                 std::vector<std::shared_ptr<VoxelSlice>> &val)
{
	if (!node)
		return;
	// Clearing must come before the entries are appended. With two slices present and three
	// entries in the node, the result is three slices with the attribute and five without it.
	if (node->getAttribute("op") == "delete")
		val.clear();
	if (auto *hint = node->getNode("sizeHint"))
	{
		// A hint is only a hint: a hostile value must not reserve gigabytes.
		constexpr uint64_t maxSizeHint = 1u << 16;
		const uint64_t count = hint->getValueUInt64();
		// The limit is tested before the sum, so the addition stays small. A hint of 65536 is
		// honoured; 65537 is ignored and the vector simply grows as entries arrive. The current
		// size is added because entries go after the slices already held.
		if (count != 0 && count <= maxSizeHint)
			val.reserve(val.size() + count);
	}
	static const UString entryName = "entry";
	forEachChild(node, entryName, [&](SerializationNode *entry) {
		// The slot is appended before it is filled, so an entry with an empty text still takes its
		// place and later slices keep their index.
		val.emplace_back();
		serializeIn(state, entry, val.back());
	});
}

void serializeIn(const GameState *state, SerializationNode *node, VoxelMap &val)
{
	if (!node)
		return;
	// A patch may carry only one of the two children; the other arrives as null and that member
	// stays as it was.
	serializeIn(state, node->getNode("size"), val.size);
	serializeIn(state, node->getNode("slices"), val.slices);
}

void serializeOut(SerializationNode *node, const int &val, const int &)
{
	if (node)
		node->setValueInt(val);
}
void serializeOut(SerializationNode *node, const unsigned int &val, const unsigned int &)
{
	if (node)
		node->setValueUInt(val);
}
void serializeOut(SerializationNode *node, const unsigned char &val, const unsigned char &)
{
	if (node)
		node->setValueUChar(val);
}
void serializeOut(SerializationNode *node, const float &val, const float &)
{
	if (node)
		node->setValueFloat(val);
}
void serializeOut(SerializationNode *node, const bool &val, const bool &)
{
	if (node)
		node->setValueBool(val);
}
void serializeOut(SerializationNode *node, const uint64_t &val, const uint64_t &)
{
	if (node)
		node->setValueUInt64(val);
}
void serializeOut(SerializationNode *node, const int64_t &val, const int64_t &)
{
	if (node)
		node->setValueInt64(val);
}
void serializeOut(SerializationNode *node, const UString &val, const UString &)
{
	if (node)
		node->setValue(val);
}
void serializeOut(SerializationNode *node, const std::vector<bool> &val, const std::vector<bool> &)
{
	if (node)
		node->setValueBoolVector(val);
}

void serializeOut(SerializationNode *node, const Vec3<int> &val, const Vec3<int> &)
{
	if (!node)
		return;
	// addNode never returns null, so its result is used unchecked. It appends rather than
	// replaces, so the node should be fresh: after a second write into it, the reader would still
	// find the first x, y and z.
	node->addNode("x")->setValueInt(val.x);
	node->addNode("y")->setValueInt(val.y);
	node->addNode("z")->setValueInt(val.z);
}

void serializeOut(SerializationNode *node, const Colour &val, const Colour &)
{
	if (!node)
		return;
	node->addNode("r")->setValueUChar(val.r);
	node->addNode("g")->setValueUChar(val.g);
	node->addNode("b")->setValueUChar(val.b);
	node->addNode("a")->setValueUChar(val.a);
}

void serializeOut(SerializationNode *node, const Xorshift128Plus &val, const Xorshift128Plus &)
{
	if (!node)
		return;
	node->addNode("s0")->setValueUInt64(val.s0);
	node->addNode("s1")->setValueUInt64(val.s1);
}

void serializeOut(SerializationNode *node, const std::shared_ptr<ResObject> &val,
                  const std::shared_ptr<ResObject> &)
{
	writeResourcePath(node, val);
}
void serializeOut(SerializationNode *node, const std::shared_ptr<Image> &val,
                  const std::shared_ptr<Image> &)
{
	writeResourcePath(node, val);
}
void serializeOut(SerializationNode *node, const std::shared_ptr<LazyImage> &val,
                  const std::shared_ptr<LazyImage> &)
{
	writeResourcePath(node, val);
}
void serializeOut(SerializationNode *node, const std::shared_ptr<Sample> &val,
                  const std::shared_ptr<Sample> &)
{
	writeResourcePath(node, val);
}
void serializeOut(SerializationNode *node, const std::shared_ptr<VoxelSlice> &val,
                  const std::shared_ptr<VoxelSlice> &)
{
	writeResourcePath(node, val);
}

void serializeOut(SerializationNode *node, const std::vector<std::shared_ptr<VoxelSlice>> &val,
                  const std::vector<std::shared_ptr<VoxelSlice>> &ref)
{
	if (!node)
		return;
	// The list is written whole, not as a difference, so a reader starting from ref's slices must
	// drop them first. With two slices in ref and three in val, the node gets the attribute, three
	// entries and a hint of 3.
	if (!ref.empty())
		node->setAttribute("op", "delete");
	// The entry is added even for an empty pointer, which keeps the positions of the slices after
	// it.
	for (const auto &slice : val)
		writeResourcePath(node->addNode("entry"), slice);
	// Although it is written last, the reader looks the hint up by name before it walks the
	// entries, so the reservation still comes first.
	node->addNode("sizeHint")->setValueUInt64(val.size());
}

void serializeOut(SerializationNode *node, const VoxelMap &val, const VoxelMap &ref)
{
	if (!node)
		return;
	serializeOut(node->addNode("size"), val.size, ref.size);
	// Here ref matters: whether its slice list is empty decides if the reader is told to clear its
	// own.
	serializeOut(node->addNode("slices"), val.slices, ref.slices);
}

} // namespace Vantorel
