#pragma once
// A fresh engine with the silent audio backend, and short test clips.
#include <memory>
#include <vector>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "tests/engine/EngineFixture.h"

class AudioTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterAudioComponents();
        engine::AudioSystem::UseBackend(engine::AudioBackendKind::Silent);
    }

    engine::SilentAudioBackend& silent() { return *engine::Engine::System<engine::AudioSystem>().silentBackend(); }

    // `seconds` of a quiet mono tone at 1000 samples a second.
    static std::shared_ptr<const engine::AudioClip> Clip(float seconds) {
        return engine::AudioClip::Create("tone", 1, 1000,
                                         std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
    }

    static engine::AudioSource* Source(std::shared_ptr<const engine::AudioClip> clip, bool loop = false) {
        auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
        source->SetClip(std::move(clip));
        source->SetLoop(loop);
        return source;
    }

    // Runs frames until the source stops (at most `limit` seconds); the seconds that took.
    static float SecondsUntilStopped(const engine::AudioSource& source, float limit = 10) {
        float elapsed = 0;
        while (source.isPlaying() && elapsed < limit) {
            engine::Engine::Frame(kFrame);
            elapsed += kFrame;
        }
        return elapsed;
    }
};
