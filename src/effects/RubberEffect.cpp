#include "effects/RubberEffect.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "effects/RubberStep.h"
#include "engine/core/DebugStats.h"
#include "engine/core/Fields.h"
#include "engine/core/FrameWorker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using namespace rubber;

namespace {

// How high local bounds `b` stand under `pose`, as a box in world axes: the world height reaches as
// far as the local extents do along it.
struct Height {
    float top, height;
};

Height HeightUnder(const Pose& pose, const Bounds& b) {
    float extent = 0;
    for (int c = 0; c < 3; ++c) extent += std::fabs(pose.toWorld[1][c] * b.extents[c]);
    return {pose.ToWorld(b.center).y + extent, extent * 2};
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

// A wake-up that picks every vertex.
void WakeAll(const RestBlocks& rest, std::vector<uint8_t>& lanes) {
    lanes.assign(rest.blocks.size(), 0xff);
}

}  // namespace

void RubberEffect::VertexRubber::Init(Vector3 worldPos) {
    pos = worldPos;
    sleeping = true;
    vel = Vector3::zero();
}

void RubberEffect::CacheDestoryObject::resizeBlocks(size_t n) {
    // A wobbling ball holds its blocks for a while: exactly as many as asked for when they grow, and
    // half of them let go once fewer than half move. Doubling would leave up to half of them unused.
    if (n > blocks.capacity()) blocks.reserve(n), blockIndex.reserve(n), moving.reserve(n);
    blocks.resize(n);
    blockIndex.resize(n);
    moving.resize(n);
    if (n > 0 && blocks.capacity() > 2 * n) blocks.shrink_to_fit(), blockIndex.shrink_to_fit(), moving.shrink_to_fit();
}

void RubberEffect::CacheDestoryObject::clear() {
    resizeBlocks(0);
    springs = 0;
}

RubberEffect::VertexRubber RubberEffect::CacheDestoryObject::Get(size_t i) const {
    for (size_t k = 0; k < blocks.size(); ++k) {
        const unsigned lanes = moving[k];
        const size_t count = size_t(std::popcount(lanes));
        if (i >= count) {
            i -= count;
            continue;
        }
        size_t j = 0;
        for (;; ++j)
            if ((lanes >> j & 1) && i-- == 0) break;
        const SpringBlock& b = blocks[k];
        VertexRubber s;
        s.pos = {b.px[j], b.py[j], b.pz[j]};
        s.vel = {b.vx[j], b.vy[j], b.vz[j]};
        s.indexId = static_cast<uint16_t>(8 * blockIndex[k] + j);
        s.sleeping = false;
        return s;
    }
    return {};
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
    filter->SetDeformable(true);
}

RubberEffect::RestPose RubberEffect::CurrentPose() const {
    const Transform* t = transform();
    return {t->position(), t->lossyScale(), t->rotation()};
}

const RestBlocks& RubberEffect::Rest() {
    if (!rest_ || !rest_->Holds(*originalMesh)) rest_ = &RestOf(*originalMesh);
    return *rest_;
}

template <class Pick>
void RubberEffect::WakeSprings(Pick wake) {
    // A switched-off effect would hold springs it never steps (the shop's shelf switches it off).
    if (!originalMesh || disableEffect || !enabled()) return;
    const size_t vertices = originalMesh->vertexCount();
    // Pick the springs to wake a block at a time, then merge them in.
    CacheDestoryObject& d = data_;
    if (d.size() == vertices) return;
    const RestBlocks& rest = Rest();
    static auto* waking = new std::vector<uint8_t>;  // reused: a hit must not allocate
    wake(rest, *waking);
    // Only the mesh's vertices, and only those not moving yet.
    for (size_t k = 0; k < d.blocks.size(); ++k) (*waking)[d.blockIndex[k]] &= uint8_t(~d.moving[k]);
    if (vertices % 8) waking->back() &= uint8_t((1u << (vertices % 8)) - 1);
    const bool any = std::any_of(waking->begin(), waking->end(), [](uint8_t lanes) { return lanes != 0; });
    if (!any) return;
    if (!data_.deformation) {
        std::vector<CacheDestoryObject>& spare = destoryCaches(originalMesh->id());
        while (!spare.empty() && !data_.deformation) {
            data_ = std::move(spare.back());
            spare.pop_back();
            // An entry made for a mesh with other vertices cannot serve this one.
            if (data_.deformation && data_.deformation->vertexCount() != vertices) data_ = {};
        }
        if (!data_.deformation) data_.deformation = std::make_shared<MeshDeformation>(vertices);
        data_.clear();
        if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(data_.deformation);
    }
    AddMovingSprings(d, *waking, Pose(restPose.position, restPose.rotation, restPose.scale), rest);
}

void RubberEffect::Rouse() {
    sleeping_ = false;
    World::RejoinPhase(this, kLateUpdate);
}

bool RubberEffect::sleeping() const {
    FrameWorker::Finish();
    return sleeping_;
}

void RubberEffect::Sleep() {
    FrameWorker::Finish();
    sleeping_ = true;
}

const std::shared_ptr<MeshDeformation>& RubberEffect::deformation() const {
    FrameWorker::Finish();
    return data_.deformation;
}

size_t RubberEffect::awakeSpringCount() const {
    FrameWorker::Finish();
    return data_.size();
}

RubberEffect::VertexRubber RubberEffect::spring(size_t i) const {
    FrameWorker::Finish();
    return data_.Get(i);
}

void RubberEffect::WakeUp() {
    FrameWorker::Finish();
    if (!originalMesh) return;
    RubberTime timed;
    Rouse();
    WakeSprings(WakeAll);
}

void RubberEffect::WakeUpAt(Vector3 worldPoint, float impactSpeed) {
    FrameWorker::Finish();
    if (!originalMesh || impactSpeed < TouchSpeed) return;
    RubberTime timed;
    Rouse();
    if (impactSpeed >= FullWakeSpeed) return WakeSprings(WakeAll);
    const Pose pose(transform());
    const float reach = HeightUnder(pose, localBounds).height * impactSpeed / FullWakeSpeed;
    WakeSprings([&](const RestBlocks& rest, std::vector<uint8_t>& lanes) {
        VerticesWithin(rest, pose, worldPoint, reach, lanes);
    });
}

namespace {

// The effects whose LateUpdate this frame queued their step, in its order; null: destroyed since.
std::vector<RubberEffect*>& Queued() {
    static auto* queued = new std::vector<RubberEffect*>;
    return *queued;
}

}  // namespace

void RubberEffect::LateUpdate() {
    FrameWorker::Finish();
    if (disableEffect || sleeping_) {
        // Nothing to do until something wakes it: the phase need not visit it meanwhile.
        World::LeavePhase(this, kLateUpdate);
        return;
    }
    Queued().push_back(this);
    if (Queued().size() == 1) World::AtLateUpdateEnd(StepQueued);
}

struct RubberEffect::Step {
    RubberEffect* effect;
    RestPose at;  // where the object stands now
    float t;
    size_t vertices;              // the mesh's, as it stands now
    size_t before = 0, kept = 0;  // moving springs
    bool meshChanged = false;
};

struct RubberEffect::HandedOff {
    std::vector<Step> steps;
    uint64_t springsStepped = 0;
};

RubberEffect::HandedOff& RubberEffect::Handed() {
    static auto* handed = new HandedOff;
    return *handed;
}

uint64_t RubberEffect::SpringsStepped() {
    return Handed().springsStepped;
}

void RubberEffect::StepQueued() {
    // The debug figures show what the wobble costs a frame: the whole frame's steps, timed at once
    // (timed one by one, reading the clock cost about as much as the pose); the springs' share the
    // worker took shows as the frame worker's.
    FrameWorker::Finish();
    RubberTime timed;
    const float t = Time::deltaTime();
    std::vector<Step>& steps = Handed().steps;
    for (RubberEffect* effect : Queued())
        if (effect)
            if (std::optional<Step> step = effect->BeginStep(t)) steps.push_back(*step);
    Queued().clear();
    if (steps.empty()) return;
    FrameWorker::Start(
        "rubber", steps.size(), [](size_t i) { StepSprings(Handed().steps[i]); },
        [] {
            HandedOff& handed = Handed();
            for (const Step& step : handed.steps) {
                step.effect->EndStep(step);
                handed.springsStepped += step.before;
            }
            handed.steps.clear();
        });
}

void RubberEffect::updateMesh(float t) {
    FrameWorker::Finish();
    std::optional<Step> step = BeginStep(t);
    if (!step) return;
    StepSprings(*step);
    EndStep(*step);
    Handed().springsStepped += step->before;
}

std::optional<RubberEffect::Step> RubberEffect::BeginStep(float t) {
    if (!originalMesh) return std::nullopt;
    Rest();  // the worker reads it as it stands now
    return Step{this, CurrentPose(), t, originalMesh->vertexCount()};
}

void RubberEffect::StepSprings(Step& step) {
    // The effect's settings stay as Start left them; only its springs and offsets change here.
    RubberEffect& e = *step.effect;
    CacheDestoryObject& d = e.data_;
    if (!d.deformation) return;
    // A shared mesh given other vertices since Start no longer matches the springs.
    step.meshChanged = d.deformation->vertexCount() != step.vertices;
    if (step.meshChanged) return;
    const Pose pose(step.at.position, step.at.rotation, step.at.scale);
    const float dt = std::min(20 * step.t, 5.0f);
    const auto [top, height] = HeightUnder(pose, e.localBounds);
    // intensity = (1 - (top - y) / height) * effectIntensity, as slope * y + base.
    const float slope = height > 0 ? e.effectIntensity / height : 0;
    const float base = height > 0 ? (1 - top / height) * e.effectIntensity : 0;
    const float dtPerMass = dt / e.m_Mass;
    // How far a spring still swings for its speed goes with 1 / its frequency squared; with no pull
    // it never swings back, and only the stop rule ends it (infinity makes the swing test fail).
    const float pull = e.m_Stiffness * dtPerMass;
    const float swingPerSpeed = pull > 0 ? 1 / pull : std::numeric_limits<float>::infinity();
    const StepSettings settings{dtPerMass, e.m_Stiffness, e.m_Damping, slope, base, swingPerSpeed};
    // Only moving springs are stepped; one coming to rest puts its vertex back to the rest shape,
    // where every resting vertex stays, and leaves the moving ones.
    step.before = d.size();
    d.deformation->EditOffsets([&](std::vector<Vector3>& offsets) {
        step.kept = StepMovingSprings(pose, *e.rest_, d, offsets, settings);
        return step.kept > 0;
    });
}

void RubberEffect::EndStep(const Step& step) {
    if (step.meshChanged) Release();
    // Where the object stands now, as the pose the springs just stepped to.
    if (step.kept < step.before) restPose = step.at;
    if (data_.deformation && data_.size() == 0) Release();
    if (Vector3::Distance(step.at.position, last_world_position) < 0.3f && data_.size() == 0) {
        sleeping_ = true;
    } else {
        last_world_position = step.at.position;
        last_world_rotation = step.at.rotation;
    }
}

void RubberEffect::Release() {
    if (!data_.deformation) return;
    // Another ball's wobble must not show on this mesh, nor this one's on the next ball.
    if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(nullptr);
    if (data_.deformation->deformed()) data_.deformation->Reset();
    data_.clear();
    std::vector<CacheDestoryObject>& spare = destoryCaches(originalMesh->id());
    if (spare.size() < SparePerMesh) spare.push_back(std::move(data_));
    data_ = {};
}

void RubberEffect::OnDestroy() {
    FrameWorker::Finish();
    // Only while the LateUpdate phase runs does the queue hold anything.
    std::replace(Queued().begin(), Queued().end(), this, static_cast<RubberEffect*>(nullptr));
    if (!originalMesh) return;
    Release();
    if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformable(false);
    originalMesh = nullptr;
}
