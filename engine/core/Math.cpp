/*
 * Holds the longer rotation and colour routines. Quaternions are converted to Euler angles,
 * blended, or built from directions, and the degenerate cases (a pitch near 90 degrees, parallel
 * or opposite vectors, zero length) are branched off before a division or inverse function would
 * break down. The rotation builders return unit quaternions.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {

namespace {
float WrapDegrees(float d) {
    // Inside one turn the remainder is the angle itself, exactly: most angles skip the library call.
    if (!(std::fabs(d) < 360.0f)) d = std::fmod(d, 360.0f);
    // Brings -90 to 270. A tiny negative angle would round to 360 here, so the next line folds
    // anything within about 0.0001 of a full turn to 0.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

Vector3 Quaternion::eulerAngles(bool wantX, bool wantY, bool wantZ) const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Quaternion q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ex = 0, ey = 0, ez = 0;
    // Beyond about 89.2 degrees of pitch, Y and Z turn about nearly the same axis and cannot be
    // told apart. X snaps to 90 or 270, Y takes the whole turn and Z stays 0.
    if (std::fabs(sinX) > 0.9999f) {
        if (wantX) ex = WrapDegrees(std::copysign(90.0f, sinX));
        if (wantY)
            ey = WrapDegrees(std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
                             Mathf::Rad2Deg);
    } else {
        if (wantX) ex = WrapDegrees(std::asin(sinX) * Mathf::Rad2Deg);
        if (wantY)
            ey = WrapDegrees(std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
                             Mathf::Rad2Deg);
        if (wantZ)
            ez = WrapDegrees(std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
                             Mathf::Rad2Deg);
    }
    return {ex, ey, ez};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = b0;
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (d < 0) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // Under about 1.8 degrees between the quaternions, sin(theta) nears 0 and the divisions below
    // lose precision, or d rounds above 1 and acos fails.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d), s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = from.normalized(), t = to.normalized();
    float d = Vector3::Dot(f, t);
    if (d > 1.0f - 1e-6f) return identity();
    // Opposite vectors have no cross product to turn about, so any perpendicular axis serves.
    // Crossing with right fails when f lies along X, and up then takes over.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), f);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(f, t);
    // The cross product and 1 + cosine are in the ratio of the half angle's sine and cosine: at 90
    // degrees both have size 1, which gives a half angle of 45.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // With up parallel to forward, or zero, no right axis exists, so the shortest turn from +Z is
    // used.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is large enough to divide by; s is four times
    // it. The identity matrix has trace 3, so s = 4 and w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

bool Color::TryParseHtml(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha stays 255 when only six digits are given. "#FF8000" fills in 255, 128, 0, and `out` is
    // written only after every digit has passed.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            byte = byte * 16 + unsigned(d);
        }
        v[i] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

}  // namespace engine
