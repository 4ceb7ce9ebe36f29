// The interface's cost per frame for a HUD-sized screen (a dozen buttons with titles, score and
// level texts, a progress bar, coins and badges): the frame's layout and animation work plus the
// building of its draw lists (what a window submits every frame), its draw calls, and a full
// headless picture of it for comparison.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/UIPackage.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
using namespace engine::gui;

namespace {

void BuildHud() {
    UIPackage::AddPackage("Base");
    GRoot* root = GRoot::inst();
    const char* buttons[] = {"Button3", "Button5", "Button7", "Button8"};
    for (int i = 0; i < 12; ++i) {
        auto button = UIPackage::CreateObject("Base", buttons[i % 4]);
        button->asButton()->SetTitle(std::to_string(i * 10));
        button->SetXY(30 + (i % 3) * 350.0f, 1300 + (i / 3) * 150.0f);
        root->AddChild(button);
        auto badge = UIPackage::CreateObject("Base", "badge");
        badge->SetXY(250 + (i % 3) * 350.0f, 1290 + (i / 3) * 150.0f);
        root->AddChild(badge);
    }
    for (int i = 0; i < 6; ++i) {
        auto text = std::make_shared<GTextField>();
        TextFormat f;
        f.size = 56;
        f.color = Color::white();
        f.outline = 3;
        text->SetTextFormat(f);
        text->SetSize(400, 80);
        text->SetXY(40 + (i % 2) * 520.0f, 40 + (i / 2) * 90.0f);
        text->SetText("SCORE " + std::to_string(1000 + i));
        root->AddChild(text);
        auto coin = UIPackage::CreateObject("Base", "jinbi");
        coin->SetXY(940, 40 + i * 100.0f);
        root->AddChild(coin);
    }
    auto bar = std::make_shared<GGraph>();
    bar->DrawRoundRect(800, 40, 20, Color(0.2f, 0.8f, 0.3f, 1));
    bar->SetXY(140, 320);
    root->AddChild(bar);
}

void BM_HudFrameLayoutAndDrawLists(benchmark::State& state) {
    Screen::SetResolution(1080, 1920);
    BuildHud();
    GuiSystem& gui = GuiSystem::Get();
    std::vector<DrawList> lists;
    gui.BuildOverlay(lists, Screen::width(), Screen::height());  // the texts' first drawing is not a frame's cost
    for (auto _ : state) {
        GRoot::inst()->Advance(1.0f / 60);
        lists.clear();
        gui.BuildOverlay(lists, Screen::width(), Screen::height());
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["drawCalls"] = gui.lastDrawCalls();
    Engine::Shutdown();
}
BENCHMARK(BM_HudFrameLayoutAndDrawLists)->Unit(benchmark::kMicrosecond);

// A score that changes every frame: its text is drawn anew onto the text page each time.
void BM_HudFrameWithChangingScore(benchmark::State& state) {
    Screen::SetResolution(1080, 1920);
    BuildHud();
    auto score = std::make_shared<GTextField>();
    score->SetSize(400, 80);
    GRoot::inst()->AddChild(score);
    GuiSystem& gui = GuiSystem::Get();
    std::vector<DrawList> lists;
    int n = 0;
    for (auto _ : state) {
        score->SetText("SCORE " + std::to_string(n++));
        lists.clear();
        gui.BuildOverlay(lists, Screen::width(), Screen::height());
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["drawCalls"] = gui.lastDrawCalls();
    Engine::Shutdown();
}
BENCHMARK(BM_HudFrameWithChangingScore)->Unit(benchmark::kMicrosecond);

void BM_HudHeadlessPicture(benchmark::State& state) {
    Screen::SetResolution(540, 960);
    BuildHud();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::System<RenderSystem>().CaptureScreen());
    state.counters["drawCalls"] = GuiSystem::Get().lastDrawCalls();
    Engine::Shutdown();
}
BENCHMARK(BM_HudHeadlessPicture)->Unit(benchmark::kMillisecond);

}  // namespace
