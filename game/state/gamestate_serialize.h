#pragma once

// The readers, writers and equality of every stored value of the game state, built once per
// value shape. A document is always read over the value in memory as a patch (absent children
// leave values as they are, op="delete" empties containers and removes entries), and a value is
// always written as what a reader needs to turn the reference value into it.
//
// Codec<T> gives, for each shape T:
//   read(state, node, value)   node may be null (nothing changes); bad input throws
//                              SerializationException and leaves what was read before;
//   write(node, value, ref)    adds children, attributes and text to node only;
//   equal(a, b)                the stored-value equality the writers compare with;
//   form()                     the value's form in the words of the schema tables.
// Shapes that cannot always be written (an enum value without a name) also give
// writable(value), which logs why not; containers then leave such elements out.

#include "framework/colour.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/rect.h"
#include "framework/rng.h"
#include "framework/serialization/serialize.h"
#include "framework/serialization/serialize_basic.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "framework/voxel.h"
#include "game/state/creationorder.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/ring_deque.h"
#include "game/state/stateobject.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vantorel
{

class Image;
class LazyImage;
class Sample;

template <typename T> struct Codec;

// Rectangles kept in sets are ordered by p0, then p1 (each by x, then y).
template <typename T> constexpr bool operator<(const Rect<T> &a, const Rect<T> &b)
{
	const std::less<Vec2<T>> less;
	if (less(a.p0, b.p0))
		return true;
	if (less(b.p0, a.p0))
		return false;
	return less(a.p1, b.p1);
}

// The text of the deletion marker (attribute "op").
inline const UString deleteMarker = "delete";

// The names the readers look children and attributes up by, made once rather than at every lookup.
inline const UString opAttribute = "op";
inline const UString entryElement = "entry";
inline const UString keyElement = "key";
inline const UString valueElement = "value";

// True when node carries op="delete" exactly (same length, same bytes).
inline bool hasDeleteMarker(SerializationNode *node) { return node->getAttribute(opAttribute) == deleteMarker; }

// The most elements a vector's "sizeHint" reserves ahead.
inline constexpr uint64_t maxSizeHintReserve = uint64_t{1} << 20;

// The longest identifier a section map accepts as a document name.
inline constexpr size_t maxSectionKeyLength = 128;

// True when key can name a section document and its root element: [A-Za-z_][A-Za-z0-9_.-]*, no
// "..", not ending in ".", at most maxSectionKeyLength characters. Anything else is refused (empty included).
bool isValidSectionKey(std::string_view key);

namespace detail
{

template <typename T> struct IsSharedPtr : std::false_type
{
};
template <typename T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type
{
};
// A pointer whose reader makes a default object for an empty pointer (not a loaded resource).
template <typename T> struct IsObjectPointer : std::false_type
{
};
template <typename T>
struct IsObjectPointer<std::shared_ptr<T>>
    : std::bool_constant<!std::is_same_v<T, Image> && !std::is_same_v<T, LazyImage> && !std::is_same_v<T, Sample>>
{
};
template <typename T> struct IsObjectPointer<std::unique_ptr<T>> : std::true_type
{
};
template <typename T> struct IsStateRefMap : std::false_type
{
};
template <typename T> struct IsStateRefMap<StateRefMap<T>> : std::true_type
{
};

// The name an enum's form uses: its type name without "enum Vantorel::".
inline std::string enumFormName(std::string_view typeName)
{
	constexpr std::string_view head = "enum Vantorel::";
	if (typeName.substr(0, head.size()) == head)
		typeName.remove_prefix(head.size());
	return std::string(typeName);
}

// The name a class goes by in forms: its schema name, else its message type name.
template <typename T> std::string className()
{
	if constexpr (HasMemberList<T>)
		return std::string(schemaNameOf<T>());
	else if constexpr (requires { StateObjectTraits<T>::typeName; })
		return std::string(StateObjectTraits<T>::typeName);
	else
		return "?";
}

} // namespace detail

// Whether v can be written at all; shapes without writable() always can.
template <typename T> bool codecWritable(const T &v)
{
	if constexpr (requires { Codec<T>::writable(v); })
		return Codec<T>::writable(v);
	else
		return true;
}

// The value a new element, key or map value starts from, and the reference a value with nothing
// to compare with is written against.
template <typename T> T defaultValue() { return T(); }

// A new default object for a pointer: make-shared of the default constructor (a voxel map starts
// with no size).
template <typename T> std::shared_ptr<T> makeDefaultShared()
{
	if constexpr (std::is_same_v<T, VoxelMap>)
		return std::make_shared<VoxelMap>(Vec3<int>{0, 0, 0});
	else
		return std::make_shared<T>();
}

// Walks every class and enum reachable from a type's member lists, once each.
template <typename Visitor> class SchemaWalker
{
  public:
	explicit SchemaWalker(Visitor &visitor) : visitor(visitor) {}

	template <typename T> void visit()
	{
		using U = std::remove_cv_t<T>;
		if constexpr (requires(SchemaWalker &w) { Codec<U>::visitChildren(w); })
		{
			if constexpr (HasMemberList<U> || HasEnumTable<U>)
			{
				if (!seen.insert(std::type_index(typeid(U))).second)
					return;
				if constexpr (HasMemberList<U>)
					visitor.template onClass<U>();
				else
					visitor.template onEnum<U>();
			}
			Codec<U>::visitChildren(*this);
		}
	}

  private:
	Visitor &visitor;
	std::unordered_set<std::type_index> seen;
};

// Calls visitor.template onClass<C>() for T and every class reachable from its member lists, and
// visitor.template onEnum<E>() for every enum reachable from them, each once, T first.
template <typename T, typename Visitor> void visitSchema(Visitor &visitor)
{
	SchemaWalker<Visitor> walker(visitor);
	walker.template visit<T>();
}

// A codec for a shape that contains nothing else.
struct LeafCodec
{
	template <typename W> static void visitChildren(W &) {}
};

// The base types: delegated to the archive layer's own readers and writers.
template <typename T, const char *Form> struct BasicCodec : LeafCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, T &value)
	{
		if (node)
			serializeIn(state, node, value);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const T &value, const T &ref) { serializeOut(node, value, ref); }
	static bool equal(const T &a, const T &b) { return a == b; }
	static std::string form() { return Form; }
};

