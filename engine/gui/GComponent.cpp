/*
 * Keeps an ordered list of children and passes drawing, hit tests, time and stage changes down the
 * tree. Adding and removing update the list, the child's parent link and its stage state together.
 * Children with sorting order 0 come first in the list and the others follow by rising order,
 * which SortedIndex upholds on insertion. Code that changes the list calls KeepChildrenForWalk
 * beforehand, so that an Advance in progress goes on over a snapshot.
 */
#include "engine/gui/GComponent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GuiPainter.h"

namespace engine::gui {

GComponent::GComponent() = default;

// Others may still hold a child through a shared pointer, so its link to this dying parent is
// cleared.
GComponent::~GComponent() {
    for (auto& child : children_) child->SetParentInternal(nullptr);
}

// The child must not be in the list yet. With orders 0, 0, 5, 10, a child of order 0 wanted at 9
// is clamped to 2, and a child of order 5 gets 3, behind its equal.
int GComponent::SortedIndex(const GObject& child, int wanted) const {
    int n = numChildren();
    if (child.sortingOrder() == 0) {
        // Before the first child with a sorting order.
        int firstSorted = n;
        for (int i = 0; i < n; ++i)
            if (children_[i]->sortingOrder() > 0) {
                firstSorted = i;
                break;
            }
        return std::clamp(wanted, 0, firstSorted);
    }
    // After every child of a lower or equal order.
    int i = 0;
    while (i < n && (children_[i]->sortingOrder() == 0 || children_[i]->sortingOrder() <= child.sortingOrder())) ++i;
    return i;
}

GObject* GComponent::AddChild(std::shared_ptr<GObject> child) {
    return AddChildAt(std::move(child), numChildren());
}

GObject* GComponent::AddChildAt(std::shared_ptr<GObject> child, int index) {
    if (!child || child.get() == this || child->isDisposed()) return nullptr;
    GObject* raw = child.get();
    if (raw->parent() == this) {
        SetChildIndex(raw, index);
        return raw;
    }
    // The `child` pointer held here keeps the object alive between the two parents.
    if (raw->parent()) raw->parent()->RemoveChild(raw);
    int at = SortedIndex(*raw, index);
    KeepChildrenForWalk();
    children_.insert(children_.begin() + at, child);
    raw->SetParentInternal(this);
    if (onStage()) raw->NotifyStage(true);
    return raw;
}

std::shared_ptr<GObject> GComponent::RemoveChild(GObject* child, bool dispose) {
    int index = GetChildIndex(child);
    if (index < 0) return nullptr;
    return RemoveChildAt(index, dispose);
}

std::shared_ptr<GObject> GComponent::RemoveChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive after the erase, for the stage notice and the disposal.
    std::shared_ptr<GObject> child = children_[index];
    KeepChildrenForWalk();
    children_.erase(children_.begin() + index);
    child->SetParentInternal(nullptr);
    if (child->onStage()) child->NotifyStage(false);
    if (dispose) {
        child->Dispose();
        return nullptr;
    }
    return child;
}

void GComponent::RemoveChildren(bool dispose) {
    while (!children_.empty()) RemoveChildAt(numChildren() - 1, dispose);
}

GObject* GComponent::GetChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index].get() : nullptr;
}

GObject* GComponent::GetChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name == name) return c.get();
    return nullptr;
}

GObject* GComponent::GetChildByPath(std::string_view path) const {
    const GComponent* com = this;
    GObject* found = nullptr;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "/a//b" finds the same as "a/b"; an empty path gives
        // null.
        if (segment.empty()) continue;
        if (!com) return nullptr;
        found = com->GetChild(segment);
        if (!found) return nullptr;
        com = found->As<GComponent>();
    }
    return found;
}

