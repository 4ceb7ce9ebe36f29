#pragma once
// A fresh engine and fresh asset managers per test, the build's package folder as the package and
// the test's own data folder holding the update directory; helpers that write bundles, sound or
// hostile, into it.
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/ContentPacks.h"
#include "assets/IOTools.h"
#include "boot/ComponentTypes.h"
#include "engine/core/Log.h"
#include "tests/engine/EngineFixture.h"
#include "tools/bundler/BundleWriter.h"

class AssetsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetGameManagers();
        engine::Resources::SetRoots({DM_TEST_CONTENT_SOURCE, DM_TEST_CONTENT_BUILD});
        IOTools::Init();
        updateDir = IOTools::GetUpdateBasePath();
    }
    void TearDown() override {
        ResetGameManagers();
        IOTools::Reset();
        EngineTest::TearDown();
    }

    // A bundle in the update directory, written by the bundler.
    void WriteBundle(const std::string& name, const std::map<std::string, std::string>& entries,
                     nlohmann::ordered_json manifest = nlohmann::ordered_json::object()) {
        BundleWriter writer(name, std::move(manifest));
        for (const auto& [entry, bytes] : entries) writer.Add(entry, bytes);
        ASSERT_TRUE(writer.Write(updateDir / (name + IOTools::abSuffix)));
    }

    // A dependency list as the bundler writes it.
    static std::string Deps(const std::vector<std::string>& sprites, const std::vector<std::string>& meshes,
                            const nlohmann::ordered_json& materials = nlohmann::ordered_json::array()) {
        return nlohmann::ordered_json{{"allMatDepInfos", materials},
                                      {"allSpriteDeps", sprites},
                                      {"allMeshDeps", meshes},
                                      {"allAniClipDeps", nlohmann::ordered_json::array()},
                                      {"depCount", sprites.size() + meshes.size()}}
            .dump();
    }

    // An archive written by libzip without the bundler's checks: what a stranger could send.
    static void WriteRawZip(const std::filesystem::path& file,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(archive);
        for (const auto& [name, bytes] : entries) {
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0) << name;
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }

    static std::string Manifest(const std::string& name) {
        return nlohmann::ordered_json{{"format", "dropmerge-bundle"}, {"version", 1}, {"name", name}}.dump();
    }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
        return bytes;
    }

    static int LogLinesWith(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::Recent()) n += line.find(text) != std::string::npos;
        return n;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Frame(1.0f / 60.0f);
    }

    std::filesystem::path updateDir;
};
