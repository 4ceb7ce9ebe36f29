/*
 * Turns the balls of a field into JSON text and back. Writing copies each record as it stands.
 * Reading trusts nothing: typed readers leave a missing field at its default and refuse a wrong
 * one with a reason in problem, then the values are checked against each other. A refused record
 * costs that one ball, while the rest of the field is still restored. When balls or the whole text
 * had to be refused, the source text goes to KeepDamagedCopy once.
 */
#include "game/ItemData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/DamagedCopy.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/PropParam3d.h"

using engine::Json;
using engine::Log;

namespace {

Json VectorJson(engine::Vector3 v) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Missing fields keep their defaults; present ones must have the right kind.
bool ReadVector(const Json& item, const char* key, engine::Vector3& out, std::string& problem) {
    // Each axis is optional by itself: {"x":3} sets x and leaves y and z at their defaults. The
    // bound of 1e9 is tested on the double, before the value is narrowed to float.
    auto it = item.find(key);
    if (it == item.end()) return true;
    if (!it->is_object()) return problem = std::string(key) + " is not a vector", false;
    for (auto [axis, slot] : {std::pair{"x", &out.x}, {"y", &out.y}, {"z", &out.z}}) {
        auto c = it->find(axis);
        if (c == it->end()) continue;
        if (!c->is_number() || !std::isfinite(c->get<double>()) || std::fabs(c->get<double>()) > 1e9)
            return problem = std::string(key) + "." + axis + " is not a finite number", false;
        *slot = c->get<float>();
    }
    return true;
}

// Serves both the int64_t and the int fields; the limits of T decide what is out of range. A
// number written as 8.0 is refused too, because the parser holds it as a floating-point value.
template <class T>
bool ReadInteger(const Json& item, const char* key, T& out, std::string& problem) {
    auto it = item.find(key);
    if (it == item.end()) return true;
    if (!it->is_number_integer()) return problem = std::string(key) + " is not a whole number", false;
    // Must come before the signed read: 9223372036854775808 fits an unsigned 64-bit number, but
    // would turn negative as int64_t and could then pass the range check below.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return problem = std::string(key) + " is too large", false;
    int64_t v = it->get<int64_t>();
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return problem = std::string(key) + " is out of range", false;
    out = static_cast<T>(v);
    return true;
}

bool ReadFlag(const Json& item, const char* key, bool& out, std::string& problem) {
    auto it = item.find(key);
    if (it == item.end()) return true;
    if (!it->is_boolean()) return problem = std::string(key) + " is not true or false", false;
    out = it->get<bool>();
    return true;
}

bool ReadItem(const Json& j, Item& item, std::string& problem) {
    if (!j.is_object()) return problem = "not a record", false;
    // Read as 64 bits although the field is an int, so that a level of 5000000000 reaches the
    // clamp and becomes 3. Read straight into an int it would be out of range and cost the ball.
    // Clamping alone does not mark the field as damaged.
    int64_t lockLevel = item.lockLevel;
    // The chain stops at the first failure, so problem names the first bad field. The item may be
    // half filled by then; FromJson drops it.
    bool ok = ReadInteger(j, "value", item.value, problem) && ReadVector(j, "pos", item.pos, problem) &&
              ReadVector(j, "rot", item.rot, problem) && ReadInteger(j, "lockLevel", lockLevel, problem) &&
              ReadInteger(j, "trailIndex", item.trailIndex, problem) && ReadFlag(j, "burning", item.burning, problem) &&
              ReadInteger(j, "lastValue", item.lastValue, problem) && ReadFlag(j, "coinBall", item.coinBall, problem);
    if (!ok) return false;
    // A ball has at most three chains: more (or fewer than none) is clamped, the ball stays.
    item.lockLevel = static_cast<int>(std::clamp<int64_t>(lockLevel, 0, 3));
    const bool booster = item.value == PropParam3d::RandomValue || item.value == PropParam3d::MagnetValue;
    if (!booster && !PropParam3d::IsNumberValue(item.value) && item.value != PropParam3d::LockedValue)
        return problem = "value " + std::to_string(item.value) + " is no ball value", false;
    // A chained ball hides its number in lastValue, so that has to be a ball value as well. For
    // other balls lastValue is not checked.
    if (item.value == PropParam3d::LockedValue && !PropParam3d::IsNumberValue(item.lastValue))
        return problem = "chained ball's lastValue " + std::to_string(item.lastValue) + " is no ball value", false;
    return true;
}

}  // namespace

std::string ItemData::ToJson() const {
    Json items = Json::array();
    for (const Item& i : data)
        items.push_back(Json{{"value", i.value},
                             {"pos", VectorJson(i.pos)},
                             {"rot", VectorJson(i.rot)},
                             {"lockLevel", i.lockLevel},
                             {"trailIndex", i.trailIndex},
                             {"burning", i.burning},
                             {"lastValue", i.lastValue},
                             {"coinBall", i.coinBall}});
    return engine::ToJson(Json{{"version", version}, {"data", items}});
}

ItemData ItemData::FromJson(const std::string& text) {
    ItemData out;
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        auto kept = engine::KeepDamagedCopy("sceneData", text);
        Log::Error("saved field is not a JSON record (" + (json ? std::string("wrong shape") : error) +
                   "); starting with an empty field, the text is kept at " + kept.string());
        return out;
    }
    // A version of another kind is ignored rather than treated as damage, and the balls are still
    // read.
    if (auto v = json->find("version"); v != json->end() && v->is_string()) out.version = v->get<std::string>();
    auto data = json->find("data");
    // The normal way out for a new game: Level3d::Load passes "{}" when nothing is saved, which is
    // no damage and leaves no copy.
    if (data == json->end()) return out;
    bool damaged = !data->is_array();
    if (!damaged) {
        if (data->size() > MaxBalls) {
            damaged = true;
            Log::Error("saved field holds " + std::to_string(data->size()) + " balls; only the first " +
                       std::to_string(MaxBalls) + " are restored");
        }
        for (size_t n = 0; n < std::min(data->size(), MaxBalls); ++n) {
            Item item;
            std::string problem;
            if (ReadItem((*data)[n], item, problem)) {
                out.data.push_back(item);
            } else {
                // Keep going after a bad ball: with three records and the second one refused, the
                // first and third are restored in their old order.
                damaged = true;
                Log::Error("saved field: ball " + std::to_string(n) + " skipped: " + problem);
            }
        }
    }
    // Done after the loop, so several bad balls still make a single copy of the text.
    if (damaged) {
        auto kept = engine::KeepDamagedCopy("sceneData", text);
        Log::Error("saved field was damaged; " + std::to_string(out.data.size()) +
                   " balls restored, the text is kept at " + kept.string());
    }
    return out;
}
