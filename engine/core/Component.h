#pragma once
// The base of every behaviour attached to a scene object. The engine calls the virtual hooks:
// Awake once on creation (or first activation), OnEnable/OnDisable as it is switched, Start before its
// first Update, Update/LateUpdate every frame, FixedUpdate every physics step, OnDestroy at the end.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Fields;
class Collider;
class Collider2D;
struct Collision;
struct Collision2D;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The registered type name (what templates call it), or "" for unregistered types.
    const std::string& typeName() const { return typeName_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Coroutines run until they finish, are stopped, or this object is destroyed or deactivated.
    // The first step runs at once, inside StartCoroutine.
    CoroutineHandle StartCoroutine(Coroutine work);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics messages, delivered to every component of both objects.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}

    // Application messages, delivered to every live component.
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Field values from a template or scene file; read them with `fields("name", member)`.
    virtual void LoadFields(Fields& fields) {}

    // The per-frame and physics hooks a type has its own code for: the frame loop and the contact
    // dispatch pass over components whose hook would do nothing.
    enum Hook : uint8_t {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kCollision = 8,     // OnCollisionEnter / Stay / Exit
        kTrigger = 16,      // OnTriggerEnter / Stay / Exit
        kCollision2D = 32,  // the same in the flat world
        kTrigger2D = 64,
        kAllHooks = 127,
    };
    template <class T>
    static constexpr uint8_t HooksOf();
    bool HasHook(Hook hook) const { return hooks_ & hook; }
    // Attach order over every object: within one object, the order of its components.
    uint64_t serial() const { return serial_; }

private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;
    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    uint64_t serial_ = 0;        // attach order: with the object's own, the order the frame loop calls in
    uint8_t hooks_ = kAllHooks;  // a type the engine cannot see into keeps every hook
    uint8_t listed_ = 0;         // the phases whose lists hold it
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool waitsForStart_ = false;  // on the world's list of components to start
    bool destroying_ = false;
};

namespace detail {
// Whether T (or a base below Component) declares its own `name`; an override the engine cannot name
// (private, or overloaded) counts as one.
#define DM_OWN_HOOK(name, ...)                                                            \
    template <class T>                                                                    \
    constexpr bool Own##name() {                                                          \
        if constexpr (requires { &T::name; })                                             \
            return !std::is_same_v<decltype(&T::name), void (Component::*)(__VA_ARGS__)>; \
        else return true;                                                                 \
    }
DM_OWN_HOOK(FixedUpdate)
DM_OWN_HOOK(Update)
DM_OWN_HOOK(LateUpdate)
DM_OWN_HOOK(OnCollisionEnter, const Collision&)
DM_OWN_HOOK(OnCollisionStay, const Collision&)
DM_OWN_HOOK(OnCollisionExit, const Collision&)
DM_OWN_HOOK(OnTriggerEnter, Collider*)
DM_OWN_HOOK(OnTriggerStay, Collider*)
DM_OWN_HOOK(OnTriggerExit, Collider*)
DM_OWN_HOOK(OnCollisionEnter2D, const Collision2D&)
DM_OWN_HOOK(OnCollisionStay2D, const Collision2D&)
DM_OWN_HOOK(OnCollisionExit2D, const Collision2D&)
DM_OWN_HOOK(OnTriggerEnter2D, Collider2D*)
DM_OWN_HOOK(OnTriggerStay2D, Collider2D*)
DM_OWN_HOOK(OnTriggerExit2D, Collider2D*)
#undef DM_OWN_HOOK
}  // namespace detail

template <class T>
constexpr uint8_t Component::HooksOf() {
    using namespace detail;
    uint8_t hooks = 0;
    if (OwnFixedUpdate<T>()) hooks |= kFixedUpdate;
    if (OwnUpdate<T>()) hooks |= kUpdate;
    if (OwnLateUpdate<T>()) hooks |= kLateUpdate;
    if (OwnOnCollisionEnter<T>() || OwnOnCollisionStay<T>() || OwnOnCollisionExit<T>()) hooks |= kCollision;
    if (OwnOnTriggerEnter<T>() || OwnOnTriggerStay<T>() || OwnOnTriggerExit<T>()) hooks |= kTrigger;
    if (OwnOnCollisionEnter2D<T>() || OwnOnCollisionStay2D<T>() || OwnOnCollisionExit2D<T>()) hooks |= kCollision2D;
    if (OwnOnTriggerEnter2D<T>() || OwnOnTriggerStay2D<T>() || OwnOnTriggerExit2D<T>()) hooks |= kTrigger2D;
    return hooks;
}

}  // namespace engine