namespace forms
{
inline constexpr char intForm[] = "int";
inline constexpr char uintForm[] = "uint";
inline constexpr char ucharForm[] = "uchar";
inline constexpr char int64Form[] = "int64";
inline constexpr char uint64Form[] = "uint64";
inline constexpr char floatForm[] = "float";
inline constexpr char boolForm[] = "bool";
inline constexpr char textForm[] = "text";
inline constexpr char boolVectorForm[] = "vector of bool";
inline constexpr char colourForm[] = "colour";
inline constexpr char rngForm[] = "random generator state";
inline constexpr char vec3IntForm[] = "vec3 int";
} // namespace forms

template <> struct Codec<int> : BasicCodec<int, forms::intForm>
{
};
template <> struct Codec<unsigned int> : BasicCodec<unsigned int, forms::uintForm>
{
};
template <> struct Codec<unsigned char> : BasicCodec<unsigned char, forms::ucharForm>
{
};
template <> struct Codec<int64_t> : BasicCodec<int64_t, forms::int64Form>
{
};
template <> struct Codec<uint64_t> : BasicCodec<uint64_t, forms::uint64Form>
{
};
template <> struct Codec<float> : BasicCodec<float, forms::floatForm>
{
};
template <> struct Codec<bool> : BasicCodec<bool, forms::boolForm>
{
};
template <> struct Codec<UString> : BasicCodec<UString, forms::textForm>
{
};
template <> struct Codec<std::vector<bool>> : BasicCodec<std::vector<bool>, forms::boolVectorForm>
{
};
template <> struct Codec<Colour> : BasicCodec<Colour, forms::colourForm>
{
};
template <> struct Codec<Xorshift128Plus> : BasicCodec<Xorshift128Plus, forms::rngForm>
{
};
template <> struct Codec<Vec3<int>> : BasicCodec<Vec3<int>, forms::vec3IntForm>
{
};

// Whether two loaded resources were loaded from the same resource string.
bool sameResourcePath(const Image &a, const Image &b);
bool sameResourcePath(const LazyImage &a, const LazyImage &b);
bool sameResourcePath(const Sample &a, const Sample &b);

// Loaded resources: their resource string as text; equal when the same object or both present
// with the same resource string.
template <typename T, const char *Form> struct ResourceCodec : LeafCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, std::shared_ptr<T> &value)
	{
		if (node)
			serializeIn(state, node, value);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const std::shared_ptr<T> &value, const std::shared_ptr<T> &ref)
	{
		serializeOut(node, value, ref);
	}
	static bool equal(const std::shared_ptr<T> &a, const std::shared_ptr<T> &b)
	{
		if (a == b)
			return true;
		if (!a || !b)
			return false;
		return sameResourcePath(*a, *b);
	}
	static std::string form() { return Form; }
};

namespace forms
{
inline constexpr char imageForm[] = "image";
inline constexpr char sampleForm[] = "sample";
} // namespace forms

template <> struct Codec<std::shared_ptr<Image>> : ResourceCodec<Image, forms::imageForm>
{
};
template <> struct Codec<std::shared_ptr<LazyImage>> : ResourceCodec<LazyImage, forms::imageForm>
{
};
template <> struct Codec<std::shared_ptr<Sample>> : ResourceCodec<Sample, forms::sampleForm>
{
};

// A voxel map object: delegated to the archive layer; the shared pointer around it follows the
// pointer rule below.
template <> struct Codec<VoxelMap> : LeafCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, VoxelMap &value)
	{
		if (node)
			serializeIn(state, node, value);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const VoxelMap &value, const VoxelMap &ref)
	{
		serializeOut(node, value, ref);
	}
	static bool equal(const VoxelMap &a, const VoxelMap &b) { return a == b; }
	static std::string form() { return "voxel map"; }
};

