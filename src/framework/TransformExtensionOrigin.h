#pragma once
// Shortcuts on a transform: set or add to some components of the position, set, multiply or negate
// components of the local scale, rotation shortcuts and resets. The transform must not be null.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class TransformExtensionOrigin {
public:
    using Transform = engine::Transform;
    using Vector3 = engine::Vector3;

    // World position.
    static void setX(Transform* t, float x);
    static void setY(Transform* t, float y);
    static void setZ(Transform* t, float z);
    static void setXY(Transform* t, float x, float y);
    static void setYZ(Transform* t, float y, float z);
    static void setXZ(Transform* t, float x, float z);
    static void translateX(Transform* t, float x);
    static void translateY(Transform* t, float y);
    static void translateZ(Transform* t, float z);
    static void translateXY(Transform* t, float x, float y);
    static void translateYZ(Transform* t, float y, float z);
    static void translateXZ(Transform* t, float x, float z);

    // Local position.
    static void setLocalX(Transform* t, float x);
    static void setLocalY(Transform* t, float y);
    static void setLocalZ(Transform* t, float z);
    static void setLocalXY(Transform* t, float x, float y);
    static void setLocalYZ(Transform* t, float y, float z);
    static void setLocalXZ(Transform* t, float x, float z);
    static void setLocajsw(Transform* t, float x, float z);  // local x and z
    static void translateLocal(Transform* t, Vector3 delta);
    static void translateLocalX(Transform* t, float x);
    static void translateLocalY(Transform* t, float y);
    static void translateLocalZ(Transform* t, float z);
    static void translateLocalXY(Transform* t, float x, float y);
    static void translateLocalYZ(Transform* t, float y, float z);
    static void translateLocalXZ(Transform* t, float x, float z);
    static void translateLocajsw(Transform* t, float x, float z);  // local x and z

    // Local scale.
    static void setScaleX(Transform* t, float x);
    static void setScaleY(Transform* t, float y);
    static void setScaleZ(Transform* t, float z);
    static void setScaleXY(Transform* t, float x, float y);
    static void setScaleXZ(Transform* t, float x, float z);
    static void setScaleYZ(Transform* t, float y, float z);
    static void setScaleXYZ(Transform* t, float x, float y, float z);
    static void scaleX(Transform* t, float x);
    static void scaleY(Transform* t, float y);
    static void scaleZ(Transform* t, float z);
    static void scaleXY(Transform* t, float x, float y);
    static void scaleXZ(Transform* t, float x, float z);
    static void scaleYZ(Transform* t, float y, float z);
    static void scaleXYZ(Transform* t, float x, float y, float z);
    static void flipX(Transform* t);
    static void flipY(Transform* t);
    static void flipZ(Transform* t);
    static void flipXY(Transform* t);
    static void flipXZ(Transform* t);
    static void flipYZ(Transform* t);
    static void flipXYZ(Transform* t);
    static void resetFilpXYZ(Transform* t);  // every component positive
    static void resetScale(Transform* t);

    // Rotation in Euler degrees. The single-axis setters zero the other two angles.
    static void setRotation(Transform* t, Vector3 euler);
    static void setRotationX(Transform* t, float x);
    static void setRotationY(Transform* t, float y);
    static void setRotationZ(Transform* t, float z);
    static void setLocalRotation(Transform* t, Vector3 euler);
    static void setLocalRotationX(Transform* t, float x);
    static void setLocalRotationY(Transform* t, float y);
    static void setLocalRotationZ(Transform* t, float z);
    static void rotateX(Transform* t, float degrees);  // about the object's own axes
    static void rotateY(Transform* t, float degrees);
    static void rotateZ(Transform* t, float degrees);

    // Resets.
    static void resetPosition(Transform* t);
    static void resetLocalPosition(Transform* t);
    static void ResetTransfrom(Transform* t);  // same as resetLocal
    static void resetLocal(Transform* t);      // local position 0, rotation identity, scale 1
    static void resetGlobal(Transform* t);     // world position 0, rotation identity, local scale 1
    // Re-parents when a parent is given, then resets locally (to `localPosition`).
    static void ResetParent(Transform* t, Transform* parent = nullptr, Vector3 localPosition = {});
    // The transform itself and all its descendants, depth first.
    static std::vector<Transform*> getChilds(Transform* t);
};
