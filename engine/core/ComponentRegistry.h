#pragma once
// Component types by the names templates and scene files use.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Add(std::string name, Factory factory);
    template <class T>
    static void Add(std::string name) {
        Add(std::move(name), [] { return std::make_unique<T>(); });
    }
    static bool Has(std::string_view name);
    // A new component of that type with its type name set, or null for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
