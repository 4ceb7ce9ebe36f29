#pragma once
// Comparing two pictures of one size, for the drawing tests of both backends.
#include <cstdlib>

#include "engine/render/Image.h"

// The mean difference per colour channel (0..255).
inline double MeanChannelDifference(const engine::Image& a, const engine::Image& b) {
    long diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            engine::Color32 p = a.at(x, y), q = b.at(x, y);
            diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return diff / (a.width() * a.height() * 3.0);
}