// GLM vectors other than the archive layer's vec3 int: children "x", "y" (and "z"); every
// component always written; an absent component stays.
template <glm::length_t L, typename T, glm::qualifier Q>
    requires(L == 2 || L == 3) && (std::is_same_v<T, int> || std::is_same_v<T, float>) &&
            (!(L == 3 && std::is_same_v<T, int>))
struct Codec<glm::vec<L, T, Q>> : LeafCodec
{
	using V = glm::vec<L, T, Q>;
	static constexpr const char *names[3] = {"x", "y", "z"};

	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, V &value)
	{
		if (!node)
			return;
		SerializationNode *components[L];
		node->getNodes(names, L, components);
		for (glm::length_t i = 0; i < L; i++)
			Codec<T>::read(state, components[i], value[i]);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const V &value, const V &ref)
	{
		for (glm::length_t i = 0; i < L; i++)
			Codec<T>::write(node->addNode(names[i]), value[i], ref[i]);
	}
	static bool equal(const V &a, const V &b)
	{
		for (glm::length_t i = 0; i < L; i++)
		{
			if (!Codec<T>::equal(a[i], b[i]))
				return false;
		}
		return true;
	}
	static std::string form() { return (L == 2 ? "vec2 " : "vec3 ") + Codec<T>::form(); }
};

// Rectangles: children "p0" and "p1", each a 2-D vector; both always written.
template <typename T> struct Codec<Rect<T>> : LeafCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, Rect<T> &value)
	{
		if (!node)
			return;
		Codec<Vec2<T>>::read(state, node->getNode("p0"), value.p0);
		Codec<Vec2<T>>::read(state, node->getNode("p1"), value.p1);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const Rect<T> &value, const Rect<T> &ref)
	{
		Codec<Vec2<T>>::write(node->addNode("p0"), value.p0, ref.p0);
		Codec<Vec2<T>>::write(node->addNode("p1"), value.p1, ref.p1);
	}
	static bool equal(const Rect<T> &a, const Rect<T> &b)
	{
		return Codec<Vec2<T>>::equal(a.p0, b.p0) && Codec<Vec2<T>>::equal(a.p1, b.p1);
	}
	static std::string form() { return "rect " + Codec<T>::form(); }
};

// References: the identifier as text (none when empty); read back unresolved, bound to the
// reading state; equal when the identifiers are.
template <typename T> struct Codec<StateRef<T>> : LeafCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, StateRef<T> &value)
	{
		if (!node)
			return;
		value = StateRef<T>(state, node->getValue());
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const StateRef<T> &value, const StateRef<T> &)
	{
		if (!value.id.empty())
			node->setValue(value.id);
	}
	static bool equal(const StateRef<T> &a, const StateRef<T> &b) { return a.id == b.id; }
	static std::string form() { return "ref " + detail::className<T>(); }
};

// Enums: the name of the value as text. Reading a name the table lacks throws "Invalid enum value
// for {0}: \"{1}\""; a value without a name is logged and never written.
template <HasEnumTable E> struct Codec<E> : LeafCodec
{
	[[gnu::noinline]] static void read(const GameState *, SerializationNode *node, E &value)
	{
		if (!node)
			return;
		const UString text = node->getValue();
		auto found = enumValue<E>(text);
		if (!found)
			throw SerializationException(
			    format("Invalid enum value for {0}: \"{1}\"", EnumTable<E>::typeName, text), node);
		value = *found;
	}
	static bool writable(const E &value)
	{
		if (enumName(value))
			return true;
		logUnnamed(value);
		return false;
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const E &value, const E &)
	{
		auto name = enumName(value);
		if (!name)
		{
			logUnnamed(value);
			return;
		}
		node->setValue(UString(*name));
	}
	static bool equal(const E &a, const E &b) { return a == b; }
	static std::string form() { return "enum " + detail::enumFormName(EnumTable<E>::typeName); }

  private:
	static void logUnnamed(const E &value)
	{
		LogError("Invalid enum value for {0}: {1}", EnumTable<E>::typeName,
		         static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
	}
};

namespace detail
{
template <typename T> std::unique_ptr<T> makeDefaultUnique() { return std::make_unique<T>(); }

// An owning pointer P to T stores the pointee's shape in the element itself. Reading makes a
// default object first when the pointer is empty; writing writes nothing for an empty pointer,
// else the pointee against the reference's pointee or a fresh default one. Equal when the same
// object, or both present with equal pointees.
template <typename P, typename T, P (*makeDefault)()> struct PointerCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, P &value)
	{
		if (!node)
			return;
		if (!value)
			value = makeDefault();
		Codec<T>::read(state, node, *value);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const P &value, const P &ref)
	{
		if (!value)
			return;
		if (ref)
		{
			Codec<T>::write(node, *value, *ref);
			return;
		}
		const P defaultObject = makeDefault();
		Codec<T>::write(node, *value, *defaultObject);
	}
	static bool equal(const P &a, const P &b)
	{
		if (a == b)
			return true;
		if (!a || !b)
			return false;
		return Codec<T>::equal(*a, *b);
	}
	template <typename W> static void visitChildren(W &w) { w.template visit<T>(); }
};
} // namespace detail

