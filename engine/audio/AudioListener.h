#pragma once
// The ears of the scene. Sounds are not placed in space, so the listener is the master control: one
// volume over every source, and a pause that holds every sound where it is. The component marks the
// object that hears; a second active listener is reported.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float volume);  // held within [0, 1]
    static bool pause();
    static void SetPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
