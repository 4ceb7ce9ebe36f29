// The flat field as saved under "data2d".
#include <cmath>
#include <string>

#include "engine/core/DamagedCopy.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/flat/Level.h"

using engine::Json;
using engine::Log;

namespace {

// Far beyond any field, and small enough for a float.
constexpr double kFarthest = 1e9;

// On failure the item may be half filled, so the caller must drop it. The comma expressions set
// the problem text and return false.
bool ReadItem(const Json& j, Level::Item& item, std::string& problem) {
    if (!j.is_object()) return problem = "not a record", false;
    auto value = j.find("value");
    // The parser keeps numbers above the int64_t range as unsigned. 9223372036854775808 would turn
    // negative in the conversion below, so it is refused here.
    if (value == j.end() || !value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<uint64_t>() > INT64_MAX))
        return problem = "value is not a whole number", false;
    item.value = value->get<int64_t>();
    if (item.value < 1) return problem = "value is below 1", false;
    auto pos = j.find("pos");
    // A record without pos is still valid and keeps the default position, as does a single missing
    // axis.
    if (pos == j.end()) return true;
    if (!pos->is_object()) return problem = "pos is not a vector", false;
    for (auto [axis, slot] : {std::pair{"x", &item.pos.x}, {"y", &item.pos.y}, {"z", &item.pos.z}}) {
        auto c = pos->find(axis);
        if (c == pos->end()) continue;
        // Tested as a double before narrowing: 1e300 is finite as a double but does not fit a
        // float.
        if (!c->is_number() || !std::isfinite(c->get<double>()) || std::fabs(c->get<double>()) > kFarthest)
            return problem = std::string("pos.") + axis + " is not a finite number", false;
        *slot = c->get<float>();
    }
    return true;
}

}  // namespace

// The key names must match those that ReadItem() and FromJson() look up.
std::string Level::ItemData::ToJson() const {
    Json items = Json::array();
    for (const Item& i : data)
        items.push_back(Json{{"value", i.value}, {"pos", Json{{"x", i.pos.x}, {"y", i.pos.y}, {"z", i.pos.z}}}});
    return engine::ToJson(Json{{"version", version}, {"data", items}});
}

Level::ItemData Level::ItemData::FromJson(const std::string& text) {
    ItemData out;
    std::string error;
    auto json = engine::ParseJson(text, &error);
    // The error text is set only when parsing fails; valid JSON of another type, such as a list,
    // is logged as the wrong shape.
    if (!json || !json->is_object()) {
        auto kept = engine::KeepDamagedCopy(PrefsKey, text);
        Log::Error(std::string("flat field is not a JSON record (") + (json ? "wrong shape" : error) +
                   "); starting with an empty field, the text is kept at " + kept.string());
        return out;
    }
    if (auto v = json->find("version"); v != json->end() && v->is_string()) out.version = v->get<std::string>();
    auto data = json->find("data");
    // A missing list counts as an empty field, not as damage, so no copy is kept.
    if (data == json->end()) return out;
    // A data entry of another type skips the loop and goes straight to the damage report with 0
    // balls.
    bool damaged = !data->is_array();
    for (size_t n = 0; data->is_array() && n < data->size(); ++n) {
        Item item;
        std::string problem;
        if (ReadItem((*data)[n], item, problem)) {
            out.data.push_back(item);
        } else {
            damaged = true;
            Log::Error("flat field: ball " + std::to_string(n) + " skipped: " + problem);
        }
    }
    // The next Save() overwrites the stored text, so the skipped records survive only in this
    // copy.
    if (damaged) {
        auto kept = engine::KeepDamagedCopy(PrefsKey, text);
        Log::Error("flat field was damaged; " + std::to_string(out.data.size()) +
                   " balls restored, the text is kept at " + kept.string());
    }
    return out;
}
