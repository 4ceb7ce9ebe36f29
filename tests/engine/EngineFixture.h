#pragma once
// A fresh engine per test, with its data folder in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Shutdown();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::path(DM_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Log::ClearRecent();
    }
    void TearDown() override { engine::Engine::Shutdown(); }

    std::filesystem::path dataDir;
};

// An engine whose only content root is a temporary folder the test writes files into.
class ContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = dataDir / "content";
        engine::Resources::SetRoots({root});
    }
    void TearDown() override {
        engine::Resources::SetRoots({DM_TEST_CONTENT_SOURCE, DM_TEST_CONTENT_BUILD});
        EngineTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }

    std::filesystem::path root;
};
