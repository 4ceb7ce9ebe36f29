/*
 * Animates a gift of coins with tweens and delayed calls, and credits it in shares as the coins
 * vanish. FlyCoins schedules the launches, and LaunchCoin gives each coin its own chain: grow,
 * wait, fly, shrink, credit, dispose. The callbacks copy what they need and check weak references,
 * since the layer or a coin may be gone when they run.
 */
#include "ui/windows/FlyingCoins.h"

#include <memory>

#include "data/GameData.h"
#include "engine/core/Random.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/UIObjectFactory.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "ui/UIManager.h"

using engine::Random;
using engine::Tween;
using engine::Vector2;
using engine::gui::GObject;

namespace {

// Tied to the factor 0.1 in the credit below: with another count the shares would no longer add up
// to the gift.
constexpr int kFlyingCoins = 10;

void LaunchCoin(engine::gui::GComponent* layer, Vector2 start, Vector2 target, int64_t coin, bool last) {
    auto loader = engine::gui::UIObjectFactory::NewLoader();
    loader->SetURL(UIManager::Singleton()->GetItemUrl("Base", "jinbi"));
    loader->SetFill(engine::gui::FillType::Scale);
    layer->AddChild(loader);
    loader->SetSize(100, 100);
    loader->SetPivot(0.32f, 0.32f, true);
    loader->SetScale(0, 0);
    std::weak_ptr<GObject> coinAlive = loader->weak();
    GObject* raw = loader.get();
    // Starts from the current scale and returns the tween so that a completion can be chained. It
    // reads the coin at once, so callers must know that it is alive.
    auto scaleTo = [coinAlive, raw](float to, float time) {
        float from = raw->scaleX();
        return &Tween::value(nullptr, from, to, time).setOnUpdate([coinAlive, raw](float s) {
            if (!coinAlive.expired()) raw->SetScale(s, s);
        });
    };
    scaleTo(static_cast<float>(Random::Range(1, 3)), 0.5f);
    const Vector2 p0 = start + Vector2(Random::Range(-50.0f, 50.0f), Random::Range(-30.0f, 30.0f));
    raw->SetXY(p0.x, p0.y);
    // The bend point lies 40% of the way to the target, plus a random offset: from (0, 0) to (100,
    // 0) it is scattered around (40, 0).
    const Vector2 p1 = p0 + (target - p0) * 0.4f + Vector2(Random::Range(-60.0f, 60.0f), Random::Range(-70.0f, 70.0f));
    Tween::delayedCall(Random::Range(0.2f, 1.0f), [=] {
        if (coinAlive.expired()) return;
        Tween::value(nullptr, 0.0f, 1.0f, 2).setEase(engine::Ease::OutExpo).setOnUpdate([=](float t) {
            if (coinAlive.expired()) return;
            const float u = 1 - t;
            // A quadratic Bezier curve: t = 0 gives p0, t = 1 the target, and at t = 0.5 the three
            // points weigh 0.25, 0.5 and 0.25.
            Vector2 p = p0 * (u * u) + p1 * (2 * u * t) + target * (t * t);
            raw->SetXY(p.x, p.y);
        });
        scaleTo(1, 1.7f);
    });
    // The flight begins after 0.2 to 1 second and lasts 2, so it may still be running here. The
    // easing has by then brought even the latest coin almost to the target.
    Tween::delayedCall(2.5f, [=] {
        if (coinAlive.expired()) return;
        scaleTo(0, 0.5f)->setOnComplete([=] {
            // The share is cut to a whole number: a gift of 120 credits 12 per coin.
            GameData::Singleton()->AddStatisticCount(EventID::TotalCoinCount,
                                                     static_cast<int64_t>(static_cast<float>(coin) * 0.1f), last);
            if (auto alive = coinAlive.lock()) alive->Dispose();
        });
    });
}

}  // namespace

void FlyCoins(engine::gui::GComponent* layer, Vector2 start, Vector2 target, int64_t coin, float stagger) {
    if (!layer) return;
    std::weak_ptr<GObject> layerAlive = layer->weak();
    for (int i = 0; i < kFlyingCoins; ++i) {
        const bool last = i == kFlyingCoins - 1;
        auto launch = [=] {
            if (!layerAlive.expired()) LaunchCoin(layer, start, target, coin, last);
        };
        // With a stagger of 0.1 the last coin starts after 0.9 seconds; with 0 all ten start
        // within this call.
        if (stagger > 0) Tween::delayedCall(i * stagger, launch);
        else launch();
    }
}
