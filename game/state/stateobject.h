#pragma once

#include "framework/format.h"
#include "framework/logger.h"
#include "framework/ustring.h"
#include <map>
#include <memory>
#include <string_view>

namespace Vantorel
{

template <typename T> using sp = std::shared_ptr<T>;
template <typename T> using up = std::unique_ptr<T>;
template <typename T> using wp = std::weak_ptr<T>;

class GameState;

// The per-type facts of an identified type T, specialised right after T's class:
//   static constexpr std::string_view prefix, typeName, lookupMessage ("{0}" = id, "" for none),
//   pointerMessage ("{0:p}" = pointer, "" for none);
//   static const StateRefMap<T> *holder(const GameState &state); // null when the map is absent
template <typename T> struct StateObjectTraits;

// The identifier counter of the game state: the decimal text of GameState::getNextObjectId(prefix)
// (the counter kept per prefix, post-incremented under the state's identifier mutex). Defined by
// the game state.
UString nextObjectIdText(GameState &state, const UString &prefix);

// How many missed identifiers the lookups remember, so that each is logged once.
constexpr size_t maxReportedLookupMisses = 256;

// Whether a missed lookup of the identifier in the type's map is to be logged: true the first time
// for a type and identifier, false after that (an Error is shown to the player, and a mod naming an
// absent identifier would raise one per use). Once maxReportedLookupMisses identifiers are
// remembered, one Error says that further misses go unlogged and the answer is false. Thread-safe.
bool reportLookupMiss(std::string_view typeName, const UString &id);

// The map in which the game state (or a battle, or a world object) holds every object of one type,
// ordered by identifier. A type of its own, so that it is stored as a reference map and told apart
// from a plain map of shared pointers.
template <typename T> class StateRefMap : public std::map<UString, sp<T>>
{
  public:
	using std::map<UString, sp<T>>::map;

	// The object stored under id; an empty pointer when the id is absent (nothing is logged and
	// nothing is inserted, unlike operator[]).
	sp<T> findObject(const UString &id) const
	{
		auto it = this->find(id);
		return it == this->end() ? sp<T>{} : it->second;
	}
};

// The base of every identified type T. Holds no data; gives the class-level functions that find
// T's objects by identifier in the map its traits name.
template <typename T> class StateObject
{
  public:
	virtual ~StateObject() = default;
	// Releases the references this object holds to other objects so that shared-pointer cycles can
	// be broken before a world is freed. Does nothing by default.
	virtual void destroy() {}

	// The type's identifier prefix ("VEHICLETYPE_"); built once, never fails.
	static const UString &getPrefix()
	{
		static const UString prefix{StateObjectTraits<T>::prefix};
		return prefix;
	}
	// The type name used in messages ("VehicleType"); built once, never fails.
	static const UString &getTypeName()
	{
		static const UString typeName{StateObjectTraits<T>::typeName};
		return typeName;
	}
	// The object stored under id in the type's map; a miss (or an absent map) logs the type's
	// lookup message at Error, once per identifier, and gives an empty pointer.
	static sp<T> get(const GameState &state, const UString &id)
	{
		sp<T> found = find(state, id);
		if (!found && reportLookupMiss(StateObjectTraits<T>::typeName, id))
			logLookupMiss(id);
		return found;
	}
	// The object stored under id in the type's map; an empty pointer for a miss or an absent map,
	// with nothing logged.
	static sp<T> find(const GameState &state, const UString &id)
	{
		const StateRefMap<T> *map = StateObjectTraits<T>::holder(state);
		return map ? map->findObject(id) : sp<T>{};
	}
	// The key under which the map holds this very object (first in key order); a miss (or an empty
	// pointer, or an absent map) logs the type's pointer message at Error and gives an empty string.
	static const UString &getId(const GameState &state, const sp<T> ptr)
	{
		static const UString emptyString;
		const StateRefMap<T> *map = StateObjectTraits<T>::holder(state);
		if (map && ptr)
		{
			for (const auto &[key, object] : *map)
			{
				if (object == ptr)
					return key;
			}
		}
		constexpr std::string_view message = StateObjectTraits<T>::pointerMessage;
		if (!message.empty())
			logMessage(LogLevel::Error, __PRETTY_FUNCTION__,
			           formatRuntime(UString{message}, static_cast<const void *>(ptr.get())));
		else
			logMessage(LogLevel::Error, __PRETTY_FUNCTION__,
			           formatRuntime("No {0} matching pointer {1:p}", getTypeName(),
			                         static_cast<const void *>(ptr.get())));
		return emptyString;
	}
	// A new identifier: the prefix followed by the next value of the state's counter for it.
	static UString generateObjectID(GameState &state)
	{
		return getPrefix() + nextObjectIdText(state, getPrefix());
	}

  private:
	static void logLookupMiss(const UString &id)
	{
		constexpr std::string_view message = StateObjectTraits<T>::lookupMessage;
		if (!message.empty())
			logMessage(LogLevel::Error, __PRETTY_FUNCTION__, formatRuntime(UString{message}, id));
		else
			logMessage(LogLevel::Error, __PRETTY_FUNCTION__,
			           formatRuntime("No {0} matching ID \"{1}\"", getTypeName(), id));
	}
};

// A saved link to an identified object: its identifier plus a lazily filled cache of the object.
// Resolution looks the identifier up in the state's map on first use; a failed lookup leaves the
// reference empty (tried again on every use) and logs one Error the first time the identifier is
// missed.
template <typename T> class StateRef
{
  public:
	mutable sp<T> obj;
	const GameState *state = nullptr;
	UString id;

	StateRef() = default;
	explicit StateRef(const GameState *state) : state(state) {}
	StateRef(const GameState *state, UString id) : state(state), id(std::move(id)) {}
	// Resolved at once; the identifier is getId of the object (empty, with an Error, when the object
	// is not in its map or when there is no state).
	StateRef(const GameState *state, sp<T> object) : obj(std::move(object)), state(state)
	{
		if (obj && state)
			id = StateObject<T>::getId(*state, obj);
	}
	StateRef(const StateRef &) = default;
	StateRef(StateRef &&) noexcept = default;
	StateRef &operator=(const StateRef &) = default;
	StateRef &operator=(StateRef &&) noexcept = default;

	// Drops the cache and takes the new identifier; the state stays.
	StateRef &operator=(UString newId)
	{
		obj.reset();
		id = std::move(newId);
		return *this;
	}
	// Back to the null reference; the state stays.
	void clear()
	{
		obj.reset();
		id.clear();
	}

	explicit operator bool() const
	{
		if (!obj)
			resolve();
		return static_cast<bool>(obj);
	}
	// The cached object after resolution; null when resolution failed.
	T *operator->() const
	{
		if (!obj)
			resolve();
		return obj.get();
	}
	// The cached object after resolution; the caller tests the reference first.
	T &operator*() const
	{
		if (!obj)
			resolve();
		return *obj;
	}
	sp<T> getSp() const
	{
		if (!obj)
			resolve();
		return obj;
	}

	// Identifiers only: neither side is resolved and the state is ignored.
	bool operator==(const StateRef &other) const { return id == other.id; }
	bool operator!=(const StateRef &other) const { return id != other.id; }
	// Resolves, then compares the cached object with the given one.
	bool operator==(const sp<T> &other) const
	{
		if (!obj)
			resolve();
		return obj.get() == other.get();
	}
	bool operator!=(const sp<T> &other) const { return !(*this == other); }
	// Ordered by identifier (sets and map keys of references).
	bool operator<(const StateRef &other) const { return id < other.id; }

	// The lazy lookup: nothing for an empty identifier; a prefix mismatch logs a Warning and still
	// looks up; a miss (or a missing state) leaves the cache empty and logs one Error, only the
	// first time the identifier is missed.
	void resolve() const
	{
		if (id.empty())
			return;
		const UString &prefix = StateObject<T>::getPrefix();
		if (id.compare(0, prefix.size(), prefix) != 0 || id.size() < prefix.size())
			logMessage(LogLevel::Warning, __PRETTY_FUNCTION__,
			           formatRuntime("{0} object has invalid prefix - expected \"{1}\" ID \"{2}\"",
			                         StateObject<T>::getTypeName(), prefix, id));
		if (state)
			obj = StateObject<T>::find(*state, id);
		if (!obj && reportLookupMiss(StateObjectTraits<T>::typeName, id))
			logMessage(LogLevel::Error, __PRETTY_FUNCTION__,
			           formatRuntime("No {0} object matching ID \"{1}\" found",
			                         StateObject<T>::getTypeName(), id));
	}
};

} // namespace Vantorel
