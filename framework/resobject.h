#pragma once

// ResObject, the base of every loadable resource, belongs to the image model.
#include "framework/image.h"
