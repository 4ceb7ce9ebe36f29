#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

using physics::FromBt;
using physics::Proxy;
using physics::ProxyKind;
using physics::ToBt;

namespace {

// Surfaces combine by their average, as game designers expect from 0..1 sliders.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// The world pose of a collider's shape: its transform moved by its scaled, rotated centre.
btTransform ColliderPose(const Collider& c, const Collider::ShapeDesc& d) {
    const Transform* t = c.transform();
    Quaternion q = t->rotation();
    return ToBt(t->position() + q * d.center, q);
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::ShapeDesc& d) {
    if (d.shape == Collider::Shape::Sphere) return std::make_unique<btSphereShape>(d.radius);
    return std::make_unique<btBoxShape>(ToBt(d.halfExtents));
}

bool DescribeAt(const Collider& c, Collider::ShapeDesc& d) {
    if (c.Describe(c.transform()->lossyScale(), d)) return true;
    Log::Error("Physics: " + c.gameObject()->name + " has a collider of zero size; it takes no part");
    return false;
}

// The write-back visits every proxy in turn, and its Bullet object and transform: a proxy is asked for
// a few places ahead, and what it points to once the proxy itself has had time to come. Inlined by
// force: GCC otherwise finds the function free of effects and drops its calls.
[[gnu::always_inline]] inline void PrefetchAhead(const std::vector<std::unique_ptr<Proxy>>& proxies, size_t i) {
    if (i + 4 < proxies.size()) __builtin_prefetch(proxies[i + 4].get());
    if (i + 2 < proxies.size()) {
        const Proxy& ahead = *proxies[i + 2];
        __builtin_prefetch(ahead.object.get());
        __builtin_prefetch(ahead.follows);
    }
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const int a = p0->m_collisionFilterGroup, b = p1->m_collisionFilterGroup;
    if (!(a & b & Proxy::kHasShapes)) return false;
    // A trigger hears whatever can move: its own body, or the other side's; never the body it rides on.
    if ((a | b) & Proxy::kTrigger) {
        if (!((a | b) & Proxy::kHasBody)) return false;
        if (!(a & b & Proxy::kHasBody)) return true;
        return Proxy::Of(static_cast<btCollisionObject*>(p0->m_clientObject))->rigidbody !=
               Proxy::Of(static_cast<btCollisionObject*>(p1->m_clientObject))->rigidbody;
    }
    // Solid colliders of one body share its proxy, so two solid proxies are never one body's parts.
    return (a | b) & Proxy::kDynamic;
}

void Proxy::RefreshTags() const {
    if (!object) return;
    object->setUserIndex2(ContactTags());
    object->setUserIndex(shapeOwners.size() == 1 ? shapeOwners.front()->GetInstanceID() : 0);
    if (btBroadphaseProxy* handle = object->getBroadphaseHandle()) handle->m_collisionFilterGroup = FilterFlags();
}

btDefaultCollisionConstructionInfo CollisionPoolSizes() {
    // Bullet's pools hold 4096 pairs from the start (4.4 MB); a full field of 200 balls has about
    // 760 pairs, and pairs past a full pool come from the heap.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

void ConfigureDynamicsWorld(btDiscreteDynamicsWorld& world) {
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = 10;
    info.m_splitImpulse = true;
    info.m_solverMode = SOLVER_USE_WARMSTARTING | SOLVER_SIMD;  // fixed order: runs repeat exactly
    world.setForceUpdateAllAabbs(false);                        // code moves update their own boxes
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    gDeactivationTime = 1.0f;
}

float DampingForDrag(float drag) {
    // Bullet keeps (1 - d)^dt of the speed per step; the engine keeps 1 / (1 + drag dt).
    const float dt = Time::fixedDeltaTime();
    if (drag <= 0 || dt <= 0) return 0;
    return Mathf::Clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

void ApplyBodySettings(Proxy& p, Vector3 gravity) {
    Rigidbody& rb = *p.rigidbody;
    p.kinematic = rb.isKinematic();
    p.frozenPositionAxes = rb.constraints() & RigidbodyConstraints::FreezePosition;
    p.maxAngularVelocity = rb.maxAngularVelocity();
    btRigidBody* b = p.body();
    btVector3 inertia(0, 0, 0);
    float mass = rb.isKinematic() ? 0.0f : rb.mass();
    if (mass > 0) {
        if (p.shapeOwners.empty() || !p.shape) inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
        else p.shape->calculateLocalInertia(mass, inertia);
    }
    b->setMassProps(mass, inertia);
    b->updateInertiaTensor();
    b->setDamping(DampingForDrag(rb.drag()), DampingForDrag(rb.angularDrag()));
    b->setGravity(rb.useGravity() ? physics::ToBt(gravity) : btVector3(0, 0, 0));
    using RC = RigidbodyConstraints;
    int f = rb.constraints();
    auto free = [f](int flag) { return f & flag ? 0.0f : 1.0f; };
    b->setLinearFactor(btVector3(free(RC::FreezePositionX), free(RC::FreezePositionY), free(RC::FreezePositionZ)));
    b->setAngularFactor(btVector3(free(RC::FreezeRotationX), free(RC::FreezeRotationY), free(RC::FreezeRotationZ)));
    if (!p.shapeOwners.empty()) {
        PhysicMaterial m = p.shapeOwners.front()->material();
        b->setFriction(m.friction);
        b->setRestitution(m.bounciness);
    }
    p.RefreshTags();
}

PhysicsWorld::Impl::Impl() {
    sphereBox.Install(dispatcher);
    boxSphere.Install(dispatcher);
    ConfigureDynamicsWorld(world);
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& p : proxies) RemoveFromWorld(*p);
}

Proxy& PhysicsWorld::Impl::NewProxy(ProxyKind kind) {
    auto owned = std::make_unique<Proxy>();
    owned->kind = kind;
    owned->index = proxies.size();
    proxies.push_back(std::move(owned));
    return *proxies.back();
}

void PhysicsWorld::Impl::RemoveProxy(Proxy& proxy) {
    DM_ASSERT(proxy.index < proxies.size() && proxies[proxy.index].get() == &proxy,
              "removing a physics proxy this world does not hold");
    if (proxy.object) WakeTouching(proxy.object.get());
    RemoveFromWorld(proxy);
    size_t i = proxy.index;
    std::swap(proxies[i], proxies.back());
    proxies[i]->index = i;
    proxies.pop_back();
}

void PhysicsWorld::Impl::AddToWorld(Proxy& p) {
    if (p.inWorld || !p.object) return;
    // The pair filter reads the flags from the start: adding the object already looks for its pairs.
    const int flags = p.FilterFlags(), everything = btBroadphaseProxy::AllFilter;
    if (btRigidBody* body = p.body()) world.addRigidBody(body, flags, everything);
    else world.addCollisionObject(p.object.get(), flags, everything);
    p.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(Proxy& p) {
    if (!p.inWorld) return;
    world.removeCollisionObject(p.object.get());
    p.inWorld = false;
}

void PhysicsWorld::Impl::UpdateAabbAt(btCollisionObject& object, const btTransform& pose, bool stepFollows) {
    btVector3 min, max;
    object.getCollisionShape()->getAabb(pose, min, max);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    min -= threshold;
    max += threshold;
    // A moving box this large is a fault Bullet reports and handles itself.
    if (!object.isStaticObject() && !((max - min).length2() < btScalar(1e12))) {
        world.updateSingleAabb(&object);
        return;
    }
    auto* handle = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    // The step updates the box of every awake object before it looks for pairs. A box still inside the
    // leaf of the broadphase's moving tree would change neither the tree nor the pairs now; all the
    // update would do is mark the object as moved, and the step's own update does that again.
    if (stepFollows && object.isActive() && handle->stage != btDbvtBroadphase::STAGECOUNT &&
        handle->leaf->volume.Contain(btDbvtVolume::FromMM(min, max)))
        return;
    broadphase.setAabb(handle, min, max, &dispatcher);
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* object) {
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == object) const_cast<btCollisionObject*>(m->getBody1())->activate();
        else if (m->getBody1() == object) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not reach back into it.
    for (auto& p : impl_->proxies) {
        if (p->kind == ProxyKind::Body && p->rigidbody) {
            btRigidBody* b = p->body();
            p->rigidbody->velocity_ = FromBt(b->getLinearVelocity());
            p->rigidbody->angularVelocity_ = FromBt(b->getAngularVelocity());
            p->rigidbody->proxy_ = nullptr;
            p->rigidbody->body_ = nullptr;
        }
        for (Collider* c : p->colliders) c->SetProxy(nullptr);
    }
}

void PhysicsWorld::SetGravity(Vector3 value) {
    if (!value.isFinite()) {
        Log::Error("Physics: refused a non-finite gravity");
        return;
    }
    gravity_ = value;
    for (auto& p : impl_->proxies)
        if (btRigidBody* b = p->body()) {
            b->setGravity(p->rigidbody->useGravity() ? ToBt(value) : btVector3(0, 0, 0));
            b->activate();
        }
}

// ---- Membership -------------------------------------------------------------------------------

// The nearest body in the world on the collider's object or above it.
Rigidbody* PhysicsWorld::OwnerOf(const Collider& c) {
    for (const Transform* t = c.transform(); t; t = t->parent())
        for (auto* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->proxy_) return rb;
    return nullptr;
}

void PhysicsWorld::Attach(Rigidbody& rb) {
    if (rb.proxy_) return;
    Proxy& p = impl_->NewProxy(ProxyKind::Body);
    p.rigidbody = &rb;
    p.follows = rb.transform();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, nullptr);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&p);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setSleepingThresholds(0.1f, 0.1f);
    body->setLinearVelocity(ToBt(rb.velocity_));
    body->setAngularVelocity(ToBt(rb.angularVelocity_));
    p.object = std::move(body);
    rb.proxy_ = &p;
    rb.body_ = p.body();
    KinematicChanged(rb);
    // Colliders below that were static (or rode on a body further up) now belong to this one.
    for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>())
        if (c->proxy_ && OwnerOf(*c) != c->attachedRigidbody()) {
            Detach(*c);
            Attach(*c);
        }
}

