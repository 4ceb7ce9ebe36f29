/*
 * Answers sphere overlaps and raycasts from the Bullet world. The static Physics functions forward
 * to the running PhysicsWorld, which checks the input, calls Sync so that Bullet matches the
 * scene's current transforms, and then runs the Bullet query. Callback objects filter candidates
 * by their Proxy and map a hit, by object and child index, back to a Collider.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

using physics::FromBt;
using physics::Proxy;
using physics::ToBt;

namespace {

// An object without a proxy or shape owners has no collider to report, so it is passed over.
// Triggers drop out only under Ignore.
bool Wanted(const Proxy* p, QueryTriggerInteraction triggers) {
    return p && !p->shapeOwners.empty() && !(p->isTrigger() && triggers == QueryTriggerInteraction::Ignore);
}

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    QueryTriggerInteraction triggers;
    std::vector<Collider*> found;

    // Replaces Bullet's group and mask test without calling it, so collision filters play no part
    // in this query.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Wanted(Proxy::Of(static_cast<btCollisionObject*>(proxy->m_clientObject)), triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may hand over the probe as either side, so both the object and the child index
        // must come from the other one.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* hit = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = Proxy::Of(hit)->ColliderAt(probeFirst ? index1 : index0);
        // One collider can yield several contact points but is listed once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
    int childIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Wanted(Proxy::Of(static_cast<btCollisionObject*>(proxy->m_clientObject)), triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        btScalar fraction = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        // Bullet reports only hits nearer than the last one, so the final call leaves the child
        // index of the closest hit. A shape without local info gives -1.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return fraction;
    }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, QueryTriggerInteraction triggers) {
    if (!center.isFinite() || !std::isfinite(radius) || radius < 0) {
        Log::Error("Physics.OverlapSphere: refused a non-finite centre or a negative radius");
        return {};
    }
    Sync();
    // A zero radius is accepted and becomes 0.0001.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector;
    collector.probe = &probe;
    collector.triggers = triggers;
    // The probe is a local object that never joins the world; contactTest checks it against the
    // objects that are there.
    impl_->world.contactTest(&probe, collector);
    return std::move(collector.found);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, QueryTriggerInteraction triggers,
                           RaycastHit& hit) {
    Vector3 dir = direction.normalized();
    // The form !(maxDistance > 0) refuses NaN as well. A zero direction or distance is a quiet
    // miss; only a non-finite origin or direction is logged.
    if (!origin.isFinite() || !direction.isFinite() || dir.sqrMagnitude() == 0 || !(maxDistance > 0)) {
        if (!origin.isFinite() || !direction.isFinite()) Log::Error("Physics.Raycast: refused a non-finite ray");
        return false;
    }
    Sync();
    // An infinite distance passes the check above, so the cut to 1e6 keeps the ray's end
    // computable.
    maxDistance = std::min(maxDistance, 1e6f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestHit result(from, to);
    result.triggers = triggers;
    impl_->world.rayTest(from, to, result);
    if (!result.hasHit()) return false;
    Collider* c = Proxy::Of(result.m_collisionObject)->ColliderAt(result.childIndex);
    if (!c) return false;
    // `hit` is written only from here on, so a miss leaves the caller's value as it was.
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = c->transform();
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = FromBt(result.m_hitNormalWorld).normalized();
    // The fraction refers to the clamped ray: 0.25 of a 20 unit ray is a distance of 5.
    hit.distance = result.m_closestHitFraction * maxDistance;
    return true;
}

Vector3 Physics::gravity() {
    return PhysicsWorld::Instance().gravity();
}
void Physics::SetGravity(Vector3 value) {
    PhysicsWorld::Instance().SetGravity(value);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Instance().OverlapSphere(center, radius, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      QueryTriggerInteraction triggers) {
    return PhysicsWorld::Instance().Raycast(origin, direction, maxDistance, triggers, hit);
}

}  // namespace engine
