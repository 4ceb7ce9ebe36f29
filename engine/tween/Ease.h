#pragma once
// The standard ease curves. Each maps the time ratio t in [0, 1] to a progress ratio with
// Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1; back and elastic overshoot in between.
#include <cstdint>

namespace engine {

// clang-format off
enum class Ease : uint8_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

float Evaluate(Ease ease, float t);

}  // namespace engine
