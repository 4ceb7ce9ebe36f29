/*
 * Turns a raw float recording and the game's log into samples and start frames, then measures how
 * well a music clip explains them. Read fills the device format first, since start times become
 * frames through it. LineUp sets the track's start and gain, which At, ResidualRms and LargestStep
 * then rely on, so it has to run before them.
 */
#include "RecordedOutput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>

std::optional<RecordedOutput> RecordedOutput::Read(const std::filesystem::path& raw, const std::filesystem::path& log,
                                                   std::string& error) {
    RecordedOutput out;
    std::ifstream logFile(log);
    const std::regex device(R"(Audio: SDL2_mixer at (\d+) Hz, (\d+) channels, 32-bit float)");
    const std::regex start(R"(Audio: '([^']*)' starts at ([0-9.]+) s of the output)");
    std::smatch m;
    for (std::string line; std::getline(logFile, line);) {
        // The log may hold several runs; only the starts are dropped here, while rate and channels
        // stay until the next device line.
        if (line.rfind("=== ", 0) == 0) out.starts.clear();  // a new run's block
        if (std::regex_search(line, m, device)) {
            out.rate = std::stoi(m[1]);
            out.channels = std::stoi(m[2]);
        } else if (std::regex_search(line, m, start)) {
            // The device line has to come before this one, as rate is still 0 until then. At 48000
            // Hz, 3.1234 s becomes frame 149923.
            out.starts.push_back({m[1], static_cast<size_t>(std::lround(std::stod(m[2]) * out.rate))});
        }
    }
    if (out.rate <= 0 || out.channels <= 0) {
        error = "the log " + log.string() + " names no sound device";
        return std::nullopt;
    }
    std::ifstream in(raw, std::ios::binary);
    if (!in) {
        error = "no recording at " + raw.string();
        return std::nullopt;
    }
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Whole floats only: a 10-byte recording gives 2 samples and the last 2 bytes are dropped.
    out.samples.resize(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), out.samples.size() * sizeof(float), reinterpret_cast<char*>(out.samples.data()));
    return out;
}

float RecordedOutput::Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// An end past the recording is clamped, and an empty range gives 0.
double RecordedOutput::Rms(size_t from, size_t to) const {
    to = std::min(to, frames());
    double sum = 0;
    for (size_t i = from * channels; i < to * channels; ++i) sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double((to - from) * channels)) : 0;
}

// Silent before start, then wraps: with 100 frames and start 10, output frame 215 reads clip frame
// 5. The clip must not be empty.
float MusicTrack::At(size_t outputFrame, int channel) const {
    if (outputFrame < start) return 0;
    return pcm[((outputFrame - start) % frames()) * channels + channel];
}

bool MusicTrack::LineUp(const RecordedOutput& out, size_t started, size_t span) {
    // A voice enters at the start of the next buffer the device asks for, and the master stage
    // holds it back by its look-ahead: well within this many frames.
    constexpr size_t kSearch = 2048;
    span = std::min(span, frames());
    double bestLeft = -1;
    for (size_t candidate = started; candidate < started + kSearch && candidate + span <= out.frames(); ++candidate) {
        double dot = 0, norm = 0, energy = 0;
        for (size_t i = 0; i < span * channels; ++i) {
            const double o = out.samples[candidate * channels + i], m = pcm[i];
            dot += o * m;
            norm += m * m;
            energy += o * o;
        }
        // Skips a silent clip, which would divide by zero, and places where the recording is
        // silent or only fits with a negative gain.
        if (norm <= 0 || dot <= 0) continue;
        // For clip {1, 2} and recording {0.5, 1}: dot 2.5, norm 5, energy 1.25, so 0 is left and
        // the gain is 0.5.
        const double left = energy - dot * dot / norm;  // what the best gain leaves unexplained
        if (bestLeft < 0 || left < bestLeft) {
            bestLeft = left;
            start = candidate;
            gain = dot / norm;
        }
    }
    // Still -1 when no candidate fitted; start and gain then keep their earlier values.
    return bestLeft >= 0;
}

double MusicTrack::ResidualRms(const RecordedOutput& out, size_t from, size_t to) const {
    to = std::min(to, out.frames());
    double sum = 0;
    for (size_t f = from; f < to; ++f)
        for (int c = 0; c < channels; ++c) {
            const double rest = out.samples[f * channels + c] - gain * At(f, c);
            sum += rest * rest;
        }
    return to > from ? std::sqrt(sum / double((to - from) * channels)) : 0;
}

double MusicTrack::LargestStep() const {
    double step = 0;
    const size_t n = frames();
    for (size_t f = 0; f + 1 < n; ++f)  // within the clip: the join of the loop is what is measured
        for (int c = 0; c < channels; ++c)
            step = std::max(step, std::fabs(double(pcm[(f + 1) * channels + c]) - pcm[f * channels + c]));
    return step * gain;
}