void PhysicsWorld::Detach(Rigidbody& rb) {
    Proxy* p = rb.proxy_;
    if (!p) return;
    btRigidBody* b = p->body();
    rb.velocity_ = FromBt(b->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->getAngularVelocity());
    std::vector<Collider*> members = p->colliders;
    for (auto& other : impl_->proxies)
        if (other->kind == ProxyKind::Trigger && other->rigidbody == &rb) members.push_back(other->colliders[0]);
    for (Collider* c : members) Detach(*c);
    rb.proxy_ = nullptr;
    rb.body_ = nullptr;
    impl_->RemoveProxy(*p);
    for (Collider* c : members) Attach(*c);
}

void PhysicsWorld::Attach(Collider& c) {
    if (c.proxy_) return;
    Rigidbody* owner = OwnerOf(c);
    Proxy* p;
    if (owner && !c.isTrigger()) {
        p = owner->proxy_;
    } else {
        p = &impl_->NewProxy(c.isTrigger() ? ProxyKind::Trigger : ProxyKind::Static);
        p->rigidbody = owner;
        p->follows = c.transform();
    }
    p->colliders.push_back(&c);
    p->shapeDirty = true;
    c.SetProxy(p);
}

void PhysicsWorld::Detach(Collider& c) {
    Proxy* p = c.proxy_;
    if (!p) return;
    c.SetProxy(nullptr);
    if (p->kind == ProxyKind::Body) {
        p->colliders.erase(std::find(p->colliders.begin(), p->colliders.end(), &c));
        p->shapeOwners.erase(std::remove(p->shapeOwners.begin(), p->shapeOwners.end(), &c), p->shapeOwners.end());
        p->shapeDirty = true;
        p->RefreshTags();
        impl_->WakeTouching(p->object.get());
        p->object->activate();
        return;
    }
    impl_->RemoveProxy(*p);
}

