/*
 * Builds GameObjects from a JSON tree in two passes. TreeBuilder first creates the objects and
 * components, building nested templates in place, and queues each component's values; LoadFields
 * then hands the values over once the whole tree exists, so a path can name an object built later.
 * Overrides are merged into the queued values between the two. The free Build function runs both
 * passes between World::BeginConstruction and EndConstruction, and destroys the partial tree when
 * the first pass fails.
 */
#include <algorithm>
#include <deque>
#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// A node's "name" when it is a string; anything else names nothing (and must not throw).
std::string NodeName(const Json& node, const char* fallback) {
    // Children are asked for their name before Build has checked that they are objects.
    if (!node.is_object()) return fallback;
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// One component's values, waiting for the second pass. The JSON is only pointed to, so its owner
// must outlive LoadFields.
struct PendingFields {
    Component* component;
    const Json* values;
    std::string where;
    GameObject* root;  // paths in the values are relative to the template this component came from
};

// Serves one tree: call Build, then failed(), and LoadFields only if nothing failed.
class TreeBuilder {
public:
    explicit TreeBuilder(std::string where) : where_(std::move(where)) {}

    GameObject* Build(const Json& node, Transform* parent, const std::string& path) {
        if (!node.is_object()) return Fail(path + " is not an object");
        // Such a node gets its components and children from the template; lists of its own beside
        // "prefab" are not read.
        if (auto it = node.find("prefab"); it != node.end()) return BuildNested(node, *it, parent, path);
        GameObject* object = GameObject::Create(NodeName(node, "GameObject"));
        // The first object made tops the whole tree and later ones hang below it, so destroying
        // root_ clears away a partial build.
        if (!root_) root_ = object;
        // Null at the start and again on entry to each nested template, so the first object built
        // there becomes the one its paths start from.
        if (!templateRoot_) templateRoot_ = object;
        if (parent) object->transform()->SetParent(parent, false);
        Fields pose(node, where_ + " " + path, nullptr);
        Vector3 position, scale{1, 1, 1};
        Quaternion rotation;
        bool active = true;
        pose("position", position);
        pose("rotation", rotation);
        pose("scale", scale);
        pose("active", active);
        pose("tag", object->tag);
        pose("layer", object->layer);
        object->transform()->SetLocalPosition(position);
        object->transform()->SetLocalRotation(rotation);
        object->transform()->SetLocalScale(scale);
        if (!active) object->SetActive(false);

        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) return Fail(path + ": 'components' is not a list");
            for (const Json& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    return Fail(path + ": a component without a \"type\"");
                const std::string type = c["type"].get<std::string>();
                // An unknown type fails the whole tree, unlike a bad override, which is skipped.
                if (!ComponentRegistry::Has(type)) return Fail(path + ": unknown component type '" + type + "'");
                Component* component = object->AddComponentByName(type);
                // Queued rather than loaded, since objects the values refer to may not exist yet.
                // &c points into the node's own JSON.
                fields_.push_back({component, &c, where_ + " " + path + " " + type, templateRoot_});
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) return Fail(path + ": 'children' is not a list");
            for (const Json& child : *it) {
                // A failed child has already been logged; the null just travels up, and the free
                // Build function does the destroying.
                if (!Build(child, object->transform(), path + "/" + NodeName(child, "?"))) return nullptr;
            }
        }
        return object;
    }

    // {"prefab": "Model/Room", "name": ..., "position": ..., ...}: the template built in place, its
    // name, pose and active flag taken from the node where it gives them. "overrides" changes fields
    // of the template's components: {"child/path": {"ComponentType": {"field": value}}} ("" is the
    // template's root).
    GameObject* BuildNested(const Json& node, const Json& prefabPath, Transform* parent, const std::string& path) {
        if (!prefabPath.is_string()) return Fail(path + ": \"prefab\" is not a resource path");
        // Sixteen levels are allowed and the seventeenth fails, which ends the recursion of a
        // template that contains itself.
        if (++depth_ > 16) return Fail(path + ": templates nest too deep (a template that contains itself?)");
        auto prefab = Resources::LoadPrefab(prefabPath.get<std::string>());
        if (!prefab) return Fail(path + ": no template '" + prefabPath.get<std::string>() + "'");
        // The queued values point into this template's JSON, so it must live as long as the
        // builder.
        keepAlive_.push_back(prefab);
        GameObject* outerRoot = templateRoot_;
        // Cleared so that the nested template finds its own root; the outer one is put back
        // afterwards for the nodes that follow.
        templateRoot_ = nullptr;
        // Entries from this index on belong to the template about to be built, which limits what
        // its overrides can reach.
        const size_t firstPending = fields_.size();
        GameObject* object = Build(prefab->root, parent, path);
        templateRoot_ = outerRoot;
        --depth_;
        if (!object) return nullptr;
        // Inner templates have applied their overrides by now, so for the same field the outermost
        // one wins.
        if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(*it, object, firstPending, path);
        Fields pose(node, where_ + " " + path, nullptr);
        // Starts from the template's pose, not from zero and one, so a key the node leaves out
        // does not reset it.
        Vector3 position = object->transform()->localPosition(), scale = object->transform()->localScale();
        Quaternion rotation = object->transform()->localRotation();
        bool active = object->activeSelf();
        pose("name", object->name);
        pose("position", position);
        pose("rotation", rotation);
        pose("scale", scale);
        pose("active", active);
        object->transform()->SetLocalPosition(position);
        object->transform()->SetLocalRotation(rotation);
        object->transform()->SetLocalScale(scale);
        // Set either way, because a node may switch on what its template switched off.
        object->SetActive(active);
        return object;
    }

    // Needs the finished tree. Values are loaded in the order the components were added, an
    // object's before its children's.
    void LoadFields() {
        for (auto& pending : fields_) {
            GameObject* root = pending.root;
            Fields fields(*pending.values, pending.where,
                          [this, root](const std::string& p) { return ResolvePath(root, p); });
            pending.component->LoadFields(fields);
            fields.ReportUnread(pending.component->typeName());
        }
    }

    GameObject* root() const { return root_; }
    bool failed() const { return failed_; }

