#pragma once

#include "framework/ustring.h"

namespace Vantorel
{

// Base of every loadable resource (images, samples, music tracks, voxel slices).
// `path` is the resource string the object was loaded from, filled in by the
// resource manager; it is empty for objects made in code.
class ResObject
{
  public:
	UString path;
	virtual ~ResObject();
};

} // namespace Vantorel
