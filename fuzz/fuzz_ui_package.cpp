// Interface packages are read from content files: a damaged one adds nothing or what is valid in
// it, and every component it describes is built, laid out, animated, touched and drawn without a
// crash or a hang.
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/Stage.h"
#include "engine/gui/UIPackage.h"
#include "engine/render/RenderSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    using namespace engine::gui;
    engine::Screen::SetResolution(54, 96);  // small: the drawing is exercised, not the pixels
    std::string text(reinterpret_cast<const char*>(data), size);
    UIPackage::AddPackage("Base");  // packages may name the real one's items
    if (UIPackage* pkg = UIPackage::AddPackageFromText(text, "UI/Fuzz/package.json")) {
        for (const auto& [name, item] : pkg->items()) {
            auto object = pkg->CreateObject(name);
            if (!object) continue;
            GRoot::inst()->AddChild(object);
            if (auto* com = object->asCom()) {
                for (auto& c : com->controllers()) c->SetSelectedIndex(c->pageCount() - 1);
                for (auto& t : com->transitions()) t->Play();
            }
        }
        Stage::inst().HandleTouch(0, 0, {20, 20});
        engine::Engine::RunFrames(2);
        Stage::inst().HandleTouch(0, 3, {25, 30});
        engine::Engine::System<engine::RenderSystem>().CaptureScreen();
    }
    engine::Engine::Shutdown();
    return 0;
}
