#include "game/ItemData.h"

#include <algorithm>

#include "game/PropParam3d.h"
#include "game/SavedField.h"

using engine::Json;
using saved_field::ReadFlag;
using saved_field::ReadInteger;
using saved_field::ReadVector;
using saved_field::VectorJson;

namespace {

bool ReadItem(const Json& j, Item& item, std::string& problem) {
    if (!j.is_object()) return problem = "not a record", false;
    int64_t lockLevel = item.lockLevel;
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
    return saved_field::Write(version, std::move(items));
}

ItemData ItemData::FromJson(const std::string& text) {
    ItemData out;
    saved_field::Read(text, "sceneData", "saved field", out.version, [&out](const Json& record, std::string& problem) {
        Item item;
        if (!ReadItem(record, item, problem)) return false;
        out.data.push_back(item);
        return true;
    });
    return out;
}
