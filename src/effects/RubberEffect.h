#pragma once
// Makes a mesh wobble like rubber when its object moves. Every vertex follows its rest position
// through a damped spring in world space; the drawn vertex blends rest and spring by the vertex's
// height in the object's bounds, so the bottom stays put and the top lags. The effect sleeps once
// every spring rests and the object is still; the ball wakes it on contact. The wobble is drawn as
// offsets on the shared mesh, so a wobbling ball stays in the batch of its look.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDeformation.h"

class RubberEffect : public engine::Component {
public:
    enum class RubberType : int32_t { Custom = 0, RubberDuck = 1, HardRubber = 2, Jelly = 3, SoftLatex = 4 };

    // A spring is at rest once force, acceleration and velocity together fall below this.
    static constexpr float STOP_LIMIT = 0.01f;
    // The step divides by the mass; a massless spring would blow up.
    static constexpr float MinMass = 0.01f;
    // A spring never lags further than this behind its rest position.
    static constexpr float MaxLag = 1.1f;

    // Spring k moves vertex k. Only what lasts from step to step is kept: the settings are the
    // effect's, the same for every spring.
    struct VertexRubber {
        engine::Vector3 pos, vel;
        bool sleeping = true;

        // Puts the spring at rest at `worldPos`.
        void Init(engine::Vector3 worldPos);
        void update(engine::Vector3 restWorld, float dt, float mass, float stiffness, float damping);
    };

    // One effect's working data, kept after the effect is gone for the next one on the same mesh.
    struct CacheDestoryObject {
        std::shared_ptr<engine::MeshDeformation> deformation;
        std::vector<VertexRubber> vr;
        std::vector<uint32_t> awakeSprings;  // indices into vr of the springs not at rest
    };

    // Settings.
    RubberType m_Presets = RubberType::Custom;
    bool disableEffect = false;
    float effectIntensity = 1;
    float m_Damping = 0.7f;
    float m_Mass = 1;
    float m_Stiffness = 0.2f;

    // Written from outside too: the ball freezes the wobble while it is chained.
    bool sleeping = true;
    engine::Vector3 last_world_position;
    engine::Quaternion last_world_rotation;

    void checkPreset();
    void WakeUp();
    void updateMesh(float t);

    // What the wobble adds to the mesh's vertices; the filter draws with it.
    const std::shared_ptr<engine::MeshDeformation>& deformation() const { return data_.deformation; }
    const std::vector<VertexRubber>& springs() const { return data_.vr; }
    size_t awakeSpringCount() const { return data_.awakeSprings.size(); }

    // The pool: working data of destroyed effects by source mesh id. Never trimmed.
    static std::vector<CacheDestoryObject>& destoryCaches(uint64_t meshId);

    void LoadFields(engine::Fields& fields) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The object's world bounds from the source mesh's rest shape.
    engine::Bounds WorldBounds() const;

    std::shared_ptr<engine::Mesh> originalMesh;
    engine::Bounds localBounds;
    CacheDestoryObject data_;
};
