#pragma once
// A scene object: a name, a transform, an active flag and a list of components. Objects are owned by
// the world; create them with GameObject::Create and end them with Destroy / DestroyImmediate.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
public:
    // A new, active object at the origin; a child of `parent` when one is given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and under active parents; kept up to date by SetActive and SetParent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Survives scene loads (a root object; its children go with it).
    bool dontDestroyOnLoad = false;
    // Set once Destroy has been asked for; the object still works until the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // Creation order, never reused: the order the frame loop visits objects in.
    uint64_t serial() const { return serial_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->hooks_ = Component::HooksOf<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds a component by its registered type name; null (and a log line) for unknown names.
    Component* AddComponentByName(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c ? dynamic_cast<T*>(c.get()) : nullptr) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = c ? dynamic_cast<T*>(c.get()) : nullptr) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponentByName(std::string_view typeName) const;
    // Whether any component here has its own code for the hook (a contact nobody hears needs no report).
    bool AnyHook(Component::Hook hook) const { return hooks_ & hook; }
    // Whether the component in place `index` may have code for the hook: false only when it has none,
    // read from the object itself for its first components, so a contact finds its receivers without
    // visiting the others.
    bool MayHear(size_t index, Component::Hook hook) const {
        return index >= kKeptHooks || (componentHooks_[index] & hook);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first live object with this name, searching roots and their descendants in order.
    static GameObject* Find(std::string_view name);

private:
    friend class World;
    friend class Transform;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy for this object and its subtree after a switch or a new parent.
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children()) child->gameObject()->CollectInChildren(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool destroying_ = false;
    // Every hook of its components, so contacts find out without visiting each one whether anyone
    // hears them; a destroyed component's hooks stay until the end of the frame clears its slot.
    uint8_t hooks_ = 0;
    // The hooks of the first components by place (a slot whose component went keeps them until then).
    static constexpr size_t kKeptHooks = 8;
    uint8_t componentHooks_[kKeptHooks] = {};
    size_t worldIndex_ = 0;
    uint64_t serial_ = 0;  // creation order, never reused
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Ends an object (or component) at the end of this frame, or after `delaySeconds` of scaled time.
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);
// Ends it now: OnDisable and OnDestroy run inside this call, then the memory is gone.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
