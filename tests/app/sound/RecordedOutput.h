#pragma once
// What the game played, as SDL's disk audio driver recorded it (interleaved 32-bit float), with
// the moments each sound started, from the game's log: "Audio: 'merge' starts at 3.1234 s of the
// output". Helpers line the recording up with the music clip.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct VoiceStart {
    std::string name;
    size_t frame;  // the output frame the sound was started at; it is heard within one buffer
};

struct RecordedOutput {
    int rate = 0, channels = 0;
    std::vector<float> samples;
    std::vector<VoiceStart> starts;  // the last run's, in order

    // Null with `error` set when the log names no sound device or the recording is missing.
    static std::optional<RecordedOutput> Read(const std::filesystem::path& raw, const std::filesystem::path& log,
                                              std::string& error);
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    float Peak() const;
    // The root mean square of frames [from, to).
    double Rms(size_t from, size_t to) const;
};

// The music as the device plays it (the clip at the device's rate and channels), looping, lined up
// with a recording: the frame it started at and the gain it plays with.
struct MusicTrack {
    std::vector<float> pcm;
    int channels = 2;
    size_t start = 0;
    double gain = 0;

    size_t frames() const { return pcm.size() / static_cast<size_t>(channels); }
    float At(size_t outputFrame, int channel) const;
    // Finds where the music begins in `out`, within a sound buffer after it was started at frame
    // `started`, and its gain there: the best fit over `span` frames. False when nothing fits.
    bool LineUp(const RecordedOutput& out, size_t started, size_t span);
    // The root mean square of what the recording holds besides the music over [from, to).
    double ResidualRms(const RecordedOutput& out, size_t from, size_t to) const;
    // The largest step between neighbouring samples within the music clip, at its gain.
    double LargestStep() const;
};
