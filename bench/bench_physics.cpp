// Balls settling in a walled field of the game's size (12 wide, play plane z = 0), stepped through the
// engine layer and, in the same run, by a bare Bullet world with identical bodies and settings.
// The counters give the time per step of each and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BareBulletWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kSteps = 250;  // five seconds of play
constexpr float kDt = 0.02f;

struct BallSpec {
    Vector3 at;
    float radius;
};
struct WallSpec {
    Vector3 at, size;
};

const std::vector<WallSpec> kWalls = {
    {{0, -0.5f, 0}, {14, 1, 4}}, {{-6.5f, 25, 0}, {1, 52, 4}}, {{6.5f, 25, 0}, {1, 52, 4}}};

// Rows of ten in the field, radii 0.4 to 0.7 like balls of a few values, a little jitter so they roll.
std::vector<BallSpec> Balls(int count) {
    std::vector<BallSpec> out;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; ++i) {
        float radius = 0.4f + 0.3f * next();
        out.push_back({{-5.0f + (i % 10) * 1.1f + 0.05f * next(), 1.0f + (i / 10) * 1.5f, 0}, radius});
    }
    return out;
}

class CountContacts : public Component {
public:
    int contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
    void OnCollisionStay(const Collision&) override { ++contacts; }
};

double EngineRun(const std::vector<BallSpec>& balls) {
    Engine::Shutdown();
    for (const WallSpec& w : kWalls) {
        GameObject* wall = GameObject::Create("wall");
        wall->transform()->SetPosition(w.at);
        wall->AddComponent<BoxCollider>()->SetSize(w.size);
    }
    for (const BallSpec& b : balls) {
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->SetPosition(b.at);
        ball->transform()->SetLocalScale({b.radius * 2, b.radius * 2, b.radius * 2});
        auto* body = ball->AddComponent<Rigidbody>();
        body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
        body->SetMaxAngularVelocity(1e6f);     // bare Bullet has no spin cap
        ball->AddComponent<SphereCollider>();  // radius 0.5, scaled
        ball->AddComponent<CountContacts>();
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) Engine::Frame(kDt);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Engine::Shutdown();
    return seconds;
}

double BareRun(const std::vector<BallSpec>& balls) {
    bench::BareBulletWorld world;
    for (const WallSpec& w : kWalls) world.AddStaticBox(w.at, Quaternion::identity(), w.size * 0.5f);
    for (const BallSpec& b : balls) {
        bench::BareBall ball;
        ball.at = b.at;
        ball.radius = b.radius;
        ball.constraints = RigidbodyConstraints::FreezePositionZ;
        world.AddBall(ball);
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world.Step(kDt);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SettleEngineVsBareBullet(benchmark::State& state) {
    const auto balls = Balls(static_cast<int>(state.range(0)));
    double engineTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        engineTotal += EngineRun(balls);
        bareTotal += BareRun(balls);
    }
    const double steps = double(state.iterations()) * kSteps;
    state.counters["engine_ms_per_step"] = engineTotal / steps * 1e3;
    state.counters["bare_ms_per_step"] = bareTotal / steps * 1e3;
    state.counters["ratio"] = engineTotal / bareTotal;
}
BENCHMARK(BM_SettleEngineVsBareBullet)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
