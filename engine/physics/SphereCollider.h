#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; its radius scales by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);  // zero, negative and non-finite radii are refused

    bool Describe(Vector3 lossyScale, ShapeDesc& out) const override;
    void LoadFields(Fields& fields) override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
