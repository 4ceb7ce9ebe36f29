#pragma once
// A fresh engine per test, with its data folder in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Shutdown();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() / "dropmerge-tests" /
                  (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Log::ClearRecent();
    }
    void TearDown() override { engine::Engine::Shutdown(); }

    std::filesystem::path dataDir;
};
