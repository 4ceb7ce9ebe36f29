/*
 * Handles sphere and box pairs in which at least one side is a trigger, in place of Bullet's
 * general algorithm. The create function chooses when Bullet sets up a pair: solid pairs go on to
 * solid_, the others get a TriggerOverlapAlgorithm. On each pass that algorithm computes the
 * signed gap directly with SphereBoxDistance and offers one contact point to its manifold.
 */
#include "engine/physics/internal/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {

bool IsTrigger(const btCollisionObjectWrapper* w) {
    return !w->getCollisionObject()->hasContactResponse();
}

class TriggerOverlapAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(info, body0, body1) {}
    ~TriggerOverlapAlgorithm() override {
        // The manifold belongs to the dispatcher's pool and must be returned to it.
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        // The manifold comes with the first test, as with the general algorithm, so the dispatcher
        // lists manifolds in the same order either way.
        if (!manifold_)
            manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        result->setPersistentManifold(manifold_);
        // The point is computed afresh on each pass, so old ones must go. addContactPoint ignores
        // gaps beyond the manifold's breaking threshold, which leaves the manifold empty for
        // shapes far apart.
        manifold_->clearManifold();
        const bool sphereFirst = body0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* sphereWrap = sphereFirst ? body0 : body1;
        // The other body is taken to be a box without a check, so this algorithm must be
        // registered for sphere and box pairs only.
        const btCollisionObjectWrapper* boxWrap = sphereFirst ? body1 : body0;
        const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
        btVector3 normal;
        const btScalar distance = SphereBoxDistance(centre, sphere->getRadius(), boxWrap->getWorldTransform(),
                                                    box->getHalfExtentsWithoutMargin(), box->getMargin(), normal);
        // The point on the second body, and the normal from it towards the first.
        const btVector3 onSphere = centre - normal * sphere->getRadius();
        // For a sphere of radius 1 centred at x = 3 and a box face at x = 1, the gap is 1,
        // onSphere is at x = 2 and the point on the box is 2 - 1 = 1. With the sphere second,
        // onSphere is already the right point and only the normal turns round.
        if (sphereFirst) result->addContactPoint(normal, onSphere - normal * distance, distance);
        else result->addContactPoint(-normal, onSphere, distance);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means the whole step, so this pair never shortens a body's motion.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

// Measures to the core box, then takes off margin and radius, so the box's edges count as rounded
// by the margin. Core half extents of 0.96, a margin of 0.04, a radius of 0.5 and a centre 2 along
// x give 1.04 - 0.04 - 0.5 = 0.5. A negative result is the overlap depth.
btScalar SphereBoxDistance(const btVector3& centre, btScalar radius, const btTransform& box,
                           const btVector3& coreHalfExtents, btScalar margin, btVector3& normal) {
    const btVector3 local = box.invXform(centre);
    btVector3 outside(0, 0, 0);
    int deepest = 0;
    btScalar deepestGap = -BT_LARGE_FLOAT;
    for (int axis = 0; axis < 3; ++axis) {
        // Positive beyond the face on this axis, negative within it; the largest gap marks the
        // nearest face when the centre is inside.
        const btScalar gap = std::fabs(local[axis]) - coreHalfExtents[axis];
        if (gap > 0) outside[axis] = local[axis] > 0 ? gap : -gap;
        if (gap > deepestGap) {
            deepestGap = gap;
            deepest = axis;
        }
    }
    btScalar toCore;
    btVector3 localNormal(0, 0, 0);
    if (outside.length2() > 0) {
        toCore = outside.length();
        localNormal = outside / toCore;
    } else {
        toCore = deepestGap;  // inside the core: out through its nearest face
        // In a core of half extent 1, a centre at (0.2, -0.9, 0) has gaps of -0.8, -0.1 and -1, so
        // it leaves through -Y. Counting 0 as positive keeps the normal from being zero at the
        // exact centre.
        localNormal[deepest] = local[deepest] >= 0 ? 1 : -1;
    }
    normal = box.getBasis() * localNormal;
    return toCore - margin - radius;
}

btCollisionAlgorithm* TriggerOverlapCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                         const btCollisionObjectWrapper* body0,
                                                                         const btCollisionObjectWrapper* body1) {
    // Bullet keeps the algorithm for as long as the pair lives, so a body that becomes a trigger
    // or stops being one needs its pairs created anew.
    if (!IsTrigger(body0) && !IsTrigger(body1)) return solid_->CreateCollisionAlgorithm(info, body0, body1);
    // Bullet destroys the algorithm and frees this memory through the dispatcher, hence placement
    // new.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (memory) TriggerOverlapAlgorithm(info, body0, body1);
}

}  // namespace engine::physics
