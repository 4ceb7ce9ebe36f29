#pragma once
// A component: an object with children drawn in order (later children above earlier ones),
// controllers with named pages and transitions. Most designed pieces of a package are components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Controller.h"
#include "engine/gui/GObject.h"
#include "engine/gui/Transition.h"

namespace engine::gui {

class GComponent : public GObject {
public:
    GComponent();
    ~GComponent() override;

    // Children. Adding a child that has another parent moves it here.
    GObject* AddChild(std::shared_ptr<GObject> child);
    GObject* AddChildAt(std::shared_ptr<GObject> child, int index);
    // Takes the child out; with `dispose` it ends. Returns the child (null when disposed or not ours).
    std::shared_ptr<GObject> RemoveChild(GObject* child, bool dispose = false);
    std::shared_ptr<GObject> RemoveChildAt(int index, bool dispose = false);
    void RemoveChildren(bool dispose = false);
    int numChildren() const { return static_cast<int>(children_.size()); }
    GObject* GetChildAt(int index) const;
    // The first child of that name, or null.
    GObject* GetChild(std::string_view name) const;
    // Walks names separated by '/' ("collectCoinCom/collectBtn"); null when a step is missing.
    GObject* GetChildByPath(std::string_view path) const;
    int GetChildIndex(const GObject* child) const;
    // Moves a child within the order (clamped; children with a sorting order keep their place).
    void SetChildIndex(GObject* child, int index);
    const std::vector<std::shared_ptr<GObject>>& children() const { return children_; }

    // Controllers.
    Controller* AddController(std::string name, std::vector<std::string> pages);
    Controller* GetController(std::string_view name) const;
    Controller* GetControllerAt(int index) const;
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }

    // Transitions.
    Transition* AddTransition(std::string name);
    Transition* GetTransition(std::string_view name) const;
    const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }

    // Touches on the empty parts of the component hit it (not only those on its children).
    bool opaque = false;
    // Draws nothing outside its box and takes no touches there.
    bool clipChildren = false;

    // Size to the UI root and follow the root's size from now on.
    void MakeFullScreen();

    void Dispose() override;

    // Engine side.
    void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) override;
    GObject* HitTest(Vector2 global, const Affine& toGlobal) override;
    void Advance(float dt) override;
    void NotifyStage(bool added) override;
    // A controller of this component changed page.
    void ApplyController(Controller* controller);

protected:
    // Where a new child goes once sorting orders are taken into account.
    int SortedIndex(const GObject& child, int wanted) const;

private:
    friend class GObject;
    void ChildSortingOrderChanged(GObject* child);
    // Called before the children change: an Advance walk under way keeps going over them as they were
    // (and keeps them alive), as most frames change nothing and need no copy.
    void KeepChildrenForWalk();
    std::vector<std::shared_ptr<GObject>> children_;
    std::vector<std::shared_ptr<GObject>> walkedChildren_;
    int advancing_ = 0;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
};

}  // namespace engine::gui