// Shared pointers to schema classes and containers.
template <typename T>
struct Codec<std::shared_ptr<T>> : detail::PointerCodec<std::shared_ptr<T>, T, &makeDefaultShared<T>>
{
	static std::string form()
	{
		if constexpr (std::is_same_v<T, VoxelMap>)
			return "voxel map";
		else if constexpr (HasMemberList<T>)
			return "shared " + detail::className<T>();
		else
			return "shared " + Codec<T>::form();
	}
};

// Sole-owner pointers: as shared pointers.
template <typename T>
struct Codec<std::unique_ptr<T>> : detail::PointerCodec<std::unique_ptr<T>, T, &detail::makeDefaultUnique<T>>
{
	static std::string form() { return "shared " + detail::className<T>(); }
};

// Pairs: "first" and "second", both required on reading and always written.
template <typename A, typename B> struct Codec<std::pair<A, B>>
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, std::pair<A, B> &value)
	{
		if (!node)
			return;
		Codec<A>::read(state, node->getRequiredNode("first"), value.first);
		Codec<B>::read(state, node->getRequiredNode("second"), value.second);
	}
	static bool writable(const std::pair<A, B> &value)
	{
		return codecWritable(value.first) && codecWritable(value.second);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const std::pair<A, B> &value, const std::pair<A, B> &ref)
	{
		Codec<A>::write(node->addNode("first"), value.first, ref.first);
		Codec<B>::write(node->addNode("second"), value.second, ref.second);
	}
	static bool equal(const std::pair<A, B> &a, const std::pair<A, B> &b)
	{
		return Codec<A>::equal(a.first, b.first) && Codec<B>::equal(a.second, b.second);
	}
	static std::string form() { return "pair " + Codec<A>::form() + " and " + Codec<B>::form(); }
	template <typename W> static void visitChildren(W &w)
	{
		w.template visit<A>();
		w.template visit<B>();
	}
};

namespace detail
{

// Element-wise equality of two sequences of the same length in order.
template <typename E, typename C> bool sequenceEqual(const C &a, const C &b)
{
	if (a.size() != b.size())
		return false;
	auto ia = a.begin();
	for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib)
	{
		if (!Codec<E>::equal(*ia, *ib))
			return false;
	}
	return true;
}

// The common sequence writer: op="delete" when the reference holds anything, then one "entry"
// per writable element written against a default element.
template <typename E, typename C> void writeSequence(SerializationNode *node, const C &value, const C &ref)
{
	const E defaultElement = defaultValue<E>();
	if (!ref.empty())
		node->setAttribute("op", deleteMarker);
	for (const auto &element : value)
	{
		if (!codecWritable(element))
			continue;
		Codec<E>::write(node->addNode("entry"), element, defaultElement);
	}
}

// Calls f(entry) for each "entry" child of node, in document order; the nodes of each entry are
// let go when its call returns (see SerializationNode::forEachChild).
template <typename F> void forEachEntry(SerializationNode *node, F &&f)
{
	forEachChild(node, entryElement, f);
}

// Reads every entry of node by appending a default element and reading into it.
template <typename E, typename C> void readAppending(const GameState *state, SerializationNode *node, C &value)
{
	forEachEntry(node, [&](SerializationNode *entry) {
		value.emplace_back();
		Codec<E>::read(state, entry, value.back());
	});
}

} // namespace detail

// Lists: op="delete" empties, each "entry" appends a default element read from it. A ring deque
// is stored as a list (the same form and text): a member may be kept in either.
template <typename C, typename E> struct ListCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, C &value)
	{
		if (!node)
			return;
		if (hasDeleteMarker(node))
			value.clear();
		detail::readAppending<E>(state, node, value);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const C &value, const C &ref)
	{
		detail::writeSequence<E>(node, value, ref);
	}
	static bool equal(const C &a, const C &b) { return detail::sequenceEqual<E>(a, b); }
	static std::string form() { return "list of " + Codec<E>::form(); }
	template <typename W> static void visitChildren(W &w) { w.template visit<E>(); }
};

template <typename E> struct Codec<std::list<E>> : ListCodec<std::list<E>, E>
{
};

template <typename E> struct Codec<RingDeque<E>> : ListCodec<RingDeque<E>, E>
{
};

// Vectors: as lists, plus "sizeHint" (written after the entries; on reading it reserves at most
// maxSizeHintReserve more elements and never fails).
template <typename E> struct Codec<std::vector<E>>
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, std::vector<E> &value)
	{
		if (!node)
			return;
		if (hasDeleteMarker(node))
			value.clear();
		uint64_t hint = 0;
		Codec<uint64_t>::read(state, node->getNode("sizeHint"), hint);
		if (hint != 0)
		{
			const uint64_t more = std::min(hint, maxSizeHintReserve);
			try
			{
				value.reserve(value.size() + static_cast<size_t>(more));
			}
			catch (const std::bad_alloc &)
			{
			}
			catch (const std::length_error &)
			{
			}
		}
		detail::readAppending<E>(state, node, value);
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const std::vector<E> &value, const std::vector<E> &ref)
	{
		detail::writeSequence<E>(node, value, ref);
		node->addNode("sizeHint")->setValueUInt64(static_cast<uint64_t>(value.size()));
	}
	static bool equal(const std::vector<E> &a, const std::vector<E> &b)
	{
		if constexpr (std::is_integral_v<E>)
			return a == b;
		else
			return detail::sequenceEqual<E>(a, b);
	}
	static std::string form() { return "vector of " + Codec<E>::form(); }
	template <typename W> static void visitChildren(W &w) { w.template visit<E>(); }
};

