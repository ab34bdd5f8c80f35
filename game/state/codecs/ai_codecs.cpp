// The battle AI: the codecs of its classes, compiled here once (see gamestate_codecs.h), and the
// readers, writers and equality of the AI pointers by their kind.
#include "framework/logger.h"
#include "game/state/battle/ai/aidecision.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/gamestate_codecs.h"
#include "game/state/shared/aequipment.h"
#include <array>
#include <memory>
#include <optional>
#include <typeinfo>

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(AIAction);
VANTOREL_CODEC_INSTANTIATE(AIMovement);
VANTOREL_CODEC_INSTANTIATE(AIDecision);
// This codec also serves UnitAIBehavior and UnitAIHardcore, which have no line of their own:
// unitAIKinds() pairs both with UnitAI as their storing class.
VANTOREL_CODEC_INSTANTIATE(UnitAI);
VANTOREL_CODEC_INSTANTIATE(UnitAILowMorale);
VANTOREL_CODEC_INSTANTIATE(UnitAIDefault);
VANTOREL_CODEC_INSTANTIATE(UnitAIVanilla);
VANTOREL_CODEC_INSTANTIATE(UnitAIList);
VANTOREL_CODEC_INSTANTIATE(TacticalAI);
VANTOREL_CODEC_INSTANTIATE(TacticalAIVanilla);
VANTOREL_CODEC_INSTANTIATE(TacticalAIList);

namespace
{

// The kind entry of class C, stored by the codecs of class S (C itself, or the base whose members
// C has).
template <typename Base, typename Kind, typename C, typename S> Kind kindOf(typename Base::Type type)
{
	// The casts go down from Base to C and then to S without a runtime check, so the object must
	// really be a C. The callers see to that: readAI passes an object fresh from make(), while
	// writeAI and equalAI compare typeid first.
	return Kind{
	    type,
	    &typeid(C),
	    []() -> sp<Base> { return std::make_shared<C>(); },
	    [](const GameState *state, SerializationNode *node, Base &value) {
		    Codec<S>::read(state, node, static_cast<S &>(static_cast<C &>(value)));
	    },
	    [](SerializationNode *node, const Base &value, const Base &ref) {
		    Codec<S>::write(node, static_cast<const S &>(static_cast<const C &>(value)),
		                    static_cast<const S &>(static_cast<const C &>(ref)));
	    },
	    [](const Base &a, const Base &b) {
		    return Codec<S>::equal(static_cast<const S &>(static_cast<const C &>(a)),
		                           static_cast<const S &>(static_cast<const C &>(b)));
	    },
	};
}

// S defaults to C. Naming UnitAI as S stores just the UnitAI members, yet make() still builds a C,
// so a loaded Hardcore AI is a UnitAIHardcore again.
template <typename C, typename S = C> UnitAIKind unitKind(UnitAI::Type type)
{
	return kindOf<UnitAI, UnitAIKind, C, S>(type);
}

const std::array<UnitAIKind, 5> &unitAIKinds()
{
	// Built on the first call and kept until the program ends, so pointers to its entries stay
	// valid. Entries are found by their type, not their position, so their order is free. A new
	// class needs an entry here and a larger array size.
	static const std::array<UnitAIKind, 5> kinds{
	    unitKind<UnitAILowMorale>(UnitAI::Type::LowMorale), unitKind<UnitAIDefault>(UnitAI::Type::Default),
	    unitKind<UnitAIBehavior, UnitAI>(UnitAI::Type::Behavior), unitKind<UnitAIVanilla>(UnitAI::Type::Vanilla),
	    unitKind<UnitAIHardcore, UnitAI>(UnitAI::Type::Hardcore)};
	return kinds;
}

const std::array<TacticalAIKind, 1> &tacticalAIKinds()
{
	// Vanilla is the one tactical type with a class here; any other type finds no kind, so it is
	// neither read nor written.
	static const std::array<TacticalAIKind, 1> kinds{
	    kindOf<TacticalAI, TacticalAIKind, TacticalAIVanilla, TacticalAIVanilla>(TacticalAI::Type::Vanilla)};
	return kinds;
}

template <typename Kind, size_t N, typename Type> const Kind *findKind(const std::array<Kind, N> &kinds, Type type)
{
	// A linear search that returns a pointer into the static table, or null when no entry has the
	// type. Callers must test for null.
	for (const Kind &kind : kinds)
	{
		if (kind.type == type)
			return &kind;
	}
	return nullptr;
}

// The kind of an object, when the object really is of that kind's class.
template <typename Kind, typename Base> const Kind *kindOfObject(const Kind *kind, const Base &object)
{
	// The null test comes first because the kind is dereferenced next. The typeid match is exact:
	// an object of a class derived from the kind's class is refused too.
	if (!kind || typeid(object) != *kind->objectClass)
		return nullptr;
	return kind;
}

// The stored "type" picks the class before anything else is read. Without a node, a "type" node or
// a known kind, `value` keeps what it held and nothing is logged.
template <typename Base, typename Kind, typename Find>
void readAI(const GameState *state, SerializationNode *node, sp<Base> &value, Find find)
{
	if (!node)
		return;
	SerializationNode *typeNode = node->getNode("type");
	if (!typeNode)
		return;
	typename Base::Type type{};
	Codec<typename Base::Type>::read(state, typeNode, type);
	const Kind *kind = find(type);
	if (!kind)
		return;
	sp<Base> object = kind->make();
	kind->read(state, node, *object);
	// Assigned last, so `value` never points to a half-read object. The old object is replaced
	// rather than updated, and other holders of it see no change.
	value = std::move(object);
}

template <typename Base, typename Kind, typename Find>
void writeAI(SerializationNode *node, const sp<Base> &value, const sp<Base> &ref, Find find)
{
	// An empty pointer writes nothing, not even a "type", so readAI later leaves its target as it
	// is.
	if (!value)
		return;
	const Kind *kind = kindOfObject(find(value->type), *value);
	if (!kind)
	{
		// Reached both when the type has no kind and when the object's class is not the one its
		// type names.
		LogError("Cannot write an AI of type {0}: no class of that type", static_cast<int>(value->type));
		return;
	}
	// A reference of another class is never read as if it were of this one.
	if (ref && typeid(*ref) == typeid(*value))
	{
		kind->write(node, *value, *ref);
		return;
	}
	// With no reference, or one of another class, a newly made object of the same class stands in,
	// so the cast of the reference inside the kind stays valid.
	const sp<Base> fresh = kind->make();
	kind->write(node, *value, *fresh);
}

// Null when the type has no class (the caller logs it).
template <typename Base, typename Kind, typename Find> std::optional<bool> equalAI(const Base &a, const Base &b, Find find)
{
	// Compared before the lookup, so two objects of different types are simply unequal, even when
	// neither type has a class.
	if (a.type != b.type)
		return false;
	const Kind *kind = find(a.type);
	if (!kind)
		return std::nullopt;
	// Equal types do not prove equal classes. Both objects must be exactly the kind's class before
	// kind->equal casts them.
	if (typeid(a) != typeid(b) || typeid(a) != *kind->objectClass)
		return false;
	return kind->equal(a, b);
}

} // namespace

