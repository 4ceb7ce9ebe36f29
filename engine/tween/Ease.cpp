/*
 * Computes the ease curves from a few "in" formulas, with Out and InOut deriving most of the
 * others by mirroring. Bounce goes the other way: its "out" curve is the written one and "in"
 * mirrors it. Evaluate picks the formula for the enum value and keeps no state. It does not clamp
 * t, so callers should pass 0 to 1.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr float kPi = Mathf::PI;
constexpr float kBack = 1.70158f;  // about 10% overshoot
// InOut halves the height of each half and the overshoot with it, so its back curve starts from a
// larger constant.
constexpr float kBackInOut = kBack * 1.525f;

// Four pieces of one parabola, each shifted and lifted so that they meet at 1. At t = 1 / d the
// first gives n / (d * d) = 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    auto arc = [](float u, float lift) { return n * u * u + lift; };
    if (t < 1 / d) return arc(t, 0);
    if (t < 2 / d) return arc(t - 1.5f / d, 0.75f);
    if (t < 2.5f / d) return arc(t - 2.25f / d, 0.9375f);
    return arc(t - 2.625f / d, 0.984375f);
}

// In/out pairs mirror each other: out(t) = 1 - in(1 - t), inOut runs in, then out, at double speed.
template <class In>
float Out(In in, float t) {
    return 1 - in(1 - t);
}
template <class In>
float InOut(In in, float t) {
    // With a square as `in`, t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

float InSine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float InExpo(float t) {
    // The power alone would give 2^-10, about 0.001, at t = 0, so the curve would not start at
    // zero.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
float InCirc(float t) {
    // The max keeps a t slightly above 1 from giving the square root of a negative number, which
    // is NaN.
    return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
}
float InBack(float t) {
    return (kBack + 1) * t * t * t - kBack * t * t;
}
float InBackInOut(float t) {
    return (kBackInOut + 1) * t * t * t - kBackInOut * t * t;
}
float InElastic(float t) {
    // The ends are returned exactly; the formula would give about -0.0005 at t = 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
// Not a mirrored InElastic: the in-out curve has its own, slower wave.
float InOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float wave = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
    // At t = 0.5 the wave is -1 and both halves give 0.5, so they join without a jump.
    return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * wave / 2 : std::pow(2.0f, -20 * t + 10) * wave / 2 + 1;
}
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Wraps an exponent as a one-argument curve, the form Out and InOut take.
    auto pow = [](int n) { return [n](float x) { return Power(x, n); }; };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Power(t, 2);
        case Ease::OutQuad: return Out(pow(2), t);
        case Ease::InOutQuad: return InOut(pow(2), t);
        case Ease::InCubic: return Power(t, 3);
        case Ease::OutCubic: return Out(pow(3), t);
        case Ease::InOutCubic: return InOut(pow(3), t);
        case Ease::InQuart: return Power(t, 4);
        case Ease::OutQuart: return Out(pow(4), t);
        case Ease::InOutQuart: return InOut(pow(4), t);
        case Ease::InQuint: return Power(t, 5);
        case Ease::OutQuint: return Out(pow(5), t);
        case Ease::InOutQuint: return InOut(pow(5), t);
        case Ease::InSine: return InSine(t);
        case Ease::OutSine: return Out(InSine, t);
        case Ease::InOutSine: return InOut(InSine, t);
        case Ease::InExpo: return InExpo(t);
        case Ease::OutExpo: return Out(InExpo, t);
        case Ease::InOutExpo: return InOut(InExpo, t);
        case Ease::InCirc: return InCirc(t);
        case Ease::OutCirc: return Out(InCirc, t);
        case Ease::InOutCirc: return InOut(InCirc, t);
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return Out(InBack, t);
        case Ease::InOutBack: return InOut(InBackInOut, t);
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return Out(InElastic, t);
        case Ease::InOutElastic: return InOutElastic(t);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(InBounce, t);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace engine
