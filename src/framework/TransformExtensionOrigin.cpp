/*
 * Changes chosen components of a transform by reading a whole vector and writing it back. Position
 * and scale setters that keep some component pass a small lambda to an edit helper, local
 * translations add a delta vector, and the scale and flip calls end in scaleXYZ. Single-axis
 * rotation setters build a fresh vector instead. Nothing is kept between calls, so each result
 * depends on the transform's current state and on the order of calls.
 */
#include "framework/TransformExtensionOrigin.h"

#include <cmath>

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Lets edit change a copy of the world position, then writes the copy back; without that write the
// transform would not move. The lambda runs before this returns, so callers may capture their
// arguments by reference.
template <class Fn>
void EditPosition(Transform* t, Fn edit) {
    Vector3 p = t->position();
    edit(p);
    t->SetPosition(p);
}
template <class Fn>
void EditLocalPosition(Transform* t, Fn edit) {
    Vector3 p = t->localPosition();
    edit(p);
    t->SetLocalPosition(p);
}
template <class Fn>
void EditScale(Transform* t, Fn edit) {
    Vector3 s = t->localScale();
    edit(s);
    t->SetLocalScale(s);
}

// Adds a transform before its children, so a parent precedes its descendants: A with children B
// and D, where B has child C, gives A, B, C, D. The recursion goes as deep as the hierarchy.
void CollectChilds(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (Transform* child : t->children()) CollectChilds(child, out);
}

}  // namespace

void TransformExtensionOrigin::setX(Transform* t, float x) {
    EditPosition(t, [&](Vector3& p) { p.x = x; });
}
void TransformExtensionOrigin::setY(Transform* t, float y) {
    EditPosition(t, [&](Vector3& p) { p.y = y; });
}
void TransformExtensionOrigin::setZ(Transform* t, float z) {
    EditPosition(t, [&](Vector3& p) { p.z = z; });
}
// Both components go out in one write. Calling setX and then setY would store a half-moved
// position in between.
void TransformExtensionOrigin::setXY(Transform* t, float x, float y) {
    EditPosition(t, [&](Vector3& p) { p.x = x, p.y = y; });
}
void TransformExtensionOrigin::setYZ(Transform* t, float y, float z) {
    EditPosition(t, [&](Vector3& p) { p.y = y, p.z = z; });
}
void TransformExtensionOrigin::setXZ(Transform* t, float x, float z) {
    EditPosition(t, [&](Vector3& p) { p.x = x, p.z = z; });
}
// Adds to the world x whatever way the object is turned: from (1, 2, 3), an x of 5 gives (6, 2,
// 3).
void TransformExtensionOrigin::translateX(Transform* t, float x) {
    EditPosition(t, [&](Vector3& p) { p.x += x; });
}
void TransformExtensionOrigin::translateY(Transform* t, float y) {
    EditPosition(t, [&](Vector3& p) { p.y += y; });
}
void TransformExtensionOrigin::translateZ(Transform* t, float z) {
    EditPosition(t, [&](Vector3& p) { p.z += z; });
}
void TransformExtensionOrigin::translateXY(Transform* t, float x, float y) {
    EditPosition(t, [&](Vector3& p) { p.x += x, p.y += y; });
}
void TransformExtensionOrigin::translateYZ(Transform* t, float y, float z) {
    EditPosition(t, [&](Vector3& p) { p.y += y, p.z += z; });
}
void TransformExtensionOrigin::translateXZ(Transform* t, float x, float z) {
    EditPosition(t, [&](Vector3& p) { p.x += x, p.z += z; });
}

