/*
 * Implements the lookups and layer changes that need no template, each doing nothing on a null
 * object.
 */
#include "framework/GameObjectExtension.h"

using engine::GameObject;

engine::Component* GameObjectExtension::GetComponentByName(GameObject* obj, std::string_view typeName) {
    return obj ? obj->GetComponentByName(typeName) : nullptr;
}

std::vector<GameObject*> GameObjectExtension::GetChilds(GameObject* obj) {
    std::vector<GameObject*> out;
    if (!obj) return out;
    for (engine::Transform* child : obj->transform()->children()) out.push_back(child->gameObject());
    return out;
}

// Sets the object first, then with isCycle goes down depth first through each child's own subtree.
void GameObjectExtension::SetLayer(GameObject* obj, int layer, bool isCycle) {
    if (!obj) return;
    obj->layer = layer;
    if (!isCycle) return;
    for (engine::Transform* child : obj->transform()->children()) SetLayer(child->gameObject(), layer, true);
}
