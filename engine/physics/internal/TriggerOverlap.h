#pragma once
// Sphere against box where either is a trigger. A trigger only needs to know whether the two touch,
// so the pair is measured in closed form instead of by the general convex search: the same rounded
// box (its core grown by its margin) and the same sphere, one contact point at their signed distance.
#include <btBulletCollisionCommon.h>

namespace engine::physics {

// For one order of shape types (sphere then box, or box then sphere): trigger pairs get the closed
// form, solid pairs what the configuration gives them.
class TriggerOverlapCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    TriggerOverlapCreateFunc(btCollisionConfiguration& config, int shapeType0, int shapeType1)
        : solid_(config.getCollisionAlgorithmCreateFunc(shapeType0, shapeType1)),
          shapeType0_(shapeType0),
          shapeType1_(shapeType1) {}
    void Install(btCollisionDispatcher& dispatcher) {
        dispatcher.registerCollisionCreateFunc(shapeType0_, shapeType1_, this);
    }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc* solid_;
    int shapeType0_, shapeType1_;
};

// The signed distance between a sphere and a box as Bullet's margins shape them (negative when they
// overlap), with the normal pointing from the box towards the sphere's centre, in world space.
btScalar SphereBoxDistance(const btVector3& centre, btScalar radius, const btTransform& box,
                           const btVector3& coreHalfExtents, btScalar margin, btVector3& normal);

}  // namespace engine::physics
