#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

RenderSystem::RenderSystem() : backend_(std::make_unique<HeadlessBackend>()) {}

RenderSystem::~RenderSystem() {
    backend_.reset();  // GL objects go while the context is still there
    window_.reset();
    Screen::Reset();
    RenderSettings::Reset();
}

bool RenderSystem::OpenWindow(const WindowOptions& options) {
    if (window_) return true;
    auto window = Window::Open(options);
    if (!window) return false;
    auto backend = GlBackend::Create(*window);
    if (!backend) return false;
    backend_ = std::move(backend);
    window_ = std::move(window);
    return true;
}

void RenderSystem::PollInput() {
    if (window_) window_->PumpEvents();
}

DrawList RenderSystem::BuildDrawList(const Camera& camera) const {
    DrawList list;
    list.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    list.clear = camera.clearFlags;
    list.clearColor = camera.backgroundColor;
    const Transform* eye = camera.transform();
    list.cameraPosition = eye->position();
    list.cameraForward = eye->forward();
    list.cameraUp = eye->up();
    list.orthographic = camera.orthographic;
    list.light.ambient = RenderSettings::ambientLight();
    if (const Light* light = Light::main()) {
        list.light.toLight = -light->transform()->forward();
        list.light.color = light->color * light->intensity;
    }
    DrawCollector collector(eye->position(), eye->forward(), list.viewProjection, camera.pixelHeight());
    for (Renderer* renderer : RendererRegistry::All())
        if (camera.Sees(renderer->gameObject()->layer)) renderer->Collect(collector, camera);
    list.batches = collector.Finish();
    return list;
}

void RenderSystem::Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) {
    backend_->Draw(list, target, width, height);
    current_.cameras += 1;
    current_.drawCalls += backend_->TakeDrawCalls();
    current_.instances += static_cast<int>(list.instanceCount());
    current_.triangles += static_cast<int>(list.triangleCount());
}

void RenderSystem::RenderCamera(Camera& camera) {
    Draw(BuildDrawList(camera), camera.targetTexture, camera.pixelWidth(), camera.pixelHeight());
}

void RenderSystem::Render() {
    // F3, from the keyboard or a script, shows or hides the debug overlay.
    if (window_ && Input::GetKeyDown(KeyCode::F3)) window_->ToggleOverlay();
    bool screenDrawn = false;
    for (Camera* camera : Camera::allCameras()) {
        if (camera->targetTexture) {
            // A target that only its camera holds is shown nowhere: nothing asks for the picture.
            if (camera->targetTexture.use_count() > 1 &&
                (backend_->drawsEveryFrame() || !camera->targetTexture->screenOnly))
                RenderCamera(*camera);
        } else if (backend_->drawsEveryFrame()) {
            RenderCamera(*camera);
            screenDrawn = true;
        }
    }
    // A window with no camera shows black rather than whatever was there.
    if (window_ && !screenDrawn) backend_->Draw(DrawList{}, nullptr, Screen::width(), Screen::height());
    if (backend_->drawsEveryFrame()) DrawOverlays(true);
    lastFrame_ = current_;
    current_ = {};
}

void RenderSystem::AddOverlay(ScreenOverlay* overlay) {
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void RenderSystem::RemoveOverlay(ScreenOverlay* overlay) {
    std::erase(overlays_, overlay);
}

void RenderSystem::DrawOverlays(bool countStats) {
    const int w = Screen::width(), h = Screen::height();
    for (ScreenOverlay* overlay : std::vector<ScreenOverlay*>(overlays_)) {
        std::vector<DrawList> lists;
        overlay->BuildOverlay(lists, w, h);
        for (const DrawList& list : lists) {
            backend_->Draw(list, nullptr, w, h);
            int calls = backend_->TakeDrawCalls();
            if (!countStats) continue;
            current_.drawCalls += calls;
            current_.instances += static_cast<int>(list.instanceCount());
            current_.triangles += static_cast<int>(list.triangleCount());
        }
    }
}

void RenderSystem::EndOfFrame() {
    if (window_) window_->DrawOverlay(lastFrame_);
    backend_->Present();
}

Image RenderSystem::CaptureScreen() {
    bool drawn = false;
    RenderStats keep = current_;
    // Pictures seen only on the screen are drawn for it now when the backend left them out.
    if (!backend_->drawsEveryFrame())
        for (Camera* camera : Camera::allCameras())
            if (camera->targetTexture && camera->targetTexture->screenOnly && camera->targetTexture.use_count() > 1)
                RenderCamera(*camera);
    for (Camera* camera : Camera::allCameras())
        if (!camera->targetTexture) {
            RenderCamera(*camera);
            drawn = true;
        }
    if (!drawn) backend_->Draw(DrawList{}, nullptr, Screen::width(), Screen::height());
    DrawOverlays(false);
    if (window_) window_->DrawOverlay(lastFrame_);
    current_ = keep;  // a capture is not part of the frame's figures
    return backend_->ReadScreen(Screen::width(), Screen::height());
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    Image image = CaptureScreen();
    if (!image.SavePng(file)) return false;
    Log::Info("Screenshot " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + " saved to " +
              file.string());
    return true;
}

Image RenderSystem::ReadPixels(RenderTexture& texture) {
    backend_->Fetch(texture);
    return texture.cpuImage();
}

}  // namespace engine