// Sets: each "entry" is read into a fresh element, then inserted (an equal element already there
// stays) or, with op="delete" on the entry, the equal element erased. A creation-ordered flat set
// is stored as the set it stands for (the same form and text).
template <typename S, typename E> struct SetCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, S &value)
	{
		if (!node)
			return;
		if (hasDeleteMarker(node))
			value.clear();
		detail::forEachEntry(node, [&](SerializationNode *entry) {
			E element = defaultValue<E>();
			Codec<E>::read(state, entry, element);
			if (hasDeleteMarker(entry))
				value.erase(element);
			else
				value.insert(std::move(element));
		});
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const S &value, const S &ref) { detail::writeSequence<E>(node, value, ref); }
	// In sorted order element by element; sets of shared objects (ordered by address) compare as
	// multisets of their objects, so that equal contents are equal wherever they were allocated.
	static bool equal(const S &a, const S &b)
	{
		if constexpr (detail::IsSharedPtr<E>::value)
		{
			if (a.size() != b.size())
				return false;
			std::vector<const E *> unmatched;
			unmatched.reserve(b.size());
			for (const auto &element : b)
				unmatched.push_back(&element);
			for (const auto &element : a)
			{
				auto it = std::find_if(unmatched.begin(), unmatched.end(),
				                       [&](const E *other) { return Codec<E>::equal(element, *other); });
				if (it == unmatched.end())
					return false;
				*it = unmatched.back();
				unmatched.pop_back();
			}
			return true;
		}
		else
			return detail::sequenceEqual<E>(a, b);
	}
	static std::string form() { return "set of " + Codec<E>::form(); }
	template <typename W> static void visitChildren(W &w) { w.template visit<E>(); }
};

template <typename E, typename Compare> struct Codec<std::set<E, Compare>> : SetCodec<std::set<E, Compare>, E>
{
};

template <typename T> struct Codec<CreationOrderedFlatSet<T>> : SetCodec<CreationOrderedFlatSet<T>, sp<T>>
{
};

// Maps: each "entry" has a required "key" (read over a value-initialised key) and an optional
// "value"; op="delete" on the entry erases the key first; a "value" is read into the element of
// the key, made from a default value when new. Written as the entry-level difference from the
// reference: changed and new keys first, then deletion entries.
template <typename K, typename V, typename Compare> struct Codec<std::map<K, V, Compare>>
{
	using M = std::map<K, V, Compare>;
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, M &value)
	{
		if (!node)
			return;
		if (hasDeleteMarker(node))
			value.clear();
		detail::forEachEntry(node, [&](SerializationNode *entry) {
			K key = defaultValue<K>();
			Codec<K>::read(state, entry->getRequiredNode(keyElement), key);
			if (hasDeleteMarker(entry))
				value.erase(key);
			SerializationNode *valueNode = entry->getNode(valueElement);
			if (!valueNode)
				return;
			// Entries are stored in key order: the end is the place to look first.
			auto it = value.try_emplace(value.end(), std::move(key));
			Codec<V>::read(state, valueNode, it->second);
		});
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const M &value, const M &ref)
	{
		const K defaultKey = defaultValue<K>();
		const V defaultMapped = defaultValue<V>();
		if (value.empty() && !ref.empty())
		{
			node->setAttribute("op", deleteMarker);
			return;
		}
		for (const auto &[key, mapped] : value)
		{
			auto found = ref.find(key);
			const V *against = &defaultMapped;
			if (found != ref.end())
			{
				if (Codec<V>::equal(mapped, found->second))
					continue;
				against = &found->second;
			}
			if (!codecWritable(key) || !codecWritable(mapped))
				continue;
			SerializationNode *entry = node->addNode("entry");
			Codec<K>::write(entry->addNode("key"), key, defaultKey);
			Codec<V>::write(entry->addNode("value"), mapped, *against);
		}
		for (const auto &[key, mapped] : ref)
		{
			if (value.find(key) != value.end())
				continue;
			if (!codecWritable(key))
				continue;
			SerializationNode *entry = node->addNode("entry");
			Codec<K>::write(entry->addNode("key"), key, defaultKey);
			entry->setAttribute("op", deleteMarker);
		}
	}
	static bool equal(const M &a, const M &b)
	{
		if (a.size() != b.size())
			return false;
		auto ia = a.begin();
		for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib)
		{
			if (!Codec<K>::equal(ia->first, ib->first) || !Codec<V>::equal(ia->second, ib->second))
				return false;
		}
		return true;
	}
	static std::string form() { return "map " + Codec<K>::form() + " to " + Codec<V>::form(); }
	template <typename W> static void visitChildren(W &w)
	{
		w.template visit<K>();
		w.template visit<V>();
	}
};

