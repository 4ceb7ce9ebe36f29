#pragma once
// Turns a clip into what the mixer plays: interleaved 32-bit float samples at the device's rate and
// channel count, resampled by linear interpolation so that it sounds `pitch` times as high.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Channels are mapped by position; a mono device hears the average of the clip's channels, a device
// with more channels than the clip hears the clip's last channel on the extra ones.
std::vector<float> RenderPcm(const AudioClip& clip, int rate, int channels, float pitch);

}  // namespace engine
