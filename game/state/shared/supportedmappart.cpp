#include "game/state/shared/supportedmappart.h"
#include <algorithm>
#include <tuple>
#include <vector>

namespace Vantorel
{

namespace
{

// The parts of a set in tile order (bottom up), then by kind, never by address: the same map
// settles the same way in every run.
std::vector<SupportedMapPart *> inTileOrder(const std::set<SupportedMapPart *> &parts)
{
	std::vector<SupportedMapPart *> ordered;
	for (SupportedMapPart *part : parts)
		if (part)
			ordered.push_back(part);
	const auto key = [](const SupportedMapPart *part) {
		const Vec3<int> p = part->getTilePosition();
		return std::tuple{p.z, p.y, p.x, part->getPartKind()};
	};
	std::stable_sort(ordered.begin(), ordered.end(),
	                 [&](const SupportedMapPart *a, const SupportedMapPart *b) { return key(a) < key(b); });
	return ordered;
}

} // namespace

void SupportedMapPart::recheckSupport(const std::shared_ptr<std::set<SupportedMapPart *>> &parts)
{
	if (!parts)
		return;
	// Every part is in doubt at once; then the passes let each look for support again. A part
	// that finds none passes its doubt on to the parts it carried, each level of them 4 ticks
	// later than the one it rests on, and so on until a pass changes nothing.
	std::vector<SupportedMapPart *> current = inTileOrder(*parts);
	for (SupportedMapPart *part : current)
	{
		part->queueCollapse(0);
		part->detachFromSupporters();
	}
	bool changed = true;
	while (changed && !current.empty())
	{
		changed = false;
		std::set<SupportedMapPart *> next;
		for (SupportedMapPart *part : current)
		{
			if (part->getTicksUntilCollapse() == 0)
			{
				changed = true;
				continue;
			}
			const auto carried = part->getSupportedParts();
			const auto carriedOrdered = inTileOrder(*carried);
			for (SupportedMapPart *c : carriedOrdered)
				c->queueCollapse(part->getTicksUntilCollapse());
			if (part->findSupport(true))
			{
				for (SupportedMapPart *c : carriedOrdered)
					c->cancelCollapse();
				part->cancelCollapse();
				changed = true;
				continue;
			}
			for (SupportedMapPart *c : carriedOrdered)
			{
				c->detachFromSupporters();
				next.insert(c);
			}
			if (!carriedOrdered.empty())
				changed = true;
			next.insert(part);
			part->clearSupportedParts();
		}
		current = inTileOrder(next);
	}
}

} // namespace Vantorel