namespace detail
{

// Reads one entry of a map of game objects: "key" (required) names the object; op="delete"
// erases it; the object's node (objectNode(entry, key), null to skip) is read into the held
// object or a new default one.
template <typename T, typename GetNode>
void readObjectEntry(const GameState *state, SerializationNode *entry, StateRefMap<T> &value, GetNode &&objectNode)
{
	UString key;
	Codec<UString>::read(state, entry->getRequiredNode(keyElement), key);
	if (hasDeleteMarker(entry))
		value.erase(key);
	SerializationNode *objectElement = objectNode(entry, key);
	if (!objectElement)
		return;
	// Entries are stored in key order: the end is the place to look first.
	const size_t sizeBefore = value.size();
	auto it = value.try_emplace(value.end(), std::move(key));
	if (value.size() != sizeBefore)
		it->second = makeDefaultShared<T>();
	const std::shared_ptr<T> &object = it->second;
	LogAssert(object);
	Codec<T>::read(state, objectElement, *object);
}

// Writes a map of game objects as the difference from ref: new and changed objects (by their
// class equality) as entries whose object node (addObjectNode(entry, key)) is written against a
// default object or the reference object, then deletion entries. A null object in value is
// logged and left out; a null object in ref counts as absent. canWriteKey may refuse a key.
template <typename T, typename AddNode, typename KeyCheck>
void writeObjectMap(SerializationNode *node, const StateRefMap<T> &value, const StateRefMap<T> &ref,
                    AddNode &&addObjectNode, KeyCheck &&canWriteKey)
{
	auto refObject = [&](const UString &key) -> const T * {
		auto it = ref.find(key);
		return it == ref.end() ? nullptr : it->second.get();
	};
	const bool refHasObjects = std::any_of(ref.begin(), ref.end(), [](const auto &e) { return e.second != nullptr; });
	if (value.empty())
	{
		if (refHasObjects)
			node->setAttribute("op", deleteMarker);
		return;
	}
	std::shared_ptr<T> defaultObject;
	for (const auto &[key, object] : value)
	{
		if (!object)
		{
			LogError("No {0} object under key \"{1}\": not written", detail::className<T>(), key);
			continue;
		}
		const T *against = refObject(key);
		if (against && Codec<T>::equal(*object, *against))
			continue;
		if (!canWriteKey(key))
			continue;
		if (!against)
		{
			if (!defaultObject)
				defaultObject = makeDefaultShared<T>();
			against = defaultObject.get();
		}
		SerializationNode *entry = node->addNode("entry");
		Codec<UString>::write(entry->addNode("key"), key, UString());
		SerializationNode *objectNode = addObjectNode(entry, key);
		Codec<T>::write(objectNode, *object, *against);
		// A section of its own is written whole now (a plain value node ignores this).
		objectNode->sectionWritten();
	}
	for (const auto &[key, object] : ref)
	{
		if (!object || value.find(key) != value.end())
			continue;
		if (!canWriteKey(key))
			continue;
		SerializationNode *entry = node->addNode("entry");
		Codec<UString>::write(entry->addNode("key"), key, UString());
		entry->setAttribute("op", deleteMarker);
	}
}

// Ref-map equality: same size, same keys in order, every object present on both sides and equal
// by its class equality (an absent object is never equal, not even to another absent one).
template <typename T> bool objectMapEqual(const StateRefMap<T> &a, const StateRefMap<T> &b)
{
	if (a.size() != b.size())
		return false;
	auto ia = a.begin();
	for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib)
	{
		if (ia->first != ib->first || !ia->second || !ib->second)
			return false;
		if (!Codec<T>::equal(*ia->second, *ib->second))
			return false;
	}
	return true;
}

} // namespace detail

// Maps of game objects by identifier: as maps with text keys, the "value" holding the object's
// members; a new key gets a new default object, an existing object is patched in place.
template <typename T> struct Codec<StateRefMap<T>>
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, StateRefMap<T> &value)
	{
		if (!node)
			return;
		if (hasDeleteMarker(node))
			value.clear();
		detail::forEachEntry(node, [&](SerializationNode *entry) {
			detail::readObjectEntry(state, entry, value,
			                        [](SerializationNode *e, const UString &) { return e->getNode(valueElement); });
		});
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const StateRefMap<T> &value, const StateRefMap<T> &ref)
	{
		detail::writeObjectMap(
		    node, value, ref, [](SerializationNode *entry, const UString &) { return entry->addNode("value"); },
		    [](const UString &) { return true; });
	}
	static bool equal(const StateRefMap<T> &a, const StateRefMap<T> &b) { return detail::objectMapEqual(a, b); }
	static std::string form() { return "ref map " + detail::className<T>(); }
	template <typename W> static void visitChildren(W &w) { w.template visit<T>(); }
};

