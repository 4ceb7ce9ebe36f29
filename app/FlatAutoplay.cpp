/*
 * Plays the flat mode by feeding pointer and key events to the input system, one step of a state
 * machine per poll. A drop goes through Wait, Press, Drag, Lift and Check; clearing a ball goes
 * through Wait, Spike, SpikePress and SpikeLift. Press, move and release fall in separate polls,
 * which gives the level time to answer each. Aim picks the x once per drop, and the drag and the
 * lift both use it. Once the target is reached, Wait prints the final report and quits.
 */
#include "FlatAutoplay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/flat/Level.h"
#include "game/flat/PropParam.h"

using namespace engine;

namespace {

// Seconds of unscaled time the bot lets pass after a drop before it aims again.
constexpr float kSettle = 0.8f;
// A ball resting above this height crowds the ball in hand.
constexpr float kCrowded = 4;
// The aim is kept between minus and plus this x.
constexpr float kBorder = 6;
// Drops between two spikes made whatever the state of the pile.
constexpr int kSpikeEvery = 25;

Vector2 PressPoint() {
    return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

// The highest ball; with `resting`, the highest of those that have come to rest.
PropParam* Highest(const std::vector<PropParam*>& balls, bool resting = false) {
    // Stays null when there are no balls, or when `resting` is set and all of them move faster
    // than 0.3.
    PropParam* top = nullptr;
    for (PropParam* b : balls) {
        if (resting && b->rigidbody->velocity().magnitude() > 0.3f) continue;
        if (!top || b->transform()->position().y > top->transform()->position().y) top = b;
    }
    return top;
}

}  // namespace

void FlatAutoplay::Start(int drops) {
    FlatAutoplay& bot = Engine::System<FlatAutoplay>();
    bot.target_ = drops;
    std::printf("flat autoplay: %d drops, seed %u\n", drops, Random::seed());
}

// Needs a level and a ball in hand; Wait checks for both before calling. The highest ball of equal
// value gives the x, and without one the x is random between -5.5 and 5.5. The jitter comes last
// and is clamped: 5.95 + 0.1 becomes 6.
void FlatAutoplay::Aim() {
    Level* level = Level::Instance;
    PropParam* hand = level->GetCurBall();
    float best = -1e9f;
    bool found = false;
    for (PropParam* ball : level->FieldBalls()) {
        float y = ball->transform()->position().y;
        if (ball->value != hand->value || y <= best) continue;
        best = y;
        aimX_ = ball->transform()->position().x;
        found = true;
    }
    if (!found) aimX_ = Random::Range(-kBorder + 0.5f, kBorder - 0.5f);
    aimX_ = std::clamp(aimX_ + Random::Range(-0.15f, 0.15f), -kBorder, kBorder);
}

// A refused drop asks for a spike until one succeeds or a later drop is accepted. `spikedAt_`
// keeps the regular spike to one per count: after the spike at drop 25 the count is still 25, and
// without that test the bot would spike again instead of dropping.
bool FlatAutoplay::WantsSpike() const {
    if (lastRefused_) return true;
    // Now and then, as a player would, it clears a ball anyway.
    if (drops_ > 0 && drops_ % kSpikeEvery == 0 && spikedAt_ != drops_) return true;
    PropParam* top = Highest(Level::Instance->FieldBalls(), true);
    return top && top->transform()->position().y > kCrowded;
}

// For example, 50 drops with 2 refused and 3 spikes, starting from an empty field and with 10
// balls left, give 48 - 3 - 10 = 35 merges. A negative `startBalls_` means the field was not
// counted yet and is taken as 0.
void FlatAutoplay::Report(bool final) const {
    Level* level = Level::Instance;
    const int balls = level ? static_cast<int>(level->FieldBalls().size()) : 0;
    // Every accepted drop adds a ball; every merge and every spike takes one away.
    const int merges = (drops_ - refused_) - spikes_ - (balls - std::max(startBalls_, 0));
    std::printf("flat autoplay: %s%d drops, %d refused, %d merges, %d spikes, largest %lld, balls %d\n",
                final ? "done: " : "", drops_, refused_, merges, spikes_, static_cast<long long>(largest_), balls);
    std::fflush(stdout);
}

void FlatAutoplay::PollInput() {
    Level* level = Level::Instance;
    if (!level) return;
    std::vector<PropParam*> field = level->FieldBalls();
    // Counted once, at the first poll that finds a level, as the base for the merge count.
    if (startBalls_ < 0) startBalls_ = static_cast<int>(field.size());
    // Looked at on every poll, so a large ball that is gone before the next drop can still count.
    for (PropParam* b : field) largest_ = std::max(largest_, b->value);
    const float now = Time::unscaledTime();
    InputSystem& input = InputSystem::Get();
    Camera* camera = Camera::main();
    switch (step_) {
        case Step::Wait:
            if (now < waitUntil_) return;
            // Comes after the pause, so the last drop has had its time to settle before the final
            // report.
            if (drops_ >= target_) {
                Report(true);
                Application::Quit();
                return;
            }
            if (!level->GetCurBall()) return;
            // Without a camera the bot only drops, since a spike needs the ball's place on the
            // screen.
            if (camera && (level->state == Level::OprState::Zhui || WantsSpike())) {
                input.KeyDown(Level::ZhuiKey);
                step_ = Step::Spike;
                return;
            }
            Aim();
            step_ = Step::Press;
            return;
        case Step::Press:
            input.MouseButtonDown(0, PressPoint());
            step_ = Step::Drag;
            return;
        case Step::Drag: {
            Vector2 p = PressPoint();
            // Three units of aim make one centimetre of drag: an aim of 6 moves the pointer 2 cm
            // to the right.
            p.x += Screen::CentimetresToPixels(aimX_ / 3.0f);
            input.MouseMove(p);
            step_ = Step::Lift;
            return;
        }
        case Step::Lift: {
            Vector2 p = PressPoint();
            p.x += Screen::CentimetresToPixels(aimX_ / 3.0f);
            // Remembered before the release, and used only to compare with the ball in hand in
            // Check.
            lifted_ = level->curBall.get();
            input.MouseButtonUp(0, p);
            step_ = Step::Check;
            // Refused drops count towards the target too; Check tallies them separately.
            ++drops_;
            if (drops_ % 50 == 0 && drops_ < target_) Report(false);
            return;
        }
        case Step::Check:
            // The level answered the release last frame: a refused ball is still in hand.
            lastRefused_ = level->curBall.get() == lifted_;
            if (lastRefused_) ++refused_;
            step_ = Step::Wait;
            waitUntil_ = now + kSettle;
            return;
        case Step::Spike: {
            input.KeyUp(Level::ZhuiKey);
            // Unlike WantsSpike, this takes the highest ball even if it is moving.
            PropParam* top = Highest(field);
            // With no ball to hit, or a level that did not change state on the key, the bot
            // returns to Wait without a pause.
            if (!top || level->state != Level::OprState::Zhui) {
                step_ = Step::Wait;
                return;
            }
            Vector3 s = camera->WorldToScreenPoint(top->transform()->position());
            // Kept so that the release lands where the press did, even if the ball has moved
            // since.
            spikeAt_ = {s.x, s.y};
            input.MouseButtonDown(0, spikeAt_);
            step_ = Step::SpikePress;
            return;
        }
        case Step::SpikePress:
            input.MouseButtonUp(0, spikeAt_);
            step_ = Step::SpikeLift;
            return;
        case Step::SpikeLift:
            // The level being back in Normal is taken as the sign that the spike worked. Otherwise
            // nothing is counted and `lastRefused_` stays as it was.
            if (level->state == Level::OprState::Normal) {
                ++spikes_;
                spikedAt_ = drops_;
                lastRefused_ = false;
            }
            step_ = Step::Wait;
            waitUntil_ = now + kSettle;
            return;
    }
}
