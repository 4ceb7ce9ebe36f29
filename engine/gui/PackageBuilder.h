#pragma once
// Engine side: builds the objects a package's component describes (children, controllers,
// gears, relations, transitions), following the package's bad-input rule: what is valid is
// built, every fault is logged with the file and the element and left out or empty.
#include <memory>
#include <string>

#include "engine/core/Json.h"

namespace engine::gui {

class GObject;
class GComponent;
class UIPackage;
class PackageReader;
struct PackageItem;

class PackageBuilder {
public:
    // Nested components deeper than this, or more objects than this in one creation, are damage.
    static constexpr int MaxDepth = 12;
    static constexpr int MaxObjects = 20000;

    std::shared_ptr<GObject> Create(const PackageItem& item);

private:
    std::shared_ptr<GComponent> Component(const PackageItem& item, const PackageReader& where);
    std::shared_ptr<GObject> Child(UIPackage& pkg, const Json& desc, const PackageReader& where);
    void Common(GObject& object, const Json& desc, const PackageReader& where);
    void Links(GComponent& com, GObject& child, const Json& desc, const PackageReader& where);
    void Transitions(GComponent& com, const Json& list, const PackageReader& where);
    int depth_ = 0, objects_ = 0;
    bool exhausted_ = false;
};

}  // namespace engine::gui
