#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <memory>
#include <set>

namespace Vantorel
{

class TileMap;

// A part of a map that holds others up and is held up itself: a city scenery part or a battle
// map part. The parts find their supports, remember whom they hold, and start a collapse
// countdown when nothing holds them any more.
class SupportedMapPart
{
  public:
	virtual ~SupportedMapPart() = default;
	// The parts this one holds up that are still there (a new set each call).
	virtual std::shared_ptr<std::set<SupportedMapPart *>> getSupportedParts() = 0;
	// Starts the collapse countdown: delay + 4 ticks; returns the new countdown.
	virtual unsigned int queueCollapse(unsigned int delay = 0) = 0;
	// Stops the countdown.
	virtual void cancelCollapse() = 0;
	// Forgets every part this one holds up.
	virtual void clearSupportedParts() = 0;
	virtual unsigned int getTicksUntilCollapse() const = 0;
	// Looks for support (clinging to neighbours when allowed) and records it; true when found.
	virtual bool findSupport(bool allowClinging) = 0;
	// Takes this part out of the supported parts of every part around it.
	virtual void detachFromSupporters() = 0;
	// The tile the part stands in; (-1,-1,-1) when it is off the map.
	virtual Vec3<int> getTilePosition() const = 0;
	// The map the part stands on; null when it is off the map.
	virtual TileMap *getMap() const = 0;
	// The identifier of the part's type.
	virtual UString getTypeId() const = 0;
	// 0 for city scenery; the battle map part's kind otherwise.
	virtual int getPartKind() const = 0;
	// How firmly the part stands, for debugging.
	virtual UString getSupportLabel() const = 0;

	// Clears the support links of the parts, then lets each look for support again until a pass
	// finds nothing new; the parts still without support get a collapse countdown. A null set
	// or null entries do nothing.
	static void recheckSupport(const std::shared_ptr<std::set<SupportedMapPart *>> &parts);
};

} // namespace Vantorel