// Section maps: a map of game objects whose every object is a section document of its own, named
// by its key, reached from the entry. Keys must be safe document names (isValidSectionKey): on
// reading, an entry with a bad key is skipped with an Error (an empty key is only erased by
// op="delete" and never read); on writing, a bad key is logged and left out.
template <typename T> struct SectionMapCodec
{
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, StateRefMap<T> &value)
	{
		if (!node)
			return;
		if (hasDeleteMarker(node))
			value.clear();
		detail::forEachEntry(node, [&](SerializationNode *entry) {
			UString key;
			Codec<UString>::read(state, entry->getRequiredNode(keyElement), key);
			if (!key.empty() && !isValidSectionKey(key))
			{
				LogError("Invalid section map key \"{0}\" at {1}: entry skipped", key, entry->getFullPath());
				return;
			}
			detail::readObjectEntry(state, entry, value, [](SerializationNode *e, const UString &k) {
				return k.empty() ? nullptr : e->getSection(k);
			});
		});
	}
	[[gnu::noinline]] static void write(SerializationNode *node, const StateRefMap<T> &value, const StateRefMap<T> &ref)
	{
		detail::writeObjectMap(
		    node, value, ref, [](SerializationNode *entry, const UString &key) { return entry->addSection(key); },
		    [](const UString &key) {
			    if (isValidSectionKey(key))
				    return true;
			    LogError("Invalid section map key \"{0}\": {1} not written", key, detail::className<T>());
			    return false;
		    });
	}
	static bool equal(const StateRefMap<T> &a, const StateRefMap<T> &b) { return detail::objectMapEqual(a, b); }
};

namespace detail
{

// Reads one member from child, the child of its name (null when absent), or from the section of
// its name under node. One instance per value type, shared by every class with a member of that
// type.
template <typename V>
[[gnu::noinline]] void readMemberValue(const GameState *state, SerializationNode *node, SerializationNode *child,
                                       const char *name, MemberKind kind, bool lazy, V &member)
{
	switch (kind)
	{
		case MemberKind::Plain:
			if constexpr (std::is_same_v<V, std::shared_ptr<Image>>)
			{
				if (lazy)
				{
					if (child)
						serializeInLazyImage(state, child, member);
					return;
				}
			}
			Codec<V>::read(state, child, member);
			return;
		case MemberKind::Section:
			Codec<V>::read(state, node->getSection(name), member);
			return;
		case MemberKind::SectionMap:
			if constexpr (IsStateRefMap<V>::value)
				SectionMapCodec<typename V::mapped_type::element_type>::read(state, node->getSection(name), member);
			return;
	}
}

// Writes one member into a new child (or section) of its name when it differs from the
// reference member (always when whole); an unwritable value is left out.
template <typename V>
[[gnu::noinline]] void writeMemberValue(SerializationNode *node, const char *name, MemberKind kind, bool whole,
                                        const V &member, const V &refMember)
{
	if (!whole && Codec<V>::equal(member, refMember))
		return;
	if (!codecWritable(member))
		return;
	// An empty pointer to an object writes nothing: an empty element would read back as a
	// default object. (A resource's empty element reads back as no resource.)
	if constexpr (detail::IsObjectPointer<V>::value)
	{
		if (!member)
			return;
	}
	switch (kind)
	{
		case MemberKind::Plain:
			Codec<V>::write(node->addNode(name), member, refMember);
			return;
		case MemberKind::Section:
		{
			SerializationNode *section = node->addSection(name);
			Codec<V>::write(section, member, refMember);
			section->sectionWritten();
			return;
		}
		case MemberKind::SectionMap:
			if constexpr (IsStateRefMap<V>::value)
			{
				SerializationNode *section = node->addSection(name);
				SectionMapCodec<typename V::mapped_type::element_type>::write(section, member, refMember);
				section->sectionWritten();
			}
			return;
	}
}

// Compile-time checks of a member list: names present and distinct, section maps only on maps of
// game objects, lazy images only on images.
template <HasMemberList T> consteval bool memberListIsSound()
{
	constexpr auto members = T::serializedMembers();
	bool sound = true;
	std::apply(
	    [&](const auto &...desc) {
		    const std::string_view names[] = {std::string_view(desc.name)...};
		    const size_t count = sizeof...(desc);
		    for (size_t i = 0; i < count; i++)
		    {
			    if (names[i].empty())
				    sound = false;
			    for (size_t j = i + 1; j < count; j++)
			    {
				    if (names[i] == names[j])
					    sound = false;
			    }
		    }
		    auto check = [&](const auto &d) {
			    using V = typename std::remove_cvref_t<decltype(d)>::ValueType;
			    if (d.kind == MemberKind::SectionMap && !IsStateRefMap<V>::value)
				    sound = false;
			    if (d.lazyImage && !std::is_same_v<V, std::shared_ptr<Image>>)
				    sound = false;
		    };
		    (check(desc), ...);
	    },
	    members);
	return sound;
}

// The element names of T's members in member order, null for members stored as sections (they
// have no child element).
template <HasMemberList T> constexpr auto plainMemberNames()
{
	return std::apply(
	    [](const auto &...desc) {
		    return std::array<const char *, sizeof...(desc)>{(desc.kind == MemberKind::Plain ? desc.name : nullptr)...};
	    },
	    T::serializedMembers());
}

// The same check for a class without members (an empty tuple).
template <typename T> consteval bool memberListIsSoundOrEmpty()
{
	if constexpr (std::tuple_size_v<decltype(T::serializedMembers())> == 0)
		return true;
	else
		return memberListIsSound<T>();
}

// Stops the build at an unsound member list of T. Called from the codec functions rather than
// checked in the codec class, so that declaring the codecs extern does not build the member list.
template <typename T> consteval void requireSoundMemberList()
{
	static_assert(memberListIsSoundOrEmpty<T>(),
	              "member list: empty or repeated name, section map on a non-object map, or lazy image on a "
	              "non-image member");
}

} // namespace detail

