#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An oriented box; each side scales with its axis of the object's scale.
class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 value);  // every side must be positive and finite

    bool Describe(Vector3 lossyScale, ShapeDesc& out) const override;
    void LoadFields(Fields& fields) override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
