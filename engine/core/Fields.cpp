/*
 * Copies values from a component's JSON into its members, with one overload per kind of member.
 * The overloads get a value through Take, which also notes the key as read, and check its kind
 * before assigning. ReportUnread compares the JSON with the noted keys, so it belongs after the
 * last field has been asked for.
 */
#include "engine/core/Fields.h"

#include "engine/core/Log.h"

namespace engine {

// The JSON is held by reference, so it has to outlive this reader.
Fields::Fields(const Json& values, std::string where, Resolver resolve)
    : values_(values), where_(std::move(where)), resolve_(std::move(resolve)) {
    // Counted as read from the start, so ReportUnread accepts a type entry that no overload asked
    // for.
    read_.insert("type");
}

const Json* Fields::Take(const char* key, const char*) {
    if (!values_.is_object()) return nullptr;
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    // Noted before the kind is checked, so a wrong kind logs one mismatch and is not reported as
    // an unknown field too.
    read_.insert(key);
    return &*it;
}

void Fields::Mismatch(const char* key, const char* expected) const {
    Log::Error(where_ + ": field '" + key + "' should be " + expected + "; keeping its default");
}

bool Fields::ReadFloats(const Json& j, float* out, size_t n) const {
    if (!j.is_array() || j.size() != n) return false;
    // All elements are checked before the first is written, so a failed read leaves out untouched.
    for (size_t i = 0; i < n; ++i)
        if (!j[i].is_number()) return false;
    for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

void Fields::operator()(const char* key, bool& v) {
    if (const Json* j = Take(key, "a flag")) {
        if (j->is_boolean()) v = j->get<bool>();
        else Mismatch(key, "true or false");
    }
}

void Fields::operator()(const char* key, std::string& v) {
    if (const Json* j = Take(key, "text")) {
        if (j->is_string()) v = j->get<std::string>();
        else Mismatch(key, "text");
    }
}

void Fields::operator()(const char* key, Vector2& v) {
    if (const Json* j = Take(key, "[x, y]")) {
        float f[2];
        if (ReadFloats(*j, f, 2)) v = {f[0], f[1]};
        else Mismatch(key, "[x, y]");
    }
}

void Fields::operator()(const char* key, Vector3& v) {
    if (const Json* j = Take(key, "[x, y, z]")) {
        float f[3];
        if (ReadFloats(*j, f, 3)) v = {f[0], f[1], f[2]};
        else Mismatch(key, "[x, y, z]");
    }
}

void Fields::operator()(const char* key, Quaternion& v) {
    // Starts from the current angles: if the value is not three numbers, the Vector3 overload logs
    // it and the rotation is rebuilt from these.
    Vector3 euler = v.eulerAngles();
    if (Has(key)) {
        (*this)(key, euler);
        v = Quaternion::Euler(euler);
    }
}

void Fields::operator()(const char* key, Color& v) {
    const Json* j = Take(key, "a colour");
    if (!j) return;
    float f[4];
    if (j->is_string() && Color::TryParseHtml(j->get<std::string>().c_str(), v)) return;
    if (ReadFloats(*j, f, 4)) v = {f[0], f[1], f[2], f[3]};
    else if (ReadFloats(*j, f, 3)) v = {f[0], f[1], f[2], 1};
    else Mismatch(key, "[r, g, b(, a)] or \"#RRGGBB\"");
}

void Fields::operator()(const char* key, Ref<GameObject>& v) {
    const Json* j = Take(key, "an object path");
    if (!j) return;
    if (j->is_null()) {
        v = nullptr;
        return;
    }
    if (!j->is_string()) return Mismatch(key, "an object path");
    GameObject* target = resolve_ ? resolve_(j->get<std::string>()) : nullptr;
    if (!target) Log::Error(where_ + ": field '" + key + "' names no object at '" + j->get<std::string>() + "'");
    // A path that resolves to nothing clears the reference, whereas a value of the wrong kind
    // leaves it alone.
    v = target;
}

void Fields::operator()(const char* key, std::vector<Ref<GameObject>>& v) {
    const Json* j = Take(key, "a list of object paths");
    if (!j) return;
    if (!j->is_array()) return Mismatch(key, "a list of object paths");
    v.clear();
    for (const Json& item : *j) {
        GameObject* target = item.is_string() && resolve_ ? resolve_(item.get<std::string>()) : nullptr;
        if (!target) Log::Error(where_ + ": field '" + key + "' names no object at " + item.dump());
        // A failed entry is kept as null so the others hold their places: "A", 5, "B" gives three
        // references, the middle one null.
        v.emplace_back(target);
    }
}

void Fields::ReportUnread(const std::string& typeName) const {
    if (!values_.is_object()) return;
    for (auto& [key, value] : values_.items())
        if (!read_.count(key)) Log::Error(where_ + ": " + typeName + " has no field '" + key + "'");
}

}  // namespace engine