void TransformExtensionOrigin::setLocalX(Transform* t, float x) {
    EditLocalPosition(t, [&](Vector3& p) { p.x = x; });
}
void TransformExtensionOrigin::setLocalY(Transform* t, float y) {
    EditLocalPosition(t, [&](Vector3& p) { p.y = y; });
}
void TransformExtensionOrigin::setLocalZ(Transform* t, float z) {
    EditLocalPosition(t, [&](Vector3& p) { p.z = z; });
}
void TransformExtensionOrigin::setLocalXY(Transform* t, float x, float y) {
    EditLocalPosition(t, [&](Vector3& p) { p.x = x, p.y = y; });
}
void TransformExtensionOrigin::setLocalYZ(Transform* t, float y, float z) {
    EditLocalPosition(t, [&](Vector3& p) { p.y = y, p.z = z; });
}
void TransformExtensionOrigin::setLocalXZ(Transform* t, float x, float z) {
    EditLocalPosition(t, [&](Vector3& p) { p.x = x, p.z = z; });
}
void TransformExtensionOrigin::setLocajsw(Transform* t, float x, float z) {
    setLocalXZ(t, x, z);
}
// The delta is added to the local position as it is, so the object's own rotation does not turn
// it. The shortcuts below pass 0 for the axes they leave alone.
void TransformExtensionOrigin::translateLocal(Transform* t, Vector3 delta) {
    t->SetLocalPosition(t->localPosition() + delta);
}
void TransformExtensionOrigin::translateLocalX(Transform* t, float x) {
    translateLocal(t, {x, 0, 0});
}
void TransformExtensionOrigin::translateLocalY(Transform* t, float y) {
    translateLocal(t, {0, y, 0});
}
void TransformExtensionOrigin::translateLocalZ(Transform* t, float z) {
    translateLocal(t, {0, 0, z});
}
void TransformExtensionOrigin::translateLocalXY(Transform* t, float x, float y) {
    translateLocal(t, {x, y, 0});
}
void TransformExtensionOrigin::translateLocalYZ(Transform* t, float y, float z) {
    translateLocal(t, {0, y, z});
}
void TransformExtensionOrigin::translateLocalXZ(Transform* t, float x, float z) {
    translateLocal(t, {x, 0, z});
}
void TransformExtensionOrigin::translateLocajsw(Transform* t, float x, float z) {
    translateLocalXZ(t, x, z);
}

void TransformExtensionOrigin::setScaleX(Transform* t, float x) {
    EditScale(t, [&](Vector3& s) { s.x = x; });
}
void TransformExtensionOrigin::setScaleY(Transform* t, float y) {
    EditScale(t, [&](Vector3& s) { s.y = y; });
}
void TransformExtensionOrigin::setScaleZ(Transform* t, float z) {
    EditScale(t, [&](Vector3& s) { s.z = z; });
}
void TransformExtensionOrigin::setScaleXY(Transform* t, float x, float y) {
    EditScale(t, [&](Vector3& s) { s.x = x, s.y = y; });
}
void TransformExtensionOrigin::setScaleXZ(Transform* t, float x, float z) {
    EditScale(t, [&](Vector3& s) { s.x = x, s.z = z; });
}
void TransformExtensionOrigin::setScaleYZ(Transform* t, float y, float z) {
    EditScale(t, [&](Vector3& s) { s.y = y, s.z = z; });
}
void TransformExtensionOrigin::setScaleXYZ(Transform* t, float x, float y, float z) {
    t->SetLocalScale({x, y, z});
}
// Multiplies rather than sets: a scale of (2, 3, 4) with x 0.5 becomes (1, 3, 4), and a second
// call halves x again. The 1s keep the other axes.
void TransformExtensionOrigin::scaleX(Transform* t, float x) {
    scaleXYZ(t, x, 1, 1);
}
void TransformExtensionOrigin::scaleY(Transform* t, float y) {
    scaleXYZ(t, 1, y, 1);
}
void TransformExtensionOrigin::scaleZ(Transform* t, float z) {
    scaleXYZ(t, 1, 1, z);
}
void TransformExtensionOrigin::scaleXY(Transform* t, float x, float y) {
    scaleXYZ(t, x, y, 1);
}
void TransformExtensionOrigin::scaleXZ(Transform* t, float x, float z) {
    scaleXYZ(t, x, 1, z);
}
void TransformExtensionOrigin::scaleYZ(Transform* t, float y, float z) {
    scaleXYZ(t, 1, y, z);
}
// A component that is 0 stays 0 under any finite factor; a setter or a reset is needed to bring it
// back.
void TransformExtensionOrigin::scaleXYZ(Transform* t, float x, float y, float z) {
    t->SetLocalScale(Vector3::Scale(t->localScale(), {x, y, z}));
}
// A flip toggles the sign: 2 becomes -2 and a second flip makes it 2 again, so the outcome depends
// on the current scale.
void TransformExtensionOrigin::flipX(Transform* t) {
    scaleX(t, -1);
}
void TransformExtensionOrigin::flipY(Transform* t) {
    scaleY(t, -1);
}
void TransformExtensionOrigin::flipZ(Transform* t) {
    scaleZ(t, -1);
}
void TransformExtensionOrigin::flipXY(Transform* t) {
    scaleXY(t, -1, -1);
}
void TransformExtensionOrigin::flipXZ(Transform* t) {
    scaleXZ(t, -1, -1);
}
void TransformExtensionOrigin::flipYZ(Transform* t) {
    scaleYZ(t, -1, -1);
}
void TransformExtensionOrigin::flipXYZ(Transform* t) {
    scaleXYZ(t, -1, -1, -1);
}
// Undoes flips without knowing which were applied, and keeps the sizes: (-2, 3, -4) becomes (2, 3,
// 4), where resetScale would give (1, 1, 1).
void TransformExtensionOrigin::resetFilpXYZ(Transform* t) {
    EditScale(t, [](Vector3& s) { s.x = std::abs(s.x), s.y = std::abs(s.y), s.z = std::abs(s.z); });
}
void TransformExtensionOrigin::resetScale(Transform* t) {
    t->SetLocalScale(Vector3::one());
}

