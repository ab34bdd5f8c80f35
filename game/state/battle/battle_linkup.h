#pragma once

// The link-up of a freshly generated battle map: every map part looks for what holds it up, the
// parts found by no search fall when their countdown ends.

#include <cstdint>
#include <list>
#include <memory>

namespace Vantorel
{

class BattleMapPart;
class TileMap;

// How the repeated searches run until nothing changes.
enum class LinkUpMethod
{
	// Every pass asks every part still counting down again (a long chain that resolves one link
	// per pass asks every part once per link).
	FullPasses = 0,
	// A pass asks only the parts whose neighbourhood changed since they last failed, in list
	// order; it gives the same links, in the same order, as FullPasses.
	Worklist = 1
};

// What a link-up did.
struct LinkUpStats
{
	// Passes of the repeated searches (the support search and the three attach series).
	int passes = 0;
	// Support searches and attach attempts made after the bottom-up pass.
	int64_t attempts = 0;
	// Parts left counting down (they fall).
	int unlinked = 0;
};

// Queues every part that is not destroyed to collapse, cancels the countdown of every part that
// finds support (level by level, then in passes until a pass changes nothing, then clinging to a
// neighbour in three series), logs the parts left unlinked and refreshes the map's tiles. Parts
// off the map never find support. Logs at warning level throughout.
LinkUpStats linkUpMapParts(TileMap &map, const std::list<std::shared_ptr<BattleMapPart>> &parts,
                           LinkUpMethod method = LinkUpMethod::Worklist);

} // namespace Vantorel
