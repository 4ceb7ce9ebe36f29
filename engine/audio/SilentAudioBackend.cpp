/*
 * Start appends a record, and the other calls reach it by voice id for as long as it is playing.
 * Nothing ends a voice by itself: its record counts as playing until Stop.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

namespace engine {

VoiceId SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    // A long headless run plays without end: forget the older half of the finished voices.
    if (records_.size() >= kKeptRecords) {
        // With 4096 records, the first 2048 are searched and the finished ones dropped. Playing
        // voices are kept, so the list can grow past the limit.
        auto half = records_.begin() + static_cast<std::ptrdiff_t>(records_.size() / 2);
        records_.erase(std::remove_if(records_.begin(), half, [](const PlayRecord& r) { return !r.playing; }), half);
    }
    const VoiceId voice = nextVoice_++;
    records_.push_back(PlayRecord{voice, clip, settings, 0, true});
    return voice;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    if (PlayRecord* record = Find(voice)) record->playing = false;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (PlayRecord* record = Find(voice)) record->settings.volume = volume;
}

void SilentAudioBackend::Advance(float seconds) {
    for (PlayRecord& record : records_)
        if (record.playing) record.playedSeconds += seconds;
}

// The pointers lead into records_, so a later Start or ClearRecords can leave them dangling.
std::vector<const PlayRecord*> SilentAudioBackend::Playing() const {
    std::vector<const PlayRecord*> out;
    for (const PlayRecord& record : records_)
        if (record.playing) out.push_back(&record);
    return out;
}

PlayRecord* SilentAudioBackend::Find(VoiceId voice) {
    for (PlayRecord& record : records_)
        if (record.voice == voice && record.playing) return &record;
    return nullptr;
}

}  // namespace engine
