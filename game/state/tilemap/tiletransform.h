#pragma once

#include "framework/vec.h"

namespace Vantorel
{

// How a tile view turns map positions into screen offsets; the city and battle tile views
// implement it, tile objects use it to place the parts of what they draw.
class TileTransform
{
  public:
	virtual ~TileTransform() = default;
	// The screen offset of a point in tile units, in the view's current mode.
	virtual Vec2<float> tileToScreenCoords(Vec3<float> tileCoords) const = 0;
};

} // namespace Vantorel
