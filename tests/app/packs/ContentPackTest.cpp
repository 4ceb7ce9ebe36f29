#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/render/Image.h"
#include "tests/app/GameProcess.h"

using namespace app_test;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

engine::Json ReadJson(const fs::path& file) {
    auto json = engine::ParseJson(ReadText(file));
    return json ? *json : engine::Json();
}

// bundler pack OUT FOLDER; its exit status.
int Pack(const fs::path& out, const fs::path& folder) {
    std::vector<std::string> all{DM_TEST_BUNDLER, "pack", out.string(), folder.string()};
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const engine::Json* Text(const engine::Json& dump, const char* window, const char* text) {
    auto w = dump["windows"].find(window);
    if (w == dump["windows"].end()) return nullptr;
    auto t = (*w)["texts"].find(text);
    return t == (*w)["texts"].end() ? nullptr : &*t;
}

engine::Image Red() {
    return engine::Image(32, 32, engine::Color32{230, 20, 20, 255});
}

// Pixels of a strong red, the colour the pack gives the background.
int RedPixels(const fs::path& png) {
    auto image = engine::Image::LoadFile(png);
    if (!image) return -1;
    int red = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            auto c = image->at(x, y);
            red += c.r > 180 && c.g < 70 && c.b < 70;
        }
    return red;
}

class ContentPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder();
        updateDir = dir / "data/Config/res";
        fs::create_directories(updateDir);
    }

    Result Run(const std::string& name) {
        GameProcess game(
            dir, {"--headless", "--seed", "3", "--data-dir", (dir / "data").string(), "--frames", "160", "--dump",
                  (dir / (name + ".json")).string(), "--screenshot", (dir / (name + ".png")).string(), "--verbose"});
        return game.Wait();
    }

    // A pack folder made from a shipped file, changed by `edit`.
    void Shipped(const fs::path& folder, const std::string& path, const std::function<void(engine::Json&)>& edit) {
        auto json = ReadJson(fs::path(DM_TEST_CONTENT_SOURCE) / path);
        ASSERT_TRUE(json.is_object()) << path;
        edit(json);
        Write(folder / path, json.dump(1));
    }

    fs::path dir, updateDir;
};

const char* kNoDeps =
    R"({"allMatDepInfos": [], "allSpriteDeps": [], "allMeshDeps": [], "allAniClipDeps": [], "depCount": 0})";

}  // namespace

// A player's pack replaces the default background and the main window's layout, adds a skin and a
// background to the shop, and a broken or badly named file beside them changes nothing else.
TEST_F(ContentPackTest, PacksInTheUpdateDirectoryReplaceAndAddContentAtTheNextStart) {
    const Result before = Run("before");
    ASSERT_EQ(before.exitCode, 0) << before.err;
    EXPECT_EQ(ReadText(dir / "data/log.txt").find("cs win:SplashWindow"), std::string::npos) << "no packs, no splash";

    const fs::path src = dir / "packs";
    // The default background in red, and a new background for the shop.
    for (const std::string picture : {"Default/BgInner", "Default/BackGround", "Lava/BgInner", "Lava/BackGround"}) {
        const fs::path file =
            src / (picture.starts_with("Default") ? "t_default" : "t_lava") / "Skins" / (picture + ".png");
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(Red().SavePng(file));
    }
    Write(src / "t_lava/bundle.json", R"({"shop": {"t_id": 7, "icon": "skin_bg_6", "coin": 5000}})");
    // The main window with the score lower down.
    Shipped(src / "ui_main", "UI/Main/package.json", [](engine::Json& package) {
        for (auto& [name, component] : package["components"].items())
            for (auto& child : component["children"])
                if (child["name"] == "scoreTxt") child["xy"] = {0, 600};
    });
    // A new skin for the shop.
    Write(src / "m_ballruby/Model/ballRuby.json", R"({"prefab": "Model/ballBase", "name": "ballRuby"})");
    Write(src / "m_ballruby/bundle.json", R"({"shop": {"t_id": 20, "icon": "skin_ball_3", "coin": 900}})");
    Write(src / "dep_ballruby/dep_ballruby.json", kNoDeps);
    for (const char* pack : {"t_default", "t_lava", "ui_main", "m_ballruby", "dep_ballruby"})
        ASSERT_EQ(Pack(updateDir / (std::string(pack) + ".aab"), src / pack), 0) << pack;
    // A damaged pack and a file whose name is not a bundle name.
    const std::string good = ReadText(updateDir / "m_ballruby.aab");
    Write(updateDir / "m_ballwood.aab", good.substr(0, good.size() / 2));
    Write(updateDir / "m_bad name.aab", good);

    const Result after = Run("after");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::string log = ReadText(dir / "data/log.txt");
    EXPECT_NE(log.find("content pack loaded: t_default.aab"), std::string::npos);
    EXPECT_NE(log.find("t_lava is in the shop as id 7"), std::string::npos);
    EXPECT_NE(log.find("UIManager: package Main from " + (updateDir / "ui_main.aab").string()), std::string::npos);
    EXPECT_NE(log.find("m_ballruby is in the shop as id 20"), std::string::npos);
    EXPECT_NE(log.find("Load bundle error：" + (updateDir / "m_ballwood.aab").string()), std::string::npos);
    EXPECT_NE(log.find("'m_bad name.aab' is not a bundle name"), std::string::npos);
    // The splash showed the packs loading and has handed over by the screenshot.
    EXPECT_NE(log.find("cs win:SplashWindow"), std::string::npos);

    const engine::Json dumpBefore = ReadJson(dir / "before.json"), dumpAfter = ReadJson(dir / "after.json");
    const engine::Json* scoreBefore = Text(dumpBefore, "MainWindow", "scoreTxt");
    const engine::Json* scoreAfter = Text(dumpAfter, "MainWindow", "scoreTxt");
    ASSERT_TRUE(scoreBefore && scoreAfter);
    EXPECT_EQ((*scoreBefore)["rect"][1], 232);
    EXPECT_EQ((*scoreAfter)["rect"][1], 600);
    // The field's backdrop is red now.
    EXPECT_LT(RedPixels(dir / "before.png"), 10000);
    EXPECT_GT(RedPixels(dir / "after.png"), 200000);
}
