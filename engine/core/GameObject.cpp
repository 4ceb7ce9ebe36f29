/*
 * Creates scene objects, attaches their components and keeps the active flags of a subtree in
 * step. The World is told of each new object, each attached component and each switch of an
 * object's own flag, after the object's state has been updated.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* object = new GameObject(std::move(name));
    World::Register(object);
    if (parent) object->transform_.SetParent(parent, false);
    return object;
}

// Works from the top down: each child reads its parent's flag, which has to be final by then. A
// child switched off itself stays inactive under an active parent.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    for (Transform* child : transform_.children()) child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    World::ActivationChanged(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    ComponentRegistry::Label(*component);
    Component* raw = component.get();
    hooks_ |= raw->hooks_;
    // The size before push_back is the index the component is about to get. From the ninth
    // component on nothing is kept here, and MayHear answers true for those places.
    if (components_.size() < kKeptHooks) componentHooks_[components_.size()] = raw->hooks_;
    components_.push_back(std::move(component));
    World::Wake(raw);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    auto component = ComponentRegistry::Create(typeName);
    if (!component) {
        Log::Error("AddComponent: unknown component type '" + std::string(typeName) + "' on " + name);
        return nullptr;
    }
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    // A slot can be empty once its component has been destroyed.
    for (auto& c : components_)
        if (c && c->typeName() == typeName) return c.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    World::ForEachObject([&](GameObject& object) {
        // The walk goes on after a match, so the test on found keeps the first one.
        if (!found && object.activeInHierarchy() && object.name == name) found = &object;
    });
    return found;
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform()->SetParent(nullptr);
    object->dontDestroyOnLoad = true;
}

}  // namespace engine
