#pragma once
// The real game, headless: the play scene with its real physics, content and data file, driven by
// input scripts in a fresh data folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptPlayer.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "shared/PlayScene.h"

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Shutdown();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir =
            std::filesystem::path(DM_TEST_TMP) / "play" / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir);
        FreshProcess();
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    }

    void FreshProcess() {
        play::FreshProcess(dataDir);
        engine::Log::ClearRecent();
    }
    void SaveField(const std::vector<Item>& balls) { play::SaveField(balls); }
    void StartGame(uint32_t seed = 1) { ASSERT_TRUE(play::StartGame(seed)); }

    Level3d* level() const { return Level3d::Instance; }
    PropParam3d* hand() const { return level() ? level()->GetCurBall() : nullptr; }
    std::vector<PropParam3d*> field() const { return level()->FieldBalls(); }

    // Plays input script lines; their "at" is counted from now.
    void Script(const std::vector<std::string>& lines) {
        std::string text;
        float now = engine::Time::unscaledTime();
        for (const std::string& line : lines) {
            auto json = engine::ParseJson(line);
            if (json && json->contains("at")) (*json)["at"] = now + (*json)["at"].get<float>();
            text += (json ? json->dump() : line) + "\n";
        }
        engine::ScriptPlayer::Load(text);
    }

    // Screen pixels of a drag that moves the ball in hand by `dx` field units.
    static float DragPixels(float dx) { return engine::Screen::CentimetresToPixels(dx / 8.0f); }

    // Press in the middle of the screen, drag by `dx` units, lift: one drop.
    void Drop(float dx = 0, float at = 0) {
        float x = engine::Screen::width() * 0.5f, y = engine::Screen::height() * 0.5f;
        std::string px = std::to_string(x + DragPixels(dx)), py = std::to_string(y);
        Script({R"({"at":)" + std::to_string(at) + R"(,"do":"down","x":)" + std::to_string(x) + R"(,"y":)" + py + "}",
                R"({"at":)" + std::to_string(at + 0.05f) + R"(,"do":"move","x":)" + px + R"(,"y":)" + py + "}",
                R"({"at":)" + std::to_string(at + 0.1f) + R"(,"do":"up","x":)" + px + R"(,"y":)" + py + "}"});
    }

    void Run(float seconds) { engine::Engine::RunSeconds(seconds); }

public:
    static Item Ball(int64_t value, float x, float y) { return play::Ball(value, x, y); }

protected:
    std::filesystem::path dataDir;
};
