#pragma once
// Component types by the names templates and scene files use.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Add(std::string name, Factory factory);
    template <class T>
    static void Add(std::string name) {
        AddType(typeid(T), name);
        Add(std::move(name), [] {
            auto component = std::make_unique<T>();
            component->hooks_ = Component::HooksOf<T>();
            return component;
        });
    }
    static void AddType(std::type_index type, const std::string& name);
    static bool Has(std::string_view name);
    // A new component of that type with its type name set, or null for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<std::string> Names();
    // The registered name of a component's type, or "" when it has none.
    static const std::string& NameOf(const Component& component);
    // Sets the component's type name from its type.
    static void Label(Component& component);
};

}  // namespace engine
