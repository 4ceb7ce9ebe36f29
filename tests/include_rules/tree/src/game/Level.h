#pragma once
#include "data/Record.h"
#include "engine/core/Log.h"
