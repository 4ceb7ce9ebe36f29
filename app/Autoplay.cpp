#include "Autoplay.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/windows/LuckyDrawWindow.h"

using namespace engine;

namespace {

// Seconds of unscaled time the bot lets pass after a drop before it aims again.
constexpr float kSettle = 0.45f;

// The level window while it is up, else null.
BaseWindow* ShownLevelWindow() {
    BaseWindow* window = UIManager::Singleton()->GetWindow("LevelWindow");
    return window && window->IsShow() ? window : nullptr;
}

bool Shown(const char* path) {
    engine::gui::GObject* element = UIManager::Singleton()->GetWindowChildByPath(path);
    return element && element->visible() && element->touchable();
}

bool WindowShown(const char* name) {
    BaseWindow* window = UIManager::Singleton()->GetWindow(name);
    return window && window->IsShow();
}

Vector2 PressPoint() { return {Screen::width() * 0.5f, Screen::height() * 0.55f}; }

struct MergeCounter {
    int* merges;
    void OnScore(int, const EventParam&) { ++*merges; }
};

}  // namespace

void Autoplay::Start(int drops) {
    Autoplay& bot = Engine::System<Autoplay>();
    bot.target_ = drops;
    std::printf("autoplay: %d drops, seed %u\n", drops, Random::seed());
}

void Autoplay::Aim() {
    Level3d* level = Level3d::Instance;
    PropParam3d* hand = level->GetCurBall();
    float best = -1e9f;
    bool found = false;
    for (PropParam3d* ball : level->FieldBalls()) {
        if (ball->curValue() != hand->curValue() || ball->isAbsorb) continue;
        float y = ball->transform()->position().y;
        if (y > best) {
            best = y;
            aimX_ = ball->transform()->position().x;
            found = true;
        }
    }
    if (!found) aimX_ = Random::Range(-level->border + 0.5f, level->border - 0.5f);
    aimX_ = std::clamp(aimX_ + Random::Range(-0.15f, 0.15f), -level->border, level->border);
}

void Autoplay::ResolveLostRound() {
    Level3d* level = Level3d::Instance;
    // Keep three balls after a (stand-in) advertisement every other time, start over otherwise.
    bool revive = level->FieldBalls().size() >= 3 && (revives_ + restarts_) % 2 == 0;
    (revive ? revives_ : restarts_)++;
    std::printf("autoplay: round lost after %d drops; %s\n", drops_, revive ? "revive keeping three balls" : "start over");
    // Through the level window's buttons when it is up, as a player would.
    const char* button = revive ? "LevelWindow/watchAdBtn" : "LevelWindow/noTksBtn";
    if (ShownLevelWindow() && Shown(button))
        ScriptClicks::Click(button);
    else
        level->ClearBall(revive);
}

bool Autoplay::TakeRewards() {
    if (WindowShown("SigninWindow")) {
        ScriptClicks::Click("SigninWindow/rewardCom/claimBtn");
        return true;
    }
    if (auto* wheel = dynamic_cast<LuckyDrawWindow*>(UIManager::Singleton()->GetWindow(LuckyDrawWindow::WindowName));
        wheel && wheel->IsShow()) {
        auto* center = wheel->uis ? wheel->uis->centerArea.get() : nullptr;
        const std::string page = center && center->stateCtr ? center->stateCtr->selectedPage() : "";
        if (page == "spine" && !wheel->isSpin)
            ScriptClicks::Click("LuckyDrawWindow/centerArea/spinBtn");
        else if (page == "reward")
            // Every other prize is tripled by a video; a video that does not come is declined next time.
            ScriptClicks::Click(wheelClicks_++ % 2 == 0 ? "LuckyDrawWindow/centerArea/doubleBtn"
                                                          : "LuckyDrawWindow/centerArea/nothankBtn");
        return true;
    }
    if (Shown("MainWindow/luckyDrawBtn")) {
        ScriptClicks::Click("MainWindow/luckyDrawBtn");
        return true;
    }
    return false;
}

void Autoplay::Report(bool final) const {
    Level3d* level = Level3d::Instance;
    GameData* data = GameData::Singleton();
    std::printf("autoplay: %s%d drops, %d merges, largest %lld, score %lld, best %lld, rooms opened %d, game overs %d "
                "(%d revives, %d restarts)\n",
                final ? "done: " : "", drops_, merges_, static_cast<long long>(largest_),
                static_cast<long long>(data->curTotalScore()), static_cast<long long>(data->bestScore()),
                level ? level->roomsOpened : 0, level ? level->gameOvers : 0, revives_, restarts_);
    std::fflush(stdout);
}

void Autoplay::PollInput() {
    // The bot's own presses stay out of the recording: a replay runs the bot again.
    InputSystem& input = InputSystem::Get();
    input.heard = false;
    Play(input);
    input.heard = true;
}

void Autoplay::Play(InputSystem& input) {
    Level3d* level = Level3d::Instance;
    if (!level || !level->isLoad) return;
    if (!listening_) {
        static MergeCounter counter;
        counter.merges = &merges_;
        EventDispatcher::Singleton()->AddListener(EventID::UpdateScore, EventAction::Bind<&MergeCounter::OnScore>(&counter));
        listening_ = true;
    }
    largest_ = std::max(largest_, level->curMaxValue);
    float now = Time::unscaledTime();
    if (level->gameOvers != seenGameOvers_) {
        seenGameOvers_ = level->gameOvers;
        // A round can end with the pointer down (a dead zone while aiming): let go of it first.
        if (step_ == Step::Drag || step_ == Step::Lift) input.MouseButtonUp(0, PressPoint());
        step_ = Step::Wait;
        waitUntil_ = now + 0.5f;
        ResolveLostRound();
        return;
    }
    switch (step_) {
        case Step::Wait:
            if (now < waitUntil_) return;
            if (Time::timeScale() == 0) {
                // An advertisement that never rewarded leaves the round lost: decline it then.
                if (now > waitUntil_ + 5 && ShownLevelWindow() && Shown("LevelWindow/noTksBtn")) {
                    ScriptClicks::Click("LevelWindow/noTksBtn");
                    waitUntil_ = now + 0.5f;
                }
                return;
            }
            // A level-up is dismissed with a tap, as a player does, once it takes one.
            if (ShownLevelWindow()) {
                if (Shown("LevelWindow/backLoader")) ScriptClicks::Click("LevelWindow/backLoader");
                waitUntil_ = now + 0.5f;
                return;
            }
            if (TakeRewards()) {
                waitUntil_ = now + 0.5f;
                return;
            }
            if (drops_ >= target_) {
                Report(true);
                Application::Quit();
                return;
            }
            if (!level->GetCurBall() || level->isUnlocking || level->duringMagnet || !level->canTouch) return;
            Aim();
            step_ = Step::Press;
            return;
        case Step::Press:
            input.MouseButtonDown(0, PressPoint());
            step_ = Step::Drag;
            return;
        case Step::Drag: {
            Vector2 p = PressPoint();
            p.x += Screen::CentimetresToPixels(aimX_ / 8.0f);
            input.MouseMove(p);
            step_ = Step::Lift;
            return;
        }
        case Step::Lift: {
            Vector2 p = PressPoint();
            p.x += Screen::CentimetresToPixels(aimX_ / 8.0f);
            input.MouseButtonUp(0, p);
            ++drops_;
            if (drops_ % 50 == 0 && drops_ < target_) Report(false);
            step_ = Step::Wait;
            waitUntil_ = now + kSettle;
            return;
        }
    }
}
