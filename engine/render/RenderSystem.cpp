#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/FrameWorker.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeapPolicy.h"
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
#include "engine/resources/Resources.h"

namespace engine {

RenderSystem::RenderSystem() : backend_(std::make_unique<HeadlessBackend>()) {}

RenderSystem::~RenderSystem() {
    FrameWorker::SetInPlace(false);
    backend_.reset();  // GL objects go while the context is still there
    window_.reset();
    Screen::Reset();
    RenderSettings::Reset();
}

bool RenderSystem::OpenWindow(const WindowOptions& options) {
    if (window_) return true;
    KeepHeapTrimmed();
    auto window = Window::Open(options);
    if (!window) return false;
    auto backend = GlBackend::Create(*window);
    if (!backend) return false;
    backend_ = std::move(backend);
    window_ = std::move(window);
    // Every frame is drawn right after its LateUpdate: work handed off there would only be waited for.
    FrameWorker::SetInPlace(true);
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

void RenderSystem::WarmUp(const Prefab& prefab) {
    Camera* camera = Camera::main();
    if (!window_ || !camera) return;
    // Built under an inactive holder, nothing in it wakes; in sight of the camera, its spheres take
    // the look they have in play.
    const Transform* eye = camera->transform();
    GameObject* holder = GameObject::Create("warm-up");
    holder->SetActive(false);
    holder->transform()->SetPosition(eye->position() + eye->forward() * (camera->nearClipPlane + 10.0f));
    if (Instantiate(prefab, holder->transform())) {
        const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        DrawCollector collector(eye->position(), eye->forward(), viewProjection, camera->pixelHeight());
        for (Renderer* renderer : holder->GetComponentsInChildren<Renderer>(true))
            renderer->CollectLook(collector, *camera);
        for (DrawBatch& batch : collector.Finish()) warmUps_.push_back(std::move(batch));
    }
    DestroyImmediate(holder);
}

void RenderSystem::Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) {
    backend_->Draw(list, target, width, height);
    current_.cameras += 1;
    current_.drawCalls += backend_->TakeDrawCalls();
    current_.newLooks += backend_->TakeNewLooks();
    current_.instances += static_cast<int>(list.instanceCount());
    current_.triangles += static_cast<int>(list.triangleCount());
}

void RenderSystem::RenderCamera(Camera& camera) {
    Draw(BuildDrawList(camera), camera.targetTexture, camera.pixelWidth(), camera.pixelHeight());
}

void RenderSystem::Render() {
    // F3, from the keyboard or a script, shows or hides the debug overlay.
    if (window_ && Input::GetKeyDown(KeyCode::F3)) window_->ToggleOverlay();
    struct Pass {
        DrawList list;
        std::shared_ptr<RenderTexture> target;
        int width, height;
    };
    std::vector<Pass> passes;
    bool screenDrawn = false;
    for (Camera* camera : Camera::allCameras()) {
        if (camera->targetTexture) {
            // A target that only its camera holds is shown nowhere: nothing asks for the picture.
            if (camera->targetTexture.use_count() > 1 &&
                (backend_->drawsEveryFrame() || !camera->targetTexture->screenOnly))
                passes.push_back(
                    {BuildDrawList(*camera), camera->targetTexture, camera->pixelWidth(), camera->pixelHeight()});
        } else if (backend_->drawsEveryFrame()) {
            passes.push_back({BuildDrawList(*camera), nullptr, camera->pixelWidth(), camera->pixelHeight()});
            screenDrawn = true;
            DrawList& list = passes.back().list;
            if (!warmUps_.empty() && list.clear != CameraClearFlags::Depth && list.clear != CameraClearFlags::Nothing)
                list.ahead = std::exchange(warmUps_, {});
        }
    }
    warmUps_.clear();  // without a camera that clears the screen, they are not drawn at all
    std::vector<DrawList> overlays;
    if (backend_->drawsEveryFrame()) overlays = BuildOverlays();
    // The last frame's picture is shown only now, once this frame's lists are built: the game's
    // update ran while the rasteriser (llvmpipe's threads or a GPU) was still drawing it.
    ShowPending();
    for (const Pass& pass : passes) Draw(pass.list, pass.target, pass.width, pass.height);
    // A window with no camera shows black rather than whatever was there.
    if (window_ && !screenDrawn) backend_->Draw(DrawList{}, nullptr, Screen::width(), Screen::height());
    DrawOverlays(overlays, true);
    lastFrame_ = current_;
    current_ = {};
}

void RenderSystem::ShowPending() {
    if (!pending_) return;
    pending_ = false;
    backend_->Present();
}

void RenderSystem::AddOverlay(ScreenOverlay* overlay) {
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void RenderSystem::RemoveOverlay(ScreenOverlay* overlay) {
    std::erase(overlays_, overlay);
}

std::vector<DrawList> RenderSystem::BuildOverlays() {
    std::vector<DrawList> lists;
    for (ScreenOverlay* overlay : std::vector<ScreenOverlay*>(overlays_))
        overlay->BuildOverlay(lists, Screen::width(), Screen::height());
    return lists;
}

void RenderSystem::DrawOverlays(const std::vector<DrawList>& lists, bool countStats) {
    for (const DrawList& list : lists) {
        backend_->Draw(list, nullptr, Screen::width(), Screen::height());
        int calls = backend_->TakeDrawCalls();
        if (!countStats) continue;
        current_.drawCalls += calls;
        current_.instances += static_cast<int>(list.instanceCount());
        current_.triangles += static_cast<int>(list.triangleCount());
    }
}

void RenderSystem::EndOfFrame() {
    if (window_) window_->DrawOverlay(lastFrame_);
    // Drawing starts now; the picture goes up at the next frame's Render.
    backend_->Flush();
    pending_ = true;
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
    DrawOverlays(BuildOverlays(), false);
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

Image RenderSystem::ReadTexture(const Texture& texture) {
    return backend_->ReadTexture(texture);
}

}  // namespace engine