const UnitAIKind *findUnitAIKind(UnitAI::Type type) { return findKind(unitAIKinds(), type); }

const TacticalAIKind *findTacticalAIKind(TacticalAI::Type type) { return findKind(tacticalAIKinds(), type); }

bool operator==(const UnitAI &a, const UnitAI &b)
{
	const std::optional<bool> equal = equalAI<UnitAI, UnitAIKind>(a, b, findUnitAIKind);
	if (!equal)
		LogError("Unsupported comparison for UserAI type {0}", static_cast<int>(a.type));
	// A type without a class has been logged above and counts as unequal.
	return equal.value_or(false);
}

bool operator==(const TacticalAI &a, const TacticalAI &b)
{
	const std::optional<bool> equal = equalAI<TacticalAI, TacticalAIKind>(a, b, findTacticalAIKind);
	if (!equal)
		LogError("Unsupported comparison for Tactical type {0}", static_cast<int>(a.type));
	return equal.value_or(false);
}

void Codec<sp<UnitAI>>::read(const GameState *state, SerializationNode *node, sp<UnitAI> &value)
{
	// The kind class appears in none of readAI's parameters, so it cannot be deduced and is named
	// here.
	readAI<UnitAI, UnitAIKind>(state, node, value, findUnitAIKind);
}

void Codec<sp<UnitAI>>::write(SerializationNode *node, const sp<UnitAI> &value, const sp<UnitAI> &ref)
{
	writeAI<UnitAI, UnitAIKind>(node, value, ref, findUnitAIKind);
}

bool Codec<sp<UnitAI>>::equal(const sp<UnitAI> &a, const sp<UnitAI> &b)
{
	// Covers the same object and two empty pointers, without comparing members or looking up the
	// kind. Past the next test both pointers are set, so they can be dereferenced.
	if (a == b)
		return true;
	if (!a || !b)
		return false;
	return *a == *b;
}

void Codec<sp<TacticalAI>>::read(const GameState *state, SerializationNode *node, sp<TacticalAI> &value)
{
	readAI<TacticalAI, TacticalAIKind>(state, node, value, findTacticalAIKind);
}

void Codec<sp<TacticalAI>>::write(SerializationNode *node, const sp<TacticalAI> &value, const sp<TacticalAI> &ref)
{
	writeAI<TacticalAI, TacticalAIKind>(node, value, ref, findTacticalAIKind);
}

bool Codec<sp<TacticalAI>>::equal(const sp<TacticalAI> &a, const sp<TacticalAI> &b)
{
	// As for UnitAI: a shared object equals itself without a kind lookup, and one empty pointer
	// against a set one is unequal.
	if (a == b)
		return true;
	if (!a || !b)
		return false;
	return *a == *b;
}

} // namespace Vantorel
