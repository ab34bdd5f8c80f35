#pragma once

#include "framework/vec.h"
#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace Vantorel
{

// The walking paths a city map remembers between pairs of cells (the key folds origin and goal
// into one vector). It holds at most `capacity` paths and forgets the least recently used one
// first; the map empties it whenever its scenery changes, so no remembered path crosses a tile
// that has since changed. An empty path (the goal could not be reached) is remembered too.
class AgentPathCache
{
  public:
	static constexpr size_t defaultCapacity = 4096;

	// A capacity of 0 remembers nothing (every lookup misses).
	explicit AgentPathCache(size_t capacity = defaultCapacity) : capacity(capacity) {}

	// The remembered path, marked as just used; null when there is none.
	const std::list<Vec3<int>> *find(Vec3<int> key);
	// Remembers the path under the key (replacing an older one), dropping the least recently
	// used path when full.
	void insert(Vec3<int> key, std::list<Vec3<int>> path);
	// Forgets one path; nothing for an unknown key.
	void erase(Vec3<int> key);
	void clear();
	size_t size() const { return entries.size(); }
	// Lookups that found a path and that did not, since the cache was made.
	size_t hits() const { return hitCount; }
	size_t misses() const { return missCount; }

  private:
	using Recency = std::list<Vec3<int>>;
	struct Entry
	{
		std::list<Vec3<int>> path;
		Recency::iterator recency;
	};
	size_t capacity;
	std::map<Vec3<int>, Entry> entries;
	// Keys, most recently used first.
	Recency recency;
	size_t hitCount = 0;
	size_t missCount = 0;
};

} // namespace Vantorel
