#pragma once

#include "framework/colour.h"
#include "framework/rng.h"
#include "framework/serialization/serialize.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "framework/voxel.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantorel
{

class Data;
class GameState;
class Image;
class LazyImage;
class ResObject;
class Sample;

// The resource manager that the image, sample and voxel-slice readers load through. The
// program installs it once at start (the framework's Data); with none installed those
// readers leave the pointer empty and log an Error. Not synchronised: set it before any
// archive is read.
void setSerializationData(Data *data);
Data *getSerializationData();

// Installs a resource manager for the life of the object and restores the previous one.
class ScopedSerializationData
{
  public:
	explicit ScopedSerializationData(Data *data);
	~ScopedSerializationData();
	ScopedSerializationData(const ScopedSerializationData &) = delete;
	ScopedSerializationData &operator=(const ScopedSerializationData &) = delete;

  private:
	Data *previous;
};

// Readers: a null node leaves the value as it was; otherwise the value is replaced by what
// the node holds. Getter errors (SerializationException) pass through.
void serializeIn(const GameState *state, SerializationNode *node, int &val);
void serializeIn(const GameState *state, SerializationNode *node, unsigned int &val);
void serializeIn(const GameState *state, SerializationNode *node, unsigned char &val);
void serializeIn(const GameState *state, SerializationNode *node, float &val);
void serializeIn(const GameState *state, SerializationNode *node, bool &val);
void serializeIn(const GameState *state, SerializationNode *node, uint64_t &val);
void serializeIn(const GameState *state, SerializationNode *node, int64_t &val);
void serializeIn(const GameState *state, SerializationNode *node, UString &val);
// The whole vector is replaced.
void serializeIn(const GameState *state, SerializationNode *node, std::vector<bool> &val);
// Children "x", "y", "z"; an absent child keeps its component.
void serializeIn(const GameState *state, SerializationNode *node, Vec3<int> &val);
// Children "r", "g", "b", "a"; an absent child keeps its component; 256 or more throws.
void serializeIn(const GameState *state, SerializationNode *node, Colour &val);
// Children "s0" and "s1" (an absent one reads as 0). Both words 0 would make the generator
// return 0 forever: that keeps the previous state and logs a Warning.
void serializeIn(const GameState *state, SerializationNode *node, Xorshift128Plus &val);
// The node text is a resource string loaded through the installed Data; an empty text (an
// empty slot) and what does not load give an empty pointer, the empty text without asking.
void serializeIn(const GameState *state, SerializationNode *node, std::shared_ptr<Image> &val);
// The same with the lazy-loading flag (an image member marked lazy).
void serializeInLazyImage(const GameState *state, SerializationNode *node,
                          std::shared_ptr<Image> &val);
void serializeIn(const GameState *state, SerializationNode *node, std::shared_ptr<LazyImage> &val);
void serializeIn(const GameState *state, SerializationNode *node, std::shared_ptr<Sample> &val);
void serializeIn(const GameState *state, SerializationNode *node, std::shared_ptr<VoxelSlice> &val);
// "op"="delete" clears first; "sizeHint" reserves; each "entry" appends one slice.
void serializeIn(const GameState *state, SerializationNode *node,
                 std::vector<std::shared_ptr<VoxelSlice>> &val);
// Children "size" and "slices".
void serializeIn(const GameState *state, SerializationNode *node, VoxelMap &val);

// Writers: write val into the node the caller added; the primitive writers ignore ref (the
// caller writes only what differs). A null node writes nothing.
void serializeOut(SerializationNode *node, const int &val, const int &ref);
void serializeOut(SerializationNode *node, const unsigned int &val, const unsigned int &ref);
void serializeOut(SerializationNode *node, const unsigned char &val, const unsigned char &ref);
void serializeOut(SerializationNode *node, const float &val, const float &ref);
void serializeOut(SerializationNode *node, const bool &val, const bool &ref);
void serializeOut(SerializationNode *node, const uint64_t &val, const uint64_t &ref);
void serializeOut(SerializationNode *node, const int64_t &val, const int64_t &ref);
// Always sets the text, the empty text included (a patch can clear a text).
void serializeOut(SerializationNode *node, const UString &val, const UString &ref);
void serializeOut(SerializationNode *node, const std::vector<bool> &val,
                  const std::vector<bool> &ref);
// All three children, always.
void serializeOut(SerializationNode *node, const Vec3<int> &val, const Vec3<int> &ref);
// All four children, always.
void serializeOut(SerializationNode *node, const Colour &val, const Colour &ref);
// Both words, always.
void serializeOut(SerializationNode *node, const Xorshift128Plus &val,
                  const Xorshift128Plus &ref);
// The resource string of the loaded resource; an empty pointer writes nothing.
void serializeOut(SerializationNode *node, const std::shared_ptr<ResObject> &val,
                  const std::shared_ptr<ResObject> &ref);
void serializeOut(SerializationNode *node, const std::shared_ptr<Image> &val,
                  const std::shared_ptr<Image> &ref);
void serializeOut(SerializationNode *node, const std::shared_ptr<LazyImage> &val,
                  const std::shared_ptr<LazyImage> &ref);
void serializeOut(SerializationNode *node, const std::shared_ptr<Sample> &val,
                  const std::shared_ptr<Sample> &ref);
// The slice's resource string; an empty pointer writes nothing.
void serializeOut(SerializationNode *node, const std::shared_ptr<VoxelSlice> &val,
                  const std::shared_ptr<VoxelSlice> &ref);
// "op"="delete" when ref is not empty, one "entry" per slice (empty for an empty pointer),
// then "sizeHint" with the count.
void serializeOut(SerializationNode *node, const std::vector<std::shared_ptr<VoxelSlice>> &val,
                  const std::vector<std::shared_ptr<VoxelSlice>> &ref);
// "size" and "slices", always (the slices against ref's).
void serializeOut(SerializationNode *node, const VoxelMap &val, const VoxelMap &ref);

} // namespace Vantorel
