// The flat field as saved under "data2d".
#include <string>

#include "game/SavedField.h"
#include "game/flat/Level.h"

using engine::Json;

namespace {

bool ReadItem(const Json& j, Level::Item& item, std::string& problem) {
    if (!j.is_object()) return problem = "not a record", false;
    if (!saved_field::ReadInteger(j, "value", item.value, problem)) return false;
    if (item.value < 1) return problem = "value is below 1", false;
    return saved_field::ReadVector(j, "pos", item.pos, problem);
}

}  // namespace

std::string Level::ItemData::ToJson() const {
    Json items = Json::array();
    for (const Item& i : data) items.push_back(Json{{"value", i.value}, {"pos", saved_field::VectorJson(i.pos)}});
    return saved_field::Write(version, std::move(items));
}

Level::ItemData Level::ItemData::FromJson(const std::string& text) {
    ItemData out;
    saved_field::Read(text, PrefsKey, "flat field", out.version, [&out](const Json& record, std::string& problem) {
        Item item;
        if (!ReadItem(record, item, problem)) return false;
        out.data.push_back(item);
        return true;
    });
    return out;
}
