#pragma once
#include "engine/core/Log.h"
#include "game/Level.h"
