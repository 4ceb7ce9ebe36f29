/*
 * Small value types for the engine's maths, mostly inline, with the scalar helpers at the base:
 * the interpolations of vectors, quaternions and colours all clamp their factor through Mathf.
 * Quaternions rotate vectors with operator* and are built from angles, axes or directions.
 * Rotating, inverting and measuring angles assume unit length, which the code does not check, so a
 * quaternion filled in by hand should go through normalized() first. Equality on these types is
 * exact, component by component; Mathf::Approximately is the tolerant test for single floats.
 */
#pragma once
// Vectors, quaternions and colours with the conventions of a left-handed, y-up game engine:
// Euler angles in degrees, applied Z, then X, then Y.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1e-6f;
    // The upper bound is applied last, so it wins if lo exceeds hi. A NaN in v passes through
    // unchanged.
    static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float MoveTowards(float cur, float target, float maxDelta) {
        // Landing on the target once it is within reach prevents overshoot: from 0 to 10 in steps
        // of 3 the values are 3, 6, 9, 10.
        return std::fabs(target - cur) <= maxDelta ? target : cur + std::copysign(maxDelta, target - cur);
    }
    static bool Approximately(float a, float b) {
        // The tolerance is a millionth of the larger magnitude but at least 1e-6, so that values
        // near zero can still match. At 1000 it is 0.001.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
    }
    static bool IsFinite(float v) { return std::isfinite(v); }
};

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors no longer than 1e-5 become zero, so a caller gets no division by zero but must
        // expect a result without a direction.
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is taken, with z = 0. The way back
    // is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vector3&) const = default;
    // There is no range check: any index other than 0 and 1 reaches z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    explicit operator Vector2() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Same cut-off as in Vector2. LookRotation relies on the zero result to detect a missing
        // direction or a parallel up vector.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: right cross up gives forward, up cross right gives
    // back.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // The step runs along the straight line, so maxDelta limits the distance covered and not
        // each axis. The test for m == 0 keeps d / m from dividing by zero even when maxDelta is
        // negative.
        return (m <= maxDelta || m == 0) ? target : cur + d / m * maxDelta;
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// A rotation as (axis * sin(half angle), cos(half angle)). The default value is the identity, not
// all zeros.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Normalising is needed because the helper scales the axis by the sine as it stands; a longer
    // axis would give a quaternion that is not of unit length.
    static Quaternion AngleAxis(float degrees, Vector3 axis) { return AngleAboutUnitAxis(degrees, axis.normalized()); }
    // Rotation by z degrees about Z, then x about X, then y about Y. The axes are unit length
    // already: normalising them would give the same bits.
    static Quaternion Euler(float ex, float ey, float ez) {
        const Quaternion aboutZ = AngleAboutUnitAxis(ez, Vector3::forward());
        // Turns of +0 about Y and X are each (+0, +0, +0, 1), and so is their product, bit for bit: a
        // turn about Z alone (a ball that rolls in its plane) is one product shorter.
        if (std::bit_cast<uint32_t>(ex) == 0 && std::bit_cast<uint32_t>(ey) == 0) return identity() * aboutZ;
        // The rightmost factor acts on a vector first, hence Z, X, Y. An angle of -0 fails the bit
        // test above and takes this path, since its signed zeros need not give the same bits as
        // the shortcut.
        return AngleAboutUnitAxis(ey, Vector3::up()) * AngleAboutUnitAxis(ex, Vector3::right()) * aboutZ;
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const { return eulerAngles(true, true, true); }
    // The same with only the axes asked for worked out; the others read 0.
    Vector3 eulerAngles(bool wantX, bool wantY, bool wantZ) const;
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // A length of zero, or a NaN length, fails the comparison and yields the identity.
        return m > 0 ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    // This is the conjugate, which equals the inverse only for a unit quaternion; no division by
    // the squared length takes place.
    Quaternion inverse() const { return Quaternion{-x, -y, -z, w}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // a * b turns by b first and then by a, so swapping the factors generally changes the result.
    // Rounding lets the length drift over long chains of products, which normalized() corrects.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix, and needs unit length. For 90 degrees about Y on (0, 0,
    // 1): t = (1.414, 0, 0), t * w adds (1, 0, 0), the last cross product adds (0, 0, -1), and the
    // sum is (1, 0, 0).
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value treats q and -q as the same rotation, so the result lies between 0
        // and 180. The cap at 1 keeps acos within its domain after rounding.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        // Differences below roughly 0.16 degrees read as exactly 0, because a dot product this
        // close to 1 is mostly rounding error.
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    // Normalised linear interpolation along the shorter arc.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        t = Mathf::Clamp01(t);
        // Negating b when the dot product is negative picks the nearer of its two equal forms. The
        // blend cuts straight across the arc, so its length falls below 1 and has to be restored,
        // and the turning speed is not quite constant over t. Slerp keeps it constant but costs
        // more, and uses this method for small angles.
        float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
        return Quaternion{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                          a.w + (b.w * s - a.w) * t}
            .normalized();
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

private:
    // The axis n must already be unit length. The angle is halved because rotating a vector
    // applies the quaternion twice: 90 degrees about Y gives (0, 0.707, 0, 0.707).
    static Quaternion AngleAboutUnitAxis(float degrees, Vector3 n) {
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        // No angle is common (Euler angles with frozen axes): sin(±0) is ±0 and cos(±0) is 1 exactly.
        if (h == 0) return {n.x * h, n.y * h, n.z * h, 1};
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
};

// Channels are floats with 1 as full intensity and are not clamped, so sums and products may leave
// the range 0 to 1. The default is opaque black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    // Alpha is scaled along with the other channels, so halving an opaque colour also makes its
    // alpha 0.5.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        // The inner Color holds a difference whose channels may be negative; alpha is blended like
        // the rest. From black to white at t = 0.25, the three colour channels become 0.25 and
        // alpha stays 1.
        return x + (Color{y.r - x.r, y.g - x.g, y.b - x.b, y.a - x.a}) * t;
    }
    // "#RRGGBB" or "#RRGGBBAA"; false and unchanged `out` when the text is not such a colour.
    static bool TryParseHtml(const char* text, Color& out);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

}  // namespace engine
