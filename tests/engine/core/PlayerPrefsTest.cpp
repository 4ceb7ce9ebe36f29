#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/engine/EngineFixture.h"
#include "engine/core/PlayerPrefs.h"

using namespace engine;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayerPrefsTest : public EngineTest {};

}  // namespace

TEST_F(PlayerPrefsTest, SavedValuesSurviveAReload) {
    PlayerPrefs::SetInt("SoundFlag", 1);
    PlayerPrefs::SetInt("big", int64_t{1} << 40);
    PlayerPrefs::SetString("user_allcfg_raw", "{\"list\":[]}");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("SoundFlag"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt64("big"), int64_t{1} << 40);
    EXPECT_EQ(PlayerPrefs::GetInt("big", 7), 7);  // does not fit an int
    EXPECT_EQ(PlayerPrefs::GetString("user_allcfg_raw"), "{\"list\":[]}");
    EXPECT_EQ(PlayerPrefs::GetString("SoundFlag", "x"), "x");  // wrong kind reads as the default
    PlayerPrefs::DeleteKey("SoundFlag");
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundFlag"));
}

TEST_F(PlayerPrefsTest, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    PlayerPrefs::SetString("a", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("b", "2");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadAll(PlayerPrefs::FilePath()), "{\"a\":\"1\",\"b\":\"2\"}");
    for (auto& entry : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename(), "prefs.json");
}

TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndReadAsEmpty) {
    for (const char* damaged : {"{not json", "[1,2]", "{\"a\":1.5}"}) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        std::ofstream(PlayerPrefs::FilePath()) << damaged;
        PlayerPrefs::Reload();
        Log::ClearRecent();
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << damaged;
        EXPECT_TRUE(Log::Contains("is damaged")) << damaged;
        int aside = 0;
        for (auto& entry : std::filesystem::directory_iterator(dataDir))
            if (entry.path().filename().string().find("prefs.json.damaged-") == 0) {
                ++aside;
                EXPECT_EQ(ReadAll(entry.path()), damaged);
            }
        EXPECT_EQ(aside, 1) << damaged;
        PlayerPrefs::SetString("a", "ok");
        ASSERT_TRUE(PlayerPrefs::Save());
    }
}
