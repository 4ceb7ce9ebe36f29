// The game in its window under Xvfb, its sound going to SDL's disk audio driver: the recording must
// start with the music, loop it seamlessly, carry every merge, fall silent when the sound switch is
// off, and never reach full scale however the sounds pile up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordedOutput.h"
#include "data/GameData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/audio/PcmRender.h"
#include "engine/core/Application.h"
#include "engine/core/Json.h"
#include "tests/app/TouchingEights.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

bool IsMergeSound(const std::string& name) {
    return name == "merge" || name == "supermerge" || name == "CoinBallmerge";
}

class SoundOutputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (std::string(DM_XVFB_RUN).empty() || !std::filesystem::exists(DM_XVFB_RUN))
            GTEST_SKIP() << "xvfb-run is not installed: the sound output is not checked";
        std::filesystem::create_directories(dataDir / "data");
    }

    std::filesystem::path Raw() const { return dataDir / "out.raw"; }
    std::filesystem::path Log() const { return dataDir / "data" / "log.txt"; }

    // The game in a window with `args`, recording its sound; its exit code.
    int RunGame(const std::string& args) {
        std::filesystem::remove(Raw());
        std::ostringstream command;
        command << "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" << Raw().string()
                << "' LSAN_OPTIONS=suppressions=" << DM_LSAN_SUPPRESSIONS << " " << DM_XVFB_RUN
                << " -a -s '-screen 0 1280x1024x24' " << DM_GAME_EXE << " --seed 7 --data-dir '"
                << (dataDir / "data").string() << "' " << args << " > '" << (dataDir / "game.out").string() << "' 2>&1";
        int status = std::system(command.str().c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output() const {
        std::ifstream in(dataDir / "game.out");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Drops at the middle of the field, `gap` seconds apart from 0.5 s, then a quit at `quitAt`.
    std::filesystem::path WriteDropScript(int drops, float gap, float quitAt) {
        auto file = dataDir / "drops.jsonl";
        std::ofstream out(file);
        for (int i = 0; i < drops; ++i) {
            const float at = 0.5f + gap * i;
            const int x = 250 + 40 * (i % 2);
            out << R"({"at": )" << at << R"(, "do": "down", "x": )" << x << R"(, "y": 300})"
                << "\n"
                << R"({"at": )" << at + 0.1f << R"(, "do": "up", "x": )" << x << R"(, "y": 300})"
                << "\n";
        }
        out << R"({"at": )" << quitAt << R"(, "do": "quit"})"
            << "\n";
        return file;
    }

    std::optional<RecordedOutput> Recording() {
        std::string error;
        auto out = RecordedOutput::Read(Raw(), Log(), error);
        EXPECT_TRUE(out) << error << "\n" << Output();
        return out;
    }

    // The music clip as this recording's device plays it.
    static MusicTrack Music(const RecordedOutput& out) {
        auto clip = AudioClip::Load("Audio/bgm");
        EXPECT_TRUE(clip);
        MusicTrack music;
        music.channels = out.channels;
        if (clip) music.pcm = RenderPcm(*clip, out.rate, out.channels, 1);
        return music;
    }

    // Each merge's sound is heard within a few game frames (and one sound buffer) of its start:
    // the recording holds that much more than the music there. The music is lined up anew wherever
    // it was started again (the window taking the focus back restarts it).
    static void ExpectEveryMergeHeard(const RecordedOutput& out) {
        const size_t soon = static_cast<size_t>(out.rate * 3 / 60) + 1024 + 256;
        MusicTrack music = Music(out);
        int merges = 0;
        for (const VoiceStart& start : out.starts) {
            if (start.name == "bgm") {
                music.LineUp(out, start.frame, static_cast<size_t>(out.rate / 4));
                continue;
            }
            if (!IsMergeSound(start.name) || start.frame + soon > out.frames()) continue;
            ++merges;
            EXPECT_GT(music.ResidualRms(out, start.frame, start.frame + soon), 0.02)
                << "'" << start.name << "' started at frame " << start.frame << " is not heard";
        }
        EXPECT_GE(merges, 1) << "no merge sound was played";
    }
};

}  // namespace

TEST_F(SoundOutputTest, MusicStartsAndLoopsSeamlesslyMergesAreHeardAndNothingReachesFullScale) {
    // Drops for six seconds, then quiet through two of the music's loops: balls of the window's
    // game may still roll into a merge long after the last drop on a busy machine, so the seam is
    // checked at the first loop point that nothing else plays over.
    const auto bgm = AudioClip::Load("Audio/bgm");
    ASSERT_TRUE(bgm);
    const float quitAt = 2 * bgm->length() + 1.5f;
    ASSERT_EQ(RunGame("--script '" + WriteDropScript(10, 0.6f, quitAt).string() + "'"), 0) << Output();
    auto out = Recording();
    ASSERT_TRUE(out);
    MusicTrack music = Music(*out);
    ASSERT_GT(music.frames(), 0u);

    EXPECT_LT(out->Peak(), 1.0f) << "the output reached full scale";
    EXPECT_LE(out->Peak(), MasterLimiter::kCeiling + 1e-6f);

    // The music is the first sound and opens the output, from its beginning, at its volume with
    // the mix's headroom.
    ASSERT_FALSE(out->starts.empty());
    ASSERT_EQ(out->starts.front().name, "bgm");
    const size_t firstSpan = std::min<size_t>(
        out->rate / 4, (out->starts.size() > 1 ? out->starts[1].frame : out->frames()) - out->starts.front().frame);
    ASSERT_TRUE(music.LineUp(*out, out->starts.front().frame, firstSpan)) << "the recording is silent";
    EXPECT_NEAR(music.gain, 0.45 * MasterLimiter::kHeadroom, 0.01);
    // A clip played from elsewhere, or late, leaves a residual of hundredths (a merge sound is heard
    // at 0.02); a cold first start of the game has been seen to leave up to 8e-4 here.
    EXPECT_LT(music.ResidualRms(*out, music.start, music.start + firstSpan), 2e-3)
        << "the output does not open with the music from its beginning";
    EXPECT_EQ(out->Rms(0, music.start), 0) << "something played before the music";

    // The window taking the focus starts it again from the beginning; from the last start before
    // the first effect it plays on undisturbed.
    size_t firstEffect = out->frames(), musicStarted = 0;
    for (const VoiceStart& start : out->starts)
        if (start.name != "bgm") firstEffect = std::min(firstEffect, start.frame);
        else if (start.frame < firstEffect) musicStarted = start.frame;
    ASSERT_GT(firstEffect, musicStarted + out->rate / 2) << "an effect played too soon after the music started";
    ASSERT_TRUE(music.LineUp(*out, musicStarted, static_cast<size_t>(out->rate / 4)));
    EXPECT_LT(music.ResidualRms(*out, music.start, firstEffect), 1e-4) << "the music is not the clip from its start";

    ExpectEveryMergeHeard(*out);

    // A loop point: the music's end runs into its beginning with no gap and no click.
    const size_t around = static_cast<size_t>(out->rate / 4);
    auto quietAround = [&](size_t loop) {
        for (const VoiceStart& start : out->starts) {
            if (start.name == "bgm") continue;
            auto clip = AudioClip::Load("Audio/" + start.name);
            EXPECT_TRUE(clip) << start.name;
            const auto end = start.frame + static_cast<size_t>((clip ? clip->length() : 0) * out->rate) + 2048;
            if (end > loop - around && start.frame < loop + around) return false;
        }
        return true;
    };
    size_t loop = music.start + music.frames();
    while (loop + around < out->frames() && !quietAround(loop)) loop += music.frames();
    ASSERT_GT(out->frames(), loop + around) << "the recording ends before the music loops with nothing over it";
    EXPECT_LT(music.ResidualRms(*out, loop - around, loop + around), 1e-4) << "a gap at the loop point";
    double step = 0;
    for (size_t f = loop - around; f < loop + around; ++f)
        for (int c = 0; c < out->channels; ++c)
            step = std::max(step, double(std::fabs(out->samples[(f + 1) * out->channels + c] -
                                                   out->samples[f * out->channels + c])));
    EXPECT_LE(step, music.LargestStep() * 1.01) << "a click at the loop point";
    std::printf("sound: peak %.3f, largest step at the loop %.4f (the music's own %.4f), %zu sounds\n", out->Peak(),
                step, music.LargestStep(), out->starts.size());
}

TEST_F(SoundOutputTest, WithTheSoundSwitchOffMergesAndMusicAreSilent) {
    // The saved game has the player's sound switch off, and its field starts with two touching
    // eights: a merge happens whatever the drops meet.
    Application::SetPersistentDataPath(dataDir / "data");
    GameData* data = GameData::Singleton();
    data->Load();
    data->setAudioToggle(false);
    data->sceneData = app_test::TwoTouchingEights().ToJson();
    data->Save();
    GameData::Recreate();
    Engine::Shutdown();

    const auto dump = dataDir / "dump.json";
    ASSERT_EQ(RunGame("--script '" + WriteDropScript(8, 0.5f, 6.0f).string() + "' --dump '" + dump.string() + "'"), 0)
        << Output();
    std::ifstream dumpFile(dump);
    auto state = ParseJson(std::string(std::istreambuf_iterator<char>(dumpFile), {}));
    ASSERT_TRUE(state);
    EXPECT_GT((*state)["gameData"]["curTotalScore"].get<int64_t>(), 0) << "no merge happened";

    std::ifstream log(Log());
    const std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_EQ(text.find("' starts at "), std::string::npos) << "a sound played with the switch off";
    std::ifstream raw(Raw(), std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(raw), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
}

// `make soak`: a long bot run (DM_SOAK_DROPS drops) with every merge heard and no sample at full scale.
TEST_F(SoundOutputTest, SoakBotRunStaysBelowFullScale) {
    const char* drops = std::getenv("DM_SOAK_DROPS");
    if (!drops) GTEST_SKIP() << "a soak test: set DM_SOAK_DROPS (make soak)";
    ASSERT_EQ(RunGame(std::string("--autoplay ") + drops), 0) << Output();
    auto out = Recording();
    ASSERT_TRUE(out);
    size_t atFullScale = 0;
    for (float s : out->samples) atFullScale += std::fabs(s) >= 1.0f ? 1 : 0;
    EXPECT_EQ(atFullScale, 0u) << "samples at full scale";
    EXPECT_LE(out->Peak(), MasterLimiter::kCeiling + 1e-6f);
    MusicTrack music = Music(*out);
    ASSERT_FALSE(out->starts.empty());
    ASSERT_EQ(out->starts.front().name, "bgm");
    ASSERT_TRUE(music.LineUp(*out, out->starts.front().frame, static_cast<size_t>(out->rate / 4)));
    EXPECT_NEAR(music.gain, 0.45 * MasterLimiter::kHeadroom, 0.01) << "the music does not start the output";
    ExpectEveryMergeHeard(*out);
    std::printf("soak: %zu s of sound, %zu sounds, peak %.3f\n", out->frames() / static_cast<size_t>(out->rate),
                out->starts.size(), out->Peak());
}
