/*
 * Ties the UI tree to the engine's frame. Registered as a render overlay for its whole life, it
 * resizes and updates the UI from the frame callbacks, then paints the root into draw lists when
 * the renderer asks. Those three steps do nothing while no GRoot exists. The text page, meshes and
 * host camera in Drawing are kept between frames.
 */
#include "engine/gui/GuiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GuiPainter.h"
#include "engine/gui/Stage.h"
#include "engine/gui/TextPage.h"
#include "engine/gui/UIConfig.h"
#include "engine/gui/UIObjectFactory.h"
#include "engine/gui/UIPackage.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace engine::gui {

struct GuiSystem::Drawing {
    TextPage text;
    std::vector<std::shared_ptr<Mesh>> meshes;
    Ref<GameObject> hostCamera;
};

GuiSystem::GuiSystem() : drawing_(std::make_unique<Drawing>()) {
    Engine::System<RenderSystem>().AddOverlay(this);
}

GuiSystem::~GuiSystem() {
    // The render system may already be gone at shutdown, hence the lookup that can give null. The
    // UI root goes before the packages its objects were built from.
    if (auto* render = Engine::FindSystem<RenderSystem>()) render->RemoveOverlay(this);
    GRoot::Shutdown();
    Stage::inst().Reset();
    UIPackage::RemoveAllPackages();
    UIObjectFactory::Reset();
    UIConfig::Reset();
}

void GuiSystem::PollInput() {
    if (!GRoot::exists()) return;
    GRoot::inst()->ApplyScreenSize(Screen::width(), Screen::height());
    Stage::inst().Update();
}

void GuiSystem::AfterUpdate() {
    if (GRoot::exists()) GRoot::inst()->Advance(Time::unscaledDeltaTime());
}

const Camera* GuiSystem::HostCamera() {
    // A camera in the hosted objects' space, looking into the screen; it draws nothing itself.
    if (!drawing_->hostCamera) {
        GameObject* eye = GameObject::Create("UI host camera");
        eye->dontDestroyOnLoad = true;
        eye->transform()->SetPosition({0, 0, -5000});
        Camera* camera = eye->AddComponent<Camera>();
        camera->SetEnabled(false);
        drawing_->hostCamera = eye;
    }
    return drawing_->hostCamera->GetComponent<Camera>();
}

void GuiSystem::BuildOverlay(std::vector<DrawList>& out, int screenWidth, int screenHeight) {
    if (!GRoot::exists()) return;
    GRoot* root = GRoot::inst();
    root->ApplyScreenSize(screenWidth, screenHeight);
    std::vector<DrawList> lists;
    int calls = 0;
    // A frame whose texts overflow the text page is drawn again on a fresh page.
    for (int attempt = 0; attempt < 2; ++attempt) {
        drawing_->text.BeginFrame();
        GuiPainter painter(drawing_->text, root->contentScaleFactor(), drawing_->meshes);
        if (root->shown()) root->Draw(painter, root->localToParent(), root->alpha(), root->grayed());
        drawing_->text.EndFrame();
        // The first overflow drops this painter's work before Finish, so its batches are not
        // counted. A second overflow is accepted, and that attempt is what gets drawn.
        if (drawing_->text.overflowed() && attempt == 0) continue;
        lists = painter.Finish(screenWidth, screenHeight, painter.hasHosted() ? HostCamera() : nullptr);
        for (const DrawList& l : lists) calls += static_cast<int>(l.batches.size());
        break;
    }
    lastDrawCalls_ = calls;
    // Appends, so lists already in out stay in front of these.
    for (DrawList& l : lists) out.push_back(std::move(l));
}

}  // namespace engine::gui