void PhysicsWorld::Forget(const Collider& c) {
    impl_->contacts.Forget(&c);
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    if (!c.proxy_) return;
    // A trigger flag change moves the collider to another kind of object.
    if (c.proxy_->isTrigger() != c.isTrigger()) {
        Detach(c);
        Attach(c);
        return;
    }
    c.proxy_->shapeDirty = true;
}

void PhysicsWorld::KinematicChanged(Rigidbody& rb) {
    Proxy* p = rb.proxy_;
    if (!p) return;
    btRigidBody* b = p->body();
    impl_->RemoveFromWorld(*p);
    int flags = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic_) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->setCollisionFlags(flags);
        b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    ApplyBodySettings(*p, gravity_);
    p->shapeDirty = true;  // the rebuild puts it back into the world
}

// ---- Keeping the world and the scene in step ------------------------------------------------------

void PhysicsWorld::Sync(bool stepFollows) {
    Impl& w = *impl_;
    for (size_t i = 0; i < w.proxies.size(); ++i) {
        Proxy& p = *w.proxies[i];
        uint64_t stamp = physics::PoseStamp(p.follows);
        bool moved = stamp != p.poseStamp;
        if (moved && !p.shapeDirty) {
            Vector3 scale = p.follows->lossyScale();
            if (!(scale == p.scale)) p.shapeDirty = true;
        }
        if (p.shapeDirty) Rebuild(p);
        else if (moved) Teleport(p, stepFollows);
        p.poseStamp = stamp;
        if (p.hasMoveTarget) {
            p.object->setWorldTransform(p.moveTarget);  // the step turns the move into velocity
            w.world.updateSingleAabb(p.object.get());
            p.hasMoveTarget = false;
        }
    }
}

