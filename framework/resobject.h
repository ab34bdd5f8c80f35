#pragma once

#include "framework/ustring.h"

namespace Vantorel
{

// Base of every loadable resource: images, samples, music tracks.
class ResObject
{
  public:
	virtual ~ResObject() = default;

	// The resource string this object was loaded from; empty for objects made in code.
	UString path;
};

} // namespace Vantorel