void TransformExtensionOrigin::setRotation(Transform* t, Vector3 euler) {
    t->SetEulerAngles(euler);
}
// Does not combine with the other single-axis setters: setRotationX with 30 followed by
// setRotationY with 90 leaves (0, 90, 0). Several angles at once need setRotation.
void TransformExtensionOrigin::setRotationX(Transform* t, float x) {
    t->SetEulerAngles({x, 0, 0});
}
void TransformExtensionOrigin::setRotationY(Transform* t, float y) {
    t->SetEulerAngles({0, y, 0});
}
void TransformExtensionOrigin::setRotationZ(Transform* t, float z) {
    t->SetEulerAngles({0, 0, z});
}
void TransformExtensionOrigin::setLocalRotation(Transform* t, Vector3 euler) {
    t->SetLocalEulerAngles(euler);
}
void TransformExtensionOrigin::setLocalRotationX(Transform* t, float x) {
    t->SetLocalEulerAngles({x, 0, 0});
}
void TransformExtensionOrigin::setLocalRotationY(Transform* t, float y) {
    t->SetLocalEulerAngles({0, y, 0});
}
void TransformExtensionOrigin::setLocalRotationZ(Transform* t, float z) {
    t->SetLocalEulerAngles({0, 0, z});
}
// Turns from the current rotation, so repeated calls add up. After a rotateX, a rotateY turns
// about the already tilted y axis, so their order matters.
void TransformExtensionOrigin::rotateX(Transform* t, float degrees) {
    t->Rotate({degrees, 0, 0});
}
void TransformExtensionOrigin::rotateY(Transform* t, float degrees) {
    t->Rotate({0, degrees, 0});
}
void TransformExtensionOrigin::rotateZ(Transform* t, float degrees) {
    t->Rotate({0, 0, degrees});
}

void TransformExtensionOrigin::resetPosition(Transform* t) {
    t->SetPosition(Vector3::zero());
}
void TransformExtensionOrigin::resetLocalPosition(Transform* t) {
    t->SetLocalPosition(Vector3::zero());
}
void TransformExtensionOrigin::ResetTransfrom(Transform* t) {
    resetLocal(t);
}
void TransformExtensionOrigin::resetLocal(Transform* t) {
    t->SetLocalPosition(Vector3::zero());
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalScale(Vector3::one());
}
// Only the local value of the scale is reset, so a scaled parent still affects the size in the
// world.
void TransformExtensionOrigin::resetGlobal(Transform* t) {
    t->SetPosition(Vector3::zero());
    t->SetRotation(Quaternion::identity());
    t->SetLocalScale(Vector3::one());
}
// A null parent keeps the current parent; it does not detach the transform.
void TransformExtensionOrigin::ResetParent(Transform* t, Transform* parent, Vector3 localPosition) {
    if (parent) t->SetParent(parent, false);
    resetLocal(t);
    // Has to follow resetLocal, which sets the local position to 0.
    t->SetLocalPosition(localPosition);
}
// Element 0 is t, so the result is not empty even without children. The pointers are not owned,
// and the list does not follow later changes to the hierarchy.
std::vector<Transform*> TransformExtensionOrigin::getChilds(Transform* t) {
    std::vector<Transform*> out;
    CollectChilds(t, out);
    return out;
}
