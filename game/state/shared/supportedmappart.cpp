#include "game/state/shared/supportedmappart.h"
#include <algorithm>
#include <tuple>
#include <vector>

namespace Vantorel
{

void SupportedMapPart::recheckSupport(const std::shared_ptr<std::set<SupportedMapPart *>> &parts)
{
	if (!parts)
		return;
	// The parts are tried bottom up in tile order (not in the set's pointer order), so the same
	// map settles the same way in every run. A part that finds support may hold up others of the
	// set, so the passes go on until one finds nothing new. Each part's own search decides what
	// its remembered supporters are still worth.
	std::vector<SupportedMapPart *> waiting;
	for (SupportedMapPart *part : *parts)
	{
		if (part)
			waiting.push_back(part);
	}
	const auto key = [](const SupportedMapPart *part) {
		const Vec3<int> p = part->getTilePosition();
		return std::tuple{p.z, p.y, p.x};
	};
	std::stable_sort(waiting.begin(), waiting.end(),
	                 [&](const SupportedMapPart *a, const SupportedMapPart *b) { return key(a) < key(b); });
	bool changed = true;
	while (changed && !waiting.empty())
	{
		changed = false;
		for (auto it = waiting.begin(); it != waiting.end();)
		{
			if ((*it)->findSupport(true))
			{
				it = waiting.erase(it);
				changed = true;
			}
			else
				++it;
		}
	}
	for (SupportedMapPart *part : waiting)
	{
		if (part->getTicksUntilCollapse() == 0)
			part->queueCollapse(0);
	}
}

} // namespace Vantorel
