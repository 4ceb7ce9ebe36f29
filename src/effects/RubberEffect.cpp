#include "effects/RubberEffect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "effects/RubberStep.h"
#include "engine/core/DebugStats.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using namespace rubber;

namespace {

// Local bounds `b` under `pose`, as a box in world axes: each world axis reaches as far as the
// local extents do along it.
Bounds BoundsUnder(const Pose& pose, const Bounds& b) {
    Vector3 extents;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) extents[r] += std::fabs(pose.toWorld[r][c] * b.extents[c]);
    return {pose.ToWorld(b.center), extents};
}

// Adds the time of its scope to the wobble's figure in the debug overlay.
class RubberTime {
public:
    RubberTime() : start_(std::chrono::steady_clock::now()) {}
    ~RubberTime() {
        debug::AddTime("rubber",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }
    RubberTime(const RubberTime&) = delete;
    RubberTime& operator=(const RubberTime&) = delete;

private:
    std::chrono::steady_clock::time_point start_;
};

struct Preset {
    float intensity, damping, mass, stiffness;
};

}  // namespace

void RubberEffect::VertexRubber::Init(Vector3 worldPos) {
    pos = worldPos;
    sleeping = true;
    vel = Vector3::zero();
}

void RubberEffect::CacheDestoryObject::resize(size_t n) {
    for (auto* column : {&px, &py, &pz, &vx, &vy, &vz}) column->resize(n);
    indexId.resize(n);
}

void RubberEffect::CacheDestoryObject::Set(size_t i, const VertexRubber& s) {
    px[i] = s.pos.x, py[i] = s.pos.y, pz[i] = s.pos.z;
    vx[i] = s.vel.x, vy[i] = s.vel.y, vz[i] = s.vel.z;
    indexId[i] = s.indexId;
}

RubberEffect::VertexRubber RubberEffect::CacheDestoryObject::Get(size_t i) const {
    VertexRubber s;
    s.pos = {px[i], py[i], pz[i]};
    s.vel = {vx[i], vy[i], vz[i]};
    s.indexId = indexId[i];
    s.sleeping = false;
    return s;
}

std::vector<RubberEffect::CacheDestoryObject>& RubberEffect::destoryCaches(uint64_t meshId) {
    // Never destroyed: effects that end during the program's own teardown still hand their data back.
    static auto* pool = new std::unordered_map<uint64_t, std::vector<CacheDestoryObject>>;
    return (*pool)[meshId];
}

void RubberEffect::LoadFields(Fields& f) {
    f("m_Presets", m_Presets);
    f("disableEffect", disableEffect);
    f("effectIntensity", effectIntensity);
    f("m_Damping", m_Damping);
    f("m_Mass", m_Mass);
    f("m_Stiffness", m_Stiffness);
    checkPreset();
}

void RubberEffect::checkPreset() {
    static const Preset presets[] = {
        {1, 0.85f, 2, 0.5f}, {0.5f, 0.9f, 8, 0.5f}, {1, 0.95f, 1, 0.45f}, {1, 0.25f, 0.9f, 0.1f}};
    int index = static_cast<int>(m_Presets);
    if (index >= 1 && index <= 4) {
        const Preset& p = presets[index - 1];
        effectIntensity = p.intensity;
        m_Damping = p.damping;
        m_Mass = p.mass;
        m_Stiffness = p.stiffness;
    }
    m_Mass = std::max(m_Mass, MinMass);
    m_Stiffness = std::max(m_Stiffness, 0.0f);
    effectIntensity = std::clamp(effectIntensity, 0.0f, 100.0f);
}

void RubberEffect::Start() {
    disableEffect = false;
    checkPreset();
    auto* filter = GetComponent<MeshFilter>();
    originalMesh = filter ? filter->sharedMesh() : nullptr;
    if (!originalMesh || originalMesh->vertexCount() == 0 || originalMesh->vertexCount() > UINT16_MAX + 1u) {
        Log::Error("RubberEffect: no mesh it can deform on '" + gameObject()->name + "', effect off");
        originalMesh = nullptr;
        disableEffect = true;
        return;
    }
    localBounds = originalMesh->bounds();
    // Every spring starts at rest where the object is now.
    restPose = CurrentPose();
}

RubberEffect::RestPose RubberEffect::CurrentPose() const {
    const Transform* t = transform();
    return {t->position(), t->lossyScale(), t->rotation()};
}

