#include "effects/RubberEffect.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// The object's world pose as one matrix, taken once per step instead of walking the hierarchy per
// vertex. Ball models scale uniformly, so rotation and lossy scale describe it exactly.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    float toWorld[3][3];  // rotation times scale
    float toLocal[3][3];  // its inverse

    explicit Pose(const Transform* t) : position(t->position()), rotation(t->rotation()) {
        Vector3 scale = t->lossyScale();
        const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(), rotation * Vector3::forward()};
        for (int c = 0; c < 3; ++c) {
            float inverseScale = scale[c] != 0 ? 1 / scale[c] : 0;
            for (int r = 0; r < 3; ++r) {
                toWorld[r][c] = axes[c][r] * scale[c];
                toLocal[c][r] = axes[c][r] * inverseScale;
            }
        }
    }
    static Vector3 Apply(const float m[3][3], float x, float y, float z) {
        return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                m[2][0] * x + m[2][1] * y + m[2][2] * z};
    }
    Vector3 ToWorld(Vector3 p) const { return position + Apply(toWorld, p.x, p.y, p.z); }
    Vector3 ToLocal(Vector3 w) const { return Apply(toLocal, w.x - position.x, w.y - position.y, w.z - position.z); }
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

void RubberEffect::VertexRubber::update(Vector3 restWorld, float dt, float mass, float stiffness, float damping) {
    if (sleeping) return;
    Vector3 d = restWorld - pos;
    float lag = d.sqrMagnitude();
    if (lag > MaxLag * MaxLag) {
        d = d * (MaxLag / std::sqrt(lag));
        pos = restWorld - d;
    }
    const Vector3 force = d * stiffness;
    const Vector3 acc = force * (dt / mass);
    vel = (vel + acc) * damping;
    pos = pos + vel;
    if ((force + acc + vel).sqrMagnitude() < STOP_LIMIT * STOP_LIMIT) {
        sleeping = true;
        pos = restWorld;
    }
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
    if (!originalMesh || originalMesh->vertexCount() == 0) {
        Log::Error("RubberEffect: no mesh on '" + gameObject()->name + "', effect off");
        originalMesh = nullptr;
        disableEffect = true;
        return;
    }
    localBounds = originalMesh->bounds();
    std::vector<CacheDestoryObject>& cached = destoryCaches(originalMesh->id());
    bool reused = false;
    while (!cached.empty() && !reused) {
        data_ = std::move(cached.back());
        cached.pop_back();
        // A source mesh changed since the entry was made cannot be served by it.
        reused = data_.vr.size() == originalMesh->vertexCount() && data_.deformation;
    }
    if (reused) {
        // The cached offsets may still hold the last wobble of their previous ball.
        data_.deformation->Reset();
    } else {
        data_ = {};
        data_.deformation = std::make_shared<MeshDeformation>(originalMesh->vertexCount());
        data_.vr.resize(originalMesh->vertexCount());
    }
    filter->SetDeformation(data_.deformation);
    data_.awakeSprings.clear();
    Pose pose(transform());
    const std::vector<Vector3>& rest = originalMesh->vertices();
    for (size_t k = 0; k < data_.vr.size(); ++k) data_.vr[k].Init(pose.ToWorld(rest[k]));
    if (reused) updateMesh(100);
}

void RubberEffect::WakeUp() {
    sleeping = false;
    if (data_.awakeSprings.size() == data_.vr.size()) return;
    data_.awakeSprings.resize(data_.vr.size());
    for (size_t k = 0; k < data_.vr.size(); ++k) {
        data_.vr[k].sleeping = false;
        data_.awakeSprings[k] = static_cast<uint32_t>(k);
    }
}

void RubberEffect::LateUpdate() {
    if (disableEffect || sleeping) return;
    updateMesh(Time::deltaTime());
}

Bounds RubberEffect::WorldBounds() const {
    Pose pose(transform());
    Vector3 lo = pose.ToWorld(localBounds.center), hi = lo;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 e = localBounds.extents;
        Vector3 local =
            localBounds.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z);
        Vector3 w = pose.ToWorld(local);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], w[k]);
            hi[k] = std::max(hi[k], w[k]);
        }
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void RubberEffect::updateMesh(float t) {
    // A shared mesh given other vertices since Start no longer matches the springs.
    if (!data_.deformation || originalMesh->vertexCount() != data_.vr.size()) return;
    float dt = std::min(20 * t, 5.0f);
    Pose pose(transform());
    Bounds bounds = WorldBounds();
    float top = bounds.max().y, height = bounds.extents.y * 2;
    // Only awake springs move; a spring coming to rest puts its vertex back to the rest shape, which
    // is where every sleeping vertex stays.
    data_.deformation->EditOffsets([&](std::vector<Vector3>& offsets) {
        std::vector<uint32_t>& awake = data_.awakeSprings;
        size_t kept = 0;
        const std::vector<Vector3>& restShape = originalMesh->vertices();
        for (uint32_t k : awake) {
            VertexRubber& spring = data_.vr[k];
            const Vector3 w = restShape[k];
            const Vector3 rest = pose.ToWorld(w);
            const float intensity = height > 0 ? (1 - (top - rest.y) / height) * effectIntensity : 0;
            spring.update(rest, dt, m_Mass, m_Stiffness, m_Damping);
            if (spring.sleeping) {
                offsets[k] = Vector3::zero();
                continue;
            }
            Vector3 p = pose.ToLocal(spring.pos);
            offsets[k] = (p - w) * std::clamp(intensity, 0.0f, 1.0f);
            awake[kept++] = k;
        }
        awake.resize(kept);
        return kept > 0;
    });
    if (Vector3::Distance(pose.position, last_world_position) < 0.3f && data_.awakeSprings.empty()) {
        sleeping = true;
    } else {
        last_world_position = pose.position;
        last_world_rotation = pose.rotation;
    }
}

void RubberEffect::OnDestroy() {
    if (!originalMesh) return;
    // The offsets go back to the pool; another ball's wobble must not show on this mesh.
    if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(nullptr);
    destoryCaches(originalMesh->id()).push_back(std::move(data_));
    data_ = {};
    originalMesh = nullptr;
}