void PhysicsWorld::Teleport(Proxy& p, bool stepFollows) {
    Impl& w = *impl_;
    btTransform pose;
    if (p.kind == ProxyKind::Body) {
        p.frozenAt = p.follows->position();
        pose = ToBt(p.frozenAt, p.follows->rotation());
    } else {
        Collider::ShapeDesc d;
        if (!p.colliders[0]->Describe(p.follows->lossyScale(), d)) return;
        pose = ColliderPose(*p.colliders[0], d);
        if (p.kind == ProxyKind::Static) w.WakeTouching(p.object.get());
    }
    p.object->setWorldTransform(pose);
    p.object->setInterpolationWorldTransform(pose);
    p.object->activate();
    if (p.inWorld) w.UpdateAabbAt(*p.object, pose, stepFollows);
}

void PhysicsWorld::Rebuild(Proxy& p) {
    Impl& w = *impl_;
    p.shapeDirty = false;
    p.scale = p.follows->lossyScale();
    if (p.inWorld) w.WakeTouching(p.object.get());
    w.RemoveFromWorld(p);
    p.parts.clear();
    p.shapeOwners.clear();
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose;
    if (p.kind == ProxyKind::Body) {
        const Transform* t = p.follows;
        Vector3 origin = t->position();
        Quaternion toLocal = t->rotation().inverse();
        pose = ToBt(origin, t->rotation());
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p.colliders.size()));
        bool simple = true;
        for (Collider* c : p.colliders) {
            Collider::ShapeDesc d;
            if (!DescribeAt(*c, d)) continue;
            const Transform* ct = c->transform();
            Quaternion q = ct->rotation();
            Vector3 local = toLocal * (ct->position() + q * d.center - origin);
            Quaternion localRot = toLocal * q;
            simple = simple && local.sqrMagnitude() < 1e-12f && Quaternion::Angle(localRot, {}) < 1e-3f;
            p.parts.push_back(MakeShape(d));
            compound->addChildShape(ToBt(local, localRot), p.parts.back().get());
            p.shapeOwners.push_back(c);
        }
        if (p.parts.size() == 1 && simple) {
            shape = std::move(p.parts.front());
            p.parts.clear();
        } else if (p.parts.empty()) {
            shape = std::make_unique<btEmptyShape>();
        } else {
            shape = std::move(compound);
        }
        p.frozenAt = origin;
    } else {
        Collider& c = *p.colliders[0];
        Collider::ShapeDesc d;
        if (DescribeAt(c, d)) {
            shape = MakeShape(d);
            p.shapeOwners.push_back(&c);
            pose = ColliderPose(c, d);
        } else {
            shape = std::make_unique<btEmptyShape>();
            pose = ToBt(c.transform()->position(), c.transform()->rotation());
        }
    }
    // Bullet keeps the old shape's pointer until the object takes the new one.
    std::unique_ptr<btCollisionShape> old = std::move(p.shape);
    p.shape = std::move(shape);
    if (!p.object) p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(p.shape.get());
    p.object->setUserPointer(&p);
    p.RefreshTags();
    p.object->setWorldTransform(pose);
    p.object->setInterpolationWorldTransform(pose);
    if (p.kind == ProxyKind::Body) {
        ApplyBodySettings(p, gravity_);
        p.object->activate();
    } else {
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (p.kind == ProxyKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        p.object->setCollisionFlags(flags);
        p.object->forceActivationState(p.kind == ProxyKind::Trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (!p.shapeOwners.empty()) {
            PhysicMaterial m = p.shapeOwners.front()->material();
            p.object->setFriction(m.friction);
            p.object->setRestitution(m.bounciness);
        }
    }
    w.AddToWorld(p);
    if (p.kind == ProxyKind::Static) w.WakeTouching(p.object.get());
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    // Bullet takes no step of a zero length.
    Sync(!btFuzzyZero(dt));
    w.world.stepSimulation(dt, 0, dt);
    WriteBack();
    w.contacts.Gather(w.dispatcher);
    DM_VALIDATE(w.Validate());
    w.contacts.Dispatch();
    DM_VALIDATE(w.Validate());
    w.Report();
}

void PhysicsWorld::WriteBack() {
    Impl& world = *impl_;
    world.collidersInWorld = world.bodiesAwake = 0;
    for (size_t i = 0; i < world.proxies.size(); ++i) {
        PrefetchAhead(world.proxies, i);
        Proxy& p = *world.proxies[i];
        if (p.inWorld) world.collidersInWorld += static_cast<int64_t>(p.colliders.size());
        btRigidBody* b = p.body();
        if (!b || !p.inWorld) continue;
        // A body that fell asleep during this step still moved in it.
        bool awake = b->isActive();
        world.bodiesAwake += awake;
        if (!awake && !p.awakeLastStep) continue;
        p.awakeLastStep = awake;
        if (!p.kinematic) {
            btVector3 w = b->getAngularVelocity();
            float max = p.maxAngularVelocity;
            if (w.length2() > max * max) b->setAngularVelocity(w * (max / w.length()));
        }
        btTransform pose = b->getWorldTransform();
        if (int f = p.frozenPositionAxes) {
            // The solver keeps frozen axes still only up to rounding; pin them exactly.
            btVector3 o = pose.getOrigin(), v = b->getLinearVelocity();
            for (int axis = 0; axis < 3; ++axis)
                if (f & (RigidbodyConstraints::FreezePositionX << axis)) {
                    o[axis] = p.frozenAt[axis];
                    v[axis] = 0;
                }
            pose.setOrigin(o);
            b->setWorldTransform(pose);
            b->setLinearVelocity(v);
        }
        p.follows->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        p.poseStamp = physics::PoseStamp(p.follows);
    }
}

}  // namespace engine
