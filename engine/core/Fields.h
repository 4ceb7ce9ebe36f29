#pragma once
// Reads a component's field values from a template: `fields("mass", mass)` sets the member when the
// template names it with a value of the right kind, and leaves the default otherwise. References to
// other objects are paths relative to the template's root ("Rooms/Room1"), or "/Name" for a scene root.
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace engine {

class Fields {
public:
    using Resolver = std::function<GameObject*(const std::string& path)>;
    Fields(const Json& values, std::string where, Resolver resolve);

    void operator()(const char* key, bool& v);
    void operator()(const char* key, std::string& v);
    void operator()(const char* key, Vector2& v);
    void operator()(const char* key, Vector3& v);
    void operator()(const char* key, Quaternion& v);  // Euler degrees [x, y, z]
    void operator()(const char* key, Color& v);       // [r, g, b, a] or "#RRGGBB(AA)"
    void operator()(const char* key, Ref<GameObject>& v);
    void operator()(const char* key, std::vector<Ref<GameObject>>& v);
    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(const char* key, T& v) {
        if (const Json* j = Take(key, "a number")) {
            if (j->is_number()) v = j->get<T>();
            else Mismatch(key, "a number");
        }
    }
    template <class T>
    requires std::is_enum_v<T>
    void operator()(const char* key, T& v) {
        std::underlying_type_t<T> raw = static_cast<std::underlying_type_t<T>>(v);
        (*this)(key, raw);
        v = static_cast<T>(raw);
    }
    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Vector3> ||
             std::is_same_v<T, Color>) void
    operator()(const char* key, std::vector<T>& v) {
        const Json* j = Take(key, "a list");
        if (!j) return;
        if (!j->is_array()) return Mismatch(key, "a list");
        std::vector<T> out;
        for (size_t i = 0; i < j->size(); ++i) {
            Json wrapped{{"item", (*j)[i]}};
            Fields item(wrapped, where_ + "." + key, resolve_);
            T value{};
            item("item", value);
            out.push_back(value);
        }
        v = std::move(out);
    }
    // A component of the object at a path: `fields.Component("camera", camera)`.
    template <class C>
    void Component(const char* key, Ref<C>& v) {
        Ref<GameObject> object;
        (*this)(key, object);
        if (object) v = object->GetComponent<C>();
    }

    bool Has(const char* key) const { return values_.contains(key); }
    const Json& raw() const { return values_; }
    // Logs every value the component did not read (a misspelt field).
    void ReportUnread(const std::string& typeName) const;

private:
    const Json* Take(const char* key, const char* expected);
    void Mismatch(const char* key, const char* expected) const;
    bool ReadFloats(const Json& j, float* out, size_t n) const;

    const Json& values_;
    std::string where_;
    Resolver resolve_;
    std::set<std::string> read_;
};

}  // namespace engine
