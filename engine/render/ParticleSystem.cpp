/*
 * Moves particles on the CPU and draws them as one mesh of quads turned to the camera. Start may
 * call Play, and Update feeds the frame time to Simulate, which moves and removes particles and,
 * while playing, emits new ones. Collect rebuilds the quads from the living particles for the
 * camera it is given. The cycle clock and the emission debt carry over between steps, and Play
 * resets both.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

// Built on the first call, then shared by all particle systems.
std::shared_ptr<Material> ParticleMaterial() {
    static auto material = [] {
        auto m = std::make_shared<Material>("Particles/Additive");
        m->SetMainTexture(Texture2D::softDot());
        return m;
    }();
    return material;
}

}  // namespace

// Mixing the instance id into the seed keeps systems with the same settings from emitting
// identical particles.
ParticleSystem::ParticleSystem()
    : rng_(0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(GetInstanceID()) * 2654435761u | 1u)) {
    SetSharedMaterial(ParticleMaterial());
}

float ParticleSystem::Random01() {
    // xorshift64*: cheap, and separate from the game's generator.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The shift leaves the top 24 bits, which a float holds exactly, so dividing by 2^24 gives 0
    // up to but not including 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

Vector3 ParticleSystem::RandomDirection() {
    // Uniform over the spherical cap of coneAngle around +y.
    float cosMax = std::cos(Mathf::Clamp(coneAngle, 0, 180) * Mathf::Deg2Rad);
    // Equal steps in height cover equal areas of a sphere, so a uniform y spreads directions
    // evenly. A coneAngle of 60 gives cosMax 0.5 and y between 0.5 and 1; 180 covers the whole
    // sphere.
    float y = 1 - Random01() * (1 - cosMax);
    float r = std::sqrt(std::max(0.0f, 1 - y * y));
    float phi = Random01() * 2 * Mathf::PI;
    return {r * std::cos(phi), y, r * std::sin(phi)};
}

void ParticleSystem::Play() {
    playing_ = true;
    // A negative clock counts the delay down. Simulate bursts only on crossing from below zero, so
    // with no delay the first burst has to come from here.
    cycleTime_ = -startDelay;
    emitDebt_ = 0;
    if (startDelay <= 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    // Without clear, living particles keep moving and ageing in Simulate until their lifetime
    // ends.
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform* t = transform();
    Quaternion rotation = t ? t->rotation() : Quaternion::identity();
    // In local space, positions are kept relative to the object and Collect adds its position. The
    // rotation is applied once, here, so turning the object later does not turn particles already
    // emitted.
    Vector3 origin = t && worldSpace ? t->position() : Vector3::zero();
    // At maxParticles the rest of the request is dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vector3 dir = rotation * RandomDirection();
        float speed = Mathf::Lerp(startSpeedMin, startSpeedMax, Random01());
        float size = Mathf::Lerp(startSizeMin, startSizeMax, Random01());
        particles_.push_back({origin + dir * (shapeRadius * Random01()), dir * speed, 0, startLifetime, size});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vector3 gravity = Vector3::down() * (9.81f * gravityModifier);
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes first, so this step's movement already includes this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before any emission, so the dead free their places under maxParticles and new particles
    // start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float before = cycleTime_;
    cycleTime_ += dt;
    if (before < 0 && cycleTime_ >= 0) Emit(burstCount);
    if (cycleTime_ < 0) return;
    // Fractions of a particle carry over: at 30 per second and steps of 0.02 s the debt is 0.6,
    // emitting none, then 1.2, emitting one and keeping 0.2.
    emitDebt_ += rateOverTime * dt;
    int due = static_cast<int>(emitDebt_);
    emitDebt_ -= due;
    Emit(due);
    if (cycleTime_ >= duration) {
        if (loop) {
            // Subtracting keeps the overshoot: with duration 2, a clock at 2.05 continues from
            // 0.05.
            cycleTime_ -= duration;
            Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Collect(DrawCollector& out, const Camera& camera) {
    if (particles_.empty()) return;
    const Transform* cam = camera.transform();
    Vector3 right = cam->right(), up = cam->up(), facing = -cam->forward();
    Vector3 offset = worldSpace ? Vector3::zero() : transform()->position();
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<uint32_t> tri;
    for (const auto& p : particles_) {
        float f = Mathf::Clamp01(p.age / std::max(p.lifetime, 1e-4f));
        // endSize is a factor on the starting size: size 0.2 with endSize 0.5 is 0.15 wide at half
        // life, so half is 0.075.
        float half = p.size * Mathf::Lerp(1, endSize, f) * 0.5f;
        Color life = Color::Lerp(Color::white(), endColor, f);
        // The life colour multiplies the start colour, so endColor is a tint and not the final
        // colour itself.
        Color color{startColor.r * life.r, startColor.g * life.g, startColor.b * life.b, startColor.a * life.a};
        Vector3 centre = p.position + offset;
        uint32_t base = static_cast<uint32_t>(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            v.push_back(centre + right * (k[0] * half) + up * (k[1] * half));
            n.push_back(facing);
            uv.push_back({(k[0] + 1) * 0.5f, (k[1] + 1) * 0.5f});
            c.push_back(color);
        }
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The old triangles go before new vertices arrive, and the new triangles are set last, to be
    // checked against the new vertices.
    quads_->Clear();
    quads_->SetVertices(std::move(v));
    quads_->SetNormals(std::move(n));
    quads_->SetUVs(std::move(uv));
    quads_->SetColors(std::move(c));
    quads_->SetTriangles(std::move(tri));
    // The corners are already in world space, hence the identity matrix; the object's position is
    // passed separately.
    out.Add({quads_, &DrawMaterial(*ParticleMaterial()), nullptr, Matrix4x4::identity(), Color::white(), sortingOrder,
             transform()->position(), nullptr});
}

void ParticleSystem::CollectLook(DrawCollector& out, const Camera& camera) {
    if (!particles_.empty()) return Collect(out, camera);
    // Halfway through its life, a particle has its colours as they change: white only when they stay so.
    particles_.push_back({Vector3::zero(), Vector3::zero(), startLifetime * 0.5f, startLifetime, startSizeMax});
    Collect(out, camera);
    // The list was empty before the temporary particle went in, so clearing it restores the
    // earlier state.
    particles_.clear();
}

void ParticleSystem::LoadFields(Fields& fields) {
    LoadMaterialFields(fields, false);
    fields("duration", duration);
    fields("loop", loop);
    fields("playOnAwake", playOnAwake);
    fields("startDelay", startDelay);
    fields("startLifetime", startLifetime);
    fields("startSpeedMin", startSpeedMin);
    fields("startSpeedMax", startSpeedMax);
    fields("startSizeMin", startSizeMin);
    fields("startSizeMax", startSizeMax);
    fields("startColor", startColor);
    fields("endColor", endColor);
    fields("endSize", endSize);
    fields("gravityModifier", gravityModifier);
    fields("rateOverTime", rateOverTime);
    fields("burstCount", burstCount);
    fields("coneAngle", coneAngle);
    fields("shapeRadius", shapeRadius);
    fields("maxParticles", maxParticles);
    fields("worldSpace", worldSpace);
}

}  // namespace engine
