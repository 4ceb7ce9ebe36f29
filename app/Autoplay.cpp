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
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/windows/LuckyDrawWindow.h"

using namespace engine;

namespace {

// Seconds of unscaled time the bot lets pass after a drop before it aims again.
constexpr float kSettle = 0.45f;
// Seconds a booster's model takes to fly from its button onto the ball in hand.
constexpr float kBoosterFlight = 0.8f;
// Drops between the bot's looks into the shop or the settings.
constexpr int kDropsBetweenVisits = 150;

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

Vector2 PressPoint() {
    return {Screen::width() * 0.5f, Screen::height() * 0.55f};
}

Vector2 AimPoint(float aimX) {
    Vector2 p = PressPoint();
    p.x += Screen::CentimetresToPixels(aimX / 8.0f);
    return p;
}

struct MergeCounter {
    int* merges;
    void OnScore(int, const EventParam&) { ++*merges; }
};

}  // namespace

void Autoplay::Start(int drops, bool smart) {
    Autoplay& bot = Engine::System<Autoplay>();
    bot.target_ = drops;
    bot.smart_ = smart;
    bot.nextVisit_ = kDropsBetweenVisits;
    std::printf("autoplay: %d drops, seed %u, %s bot\n", drops, Random::seed(), smart ? "smart" : "simple");
}

// As the booster buttons do: spend one from the stock, or watch a rewarded advertisement for it.
void Autoplay::TakeBooster() {
    bool random = plan_.booster == Booster::RandomBall;
    int stock = random ? EventID::RandomBallCount : EventID::MagnetCount;
    auto use = [this, random] {
        (random ? randomUsed_ : magnetsUsed_)++;
        if (Level3d* level = Level3d::Instance) random ? level->UseRandomBall() : level->SetMagnetBall();
    };
    (random ? sinceRandom_ : sinceMagnet_) = 0;
    GameData* data = GameData::Singleton();
    if (data->GetStatisticCount(stock) > 0) {
        data->AddStatisticCount(stock, -1, true);
        use();
        return;
    }
    boosterPending_ = true;
    const std::string& placement = random ? AdsIDs::AdScene_reward_ball : AdsIDs::AdScene_reward_magnet;
    AdSdkManager::Instance()->ShowRewardedVideo(
        placement,
        [this, use] {
            ++afterAds_;
            use();
        },
        {}, [this] { boosterPending_ = false; });
}

void Autoplay::ResolveLostRound() {
    Level3d* level = Level3d::Instance;
    // Keep three balls after a (stand-in) advertisement every other time, start over otherwise.
    bool revive = level->FieldBalls().size() >= 3 && (revives_ + restarts_) % 2 == 0;
    (revive ? revives_ : restarts_)++;
    std::printf("autoplay: round lost after %d drops; %s\n", drops_,
                revive ? "revive keeping three balls" : "start over");
    // Through the level window's buttons when it is up, as a player would.
    const char* button = revive ? "LevelWindow/watchAdBtn" : "LevelWindow/noTksBtn";
    if (ShownLevelWindow() && Shown(button)) ScriptClicks::Click(button);
    else level->ClearBall(revive);
}

