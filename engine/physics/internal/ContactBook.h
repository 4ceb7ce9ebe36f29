#pragma once
// Which collider pairs touch, step by step, and the callbacks that follow from the changes.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine::physics {

class ContactBook {
public:
    // Reads the touching pairs from the dispatcher's manifolds after a step.
    void Gather(btCollisionDispatcher& dispatcher);
    // Calls the components of both sides; safe against objects destroyed by the callbacks.
    void Dispatch();

private:
    enum class Phase { Enter, Stay, Exit };
    struct Record {
        Ref<Collider> a, b;
        bool trigger = false;
        uint32_t seen = 0;
    };
    struct Event {
        Phase phase;
        bool trigger;
        Ref<Collider> a, b;
        uint32_t firstPoint = 0, pointCount = 0;  // in points_, seen from a
    };
    void Deliver(const Event& e, bool fromA);
    void FillCollision(const Event& e, bool fromA);

    std::unordered_map<uint64_t, Record> records_;
    std::vector<Event> events_;
    std::vector<ContactPoint> points_;
    std::vector<float> impulses_;
    std::vector<uint64_t> exits_;
    Collision scratch_;
    uint32_t step_ = 0;
};

}  // namespace engine::physics
