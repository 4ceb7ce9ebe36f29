/*
 * Turns the field's saved balls into JSON text and back. Write wraps the records with a version;
 * Read parses the text, takes the version and hands the entries of data one by one to the caller's
 * readBall. ReadVector, ReadFlag and ReadWholeNumber share one contract: an absent key succeeds
 * and keeps the caller's value, while a bad one fills problem and returns false. A ball that
 * cannot be read is skipped and the others still load.
 */
#include "game/SavedField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DamagedCopy.h"
#include "engine/core/Log.h"

using engine::Json;
using engine::Log;

namespace saved_field {

namespace {

// Far beyond any field, and small enough for a float.
constexpr double kFarthest = 1e9;

}  // namespace

Json VectorJson(engine::Vector3 v) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

bool ReadVector(const Json& record, const char* key, engine::Vector3& out, std::string& problem) {
    auto it = record.find(key);
    if (it == record.end()) return true;
    if (!it->is_object()) return problem = std::string(key) + " is not a vector", false;
    for (auto [axis, slot] : {std::pair{"x", &out.x}, {"y", &out.y}, {"z", &out.z}}) {
        auto c = it->find(axis);
        if (c == it->end()) continue;
        // The finite test is needed beside the limit because NaN is never greater than anything.
        // Axes are written as they pass, so a bad y returns false with x already changed.
        if (!c->is_number() || !std::isfinite(c->get<double>()) || std::fabs(c->get<double>()) > kFarthest)
            return problem = std::string(key) + "." + axis + " is not a finite number", false;
        *slot = c->get<float>();
    }
    return true;
}

bool ReadFlag(const Json& record, const char* key, bool& out, std::string& problem) {
    auto it = record.find(key);
    if (it == record.end()) return true;
    if (!it->is_boolean()) return problem = std::string(key) + " is not true or false", false;
    out = it->get<bool>();
    return true;
}

bool ReadWholeNumber(const Json& record, const char* key, int64_t min, int64_t max, int64_t& out,
                     std::string& problem) {
    auto it = record.find(key);
    if (it == record.end()) return true;
    if (!it->is_number_integer()) return problem = std::string(key) + " is not a whole number", false;
    // Checked before the signed read, where 18446744073709551615 would turn into -1 and could pass
    // the range test.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return problem = std::string(key) + " is too large", false;
    int64_t v = it->get<int64_t>();
    if (v < min || v > max) return problem = std::string(key) + " is out of range", false;
    out = v;
    return true;
}

std::string Write(const std::string& version, Json records) {
    return engine::ToJson(Json{{"version", version}, {"data", std::move(records)}});
}

void Read(const std::string& text, const char* key, const char* what, std::string& version,
          const BallReader& readBall) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        auto kept = engine::KeepDamagedCopy(key, text);
        Log::Error(std::string(what) + " is not a JSON record (" + (json ? std::string("wrong shape") : error) +
                   "); starting with an empty field, the text is kept at " + kept.string());
        return;
    }
    if (auto v = json->find("version"); v != json->end() && v->is_string()) version = v->get<std::string>();
    auto data = json->find("data");
    // A record without data counts as an empty field, not as damage: no error is logged and no
    // copy kept.
    if (data == json->end()) return;
    bool damaged = !data->is_array();
    size_t restored = 0;
    if (!damaged) {
        if (data->size() > MaxBalls) {
            damaged = true;
            Log::Error(std::string(what) + " holds " + std::to_string(data->size()) + " balls; only the first " +
                       std::to_string(MaxBalls) + " are restored");
        }
        for (size_t n = 0; n < std::min(data->size(), MaxBalls); ++n) {
            std::string problem;
            if (readBall((*data)[n], problem)) {
                ++restored;
            } else {
                damaged = true;
                Log::Error(std::string(what) + ": ball " + std::to_string(n) + " skipped: " + problem);
            }
        }
    }
    // One copy covers all the damage found above. With three balls and the second refused, the log
    // names ball 1, reports 2 restored, and the text is kept once.
    if (damaged) {
        auto kept = engine::KeepDamagedCopy(key, text);
        Log::Error(std::string(what) + " was damaged; " + std::to_string(restored) +
                   " balls restored, the text is kept at " + kept.string());
    }
}

}  // namespace saved_field