private:
    // "" and "." give root itself, and a plain path is searched below root. A leading '/' starts
    // at the world's roots: "/Room/Lamp/Bulb" takes the first root named "Room" and looks for
    // "Lamp/Bulb" under it. Other roots of the same name are not tried; null means not found.
    GameObject* ResolvePath(GameObject* root, const std::string& p) const {
        if (p.empty() || p == ".") return root;
        if (p.front() == '/') {
            std::string rest = p.substr(1);
            size_t slash = rest.find('/');
            std::string first = rest.substr(0, slash);
            for (GameObject* r : World::Roots())
                if (r->name == first) {
                    if (slash == std::string::npos) return r;
                    Transform* t = r->transform()->Find(rest.substr(slash + 1));
                    return t ? t->gameObject() : nullptr;
                }
            return nullptr;
        }
        Transform* t = root->transform()->Find(p);
        return t ? t->gameObject() : nullptr;
    }

    // Each override is merged over the component's own values; a path or component that is not there
    // is logged and skipped.
    void ApplyOverrides(const Json& overrides, GameObject* object, size_t firstPending, const std::string& path) {
        if (!overrides.is_object()) {
            Log::Error("Instantiate " + where_ + ": " + path + ": \"overrides\" is not an object");
            return;
        }
        for (const auto& [childPath, byType] : overrides.items()) {
            GameObject* target = ResolvePath(object, childPath);
            if (!target || !byType.is_object()) {
                Log::Error("Instantiate " + where_ + ": " + path + ": cannot override '" + childPath + "'");
                continue;
            }
            for (const auto& entry : byType.items()) {
                // Named copies, not structured bindings: lambdas cannot capture those in C++20 on clang 14.
                const std::string& type = entry.key();
                const Json& values = entry.value();
                // Of several components of one type on the target, the first added is taken.
                auto pending = std::find_if(fields_.begin() + firstPending, fields_.end(), [&](const PendingFields& p) {
                    return p.component->gameObject() == target && p.component->typeName() == type;
                });
                if (pending == fields_.end() || !values.is_object()) {
                    Log::Error("Instantiate " + where_ + ": " + path + ": no " + type + " on '" + childPath +
                               "' to override");
                    continue;
                }
                // Merged in a copy, because the template's JSON is const and may serve other
                // instances. Each key is replaced whole, nested objects included. A second
                // override starts from the first one's result, since values already points there.
                Json merged = *pending->values;
                for (const auto& [key, value] : values.items()) merged[key] = value;
                // A deque leaves its elements in place on push_back; in a vector, growth would
                // break the pointers taken earlier.
                overridden_.push_back(std::move(merged));
                pending->values = &overridden_.back();
            }
        }
    }

    // Returns null so that callers can log, mark the failure and leave in one statement.
    GameObject* Fail(const std::string& problem) {
        Log::Error("Instantiate " + where_ + ": " + problem);
        failed_ = true;
        return nullptr;
    }

    std::string where_;
    GameObject* root_ = nullptr;
    GameObject* templateRoot_ = nullptr;
    std::vector<PendingFields> fields_;
    std::vector<std::shared_ptr<const Prefab>> keepAlive_;  // field values point into these trees
    std::deque<Json> overridden_;                           // ... or into these merged copies
    int depth_ = 0;
    bool failed_ = false;
};

GameObject* Build(const Json& tree, const std::string& where, Transform* parent, const Vector3* position,
                  const Quaternion* rotation) {
    World::BeginConstruction();
    TreeBuilder builder(where);
    // Built without the caller's parent, so a tree that fails never appears under it.
    GameObject* root = builder.Build(tree, nullptr, NodeName(tree, "?"));
    if (builder.failed()) {
        // No root exists when the very first node was already unusable. Both ways out must reach
        // EndConstruction.
        if (builder.root()) DestroyImmediate(builder.root());
        World::EndConstruction();
        return nullptr;
    }
    builder.LoadFields();
    // The parent comes first, so that position and rotation are set with the root already in its
    // final place in the hierarchy.
    if (parent) root->transform()->SetParent(parent, false);
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    World::EndConstruction();
    return root;
}

}  // namespace

// With no position or rotation given, the root keeps the pose its node describes.
GameObject* InstantiateJson(const Json& tree, const std::string& where, Transform* parent) {
    return Build(tree, where, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    return Build(prefab.root, prefab.path, parent, nullptr, nullptr);
}

// Replaces the root's position and rotation after loading; its scale still comes from the
// template.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return Build(prefab.root, prefab.path, parent, &position, &rotation);
}

}  // namespace engine
