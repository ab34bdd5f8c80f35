#pragma once

#include "game/state/stateobject.h"
#include <atomic>
#include <cstdint>
#include <map>
#include <set>

namespace Vantorel
{

// A number drawn from one program-wide counter when an object is made, so that containers of
// shared objects can keep them in the order they were made rather than the order of their
// addresses, and random draws taken while walking them do not depend on where the allocator put
// them. A copy is a new object and draws a number of its own; assignment keeps the target's. Not
// stored: objects read from a save are numbered in the order they are read. Never 0.
class CreationSequence
{
  public:
	CreationSequence() : value(next()) {}
	CreationSequence(const CreationSequence &) : value(next()) {}
	CreationSequence &operator=(const CreationSequence &) { return *this; }
	uint64_t get() const { return value; }

  private:
	static uint64_t next()
	{
		static std::atomic<uint64_t> counter{0};
		return counter.fetch_add(1, std::memory_order_relaxed) + 1;
	}
	uint64_t value;
};

// Orders shared objects with a `creationSequence` member by it; an empty pointer comes first.
struct CreationOrder
{
	template <typename T> bool operator()(const sp<T> &a, const sp<T> &b) const
	{
		if (!a || !b)
			return !a && b;
		return a->creationSequence.get() < b->creationSequence.get();
	}
};

// A set of shared objects walked in the order they were made.
template <typename T> using CreationOrderedSet = std::set<sp<T>, CreationOrder>;
// A map keyed by shared objects, walked in the order the keys were made.
template <typename K, typename V> using CreationOrderedMap = std::map<sp<K>, V, CreationOrder>;

} // namespace Vantorel
