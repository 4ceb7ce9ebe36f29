// File locations: the update directory over the package, writes that stay inside it, folder helpers.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/assets/AssetsFixture.h"

namespace fs = std::filesystem;

namespace {

class IOToolsTest : public AssetsTest {
protected:
    static std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
};

}  // namespace

TEST_F(IOToolsTest, InitFindsThePackageFolderAndMakesTheUpdateDirectory) {
    EXPECT_EQ(IOTools::updateResBasePath, (dataDir / "Config/res").string() + "/");
    EXPECT_TRUE(fs::is_directory(dataDir / "Config/res"));
    EXPECT_EQ(IOTools::packageResBasePath, (fs::path(DM_TEST_CONTENT_BUILD) / "ResEx/").string());
    EXPECT_EQ(IOTools::GetPackageResWWWPath("x"), "file://" + IOTools::packageResBasePath + "x");
    EXPECT_TRUE(IOTools::IsResInPackage("ui_main.aab"));
    // Before Init nothing is found in the update directory.
    IOTools::Reset();
    EXPECT_FALSE(IOTools::IsResInUpdateDir("ui_main.aab"));
}

TEST_F(IOToolsTest, TheUpdateDirectoryComesFirstAndThePackageOnlyWhenAsked) {
    // A file only in the package: none without fromPackage.
    EXPECT_EQ(Text(IOTools::GetResFileData("bundles.txt", false)), "<none>");
    EXPECT_NE(Text(IOTools::GetResFileData("bundles.txt", true)).find("ui_main.aab"), std::string::npos);
    // The same name now exists in both places, and the copy in the update directory hides the
    // packaged one even when the package is allowed.
    ASSERT_TRUE(IOTools::writeStringToUpdateDir("bundles.txt", "mine"));
    EXPECT_EQ(Text(IOTools::GetResFileData("bundles.txt", true)), "mine");
    EXPECT_EQ(Text(IOTools::GetResFileDataFromUpdateDir("bundles.txt")), "mine");
    IOTools::DeleteFileFromUpdateDir("bundles.txt");
    EXPECT_FALSE(IOTools::IsResInUpdateDir("bundles.txt"));
    engine::Log::ClearRecent();
    // An empty name gives no data and one log line, even with the package allowed as a fallback.
    EXPECT_FALSE(IOTools::GetResFileData("", true));
    EXPECT_EQ(LogLinesWith("GetResFileData name is null!"), 1);
    EXPECT_FALSE(IOTools::GetPackageFileData("no-such-file"));
    EXPECT_EQ(LogLinesWith("android Load package file error:ResEx/no-such-file"), 1);
}

TEST_F(IOToolsTest, WritesStayInsideTheUpdateDirectory) {
    // Empty data is refused before a file appears, so no zero-length file is left to hide a
    // packaged one.
    EXPECT_FALSE(IOTools::writeFileToUpdateDir("empty.bin", {}));
    EXPECT_FALSE(fs::exists(updateDir / "empty.bin"));
    // These cover a parent step, an absolute path, a climb that starts inside a subfolder, a drive
    // letter and a backslash. For example, "a/../../escape.txt" reduces to "../escape.txt".
    // Writing, the presence check and reading must all refuse each name, even when the package may
    // be searched.
    for (const char* name : {"../escape.txt", "/tmp/escape.txt", "a/../../escape.txt", "C:/escape.txt", "a\\b.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IOTools::writeStringToUpdateDir(name, "x"));
        EXPECT_FALSE(IOTools::IsResInUpdateDir(name));
        EXPECT_FALSE(IOTools::GetResFileData(name, true));
    }
    // The update directory is Config/res, so a "../escape.txt" that got through would land here.
    EXPECT_FALSE(fs::exists(dataDir / "Config/escape.txt"));
    // A relative path into a subfolder is still allowed, and the test does not create that folder
    // first.
    EXPECT_TRUE(IOTools::writeStringToUpdateDir("packs/new.txt", "inside"));
    EXPECT_EQ(ReadFile(updateDir / "packs/new.txt"), "inside");
}

TEST_F(IOToolsTest, TextIsDecodedByItsByteOrderMark) {
    IOTools::writeFileToUpdateDir("utf8.txt", {0xEF, 0xBB, 0xBF, 'o', 'k'});
    // FF FE marks little-endian, so the last pair AC 20 is U+20AC, which becomes the three UTF-8
    // bytes E2 82 AC in the expected text.
    IOTools::writeFileToUpdateDir("utf16.txt", {0xFF, 0xFE, 'o', 0, 'k', 0, 0xAC, 0x20});
    // FE FF marks big-endian, where the zero high byte comes before each letter.
    IOTools::writeFileToUpdateDir("utf16be.txt", {0xFE, 0xFF, 0, 'o', 0, 'k'});
    EXPECT_EQ(IOTools::GetResFileString("utf8.txt", false), "ok");
    EXPECT_EQ(IOTools::GetResFileString("utf16.txt", false), "ok\xE2\x82\xAC");
    EXPECT_EQ(IOTools::GetResFileString("utf16be.txt", false), "ok");
    EXPECT_FALSE(IOTools::GetResFileString("missing.txt", false));
}

TEST_F(IOToolsTest, FolderHelpersLookOnlyAtTheFolderItself) {
    const fs::path folder = dataDir / "work";
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "one.txt") << "1";
    std::ofstream(folder / "sub/two.txt") << "2";
    EXPECT_TRUE(IOTools::ExistSameNameFile(folder.string(), "one.txt"));
    EXPECT_FALSE(IOTools::ExistSameNameFile(folder.string(), "two.txt"));

    const fs::path target = dataDir / "target";
    fs::create_directories(target);
    std::ofstream(target / "old.txt") << "old";
    // With true as the last argument, files already in the target are gone afterwards. Only files
    // directly in the source folder are copied, so "sub" does not appear in the target.
    IOTools::MoveFiles(folder.string(), target.string(), true);
    EXPECT_FALSE(fs::exists(target / "old.txt"));
    EXPECT_EQ(ReadFile(target / "one.txt"), "1");
    EXPECT_TRUE(fs::exists(folder / "one.txt"));  // copied, not moved
    EXPECT_FALSE(fs::exists(target / "sub"));

    IOTools::DeleteAllFiles(folder.string(), false);
    EXPECT_FALSE(fs::exists(folder / "one.txt"));
    EXPECT_TRUE(fs::exists(folder / "sub/two.txt"));
    // With true the subfolder goes as well, but the folder itself must remain: is_empty throws on
    // a path that does not exist.
    IOTools::DeleteAllFiles(folder.string(), true);
    EXPECT_TRUE(fs::is_empty(folder));

    engine::Log::ClearRecent();
    // A missing folder is logged rather than thrown, once by each of the two helpers, hence the
    // count of 2.
    IOTools::DeleteAllFiles((dataDir / "missing").string(), true);
    EXPECT_FALSE(IOTools::ExistSameNameFile((dataDir / "missing").string(), "x"));
    EXPECT_EQ(LogLinesWith("Error, dir不存在："), 2);
}
