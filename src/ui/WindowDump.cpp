/*
 * Builds a JSON snapshot of the interface by going through the registered window names and walking
 * the content tree of each live window. The walk fills two flat maps, controllers and texts, keyed
 * by path. It only reads: windows are looked up and not opened.
 */
#include "ui/WindowDump.h"

#include "engine/gui/GComponent.h"
#include "engine/gui/GTextField.h"
#include "ui/UIManager.h"

using engine::Json;
using engine::gui::GComponent;
using engine::gui::GObject;

namespace {

// Shown on screen: it and every parent are visible and active.
bool ShownOnScreen(const GObject& object) {
    // The object itself is tested first, then its parents up to the root, so one hidden ancestor
    // is enough for false.
    for (const GObject* o = &object; o; o = o->parent())
        if (!o->shown()) return false;
    return true;
}

// The prefix is empty or ends in "/". Siblings with the same name share a path, and the later one
// overwrites the earlier.
void Walk(const GComponent& component, const std::string& prefix, Json& controllers, Json& texts) {
    for (const auto& controller : component.controllers())
        controllers[prefix + controller->name] = controller->selectedPage();
    for (const auto& child : component.children()) {
        const std::string path = prefix + child->name;
        if (auto* text = dynamic_cast<const engine::gui::GTextField*>(child.get())) {
            const engine::gui::Rect r = text->globalBounds();
            texts[path] = Json{
                {"text", text->text()}, {"visible", ShownOnScreen(*text)}, {"rect", {r.x, r.y, r.width, r.height}}};
        }
        if (auto* inner = dynamic_cast<const GComponent*>(child.get())) Walk(*inner, path + "/", controllers, texts);
    }
}

}  // namespace

Json DumpWindows() {
    Json windows = Json::object();
    UIManager* manager = UIManager::Singleton();
    for (const std::string& name : manager->WindowNames()) {
        BaseWindow* window = manager->GetWindow(name);
        // A registered window that has no instance is left out; one without content still gets an
        // entry with empty maps.
        if (!window) continue;
        Json controllers = Json::object(), texts = Json::object();
        if (GComponent* content = window->contentPane()) Walk(*content, "", controllers, texts);
        windows[name] =
            Json{{"state", window->IsHide() ? "hidden" : "shown"}, {"controllers", controllers}, {"texts", texts}};
    }
    return windows;
}
