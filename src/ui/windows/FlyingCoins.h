#pragma once
// Ten coins that pop up around a start point, fly along a bent path to a target and, as each one
// lands, credit a tenth of a gift to the coin counter (the last one with its event, so the counter
// refreshes once). Shared by the coin box of the main interface and the daily gift.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::gui {
class GComponent;
}

// Points are in `layer`'s units; the coins live in `layer` and outlast the window that sent them.
// Coin i starts `stagger` × i seconds after the call.
void FlyCoins(engine::gui::GComponent* layer, engine::Vector2 start, engine::Vector2 target, int64_t coin,
              float stagger);
