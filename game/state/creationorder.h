#pragma once

#include "game/state/stateobject.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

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
// A set of shared objects walked in the order they were made, kept as a vector sorted by that
// order: a walk is a walk over contiguous memory, objects made last are added at the end, and
// removals() tells a walker over a copy of it whether anything may have left it since. Holds the
// same elements in the same order as CreationOrderedSet and is stored in the same form. An empty
// pointer is held like any other element (first).
template <typename T> class CreationOrderedFlatSet
{
  public:
	using value_type = sp<T>;
	using const_iterator = typename std::vector<sp<T>>::const_iterator;

	CreationOrderedFlatSet() = default;
	CreationOrderedFlatSet(const CreationOrderedFlatSet &) = default;
	CreationOrderedFlatSet(CreationOrderedFlatSet &&) noexcept = default;
	// An assignment counts as a removal: what the set held may be gone.
	CreationOrderedFlatSet &operator=(const CreationOrderedFlatSet &other)
	{
		objects = other.objects;
		removed++;
		return *this;
	}
	CreationOrderedFlatSet &operator=(CreationOrderedFlatSet &&other) noexcept
	{
		objects = std::move(other.objects);
		other.objects.clear();
		removed++;
		other.removed++;
		return *this;
	}

	const_iterator begin() const { return objects.begin(); }
	const_iterator end() const { return objects.end(); }
	size_t size() const { return objects.size(); }
	bool empty() const { return objects.empty(); }

	// Inserts the object in its place; an object already there stays (false, and its place).
	std::pair<const_iterator, bool> insert(const sp<T> &object)
	{
		// Objects are added in the order they are made: the end is the place to look first.
		if (objects.empty() || CreationOrder{}(objects.back(), object))
		{
			objects.push_back(object);
			return {std::prev(objects.end()), true};
		}
		const auto at = lowerBound(object);
		if (at != objects.end() && !CreationOrder{}(object, *at))
			return {at, false};
		return {objects.insert(at, object), true};
	}
	// Erases the object; the number of elements erased (0 or 1).
	size_t erase(const sp<T> &object)
	{
		const auto at = find(object);
		if (at == objects.end())
			return 0;
		erase(at);
		return 1;
	}
	// Erases the element at a valid position; the position of the element after it.
	const_iterator erase(const_iterator at)
	{
		removed++;
		return objects.erase(at);
	}
	void clear()
	{
		removed += objects.empty() ? 0 : 1;
		objects.clear();
	}
	const_iterator find(const sp<T> &object) const
	{
		const auto at = lowerBound(object);
		return at != objects.end() && !CreationOrder{}(object, *at) ? at : objects.end();
	}
	bool contains(const sp<T> &object) const { return find(object) != objects.end(); }
	size_t count(const sp<T> &object) const { return contains(object) ? 1 : 0; }
	// How many times an element may have left the set; unchanged while only insertions happen.
	uint64_t removals() const { return removed; }

	friend bool operator==(const CreationOrderedFlatSet &a, const CreationOrderedFlatSet &b)
	{
		return a.objects == b.objects;
	}

  private:
	const_iterator lowerBound(const sp<T> &object) const
	{
		return std::lower_bound(objects.begin(), objects.end(), object, CreationOrder{});
	}
	std::vector<sp<T>> objects;
	uint64_t removed = 0;
};

// A map keyed by shared objects, walked in the order the keys were made.
template <typename K, typename V> using CreationOrderedMap = std::map<sp<K>, V, CreationOrder>;

} // namespace Vantorel
