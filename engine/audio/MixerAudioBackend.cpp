/*
 * Opens the device in 32-bit float and plays each voice as one mixer channel over samples that
 * RenderPcm has already resampled. Start fetches or makes the render, wraps it in a chunk that
 * borrows the samples and files the voice under a new id, by which Stop and SetVolume find it
 * again. The sound thread runs the post-mix callback, which limits the sum and counts frames; it
 * shares State with the calls made here, so State has to outlive it. A voice that ends on its own
 * keeps its entry and samples until it is stopped, its channel is reused or the backend goes.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "engine/audio/MasterLimiter.h"
#include "engine/audio/PcmRender.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kRequestedRate = 44100;
constexpr int kRequestedChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kInitialMixChannels = 32;

using Pcm = std::vector<float>;

// The clip is held weakly so that the cache does not keep it alive. The samples are shared, so a
// voice can play on after its entry here is erased.
struct Render {
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<const Pcm> pcm;
};

struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;  // points into `pcm`; the chunk does not own it
    std::shared_ptr<const Pcm> pcm;
};

// Maps 0..1 onto the mixer's 0..128, so 0.5 gives 64. The clamp also keeps negatives out:
// Mix_Volume takes one as a query and changes nothing.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

struct MixerAudioBackend::State {
    int rate = kRequestedRate;
    int channels = kRequestedChannels;
    // Written by the sound thread, after the mixer has summed the channels.
    std::optional<MasterLimiter> limiter;
    // Atomic because the sound thread adds to it while Start reads it.
    std::atomic<uint64_t> framesOut{0};
    // Ids begin at 1: a 0 means a failed start or, in channelOwner, a channel without a voice.
    VoiceId nextVoice = 1;
    std::map<VoiceId, Voice> voices;
    std::vector<VoiceId> channelOwner;  // the voice last started on each mixer channel
    std::map<std::pair<const AudioClip*, int>, Render> renders;

    // Expired entries go first, because the key holds a raw address: a new clip allocated where a
    // dead one lay could otherwise get the old sound. Pitch is keyed in thousandths and rendered
    // at the rounded value, so 1.0004 and 1.0 share key 1000 and one render.
    std::shared_ptr<const Pcm> RenderFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
        std::erase_if(renders, [](const auto& entry) { return entry.second.clip.expired(); });
        const int pitchKey = static_cast<int>(std::lround(pitch * 1000));
        Render& render = renders[{clip.get(), pitchKey}];
        if (!render.pcm) {
            render.clip = clip;
            render.pcm = std::make_shared<const Pcm>(RenderPcm(*clip, rate, channels, pitchKey / 1000.0f));
        }
        return render.pcm;
    }

    // An unknown id, such as one already stopped, does nothing. The channel is halted only if this
    // voice owns it, and before the samples are let go, since the mixer reads them in place.
    void Release(VoiceId id) {
        auto it = voices.find(id);
        if (it == voices.end()) return;
        Voice& voice = it->second;
        if (channelOwner[voice.channel] == id) {
            Mix_HaltChannel(voice.channel);
            channelOwner[voice.channel] = 0;
        }
        Mix_FreeChunk(voice.chunk);
        voices.erase(it);
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound system: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kRequestedRate, AUDIO_F32SYS, kRequestedChannels, kBufferFrames) != 0) {
        Log::Warning(std::string("Audio: cannot open the sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Lives on the heap, so the address handed to the callback stays valid when the pointer moves
    // into the backend.
    auto state = std::make_unique<State>();
    Uint16 format = 0;
    // The device may settle on another rate or channel count than was asked for; the renders and
    // the limiter must match what it really runs at.
    Mix_QuerySpec(&state->rate, &format, &state->channels);
    // The callback reads the stream as floats, so no other format can be accepted.
    if (format != AUDIO_F32SYS) {
        Log::Warning("Audio: the sound device did not take 32-bit float samples");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    state->channelOwner.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialMixChannels)), 0);
    state->limiter.emplace(state->rate, state->channels);
    // The mixer sums its channels in floating point without clipping, so the whole pile reaches the
    // limiter, on the sound thread.
    Mix_SetPostMix(
        [](void* userData, Uint8* stream, int bytes) {
            auto& s = *static_cast<State*>(userData);
            // In stereo, 8192 bytes are 8192 / (4 * 2) = 1024 frames.
            const auto frames = static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(s.channels));
            s.limiter->Process(reinterpret_cast<float*>(stream), frames);
            s.framesOut += frames;
        },
        state.get());
    char ceiling[16];
    std::snprintf(ceiling, sizeof ceiling, "%.1f", 20 * std::log10(MasterLimiter::kCeiling));
    Log::Info("Audio: SDL2_mixer at " + std::to_string(state->rate) + " Hz, " + std::to_string(state->channels) +
              " channels, 32-bit float, limited to " + ceiling + " dBFS");
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(state)));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The callback goes first because it uses State. The channels are then silenced before the chunks
// and samples they play from are released.
MixerAudioBackend::~MixerAudioBackend() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, voice] : state_->voices) Mix_FreeChunk(voice.chunk);
    state_->voices.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

VoiceId MixerAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    State& s = *state_;
    std::shared_ptr<const Pcm> pcm = s.RenderFor(clip, settings.pitch);
    // RenderPcm returns at least one frame, so `frames - 1` below cannot wrap. A start of 1 s at
    // pitch 2 and 44100 Hz lands on frame 1 / 2 * 44100 = 22050; a start past the end lands on the
    // last frame.
    const size_t frames = pcm->size() / static_cast<size_t>(s.channels);
    // Where the clip position falls in the render; it plays at `pitch` times the device rate.
    const auto offset = std::min(frames - 1, static_cast<size_t>(std::max(0.0f, settings.startSeconds) /
                                                                 settings.pitch * static_cast<float>(s.rate)));
    if (settings.loop && offset > 0) {
        // A loop that starts midway: rotate a copy so that one whole turn begins at the position.
        auto rotated = std::make_shared<Pcm>(*pcm);
        std::rotate(rotated->begin(), rotated->begin() + static_cast<std::ptrdiff_t>(offset * s.channels),
                    rotated->end());
        pcm = std::move(rotated);
    }
    // A rotated loop already begins at the position, while a one-shot skips the samples before it.
    const size_t first = settings.loop ? 0 : offset * static_cast<size_t>(s.channels);
    // The chunk points into these samples without copying them, so `pcm` must stay alive with the
    // voice. The cast is there because the mixer's call takes a mutable pointer.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<float*>(pcm->data() + first));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>((pcm->size() - first) * sizeof(float)));
    if (!chunk) {
        Log::Error("Audio: cannot play '" + clip->name() + "' on " + settings.label + ": " + Mix_GetError());
        return 0;
    }
    const int loops = settings.loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every channel is busy: double them and try once more.
        const auto count = static_cast<int>(s.channelOwner.size()) * 2;
        // Sized by what the mixer reports, so that every channel number has an entry; 32 channels
        // become 64, the new ones unowned.
        s.channelOwner.resize(static_cast<size_t>(Mix_AllocateChannels(count)), 0);
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    if (channel < 0) {
        Log::Error("Audio: cannot play '" + clip->name() + "' on " + settings.label + ": " + Mix_GetError());
        Mix_FreeChunk(chunk);
        return 0;
    }
    Mix_Volume(channel, MixVolume(settings.volume));
    // The channel was free, so the voice that had it has finished on its own.
    if (VoiceId previous = s.channelOwner[channel]) {
        // Cleared before Release, which would otherwise halt the channel that now plays the new
        // voice.
        s.channelOwner[channel] = 0;
        s.Release(previous);
    }
    const VoiceId id = s.nextVoice++;
    s.channelOwner[channel] = id;
    // Where the voice enters the output (within one buffer): what a check of the recorded output
    // lines its sounds up with.
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", static_cast<double>(s.framesOut) / s.rate);
    Log::Info("Audio: '" + settings.label + "' starts at " + at + " s of the output");
    s.voices[id] = Voice{channel, chunk, std::move(pcm)};
    return id;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    state_->Release(voice);
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = state_->voices.find(voice);
    if (it != state_->voices.end() && state_->channelOwner[it->second.channel] == voice)
        Mix_Volume(it->second.channel, MixVolume(volume));
}

// Paused channels still count as busy, so Start does not hand them to new voices.
void MixerAudioBackend::SetPaused(bool paused) {
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace engine
