#pragma once
// A fresh game state, archive and event bus per test, saving into a temporary data folder, with the
// clock stopped at a chosen time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "boot/ComponentTypes.h"
#include "data/ArchiveManager.h"
#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "framework/EventDispatcher.h"
#include "framework/TimeStamp.h"

class DataTest : public ::testing::Test {
protected:
    // 2024-03-01 08:00:00 UTC.
    static constexpr int64_t kStartUnixSeconds = 1709280000;

    void SetUp() override {
        engine::Engine::Shutdown();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::path(DM_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        engine::PlayerPrefs::Reload();
        engine::Log::ClearRecent();
        SetNow(kStartUnixSeconds);
        FreshProcess();
    }
    void TearDown() override {
        ResetGameManagers();
        TimeStamp::SetClock(nullptr);
        engine::Engine::Shutdown();
    }

    // What a new start of the game sees: nothing in memory, the preferences file on disk.
    void FreshProcess() {
        ResetGameManagers();
        engine::PlayerPrefs::Reload();
    }

    void SetNow(int64_t unixSeconds) {
        TimeStamp::SetClock(
            [unixSeconds] { return std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds)); });
    }

    // Stores an archive as if an earlier run had saved it.
    void StoreArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
        ArchiveManager::KeyValues values;
        for (const auto& [key, value] : entries) values.list.push_back({key, value});
        StoreRaw(ArchiveManager::Serialize(values));
    }
    void StoreRaw(const std::string& text) {
        engine::PlayerPrefs::SetString("vexo_v2_allcfg_raw", text);
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        FreshProcess();
    }
    std::string StoredText() {
        engine::PlayerPrefs::Reload();
        return engine::PlayerPrefs::GetString("vexo_v2_allcfg_raw", "<none>");
    }
    // The archive as written to disk, key by key.
    std::vector<std::pair<std::string, std::string>> StoredEntries() {
        std::vector<std::pair<std::string, std::string>> entries;
        auto values = ArchiveManager::Deserialize(StoredText());
        if (values)
            for (auto& pair : values->list) entries.emplace_back(pair.key, pair.value);
        return entries;
    }
    std::string StoredValue(const std::string& key) {
        for (auto& [k, v] : StoredEntries())
            if (k == key) return v;
        return "<absent>";
    }

    std::filesystem::path dataDir;
};

// Records every event id (and its parameter) that passes the bus while it lives.
class EventRecorder {
public:
    explicit EventRecorder(std::vector<int> ids) : ids_(std::move(ids)) {
        for (int id : ids_) EventDispatcher::Singleton()->AddListener(id, Action());
    }
    ~EventRecorder() {
        for (int id : ids_) EventDispatcher::Singleton()->RemoveListener(id, Action());
    }
    void On(int id, const EventParam& para) {
        seen.push_back(id);
        withTrue.push_back(std::holds_alternative<bool>(para) && std::get<bool>(para));
    }
    std::vector<int> seen;
    std::vector<bool> withTrue;

private:
    EventAction Action() { return EventAction::Bind<&EventRecorder::On>(this); }
    std::vector<int> ids_;
};
