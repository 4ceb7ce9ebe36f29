#pragma once
// Component and child lookups and layers on scene objects. A null object finds nothing and changes
// nothing.
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

class GameObjectExtension {
public:
    using GameObject = engine::GameObject;

    template <class T>
    static T* GetOrAddComponent(GameObject* obj) {
        if (!obj) return nullptr;
        if (T* existing = obj->GetComponent<T>()) return existing;
        return obj->AddComponent<T>();
    }
    template <class T>
    static T* GetComponent(GameObject* obj) {
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    // By registered type name.
    static engine::Component* GetComponentByName(GameObject* obj, std::string_view typeName);
    // The T on the descendant found by name (or '/'-separated path).
    template <class T>
    static T* GetComponentInChildByName(GameObject* obj, std::string_view childName) {
        engine::Transform* child = obj ? obj->transform()->Find(childName) : nullptr;
        return child ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    // The first / every component implementing interface T.
    template <class T>
    static T* GetInterface(GameObject* obj) {
        return GetComponent<T>(obj);
    }
    template <class T>
    static std::vector<T*> GetInterfaces(GameObject* obj) {
        return obj ? obj->GetComponents<T>() : std::vector<T*>{};
    }
    // Direct children in order.
    static std::vector<GameObject*> GetChilds(GameObject* obj);
    // Destroys the first T at the end of the frame.
    template <class T>
    static void RemoveComponent(GameObject* obj) {
        if (T* c = GetComponent<T>(obj)) engine::Destroy(c);
    }
    // On the object alone, or with `isCycle` on every descendant too, inactive ones included.
    static void SetLayer(GameObject* obj, int layer, bool isCycle);
};
