/*
 * Checks AudioClip loading against WAV files built byte by byte in the temporary content folder.
 * The samples follow a simple formula, so a test can work out the value expected at a given frame.
 * Clips are loaded by a path relative to the content root, without the extension, and a failed
 * load shows up as an empty pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class AudioClipTest : public ContentTest {
protected:
    // A 16-bit stereo file of `frames` frames at 8000 Hz, left rising from 0, right its negative.
    void WriteTone(const std::string& name, uint32_t frames) {
        std::vector<uint8_t> b;
        // Low byte first, as WAV stores its numbers.
        auto put16 = [&](uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
        auto put32 = [&](uint32_t v) {
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        };
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        tag("RIFF");
        // The RIFF size leaves out its own first 8 bytes: 36 of remaining header plus 4 per stereo
        // frame, so 16036 for 4000 frames.
        put32(36 + frames * 4);
        tag("WAVE");
        tag("fmt ");
        put32(16);
        put16(1);
        put16(2);
        put32(8000);
        put32(8000 * 4);
        put16(4);
        put16(16);
        tag("data");
        put32(frames * 4);
        for (uint32_t i = 0; i < frames; ++i) {
            // Frame 2048 reaches 32768, which reads back as -32768, so the left channel rises only
            // up to frame 2047.
            put16(static_cast<uint16_t>(i * 16));
            put16(static_cast<uint16_t>(-static_cast<int32_t>(i * 16)));
        }
        std::filesystem::create_directories(root / "Audio");
        std::ofstream(root / "Audio" / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

}  // namespace

// A clip knows its length from the file's layout; its samples, decoded when first asked for, are the file's.
TEST_F(AudioClipTest, LoadedClipHasItsLengthAndItsSamples) {
    WriteTone("tone", 4000);
    auto clip = AudioClip::Load("Audio/tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->frames(), 4000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    const auto& samples = clip->samples();
    ASSERT_EQ(samples.size(), 8000u);
    EXPECT_EQ(samples[0], 0.0f);
    // Channels are interleaved: frame 1000 has its left sample at index 2000, written as 1000 *
    // 16.
    EXPECT_FLOAT_EQ(samples[2 * 1000], 16000 / 32768.0f);
    EXPECT_FLOAT_EQ(samples[2 * 1000 + 1], -16000 / 32768.0f);
    EXPECT_EQ(AudioClip::Load("Audio/tone"), clip);  // cached
}

TEST_F(AudioClipTest, AFileThatIsNoSoundGivesNoClip) {
    Write("Audio/noise.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(AudioClip::Load("Audio/noise"));
    EXPECT_TRUE(Log::Contains("is not a usable sound"));
    EXPECT_FALSE(AudioClip::Load("Audio/missing"));
}
