/*
 * Keeps two tables in one shared state: factories by name, for building components, and names by
 * C++ type, for labelling components that were built some other way. The typed Add fills both,
 * while the untyped one fills only the first.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    std::unordered_map<std::type_index, std::string> names;
};

// Built on first use, so registrations made during static initialisation find it ready.
Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

void ComponentRegistry::Add(std::string name, Factory factory) {
    // Registering a name again replaces its factory.
    State().factories[std::move(name)] = std::move(factory);
}

void ComponentRegistry::AddType(std::type_index type, const std::string& name) {
    State().names[type] = name;
}

bool ComponentRegistry::Has(std::string_view name) {
    return State().factories.find(name) != State().factories.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = State().factories.find(name);
    if (it == State().factories.end()) return nullptr;
    auto component = it->second();
    component->typeName_ = it->first;
    return component;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, factory] : State().factories) out.push_back(name);
    return out;
}

const std::string& ComponentRegistry::NameOf(const Component& component) {
    static const std::string none;
    // typeid gives the dynamic type, so an unregistered subclass of a registered type has no name.
    auto it = State().names.find(typeid(component));
    return it == State().names.end() ? none : it->second;
}

void ComponentRegistry::Label(Component& component) {
    if (component.typeName_.empty()) component.typeName_ = NameOf(component);
}

}  // namespace engine
