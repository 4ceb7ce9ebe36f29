// What the interface adds to the play itself: the new-best celebration with its banner, the
// tutorial hints, combo praise and the charge gauge of the held ball.
#include <array>

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GTextField.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/LeanTweenExt.h"
#include "game/CameraCtr.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "ui/UIManager.h"
#include "ui/windows/MainWindow.h"

using engine::Vector3;

// ---- Best score ----

void MainWindow::StartBestScore() {
    Level3d* level = Level3d::Instance;
    if (!level || level->duringBest || level->bestShown) return;
    if (uis->tapContinueLoader) uis->tapContinueLoader->SetTouchable(false);
    level->canTouch = false;
    // Touch is held off for the first 3 s. The level is looked up again in the callback because
    // another may have replaced it by then.
    After(3, [this] {
        if (Level3d::Instance) Level3d::Instance->canTouch = true;
        if (uis->tapContinueLoader) uis->tapContinueLoader->SetTouchable(true);
    });
    // The page has to be switched before RepeatCall starts, since its callback takes a different
    // page as the end of the celebration.
    SetPage("bestScore");
    if (uis->bestScoreTransition) uis->bestScoreTransition->Play();
    PlayBestScoreEft();
    if (uis->bestScoreTxt) uis->bestScoreTxt->SetText(std::to_string(GameData::Singleton()->bestScore()));
    level->duringBest = true;
    engine::GameObject* owner = CameraCtr::Instance ? CameraCtr::Instance->gameObject() : nullptr;
    std::weak_ptr<GObject> alive = weak();
    LeanTweenExt::RepeatCall(
        owner, 12,
        [this, alive] {
            // The weak handle is tested before Page(), which needs the window. Once the page has
            // changed or the window is gone, the sound is stopped and false is returned.
            if (!alive.expired() && Page() == "bestScore") {
                AudioHelper::Singleton()->Play("bestScore", 1, 12);
                return true;
            }
            AudioHelper::Singleton()->Stop("bestScore");
            return false;
        },
        true);
}

void MainWindow::PlayBestScoreEft() {
    Level3d* level = Level3d::Instance;
    engine::Camera* camera = engine::Camera::main();
    if (!level || !camera) return;
    if (level->bestTxtHolder)
        level->PlayEffect("Effect/effect_best_ziti_liuguang", level->bestTxtHolder->transform()->position(),
                          std::nullopt, -1);
    if (auto old = eftGraph.lock()) old->Dispose();
    auto graph = std::make_shared<engine::gui::GGraph>();
    graph->name = "eftGraph";
    graph->SetTouchable(false);
    // The banner draws with the interface, so its holder sits in the window's content.
    contentPane()->AddChild(graph);
    // The content pane owns the holder; this weak handle just lets a later call find and dispose
    // of it.
    eftGraph = graph->weak();
    engine::Transform* eye = camera->transform();
    engine::GameObject* banner =
        level->PlayEffect("Effect/effect_hengfu", eye->position() + eye->forward() * 100, std::nullopt, -1);
    if (!banner) return;
    graph->SetNativeObject(banner);
    // Set after the banner is handed to the graph, so these local values replace the spot in front
    // of the camera where it was spawned.
    banner->transform()->SetLocalPosition({560, -928, 500});
    banner->transform()->SetLocalScale({50, 50, 50});
}

// Stopping the sound here silences it at once; the repeating call would notice the change of page
// only at its next turn, up to 12 s later.
void MainWindow::EndBestScore() {
    if (auto graph = eftGraph.lock()) graph->Dispose();
    eftGraph.reset();
    SetPage("play");
    AudioHelper::Singleton()->Stop("bestScore");
}

// ---- Tutorial ----

