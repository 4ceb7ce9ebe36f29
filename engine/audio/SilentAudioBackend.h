#pragma once
// A backend that plays nothing but keeps a record of every voice: what clip, at which settings, and
// for how long it has played. Headless runs use it; tests read the records.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
    VoiceId voice = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    float playedSeconds = 0;  // audio-clock time since the start (or until the stop)
    bool playing = true;
};

class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void Advance(float seconds) override;

    // Voices started so far, oldest first; once there are kKeptRecords, the older finished ones go.
    static constexpr size_t kKeptRecords = 4096;
    const std::vector<PlayRecord>& records() const { return records_; }
    // The records of voices still playing.
    std::vector<const PlayRecord*> Playing() const;
    bool paused() const { return paused_; }
    void ClearRecords() { records_.clear(); }

private:
    PlayRecord* Find(VoiceId voice);

    std::vector<PlayRecord> records_;
    VoiceId nextVoice_ = 1;
    bool paused_ = false;
};

}  // namespace engine
