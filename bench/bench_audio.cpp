// Audio: reading the music file, rendering it for the sound device (the wait before the first
// music plays), the master limiter on one device buffer (sound-thread time), one frame of the audio
// clock with many sources, and a round of the game's pooled one-shot sounds.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "audio/AudioHelper.h"
#include "boot/ComponentTypes.h"
#include "data/GameData.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/audio/PcmRender.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

void BM_DecodeMusicFile(benchmark::State& state) {
    auto file = engine::Resources::Resolve("Audio/bgm", {".wav"});
    if (!file) return state.SkipWithError("Audio/bgm.wav is missing: build the content target");
    std::ifstream in(*file, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(engine::DecodeWav(bytes, error));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeMusicFile)->Unit(benchmark::kMillisecond);

void BM_RenderMusicForTheDevice(benchmark::State& state) {
    auto clip = engine::AudioClip::Load("Audio/bgm");
    if (!clip) return state.SkipWithError("Audio/bgm.wav is missing: build the content target");
    const float pitch = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) benchmark::DoNotOptimize(engine::RenderPcm(*clip, 44100, 2, pitch).data());
}
BENCHMARK(BM_RenderMusicForTheDevice)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// One buffer of the device (1024 stereo frames at 44.1 kHz: 23 ms of sound): a quiet mix (0), and
// one loud enough to limit all along (1).
void BM_MasterLimiterBuffer(benchmark::State& state) {
    engine::MasterLimiter limiter(44100, 2);
    std::vector<float> buffer(2048);
    const float level = state.range(0) ? 2.5f : 0.5f;
    for (auto _ : state) {
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = (i / 2 % 100 < 50) ? level : -level;
        limiter.Process(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_MasterLimiterBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AudioFrameWithPlayingSources(benchmark::State& state) {
    engine::Engine::Shutdown();
    engine::AudioSystem::UseBackend(engine::AudioBackendKind::Silent);
    auto clip = engine::AudioClip::Create("tone", 1, 1000, std::vector<float>(1000, 0.1f));
    for (int i = 0; i < state.range(0); ++i) {
        auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play();
    }
    for (auto _ : state) engine::Engine::Frame(1.0f / 60.0f);
    engine::Engine::Shutdown();
}
BENCHMARK(BM_AudioFrameWithPlayingSources)->Arg(10)->Arg(200);

// Five merge sounds and a button a second, each returned after its time: after the first round
// everything comes from the idle lists.
void BM_PooledSoundsPerSecond(benchmark::State& state) {
    engine::Engine::Shutdown();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::RegisterAudioComponents();
    engine::AudioSystem::UseBackend(engine::AudioBackendKind::Silent);
    ResetGameManagers();
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) AudioHelper::Singleton()->Play("merge", 1, 1);
        AudioHelper::Singleton()->Play("button", 1, 1);
        engine::Engine::RunSeconds(1.05f);
    }
    ResetGameManagers();
    engine::Engine::Shutdown();
}
BENCHMARK(BM_PooledSoundsPerSecond)->Unit(benchmark::kMillisecond);

}  // namespace
