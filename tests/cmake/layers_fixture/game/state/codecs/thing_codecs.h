#pragma once
#include "game/state/gamestate_serialize.h"
