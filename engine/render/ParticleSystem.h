#pragma once
// A simple emitter for merge bursts and sparkles: particles leave the object in random directions
// (within a cone around its up axis, or all around), live for a while, fall with gravity, and
// change colour and size over their life. Drawn as quads facing the camera, one call per system.
// Effects draw their own random numbers so that they never shift the game's seeded sequence.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    float duration = 1;  // seconds of emission per cycle
    bool loop = false;
    bool playOnAwake = true;
    float startDelay = 0;
    float startLifetime = 1;
    float startSpeedMin = 1, startSpeedMax = 3;
    float startSizeMin = 0.2f, startSizeMax = 0.4f;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);  // colour over life ends here (times startColor)
    float endSize = 1;                   // size over life ends at this factor
    float gravityModifier = 0;           // times 9.81 down
    float rateOverTime = 0;              // particles a second while playing
    int burstCount = 10;                 // particles at the start of each cycle
    float coneAngle = 180;               // degrees from the up axis; 180 = every direction
    float shapeRadius = 0;               // particles start within this distance of the centre
    int maxParticles = 1000;
    bool worldSpace = true;  // false: particles move with the object

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances by `dt` seconds (the frame loop calls it with the frame time).
    void Simulate(float dt);

    void Start() override;
    void Update() override;
    void Collect(DrawCollector& out, const Camera& camera) override;
    void CollectLook(DrawCollector& out, const Camera& camera) override;
    // Every public field above by its name, and the Renderer fields.
    void LoadFields(Fields& fields) override;

private:
    struct Particle {
        Vector3 position, velocity;
        float age, lifetime, size;
    };
    float Random01();
    Vector3 RandomDirection();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0;
    std::shared_ptr<Mesh> quads_ = std::make_shared<Mesh>();
};

}  // namespace engine
