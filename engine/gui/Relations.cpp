/*
 * Moves and resizes an object when something it follows changes. Each Relations holds its owner's
 * list of targets and types, while one shared map leads from a target back to its followers.
 * GObject reports a change to NotifyFollowers, which looks the target up there and has each
 * follower add up its matching items. List and map must change together: the map holds one entry
 * per target and follower pair, however many types join them.
 */
#include "engine/gui/Relations.h"

#include <algorithm>
#include <unordered_map>

#include "engine/gui/GComponent.h"

namespace engine::gui {

namespace {
// Who follows each target, so that a target's change reaches its followers and a follower or a
// target that ends leaves no dangling entry.
std::unordered_multimap<const GObject*, GObject*>& Followers() {
    static std::unordered_multimap<const GObject*, GObject*> map;
    return map;
}

void Unlink(const GObject* target, GObject* follower) {
    auto [begin, end] = Followers().equal_range(target);
    for (auto it = begin; it != end; ++it)
        if (it->second == follower) {
            // The erase invalidates this iterator, so the loop must end here; one entry is also
            // all a pair has.
            Followers().erase(it);
            return;
        }
}
}  // namespace

Relations::~Relations() {
    ClearAll();
    // Followers of the owner forget it.
    auto [begin, end] = Followers().equal_range(owner_);
    // Copied first, because ClearFor erases from the same map and would invalidate the range being
    // walked.
    std::vector<GObject*> followers;
    for (auto it = begin; it != end; ++it) followers.push_back(it->second);
    for (GObject* f : followers) f->relations().ClearFor(owner_);
}

void Relations::Add(GObject* target, RelationType type) {
    // An object following itself would answer its own change with another one.
    if (!target || target == owner_) return;
    // A duplicate item would apply the target's change twice.
    for (const Item& i : items_)
        if (i.target == target && i.type == type) return;
    // Asked before the push below, after which the answer would be yes in any case.
    bool linked = std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.target == target; });
    items_.push_back({target, type});
    if (!linked) Followers().emplace(target, owner_);
}

void Relations::Remove(GObject* target, RelationType type) {
    std::erase_if(items_, [&](const Item& i) { return i.target == target && i.type == type; });
    // The map entry stays while another type still ties the owner to this target, say Width after
    // Left_Left is removed.
    if (std::none_of(items_.begin(), items_.end(), [&](const Item& i) { return i.target == target; }))
        Unlink(target, owner_);
}

void Relations::ClearFor(GObject* target) {
    size_t before = items_.size();
    std::erase_if(items_, [&](const Item& i) { return i.target == target; });
    if (items_.size() != before) Unlink(target, owner_);
}

void Relations::ClearAll() {
    // Distinct targets, since two types on one target share a single map entry.
    std::vector<GObject*> targets;
    for (const Item& i : items_)
        if (std::find(targets.begin(), targets.end(), i.target) == targets.end()) targets.push_back(i.target);
    for (GObject* t : targets) Unlink(t, owner_);
    items_.clear();
}

// Sums the changes of all matching items in locals, then sets size and place at most once. If the
// target grows from 100 to 120 wide, dw is 20: Right_Right shifts x by 20, Center_Center by 10.
void Relations::TargetSizeChanged(GObject* target, float dw, float dh) {
    float x = owner_->x(), y = owner_->y(), w = owner_->width(), h = owner_->height();
    for (const Item& i : items_) {
        if (i.target != target) continue;
        switch (i.type) {
            case RelationType::Width: w += dw; break;
            case RelationType::Height: h += dh; break;
            case RelationType::Size:
                w += dw;
                h += dh;
                break;
            case RelationType::Left_Left: break;
            case RelationType::Top_Top: break;
            case RelationType::Right_Right: x += dw; break;
            case RelationType::Bottom_Bottom: y += dh; break;
            case RelationType::Center_Center: x += dw * 0.5f; break;
            case RelationType::Middle_Middle: y += dh * 0.5f; break;
        }
    }
    // A shrinking target cannot push the size below zero: width 10 with dw -30 gives 0.
    if (w != owner_->width() || h != owner_->height()) owner_->SetSize(std::max(0.0f, w), std::max(0.0f, h));
    if (x != owner_->x() || y != owner_->y()) owner_->SetXY(x, y);
}

void Relations::TargetMoved(GObject* target, float dx, float dy) {
    if (target == static_cast<GObject*>(owner_->parent())) return;  // children move with their parent anyway
    float x = owner_->x(), y = owner_->y();
    for (const Item& i : items_) {
        if (i.target != target) continue;
        switch (i.type) {
            case RelationType::Left_Left:
            case RelationType::Right_Right:
            case RelationType::Center_Center: x += dx; break;
            case RelationType::Top_Top:
            case RelationType::Bottom_Bottom:
            case RelationType::Middle_Middle: y += dy; break;
            // Width, Height and Size depend on the target's size alone, so a move leaves them be.
            default: break;
        }
    }
    if (x != owner_->x() || y != owner_->y()) owner_->SetXY(x, y);
}

// Called by GObject when it changed: every follower hears of it.
void NotifyFollowers(GObject* target, float dw, float dh, float dx, float dy) {
    auto [begin, end] = Followers().equal_range(target);
    std::vector<GObject*> followers;
    for (auto it = begin; it != end; ++it) followers.push_back(it->second);
    for (GObject* f : followers) {
        if (dw != 0 || dh != 0) f->relations().TargetSizeChanged(target, dw, dh);
        if (dx != 0 || dy != 0) f->relations().TargetMoved(target, dx, dy);
    }
}

}  // namespace engine::gui
