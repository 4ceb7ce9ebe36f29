#pragma once
// The screen lives in the core: input and rendering both use it.
#include "engine/core/Screen.h"
