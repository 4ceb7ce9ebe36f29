/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parent chain, so moving a parent needs no update of its children. World setters convert into the
 * parent's space and hand over to the local setters, which refuse non-finite values and end in
 * PoseChanged. Changing the parent also refreshes the active state and lets World wake, enable or
 * disable the components below.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Plain == takes -0 and +0 as equal, but the identity shortcut may only stand for exact +0.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// An axis with a scale near zero gives 0 instead of infinity: (6, 4, 2) by (2, 0, 1) is (3, 0, 2).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A loop in the parent chain would make every walk up it endless. IsChildOf counts the
    // transform itself as well.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("SetParent: " + gameObject_->name + " cannot become a child of its own descendant");
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? (parent_->rotation().inverse() * worldRot).normalized() : worldRot;
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
    }
    // Needed even when the local pose is kept, because identity_ also depends on having no parent.
    PoseChanged();
    gameObject_->RefreshActiveInHierarchy();
    World::ActivationChanged(gameObject_);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts the siblings without this one, which was just taken out: moving A to 1 in
    // A, B, C gives B, A, C. Values out of range land at the nearer end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// Each pass takes one name off the path and steps down to the first direct child that bears it.
// There is no going back to a later sibling of the same name when the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject_->name == part) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and gives null.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr);
}

void Transform::RemoveChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetLocalPosition(Vector3 p) {
    if (!p.isFinite()) {
        Log::Error("Transform: refused a non-finite position for " + gameObject_->name);
        return;
    }
    localPosition_ = p;
    PoseChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
    if (!q.isFinite()) {
        Log::Error("Transform: refused a non-finite rotation for " + gameObject_->name);
        return;
    }
    // Keeps the stored rotation at unit length however many products went into it.
    localRotation_ = q.normalized();
    PoseChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    if (!s.isFinite()) {
        Log::Error("Transform: refused a non-finite scale for " + gameObject_->name);
        return;
    }
    localScale_ = s;
    PoseChanged();
}

void Transform::PoseChanged() {
    // Counts this transform's own changes only; moving a parent leaves its children's versions as
    // they were.
    ++poseVersion_;
    // Only a root's shortcut is ever asked for; a child (every ball) skips the test.
    const Vector3 p = localPosition_, s = localScale_;
    const Quaternion q = localRotation_;
    identity_ = !parent_ && SameBits(p.x, 0) && SameBits(p.y, 0) && SameBits(p.z, 0) && SameBits(q.x, 0) &&
                SameBits(q.y, 0) && SameBits(q.z, 0) && SameBits(q.w, 1) && SameBits(s.x, 1) && SameBits(s.y, 1) &&
                SameBits(s.z, 1);
}

// Needs a parent: the pointer is followed without a test.
Quaternion Transform::ParentRotation() const {
    return parent_->parent_ ? parent_->rotation() : parent_->localRotation_;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? (ParentRotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? ParentRotation().inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // Multiplies axis by axis and ignores rotation, so it is only approximate below a turned
    // parent with uneven scale.
    return Vector3::Scale(parent_->parent_ ? parent_->lossyScale() : parent_->localScale_, localScale_);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    if (IsIdentityRoot()) return p + Vector3::zero();
    // Scale, then turn, then move: at position (10, 0, 0) with scale 2 and no turn, (1, 0, 0)
    // becomes (12, 0, 0).
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    if (IsIdentityRoot()) return p + Vector3::zero();
    // Undoes the ancestors first, then the own move, turn and scale, the reverse of
    // TransformPoint.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return SafeDivide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    SetRotation(Quaternion::LookRotation(worldPoint - position(), worldUp));
}

}  // namespace engine