bool Autoplay::VisitWindows() {
    if (WindowShown("SettingWindow")) {
        ScriptClicks::Click("SettingWindow/bg/closeBtn");
        return true;
    }
    if (WindowShown("SkinWindow")) {
        // One try to buy (nothing happens without the coins), then back to the field.
        ScriptClicks::Click(shopTried_ ? "SkinWindow/closeBtn" : "SkinWindow/buyBtn");
        shopTried_ = !shopTried_;
        return true;
    }
    if (WindowShown("SigninWindow")) {
        ScriptClicks::Click("SigninWindow/rewardCom/claimBtn");
        return true;
    }
    if (auto* wheel = dynamic_cast<LuckyDrawWindow*>(UIManager::Singleton()->GetWindow(LuckyDrawWindow::WindowName));
        wheel && wheel->IsShow()) {
        auto* center = wheel->uis ? wheel->uis->centerArea.get() : nullptr;
        const std::string page = center && center->stateCtr ? center->stateCtr->selectedPage() : "";
        if (page == "spine" && !wheel->isSpin) ScriptClicks::Click("LuckyDrawWindow/centerArea/spinBtn");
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
    // Now and then a look into the shop or the settings, as a player would between drops.
    if (drops_ >= nextVisit_) {
        nextVisit_ = drops_ + kDropsBetweenVisits;
        const char* button = visits_++ % 2 == 0 ? "MainWindow/shopBtn" : "MainWindow/settingLoader";
        if (Shown(button)) ScriptClicks::Click(button);
        return true;
    }
    return false;
}

void Autoplay::CountDrop() {
    ++drops_;
    ++sinceRandom_;
    ++sinceMagnet_;
    if (plan_.holdSeconds > 0) ++chargedDrops_;
    FieldReading field = ReadField(*Level3d::Instance);
    double share = field.balls ? static_cast<double>(field.chained) / field.balls : 0;
    chainedShareSum_ += share;
    // A handful of balls after a clear says little about the share; a field of ten does.
    if (field.balls >= 10) chainedShareMax_ = std::max(chainedShareMax_, share);
    if (drops_ % 50 == 0 && drops_ < target_) Report(false);
}

void Autoplay::Report(bool final) const {
    Level3d* level = Level3d::Instance;
    GameData* data = GameData::Singleton();
    FieldReading field = level ? ReadField(*level) : FieldReading{};
    std::printf(
        "autoplay: %s%d drops, %d merges, largest %lld, score %lld, best %lld, rooms opened %d, game overs %d "
        "(%d revives, %d restarts), chained share %.0f%% on average, %.0f%% at most (10 balls or more), "
        "%d of %d balls now; boosters used: %d random balls, %d magnets (%d after an ad), %d charged drops\n",
        final ? "done: " : "", drops_, merges_, static_cast<long long>(largest_),
        static_cast<long long>(data->curTotalScore()), static_cast<long long>(data->bestScore()),
        level ? level->roomsOpened : 0, level ? level->gameOvers : 0, revives_, restarts_,
        drops_ ? 100 * chainedShareSum_ / drops_ : 0.0, 100 * chainedShareMax_, field.chained, field.balls, randomUsed_,
        magnetsUsed_, afterAds_, chargedDrops_);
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
        EventDispatcher::Singleton()->AddListener(EventID::UpdateScore,
                                                  EventAction::Bind<&MergeCounter::OnScore>(&counter));
        listening_ = true;
    }
    largest_ = std::max(largest_, level->curMaxValue);
    float now = Time::unscaledTime();
    if (level->gameOvers != seenGameOvers_) {
        seenGameOvers_ = level->gameOvers;
        // A round can end with the pointer down (a dead zone while aiming): let go of it first.
        if (step_ == Step::Drag || step_ == Step::Hold || step_ == Step::Lift) input.MouseButtonUp(0, PressPoint());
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
            // The rating prompt can come up over a level-up: leave it for later first.
            if (WindowShown("CommentWindow")) {
                ScriptClicks::Click("CommentWindow/laterBtn");
                waitUntil_ = now + 0.5f;
                return;
            }
            // A level-up is dismissed with a tap, as a player does, once it takes one.
            if (ShownLevelWindow()) {
                if (Shown("LevelWindow/backLoader")) ScriptClicks::Click("LevelWindow/backLoader");
                waitUntil_ = now + 0.5f;
                return;
            }
            if (VisitWindows()) {
                waitUntil_ = now + 0.5f;
                return;
            }
            if (drops_ >= target_) {
                Report(true);
                Application::Quit();
                return;
            }
            if (!level->GetCurBall() || level->isUnlocking || level->duringMagnet || !level->canTouch) return;
            plan_ = PlanDrop(*level, smart_, sinceRandom_, sinceMagnet_);
            if (plan_.booster != Booster::None) {
                TakeBooster();
                step_ = Step::Booster;
                waitUntil_ = now + kBoosterFlight;
                return;
            }
            step_ = Step::Press;
            return;
        case Step::Booster:
            if (boosterPending_) waitUntil_ = now + kBoosterFlight;
            if (now < waitUntil_) return;
            step_ = level->GetCurBall() ? Step::Press : Step::Wait;
            return;
        case Step::Press:
            input.MouseButtonDown(0, PressPoint());
            step_ = Step::Drag;
            return;
        case Step::Drag:
            input.MouseMove(AimPoint(plan_.aimX));
            step_ = plan_.holdSeconds > 0 ? Step::Hold : Step::Lift;
            waitUntil_ = now + plan_.holdSeconds;
            return;
        case Step::Hold:
            if (now >= waitUntil_) step_ = Step::Lift;
            return;
        case Step::Lift:
            input.MouseButtonUp(0, AimPoint(plan_.aimX));
            CountDrop();
            step_ = Step::Wait;
            waitUntil_ = now + kSettle;
            return;
    }
}