// Classes with a member list: each member from the child of its name (a section from the section
// of its name), absent members unchanged; written member by member where they differ from the
// reference (every member for classes written whole); equal when every member is.
// The member walk lives in an unconstrained template of its own, so that its functions can be
// defined out of the class (and so declared extern) with every compiler.
template <typename T> struct ClassCodec
{
	// Defined below, out of the class, so that an explicit instantiation declaration
	// (VANTOREL_CODEC_EXTERN) keeps other translation units from instantiating them.
	[[gnu::noinline]] static void read(const GameState *state, SerializationNode *node, T &value);
	[[gnu::noinline]] static void write(SerializationNode *node, const T &value, const T &ref);
	static bool equal(const T &a, const T &b);
	static std::string form() { return "object " + detail::className<T>(); }
	template <typename W> static void visitChildren(W &w)
	{
		std::apply([&](const auto &...desc) { (w.template visit<typename std::remove_cvref_t<decltype(desc)>::ValueType>(), ...); },
		           T::serializedMembers());
	}
};

template <HasMemberList T> struct Codec<T> : ClassCodec<T>
{
};

template <typename T>
[[gnu::noinline]] void ClassCodec<T>::read(const GameState *state, SerializationNode *node, T &value)
{
	detail::requireSoundMemberList<T>();
	if (!node)
		return;
	[[maybe_unused]] static constexpr auto members = T::serializedMembers();
	static constexpr auto names = detail::plainMemberNames<T>();
	// Every member's child is looked up in one walk over the children.
	std::array<SerializationNode *, names.size()> children{};
	if constexpr (names.size() > 0)
		node->getNodes(names.data(), names.size(), children.data());
	[&]<size_t... I>(std::index_sequence<I...>) {
		(detail::readMemberValue(state, node, children[I], std::get<I>(members).name, std::get<I>(members).kind,
		                         std::get<I>(members).lazyImage, value.*(std::get<I>(members).pointer)),
		 ...);
	}(std::make_index_sequence<names.size()>{});
}

template <typename T>
[[gnu::noinline]] void ClassCodec<T>::write(SerializationNode *node, const T &value, const T &ref)
{
	detail::requireSoundMemberList<T>();
	constexpr bool whole = isSerializedWhole<T>();
	std::apply(
	    [&](const auto &...desc) {
		    (detail::writeMemberValue(node, desc.name, desc.kind, whole, value.*(desc.pointer), ref.*(desc.pointer)), ...);
	    },
	    T::serializedMembers());
}

template <typename T> [[gnu::noinline]] bool ClassCodec<T>::equal(const T &a, const T &b)
{
	detail::requireSoundMemberList<T>();
	return std::apply(
	    [&](const auto &...desc) {
		    return (Codec<typename std::remove_cvref_t<decltype(desc)>::ValueType>::equal(a.*(desc.pointer), b.*(desc.pointer)) &&
		            ...);
	    },
	    T::serializedMembers());
}

// The codecs of a class are compiled once: VANTOREL_CODEC_EXTERN(X) after X's definition (in a
// header that includes this one) tells other translation units not to instantiate them, and
// VANTOREL_CODEC_INSTANTIATE(X) in one .cpp compiles them.
#define VANTOREL_CODEC_EXTERN(...) extern template struct ::Vantorel::ClassCodec<__VA_ARGS__>
#define VANTOREL_CODEC_INSTANTIATE(...) template struct ::Vantorel::ClassCodec<__VA_ARGS__>

// The stored-value equality of two objects of a class with a member list.
template <HasMemberList T> bool operator==(const T &a, const T &b) { return Codec<T>::equal(a, b); }

// Reads node into value as a patch (nothing for a null node). Throws SerializationException on a
// missing required child, an unknown enum name or a bad section-map key.
template <typename T>
    requires requires { Codec<T>::read; }
void serializeIn(const GameState *state, SerializationNode *node, T &value)
{
	Codec<T>::read(state, node, value);
}

// Writes value into node as the difference from ref.
template <typename T>
    requires requires { Codec<T>::write; }
void serializeOut(SerializationNode *node, const T &value, const T &ref)
{
	Codec<T>::write(node, value, ref);
}

} // namespace Vantorel

// The extern declarations of every stored class's codecs: they are compiled once each, in their
// family's instantiation file.
#include "game/state/gamestate_codecs.h"
