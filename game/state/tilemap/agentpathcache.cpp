/*
 * Keeps a map of paths and a list of keys in step: a key is in both or in neither, and each entry
 * holds the iterator to its own list node, so no list search is needed.
 */
#include "game/state/tilemap/agentpathcache.h"

namespace Vantorel
{

const std::list<Vec3<int>> *AgentPathCache::find(Vec3<int> key)
{
	auto it = entries.find(key);
	if (it == entries.end())
	{
		missCount++;
		return nullptr;
	}
	hitCount++;
	// Splicing relinks the node, so the stored iterator stays valid.
	recency.splice(recency.begin(), recency, it->second.recency);
	return &it->second.path;
}

void AgentPathCache::insert(Vec3<int> key, std::list<Vec3<int>> path)
{
	auto it = entries.find(key);
	if (it != entries.end())
	{
		it->second.path = std::move(path);
		recency.splice(recency.begin(), recency, it->second.recency);
		return;
	}
	if (capacity == 0)
		return;
	if (entries.size() >= capacity)
	{
		// The key is read from the list node, so the map entry goes first.
		entries.erase(recency.back());
		recency.pop_back();
	}
	recency.push_front(key);
	entries.emplace(key, Entry{std::move(path), recency.begin()});
}

void AgentPathCache::erase(Vec3<int> key)
{
	auto it = entries.find(key);
	if (it == entries.end())
		return;
	recency.erase(it->second.recency);
	entries.erase(it);
}

void AgentPathCache::clear()
{
	entries.clear();
	recency.clear();
}

} // namespace Vantorel
