/*
 * Checks that the preference store reads back what it saved, replaces its file whole, and leaves a
 * damaged file in place when it cannot be kept aside. A test puts a file on disk and calls Reload,
 * which forgets the values in memory; the next read of a key loads the file, so the log is cleared
 * and disk failures are armed between the two. Plain cases use the real data folder; failing ones
 * install a disk on which an operation chosen by number fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/PowerCutFileSystem.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayerPrefsTest : public EngineTest {
protected:
    void TearDown() override {
        PlayerPrefs::Reload();
        // The substitute disk is a local of the test body, so it must not stay installed for the
        // next test.
        FileSystem::Use(nullptr);
        EngineTest::TearDown();
    }
    // Puts `text` in prefs.json as an earlier run (or a broken disk) left it.
    void WriteStore(const std::string& text) {
        // Emptying the folder removes copies kept aside by the previous round, which would spoil
        // the count of exactly one.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        std::ofstream(PlayerPrefs::FilePath(), std::ios::binary) << text;
        PlayerPrefs::Reload();
        Log::ClearRecent();
    }
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> files;
        for (auto& entry : std::filesystem::directory_iterator(dataDir))
            if (entry.path().filename().string().find("prefs.json.damaged-") == 0) files.push_back(entry.path());
        return files;
    }
};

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
    for (auto& entry : std::filesystem::directory_iterator(dataDir)) EXPECT_EQ(entry.path().filename(), "prefs.json");
}

TEST_F(PlayerPrefsTest, BackgroundSavesLandInOrderAndReportTheirFailures) {
    for (int i = 0; i < 20; ++i) {
        PlayerPrefs::SetInt("n", i);
        PlayerPrefs::SaveInBackground();
    }
    // Wait before reading the file: the saves were queued without waiting, and the last one, 19,
    // must win.
    ASSERT_TRUE(PlayerPrefs::WaitForBackgroundSave());
    EXPECT_EQ(ReadAll(PlayerPrefs::FilePath()), "{\"n\":19}");

    PowerCutFileSystem disk;
    FileSystem::Use(&disk);
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("n", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Counted from here, after the save above, whose own operations also advance the counter.
    disk.FailOperation(disk.operations() + 3, std::errc::io_error);  // the write of the new bytes
    PlayerPrefs::SetInt("n", 2);
    PlayerPrefs::SaveInBackground();
    EXPECT_FALSE(PlayerPrefs::WaitForBackgroundSave());
    EXPECT_TRUE(Log::Contains("saving failed")) << "the failure is logged";
    EXPECT_EQ(disk.Contents(PlayerPrefs::FilePath()), "{\"n\":1}");
    // No value is set in between, so the failed save must have left n = 2 as still to be written.
    EXPECT_TRUE(PlayerPrefs::Save()) << "the next save is not blamed for the earlier one";
    EXPECT_EQ(disk.Contents(PlayerPrefs::FilePath()), "{\"n\":2}");
}

TEST_F(PlayerPrefsTest, ADamagedFileIsKeptAsideWholeAndReadAsEmpty) {
    // 65 MiB of filler in well-formed JSON, so its size is the only ground for refusing it.
    const std::string tooLarge = "{\"a\":\"" + std::string(65u << 20, 'x') + "\"}";
    for (const std::string& damaged :
         {std::string("{not json"), std::string("[1,2]"), std::string("\"text\""), tooLarge}) {
        const std::string shown = damaged.substr(0, 12);
        WriteStore(damaged);
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << shown;
        EXPECT_TRUE(Log::Contains("is damaged")) << shown;
        auto aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u) << shown;
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on failure, over 65
        // MiB each for the largest.
        EXPECT_TRUE(ReadAll(aside[0]) == damaged) << shown;
        PlayerPrefs::SetString("a", "ok");
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_EQ(KeptAside().size(), 1u) << "saving does not touch the copy";
    }
}

TEST_F(PlayerPrefsTest, AKeyOfAnotherKindIsSetAsideAndEveryOtherKeyStays) {
    // 18446744073709551615 is 2^64 - 1: it fits an unsigned 64-bit integer but not a signed one,
    // unlike the -2^63 stored under "big" below, which must survive.
    const char* bad[] = {"1.5", "true",     "null", "123456789012345678901234567890", "18446744073709551615",
                         "[1]", "{\"x\":1}"};
    for (const char* value : bad) {
        // Good keys stand on both sides of the bad one, so a loader that stopped there would lose
        // SoundFlag and big.
        const std::string text = std::string("{\"MusicFlag\":0,\"vexo_v2_allcfg_raw\":\"{\\\"list\\\":[]}\",") +
                                 "\"MusicVolume\":" + value + ",\"SoundFlag\":1,\"big\":-9223372036854775808}";
        WriteStore(text);
        // The default 1 differs from the stored 0, so a lost key cannot pass.
        EXPECT_EQ(PlayerPrefs::GetInt("MusicFlag", 1), 0) << value;
        EXPECT_EQ(PlayerPrefs::GetInt("SoundFlag"), 1) << value;
        EXPECT_EQ(PlayerPrefs::GetInt64("big"), INT64_MIN) << value;
        EXPECT_EQ(PlayerPrefs::GetString("vexo_v2_allcfg_raw"), "{\"list\":[]}") << value;
        EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume")) << value;
        EXPECT_TRUE(Log::Contains("MusicVolume is neither text nor a whole number")) << value;
        auto aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u) << value;
        EXPECT_EQ(ReadAll(aside[0]), text) << "the whole file is kept: " << value;

        // The store on disk is already mended: the next start reads it without a word.
        PlayerPrefs::Reload();
        Log::ClearRecent();
        EXPECT_EQ(PlayerPrefs::GetInt("SoundFlag"), 1) << value;
        EXPECT_FALSE(Log::Contains("damaged")) << value;
    }
}

TEST_F(PlayerPrefsTest, ADamagedFileThatCannotBeKeptAsideIsNeverSavedOver) {
    // A read-only folder: the move aside fails, and so would every save.
    PowerCutFileSystem disk;
    FileSystem::Use(&disk);
    const auto file = PlayerPrefs::FilePath();
    // This call and ReplaceFile below return an error, so false means success.
    ASSERT_FALSE(MakeDirectories(disk, file.parent_path()));
    // The first text is broken as a whole; the second parses but has one bad key beside a good
    // one. Both must end in the same refusal to save.
    for (const char* damaged : {"{broken", "{\"a\":\"1\",\"b\":1.5}"}) {
        ASSERT_FALSE(ReplaceFile(disk, file, damaged));
        PlayerPrefs::Reload();
        Log::ClearRecent();
        // The next change to the disk fails: the move aside, or the making of the copy.
        disk.FailOperation(disk.operations() + 1, std::errc::read_only_file_system);
        EXPECT_FALSE(PlayerPrefs::HasKey("zzz"));
        EXPECT_TRUE(Log::Contains("could not be kept aside")) << damaged;
        EXPECT_FALSE(Log::Contains("kept as " + file.parent_path().string())) << damaged;
        PlayerPrefs::SetString("c", "new");
        // Only the one operation was made to fail and the disk works again by now, so the refusal
        // comes from the store itself.
        EXPECT_FALSE(PlayerPrefs::Save()) << damaged;
        PlayerPrefs::SaveInBackground();
        // True says only that no background write failed; the check of the contents shows that
        // nothing was written.
        EXPECT_TRUE(PlayerPrefs::WaitForBackgroundSave());
        EXPECT_EQ(disk.Contents(file), damaged) << "the damaged file stays as it was";
    }
}
