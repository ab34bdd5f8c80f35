#pragma once

// The virtual file system is declared in fs.h; this unit implements it over PhysicsFS.
#include "framework/fs.h"
