#pragma once
// A header of the lowest part that reaches up into the application layer.
#include "high/high.h"
