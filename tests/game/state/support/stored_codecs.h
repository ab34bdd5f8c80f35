#pragma once

// For tests that read, write or compare stored classes directly (serializeIn, serializeOut, the
// stored-value ==): the codec templates with the extern declarations of every stored class, whose
// codecs the game-state library compiles once. Tests include this and the class headers, never
// the templates themselves.
#include "game/state/gamestate_codecs.h"