int GComponent::GetChildIndex(const GObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void GComponent::SetChildIndex(GObject* child, int index) {
    int old = GetChildIndex(child);
    if (old < 0) return;
    std::shared_ptr<GObject> keep = children_[old];
    KeepChildrenForWalk();
    children_.erase(children_.begin() + old);
    // The index counts positions after the removal: in A, B, C, moving A to 2 gives B, C, A.
    children_.insert(children_.begin() + SortedIndex(*keep, index), keep);
}

void GComponent::ChildSortingOrderChanged(GObject* child) {
    SetChildIndex(child, numChildren());
}

Controller* GComponent::AddController(std::string name, std::vector<std::string> pages) {
    // Held by unique_ptr, so the returned pointer stays valid when the vector grows. With
    // duplicate names GetController finds the first.
    controllers_.push_back(std::make_unique<Controller>(this, std::move(name), std::move(pages)));
    return controllers_.back().get();
}

Controller* GComponent::GetController(std::string_view name) const {
    for (auto& c : controllers_)
        if (c->name == name) return c.get();
    return nullptr;
}

Controller* GComponent::GetControllerAt(int index) const {
    return index >= 0 && index < static_cast<int>(controllers_.size()) ? controllers_[index].get() : nullptr;
}

Transition* GComponent::AddTransition(std::string name) {
    transitions_.push_back(std::make_unique<Transition>(this, std::move(name)));
    return transitions_.back().get();
}

Transition* GComponent::GetTransition(std::string_view name) const {
    for (auto& t : transitions_)
        if (t->name == name) return t.get();
    return nullptr;
}

void GComponent::ApplyController(Controller* controller) {
    // Walks a copy, as a handler may add or remove children; the copied pointers also keep a
    // removed child alive until its turn.
    for (auto& child : std::vector<std::shared_ptr<GObject>>(children_)) child->HandleControllerChanged(controller);
}

void GComponent::MakeFullScreen() {
    GRoot* root = GRoot::inst();
    SetSize(root->width(), root->height());
    AddRelation(root, RelationType::Size);
}

void GComponent::Dispose() {
    if (isDisposed()) return;
    for (auto& t : transitions_) t->Stop(false, false);
    // The snapshot has to be taken before the list is moved out, or an Advance in progress would
    // find it empty and let go of the child it is running.
    KeepChildrenForWalk();
    std::vector<std::shared_ptr<GObject>> children = std::move(children_);
    children_.clear();
    for (auto& c : children) {
        c->SetParentInternal(nullptr);
        if (c->onStage()) c->NotifyStage(false);
        c->Dispose();
    }
    GObject::Dispose();
}

void GComponent::Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) {
    if (clipChildren) painter.PushClip(toGlobal, {0, 0, width(), height()});
    for (auto& child : children_) {
        if (!child->shown()) continue;
        // A parent component has already multiplied this component's own alpha into `alpha`. A
        // child at 0.5 under 0.5 is drawn at 0.25, and one at 0 is skipped with its whole subtree.
        float a = alpha * child->alpha();
        if (a <= 0) continue;
        child->Draw(painter, toGlobal * child->localToParent(), a, grayed || child->grayed());
    }
    if (clipChildren) painter.PopClip();
}

GObject* GComponent::HitTest(Vector2 global, const Affine& toGlobal) {
    if (!shown() || !touchable()) return nullptr;
    Vector2 local = toGlobal.Inverse().Apply(global);
    bool inside = local.x >= 0 && local.y >= 0 && local.x < width() && local.y < height();
    if (clipChildren && !inside) return nullptr;
    // Goes backwards because later children are drawn above, so the topmost hit wins. Without
    // clipping, children outside the box can still be hit.
    for (int i = numChildren() - 1; i >= 0; --i) {
        GObject* child = children_[i].get();
        if (GObject* hit = child->HitTest(global, toGlobal * child->localToParent())) return hit;
    }
    return opaque && inside ? this : nullptr;
}

void GComponent::Advance(float dt) {
    for (auto& t : transitions_) t->Advance(dt);
    // The walk goes over the children as they were when it began, kept aside only once they change.
    ++advancing_;
    for (size_t i = 0;; ++i) {
        // Chosen afresh on each pass, as the last child's Advance may have caused a snapshot.
        // Children added during the walk wait for the next Advance.
        const auto& walked = walkedChildren_.empty() ? children_ : walkedChildren_;
        if (i >= walked.size()) break;
        GObject* child = walked[i].get();
        if (child->activeSelf() && !child->isDisposed()) child->Advance(dt);
    }
    // Nested calls share the snapshot, so the outermost one clears it.
    if (--advancing_ == 0) walkedChildren_.clear();
}

void GComponent::KeepChildrenForWalk() {
    if (advancing_ > 0 && walkedChildren_.empty()) walkedChildren_ = children_;
}

void GComponent::NotifyStage(bool added) {
    if (onStage() == added) return;
    GObject::NotifyStage(added);
    // A handler may move children while this runs: the copy keeps the loop valid, and the parent
    // test leaves out those that have gone.
    for (auto& child : std::vector<std::shared_ptr<GObject>>(children_))
        if (child->parent() == this) child->NotifyStage(added);
    if (added)
        for (auto& t : transitions_)
            if (t->autoPlay && !t->playing()) t->Play();
}

}  // namespace engine::gui
