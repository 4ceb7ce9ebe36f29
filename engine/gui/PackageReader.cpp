/*
 * Reads single typed values out of parsed JSON for callers that must carry on with damaged data.
 * The readers share one rule: a missing key quietly gives the fallback, while a wrong type or
 * range is logged through Problem and then gives the fallback too. The fallback itself is not
 * checked, so a caller can pass one outside the valid set, such as -1 for Choice, to recognise a
 * failure.
 */
#include "engine/gui/PackageReader.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine::gui {

void PackageReader::Problem(const std::string& problem) const {
    Log::Warning(file_ + ": " + element_ + ": " + problem);
}

float PackageReader::Number(const Json& o, const char* key, float fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) {
        Problem(std::string("'") + key + "' is not a number");
        return fallback;
    }
    double v = it->get<double>();
    // Sizes and places far beyond any screen are damage, not design.
    if (!std::isfinite(v) || std::fabs(v) > 1e6) {
        Problem(std::string("'") + key + "' is out of range");
        return fallback;
    }
    return static_cast<float>(v);
}

int PackageReader::Integer(const Json& o, const char* key, int fallback, int lo, int hi) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    // Both bounds are included. A number written as 3.0 is refused, since it is not stored as an
    // integer. The comparison is made in 64 bits, before the cast to int could cut a large value
    // down into the range.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
        Problem(std::string("'") + key + "' is not a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi));
        return fallback;
    }
    return static_cast<int>(it->get<long long>());
}

bool PackageReader::Flag(const Json& o, const char* key, bool fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_boolean()) {
        Problem(std::string("'") + key + "' is not true or false");
        return fallback;
    }
    return it->get<bool>();
}

std::string PackageReader::Text(const Json& o, const char* key, const std::string& fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_string()) {
        Problem(std::string("'") + key + "' is not a text");
        return fallback;
    }
    return it->get<std::string>();
}

Vector2 PackageReader::Pair(const Json& o, const char* key, Vector2 fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    // The pair is taken or refused as a whole: one bad part gives the fallback for both.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        Problem(std::string("'") + key + "' is not a pair of numbers");
        return fallback;
    }
    double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
        Problem(std::string("'") + key + "' is out of range");
        return fallback;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Writes out only on success. "#ff8000" runs three rounds and gives 1, 128/255 (about 0.5) and 0,
// with alpha left at 1; the nine-character form runs a fourth round that sets alpha.
bool PackageReader::ParseColour(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        int hi = digit(text[1 + 2 * i]), lo = digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

Color PackageReader::Colour(const Json& o, const char* key, Color fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    Color c;
    if (!it->is_string() || !ParseColour(it->get<std::string>(), c)) {
        Problem(std::string("'") + key + "' is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return fallback;
    }
    return c;
}

// Gives the position of the matching name, with case counting: for none, h, v, both, the text "v"
// gives 2. Callers cast this to enums, so reordering names changes the result.
int PackageReader::Choice(const Json& o, const char* key, std::initializer_list<const char*> names,
                          int fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (it->is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (it->get<std::string>() == n) return i;
            ++i;
        }
    }
    // The list of valid names is built only for the message, after the match has failed.
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Problem(std::string("'") + key + "' is not one of " + list);
    return fallback;
}

Ease PackageReader::EaseOf(const Json& o, const char* key, Ease fallback) const {
    // The position in this table is cast to Ease, so the order must match the enum: "OutQuad" is
    // at 2 and has to be the enum's value 2. A new ease needs its name at the same place.
    static const char* const names[] = {
        "Linear",    "InQuad",     "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic", "InQuart",
        "OutQuart",  "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InSine",    "OutSine",    "InOutSine",
        "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
        "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (it->is_string())
        for (size_t i = 0; i < std::size(names); ++i)
            if (it->get<std::string>() == names[i]) return static_cast<Ease>(i);
    Problem(std::string("'") + key + "' is not an ease name");
    return fallback;
}

}  // namespace engine::gui