template <class Pick>
void RubberEffect::WakeSprings(Pick wake) {
    // A switched-off effect would hold springs it never steps (the shop's shelf switches it off).
    if (!originalMesh || disableEffect || !enabled()) return;
    const size_t vertices = originalMesh->vertexCount();
    // The moving springs stay in vertex order: list the ones to add (picked once each, as a pick may
    // cost a transform), then merge them in from the back in place.
    CacheDestoryObject& d = data_;
    if (d.size() == vertices) return;
    static auto* adding = new std::vector<uint16_t>;  // reused: a hit must not allocate
    adding->clear();
    for (size_t k = 0, j = 0; k < vertices; ++k) {
        if (j < d.size() && d.indexId[j] == k) ++j;
        else if (wake(k)) adding->push_back(static_cast<uint16_t>(k));
    }
    if (adding->empty()) return;
    if (!data_.deformation) {
        std::vector<CacheDestoryObject>& spare = destoryCaches(originalMesh->id());
        while (!spare.empty() && !data_.deformation) {
            data_ = std::move(spare.back());
            spare.pop_back();
            // An entry made for a mesh with other vertices cannot serve this one.
            if (data_.deformation && data_.deformation->vertexCount() != vertices) data_ = {};
        }
        if (!data_.deformation) data_.deformation = std::make_shared<MeshDeformation>(vertices);
        data_.resize(0);
        if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(data_.deformation);
    }
    const Pose pose(restPose.position, restPose.rotation, restPose.scale);
    const std::vector<Vector3>& rest = originalMesh->vertices();
    size_t j = d.size(), a = adding->size();
    d.resize(d.size() + a);
    // Below the first added spring every moving one is in place already.
    for (size_t out = d.size(); a > 0;) {
        if (j > 0 && d.indexId[j - 1] > (*adding)[a - 1]) {
            d.Set(--out, d.Get(--j));
        } else {
            VertexRubber s;
            s.indexId = (*adding)[--a];
            s.Init(pose.ToWorld(rest[s.indexId]));
            d.Set(--out, s);
        }
    }
}

void RubberEffect::WakeUp() {
    if (!originalMesh) return;
    RubberTime timed;
    sleeping = false;
    WakeSprings([](size_t) { return true; });
}

void RubberEffect::WakeUpAt(Vector3 worldPoint, float impactSpeed) {
    if (!originalMesh || impactSpeed < TouchSpeed) return;
    RubberTime timed;
    sleeping = false;
    if (impactSpeed >= FullWakeSpeed) return WakeSprings([](size_t) { return true; });
    const Pose pose(transform());
    const float reach = BoundsUnder(pose, localBounds).extents.y * 2 * impactSpeed / FullWakeSpeed;
    const std::vector<Vector3>& rest = originalMesh->vertices();
    WakeSprings([&](size_t k) { return (pose.ToWorld(rest[k]) - worldPoint).sqrMagnitude() <= reach * reach; });
}

void RubberEffect::LateUpdate() {
    if (disableEffect || sleeping) return;
    // The debug figures show what the wobble costs a frame.
    RubberTime timed;
    updateMesh(Time::deltaTime());
}

void RubberEffect::updateMesh(float t) {
    if (!originalMesh) return;
    const Pose pose(transform());
    // A shared mesh given other vertices since Start no longer matches the springs.
    if (data_.deformation && data_.deformation->vertexCount() != originalMesh->vertexCount()) Release();
    if (data_.deformation) {
        const float dt = std::min(20 * t, 5.0f);
        const Bounds bounds = BoundsUnder(pose, localBounds);
        const float top = bounds.max().y, height = bounds.extents.y * 2;
        // intensity = (1 - (top - y) / height) * effectIntensity, as slope * y + base.
        const float slope = height > 0 ? effectIntensity / height : 0;
        const float base = height > 0 ? (1 - top / height) * effectIntensity : 0;
        const float dtPerMass = dt / m_Mass;
        // How far a spring still swings for its speed goes with 1 / its frequency squared; with no
        // pull it never swings back, and only the stop rule ends it (infinity makes the swing test fail).
        const float pull = m_Stiffness * dtPerMass;
        const float swingPerSpeed = pull > 0 ? 1 / pull : std::numeric_limits<float>::infinity();
        bool cameToRest = false;
        // Only moving springs are stepped; one coming to rest puts its vertex back to the rest shape,
        // where every resting vertex stays, and leaves the moving ones.
        data_.deformation->EditOffsets([&](std::vector<Vector3>& offsets) {
            CacheDestoryObject& d = data_;
            const size_t n = d.size();
            const size_t kept = StepMovingSprings(pose, RestOf(*originalMesh), d, offsets,
                                                  {dtPerMass, m_Stiffness, m_Damping, slope, base, swingPerSpeed});
            cameToRest = kept < n;
            d.resize(kept);
            return kept > 0;
        });
        // Where the object stands now, as the pose the springs just stepped to.
        if (cameToRest) restPose = {pose.position, pose.scale, pose.rotation};
        if (data_.size() == 0) Release();
    }
    if (Vector3::Distance(pose.position, last_world_position) < 0.3f && data_.size() == 0) {
        sleeping = true;
    } else {
        last_world_position = pose.position;
        last_world_rotation = pose.rotation;
    }
}

void RubberEffect::Release() {
    if (!data_.deformation) return;
    // Another ball's wobble must not show on this mesh, nor this one's on the next ball.
    if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(nullptr);
    if (data_.deformation->deformed()) data_.deformation->Reset();
    data_.resize(0);
    std::vector<CacheDestoryObject>& spare = destoryCaches(originalMesh->id());
    if (spare.size() < SparePerMesh) spare.push_back(std::move(data_));
    data_ = {};
}

void RubberEffect::OnDestroy() {
    if (!originalMesh) return;
    Release();
    originalMesh = nullptr;
}
