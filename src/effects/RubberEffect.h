#pragma once
// Makes a mesh wobble like rubber when its object moves. Every vertex follows its rest position
// through a damped spring in world space; the drawn vertex blends rest and spring by the vertex's
// height in the object's bounds, so the bottom stays put and the top lags. The effect sleeps once
// every spring rests and the object is still; the ball wakes it on contact. The wobble is drawn as
// offsets on the shared mesh, so a wobbling ball stays in the batch of its look.
//
// Only moving springs take memory: a resting effect holds no springs and no offsets, and a woken one
// borrows them from a small pool per mesh and hands them back when it rests again.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDeformation.h"

namespace rubber {
struct RestBlocks;
}  // namespace rubber

class RubberEffect : public engine::Component {
public:
    enum class RubberType : int32_t { Custom = 0, RubberDuck = 1, HardRubber = 2, Jelly = 3, SoftLatex = 4 };

    // A spring is at rest once force, acceleration and velocity together fall below this.
    static constexpr float STOP_LIMIT = 0.01f;
    // A spring whose drawn swing stays under this (world units; less than half a pixel of the field
    // on a 1920-pixel-high screen) cannot show: it comes to rest as if it had stopped.
    static constexpr float ShowLimit = 0.006f;
    // The step divides by the mass; a massless spring would blow up.
    static constexpr float MinMass = 0.01f;
    // A spring never lags further than this behind its rest position.
    static constexpr float MaxLag = 1.1f;
    // Two bodies that meet slower than this (units per second) only touch, as balls in a resting
    // pile do all the time: nothing wobbles.
    static constexpr float TouchSpeed = 1;
    // From this speed on a hit wakes the whole object; below it, the springs within a share of the
    // object's height around the contact.
    static constexpr float FullWakeSpeed = 2;
    // Spare working data kept per mesh for the next effect that wakes.
    static constexpr size_t SparePerMesh = 8;

    // One spring of vertex `indexId`. Only what lasts from step to step is kept; the settings are
    // the effect's, the same for every spring.
    struct VertexRubber {
        engine::Vector3 pos, vel;
        uint16_t indexId = 0;
        bool sleeping = true;

        // Puts the spring at rest at `worldPos`.
        void Init(engine::Vector3 worldPos);
        void update(engine::Vector3 restWorld, float dt, float mass, float stiffness, float damping);
    };

    // The springs of eight neighbouring vertices, a coordinate per row, so that the step loads and
    // stores each row at once.
    struct alignas(32) SpringBlock {
        // Left as it is: a new block's rows are all written when its first springs wake.
        SpringBlock() {}
        float px[8], py[8], pz[8], vx[8], vy[8], vz[8];
    };

    // One effect's working data while it moves: the offsets it draws with and the blocks of eight
    // vertices that hold a moving spring, in vertex order, with which of their springs move (the
    // others' rows hold nothing of use). Handed on to the next effect on the same mesh once this one
    // rests or ends.
    struct CacheDestoryObject {
        std::shared_ptr<engine::MeshDeformation> deformation;
        std::vector<SpringBlock> blocks;
        std::vector<uint16_t> blockIndex;  // vertex / 8 of the block's first vertex
        std::vector<uint8_t> moving;       // bit j: the spring of vertex 8 * blockIndex + j moves
        size_t springs = 0;                // moving springs over all blocks

        size_t size() const { return springs; }
        void resizeBlocks(size_t n);
        void clear();
        // The i-th moving spring, in vertex order.
        VertexRubber Get(size_t i) const;
    };

    // Settings.
    RubberType m_Presets = RubberType::Custom;
    bool disableEffect = false;
    float effectIntensity = 1;
    float m_Damping = 0.7f;
    float m_Mass = 1;
    float m_Stiffness = 0.2f;

    engine::Vector3 last_world_position;
    engine::Quaternion last_world_rotation;

    void checkPreset();
    // Whether the wobble is still, or frozen.
    bool sleeping() const;
    // Freezes the wobble as it stands (the ball does while it is chained) until something wakes it.
    void Sleep();
    // Wakes every spring.
    void WakeUp();
    // A contact at `worldPoint` whose bodies met at `impactSpeed`: wakes the springs near it, or
    // none for a mere touch.
    void WakeUpAt(engine::Vector3 worldPoint, float impactSpeed);
    // Steps the wobble by `t` seconds now. LateUpdate queues the step instead: once every LateUpdate
    // has run, the queued effects' springs step on the frame worker, in the order they queued, while
    // the next frame begins. Everything here that reads or changes the wobble waits for that first.
    void updateMesh(float t);

    // What the wobble adds to the mesh's vertices (null while every spring rests); the filter draws
    // with it.
    const std::shared_ptr<engine::MeshDeformation>& deformation() const;
    // The moving springs, in vertex order.
    size_t awakeSpringCount() const;
    VertexRubber spring(size_t i) const;

    // The springs step eight at a time where the CPU has AVX2, else four, and every spring moves
    // exactly the same either way. Where the CPU has fused multiply-adds as well, the eight-wide
    // step fuses them: the same sums, rounded once each instead of twice.
    enum class StepWidth { Four, Eight, EightFused };
    // Asks for a step; says which is in use: that one or, where the CPU lacks it, the widest narrower
    // one it has.
    static StepWidth UseStep(StepWidth wanted);

    // Springs stepped by every effect so far, counted once each step is done.
    static uint64_t SpringsStepped();

    // The pool: spare working data by source mesh id.
    static std::vector<CacheDestoryObject>& destoryCaches(uint64_t meshId);

    void LoadFields(engine::Fields& fields) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Where the object stands: for a step, or where it stood when its resting springs came to rest
    // (a woken spring starts there).
    struct RestPose {
        engine::Vector3 position, scale{1, 1, 1};
        engine::Quaternion rotation;
    };

    RestPose CurrentPose() const;
    // The mesh's rest shape, kept at hand while the mesh does not change.
    const rubber::RestBlocks& Rest();
    // Wakes the resting springs that `wake(rest blocks, lanes)` picks, a bit per vertex in a byte per
    // block; takes working data if needed.
    template <class Pick>
    void WakeSprings(Pick wake);
    // Hands the working data back to the pool.
    void Release();
    // One effect's step of its moving springs, as the worker takes it.
    struct Step;
    // What the step of `t` seconds needs from this thread: where the object stands (none without a mesh).
    std::optional<Step> BeginStep(float t);
    // The springs' part, on whichever thread.
    static void StepSprings(Step& step);
    // What follows, on this thread: a rest pose for the springs that came to rest, working data
    // handed back, sleep.
    void EndStep(const Step& step);
    // The steps handed to the worker, in the order their effects queued.
    struct HandedOff;
    static HandedOff& Handed();
    static void StepQueued();
    // Awake: LateUpdate steps it again.
    void Rouse();

    std::shared_ptr<engine::Mesh> originalMesh;
    const rubber::RestBlocks* rest_ = nullptr;
    engine::Bounds localBounds;
    RestPose restPose;
    CacheDestoryObject data_;
    bool sleeping_ = true;
};
