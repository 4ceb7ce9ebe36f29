/*
 * Runs the rating prompt. The chosen star lives only as the selected page of the "starCount"
 * controller: the star buttons write it and Stars() parses it back when the player rates. Rating
 * stores its result and closes the window, while postponing only hides it.
 */
#include "ui/windows/CommentWindow.h"

#include <charconv>

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/gui/GButton.h"
#include "game/GameTool.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"

CommentWindow::CommentWindow() : BaseWindow(WindowName) {}

void CommentWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::CommentWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_CommentWindowByName>(contentPane());
    if (uis->rateBtn) uis->rateBtn->onClick.Set([this] { rate(); });
    if (uis->laterBtn) uis->laterBtn->onClick.Set([this] { later(); });
    // Each star picks its count as the page of "starCount".
    for (int star = 1; star <= 5; ++star)
        if (GObject* button = contentPane()->GetChild("star" + std::to_string(star)))
            button->onClick.Set([this, star] {
                // The page name is the digit itself, so the third star selects page "3" and
                // Stars() returns 3.
                if (uis->starCountCtr) uis->starCountCtr->SetSelectedPage(std::to_string(star));
            });
}

void CommentWindow::OnShown() {
    // Content without this transition simply appears without the animation.
    if (auto* into = contentPane() ? contentPane()->GetTransition("intoTransition") : nullptr) into->Play();
}

int CommentWindow::Stars() const {
    if (!uis || !uis->starCountCtr) return 0;
    const std::string page = uis->starCountCtr->selectedPage();
    int stars = 0;
    auto [end, error] = std::from_chars(page.data(), page.data() + page.size(), stars);
    // The whole page name must be a number: "4" gives 4, while "4x" stops at the x and an empty
    // name fails to parse, and both give 0.
    if (error != std::errc() || end != page.data() + page.size()) {
        engine::Log::Error("CommentWindow: the star page \"" + page + "\" is not a star count");
        return 0;
    }
    return stars;
}

void CommentWindow::rate() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    // Five stars alone set the saved flag and open the store page; the preference below is written
    // for any count.
    if (Stars() == 5) {
        GameData* data = GameData::Singleton();
        data->rated = true;
        data->Save();
        GameTool::OpenGooglePlay();
    }
    engine::PlayerPrefs::SetInt("gprate", 1);
    engine::PlayerPrefs::Save();
    // Closing comes last, so nothing here touches the window afterwards.
    UIManager::Singleton()->CloseWindow(WindowName);
}

void CommentWindow::later() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    // Hidden and not closed, so the instance stays in the registry for the next opening.
    UIManager::Singleton()->HideWindow(WindowName);
}