void MainWindow::GuideStep(int step) {
    // The page changes even for a step out of range; hint, picture and touch lock are left as they
    // were then.
    SetPage("guide");
    struct Step {
        bool hand, arrow;
        const char* picture;
        const char* hint;
        const char* transition;
        float unlockAfter;
    };
    static const std::array<Step, 4> steps{{
        {true, true, "", "Drag to move the ball", "guide", 2},
        {true, false, "", "Hold to set the ball on FIRE!", "hold", 2},
        {false, false, "pic_miaobiao_2", "random balls will be locked with chains as time passes", "", 2},
        {false, false, "pic_liantiao_3", "Merge burning balls to break the chains", "", 0},
    }};
    if (step < 1 || step > 4) return;
    // Steps count from 1, rows from 0: step 2 takes the "hold" row. An empty picture clears the
    // loader, an empty transition plays nothing, and an unlockAfter of 0 gives touch back within
    // this call.
    const Step& s = steps[static_cast<size_t>(step - 1)];
    Level3d* level = Level3d::Instance;
    if (level) level->canTouch = false;
    if (uis->handImage) uis->handImage->SetVisible(s.hand);
    if (uis->arrowImage) uis->arrowImage->SetVisible(s.arrow);
    if (uis->guideLoader)
        uis->guideLoader->SetURL(*s.picture ? UIManager::Singleton()->GetItemUrl("Main", s.picture) : "");
    if (uis->guideTxt) {
        uis->guideTxt->SetVisible(true);
        uis->guideTxt->SetText(s.hint);
    }
    if (std::string(s.transition) == "guide" && uis->guide) uis->guide->Play();
    if (std::string(s.transition) == "hold" && uis->hold) uis->hold->Play();
    if (s.unlockAfter <= 0) {
        if (level) level->canTouch = true;
        return;
    }
    After(s.unlockAfter, [] {
        if (Level3d::Instance) Level3d::Instance->canTouch = true;
    });
}

// ---- Combo praise ----

void MainWindow::ShowCombo(int64_t n) {
    static const char* const praise[] = {"txt_good", "txt_great", "txt_wonderful", "txt_excellent"};
    // n = 3 picks praise[2], "txt_wonderful"; 5 and up, and also 0 or less, fall to
    // "txt_extraordinary".
    const char* item = n >= 1 && n <= 4 ? praise[n - 1] : "txt_extraordinary";
    if (uis->comboTextLoader) uis->comboTextLoader->SetURL(UIManager::Singleton()->GetItemUrl("Main", item));
    if (uis->comboTransition) uis->comboTransition->Play();
}

// ---- Charge gauge ----

void MainWindow::UpdateChargeSt(engine::Vector2 position) {
    engine::gui::GLoader* fill = uis->chargeLoader;
    engine::gui::GLoader* back = uis->chargeBgLoader;
    Level3d* level = Level3d::Instance;
    const Config* config = Config::Instance;
    // stage[2] is read below, so fewer than three stages end the update here.
    if (!fill || !back || !level || !config || config->chargeProp.chargeParams.size() < 3) return;
    const engine::Vector2 local = contentPane()->RootToLocal(position);
    for (engine::gui::GLoader* loader : {back, fill}) {
        if (!loader->visible()) loader->SetVisible(true);
        loader->SetXY(local.x, local.y);
    }
    const auto& stage = config->chargeProp.chargeParams;
    // Thresholds on one clock, not lengths. With 1, 2 and 4 s, a charge of 3 s is in the third
    // picture, filled to (3 - 2) / (4 - 2) = 0.5.
    const float s0 = stage[0].chargeTime, s1 = stage[1].chargeTime, s2 = stage[2].chargeTime, t = level->chargeCt;
    PropParam3d* ball = level->GetCurBall();
    // Switches the gauge's picture; true when it was another one.
    auto show = [&](const char* item) {
        const std::string url = UIManager::Singleton()->GetItemUrl("Main", item);
        // An unchanged picture reports false, which lets the trail be set once on entering a stage
        // and not again at later updates.
        if (fill->url() == url) return false;
        fill->SetURL(url);
        return true;
    };
    // Two equal thresholds would divide by zero: with t = s1 = s2 the gauge shows full instead.
    auto fraction = [](float a, float b) { return b > 0 ? a / b : 1.0f; };
    if (t < s0) {
        show("pic_xulijindutiao");
        fill->SetFillAmount(fraction(t, s0));
    } else if (t < s1) {
        if (show("pic_xulijindutiao_2") && ball) ball->SetTrailEf(0);
        fill->SetFillAmount(fraction(t - s0, s1 - s0));
    } else if (t <= s2) {
        if (show("pic_xulijindutiao_3") && ball) ball->SetTrailEf(1);
        fill->SetFillAmount(fraction(t - s1, s2 - s1));
    } else {
        // Past the last stage the gauge disappears. No picture change guards the trail here, so
        // SetTrailEf(2) is repeated at further updates.
        back->SetVisible(false);
        fill->SetVisible(false);
        fill->SetFillAmount(1);
        if (ball) ball->SetTrailEf(2);
    }
}
