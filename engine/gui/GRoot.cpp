/*
 * Keeps the one shared root of the interface, fits it to the screen and plays interface sounds.
 * inst makes the root on demand and sizes it at once; later calls to ApplyScreenSize do work only
 * when the screen has changed. The scale found there is set on the root itself, so its
 * localToParent converts between stage pixels and root units.
 */
#include "engine/gui/GRoot.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/gui/GuiSystem.h"

namespace engine::gui {

namespace {
std::shared_ptr<GRoot>& Root() {
    static std::shared_ptr<GRoot> root;
    return root;
}
constexpr int kSoundVoices = 4;
}  // namespace

GRoot::GRoot() {
    name = "GRoot";
    SetOnStage();
}

GRoot::~GRoot() = default;

void GRoot::SetOnStage() {
    NotifyStage(true);
}

GRoot* GRoot::inst() {
    if (!Root()) {
        GuiSystem::Get();  // the root lives as long as the interface's system
        Root() = std::make_shared<GRoot>();
        Root()->ApplyScreenSize(Screen::width(), Screen::height());
    }
    return Root().get();
}

bool GRoot::exists() {
    return Root() != nullptr;
}

void GRoot::Shutdown() {
    // The move empties the shared pointer first, so exists() is already false while Dispose runs.
    if (auto root = std::move(Root())) root->Dispose();
}

void GRoot::SetContentScaleFactor(float designWidth, float designHeight) {
    designWidth_ = std::max(1.0f, designWidth);
    designHeight_ = std::max(1.0f, designHeight);
    // Forgetting the last screen size gets past the early return in ApplyScreenSize, which would
    // otherwise keep the old scale.
    screenWidth_ = screenHeight_ = 0;
    ApplyScreenSize(Screen::width(), Screen::height());
}

void GRoot::ApplyScreenSize(int screenWidth, int screenHeight) {
    if (screenWidth == screenWidth_ && screenHeight == screenHeight_) return;
    screenWidth_ = std::max(1, screenWidth);
    screenHeight_ = std::max(1, screenHeight);
    // The tighter side decides: 540 x 1200 with the default design gives min(0.5, 0.625) = 0.5,
    // hence a root of 1080 x 2400.
    scale_ = std::min(screenWidth_ / designWidth_, screenHeight_ / designHeight_);
    SetScale(scale_, scale_);
    SetSize(screenWidth_ / scale_, screenHeight_ / scale_);
}

Vector2 GRoot::GlobalToRoot(Vector2 p) const {
    return localToParent().Inverse().Apply(p);
}

Vector2 GRoot::RootToGlobal(Vector2 p) const {
    return localToParent().Apply(p);
}

void GRoot::PlayOneShotSound(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    if (!soundPlayer_) {
        GameObject* player = GameObject::Create("UI sounds");
        player->dontDestroyOnLoad = true;
        for (int i = 0; i < kSoundVoices; ++i) player->AddComponent<AudioSource>();
        soundPlayer_ = player;
    }
    auto sources = soundPlayer_->GetComponents<AudioSource>();
    if (sources.empty()) return;
    // Voices are used in turn, so with four of them the fifth sound takes over the first voice.
    AudioSource* source = sources[static_cast<size_t>(nextVoice_++ % sources.size())];
    source->SetClip(clip);
    source->SetVolume(volumeScale);
    source->Play();
}

}  // namespace engine::gui
