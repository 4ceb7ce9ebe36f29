#pragma once
// The UI root: the top component on the stage. It is laid out in design units (1080 x 1920,
// portrait, by default) scaled to fit the window; the side that has room to spare grows, so
// the root is at least the design size in both directions and fills the window.
#include <memory>

#include "engine/core/Object.h"
#include "engine/gui/GComponent.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace engine::gui {

class GRoot : public GComponent {
public:
    static constexpr float DesignWidth = 1080, DesignHeight = 1920;

    // The root of the running interface, made on first use; gone at GRoot::Shutdown (and with
    // engine::Engine::Shutdown).
    static GRoot* inst();
    static bool exists();
    static void Shutdown();

    // Design resolution; the scale follows the screen from now on.
    void SetContentScaleFactor(float designWidth, float designHeight);
    float contentScaleFactor() const { return scale_; }
    // Follows the screen's size (called every frame by the interface's system).
    void ApplyScreenSize(int screenWidth, int screenHeight);

    // Plays a sound for the interface (button clicks, transitions), at `volumeScale`.
    void PlayOneShotSound(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1);

    // Stage pixels <-> root units.
    Vector2 GlobalToRoot(Vector2 p) const;
    Vector2 RootToGlobal(Vector2 p) const;

    GRoot();
    ~GRoot() override;

private:
    void SetOnStage();
    float designWidth_ = DesignWidth, designHeight_ = DesignHeight, scale_ = 1;
    int screenWidth_ = 0, screenHeight_ = 0;
    Ref<GameObject> soundPlayer_;
    unsigned nextVoice_ = 0;
};

}  // namespace engine::gui
