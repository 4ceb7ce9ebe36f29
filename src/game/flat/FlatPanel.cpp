/*
 * Builds the flat panel from its GUI package, adds it to the GUI root and links its button to the
 * level's spike tool. The component shares ownership of the panel and disposes of it when
 * destroyed.
 */
#include "game/flat/FlatPanel.h"

#include "engine/core/Log.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/UIPackage.h"
#include "game/flat/Level.h"

using namespace engine::gui;

void FlatPanel::Start() {
    // The button is the shared one of the base package.
    if (!UIPackage::GetByName("Base")) UIPackage::AddPackage("Base");
    if (!UIPackage::GetByName(Package)) UIPackage::AddPackage(Package);
    panel = UIPackage::CreateObject(Package, "FlatPanel");
    auto* component = panel ? panel->As<GComponent>() : nullptr;
    GObject* button = component ? component->GetChild("zhuiBtn") : nullptr;
    if (!button) {
        engine::Log::Error("FlatPanel: the package has no FlatPanel with a zhuiBtn; the spike stays on the Z key");
        panel.reset();
        return;
    }
    component->MakeFullScreen();
    GRoot::inst()->AddChild(panel);
    // The level is looked up at the click, so a click without a level does nothing.
    button->onClick.Add([] {
        if (Level::Instance) Level::Instance->Zhui();
    });
}

void FlatPanel::OnDestroy() {
    // The panel may already have been disposed of elsewhere.
    if (panel && !panel->isDisposed()) panel->Dispose();
    panel.reset();
}
