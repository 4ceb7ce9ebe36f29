/*
 * Checks the key-value archive in memory, its exact stored JSON, and what loading does with
 * missing, empty or damaged text. Set and Get work on the values in memory, Save writes them as
 * one preferences string stamped with the save time, and Load reads that string back. StoreRaw
 * plants text as if an earlier run had saved it and also resets the managers, so values a test
 * wants in memory must be set after it. Damaged text is expected to survive as a separate file in
 * the data folder.
 */
#include <fstream>
#include <sstream>

#include "tests/game/data/DataFixture.h"

namespace {

// Looked up anew on each call, because StoreRaw resets the managers in the middle of a test and a
// kept reference might not survive that.
ArchiveManager& A() {
    return *ArchiveManager::Singleton();
}

class ArchiveTest : public DataTest {
protected:
    // The folder may not exist yet, since the fixture removes it at the start, and iterating a
    // missing folder would throw. The order of the files is unspecified.
    std::vector<std::filesystem::path> KeptAside() {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(dataDir))
            for (auto& entry : std::filesystem::directory_iterator(dataDir))
                if (entry.path().filename().string().find("vexo_v2_allcfg_raw.damaged-") == 0)
                    files.push_back(entry.path());
        return files;
    }
    static std::string ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

TEST_F(ArchiveTest, GetAndSet) {
    EXPECT_EQ(A().Get("never", "fallback"), "fallback");
    EXPECT_EQ(A().Get("never", ""), "");
    A().Set("k", "5");
    // Setting no value leaves the old "5" alone, and for an unknown key it leaves nothing that
    // would hide the caller's default.
    A().Set("k", std::nullopt);
    EXPECT_EQ(A().Get("k", ""), "5");
    A().Set("absent", std::nullopt);
    EXPECT_EQ(A().Get("absent", "d"), "d");
    A().Clear();
    EXPECT_EQ(A().Get("k", "gone"), "gone");
}

TEST_F(ArchiveTest, StoredTextHasTheExactShape) {
    A().Set("curLevel", "3");
    A().Set("sceneData", "{\"data\":[{\"value\":8}]}");
    A().Set("odd", "quote\" back\\ line\n tab\t bell\x07 球");
    A().Save("vexo_v2");
    EXPECT_EQ(StoredText(),
              "{\"list\":[{\"key\":\"curLevel\",\"value\":\"3\"},"
              "{\"key\":\"sceneData\",\"value\":\"{\\\"data\\\":[{\\\"value\\\":8}]}\"},"
              "{\"key\":\"odd\",\"value\":\"quote\\\" back\\\\ line\\n tab\\t bell\\u0007 球\"},"
              "{\"key\":\"saveTime\",\"value\":\"1709280000\"}]}");
}

TEST_F(ArchiveTest, TwoSavesDifferOnlyInSaveTime) {
    A().Set("a", "1");
    A().Save("vexo_v2");
    const std::string first = StoredText();
    SetNow(kStartUnixSeconds + 61);
    A().Save("vexo_v2");
    std::string second = StoredText();
    EXPECT_NE(first, second);
    const std::string newStamp = std::to_string(kStartUnixSeconds + 61);
    // Putting the first stamp in place of the second, 1709280061 to 1709280000, must leave two
    // identical texts.
    second.replace(second.find(newStamp), newStamp.size(), std::to_string(kStartUnixSeconds));
    EXPECT_EQ(first, second);
}

TEST_F(ArchiveTest, LoadKeepsTheStoredOrderAndSaveTimeInPlace) {
    // The key "b" appears twice: it keeps its first position but takes the later value 3. On
    // saving, saveTime is updated in second place, and the new key goes to the end.
    StoreRaw(R"({"list":[{"key":"b","value":"1"},{"key":"saveTime","value":"7"},{"key":"a","value":"2"},)"
             R"({"key":"b","value":"3"}]})");
    ASSERT_TRUE(A().Load("vexo_v2"));
    EXPECT_EQ(A().Get("b", ""), "3");  // the later duplicate wins
    A().Set("new", "x");
    A().Save("vexo_v2");
    EXPECT_EQ(StoredText(), "{\"list\":[{\"key\":\"b\",\"value\":\"3\"},{\"key\":\"saveTime\",\"value\":\"" +
                                std::to_string(kStartUnixSeconds) +
                                "\"},{\"key\":\"a\",\"value\":\"2\"},{\"key\":\"new\",\"value\":\"x\"}]}");
}

TEST_F(ArchiveTest, NoEntryAndAnEmptyEntry) {
    A().Set("kept", "1");
    EXPECT_FALSE(A().Load("vexo_v2"));
    EXPECT_EQ(A().Get("kept", ""), "1");
    StoreRaw("");
    // Set again because StoreRaw has just reset the managers.
    A().Set("kept", "1");
    // An entry that exists but is empty counts as loaded and changes nothing, although parseData
    // itself returns false for empty text.
    EXPECT_TRUE(A().Load("vexo_v2"));
    EXPECT_EQ(A().Get("kept", ""), "1");
    EXPECT_FALSE(A().parseData(""));
}

TEST_F(ArchiveTest, ADamagedArchiveIsKeptAsideAndCountsAsNone) {
    const char* damaged[] = {
        "{\"list\":[{\"key\":\"curLevel\",\"value\":\"3\"}",  // cut off
        "[1,2,3]",
        "{\"list\":{}}",
        "{\"list\":[{\"key\":\"curLevel\",\"value\":3}]}",
        "{\"list\":[{\"key\":\"curLevel\"}]}",
        "{\"entries\":[]}",
    };
    // After the cut-off text come a root that is not an object, a list that is not an array, a
    // number as value, a missing value and a missing list. Each must fail as a whole and leave the
    // values in memory untouched.
    for (const char* text : damaged) {
        StoreRaw(text);
        engine::Log::ClearRecent();
        A().Set("kept", "1");
        EXPECT_FALSE(A().Load("vexo_v2")) << text;
        EXPECT_EQ(A().Get("kept", ""), "1") << text;
        EXPECT_TRUE(engine::Log::Contains("the saved game is damaged")) << text;
        auto aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(ReadAll(aside[0]), text);
        // Removed so that the next round again finds exactly one file.
        std::filesystem::remove(aside[0]);
    }
}

TEST_F(ArchiveTest, TheNextSaveDoesNotLoseADamagedArchive) {
    StoreRaw("{\"list\":[{\"key\":\"curLevel\",\"value\":\"9\"");
    EXPECT_FALSE(GameData::Singleton()->Load());
    // This save replaces the damaged preferences entry, so from here on the old text exists only
    // in the file kept aside.
    GameData::Singleton()->Save();
    SetNow(kStartUnixSeconds);  // same second as before: a second copy must not replace the first
    StoreRaw("not json either");
    EXPECT_FALSE(A().Load("vexo_v2"));
    auto aside = KeptAside();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> texts{ReadAll(aside[0]), ReadAll(aside[1])};
    // Sorting makes the order independent of the folder listing: 'n' comes before '{'.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], "not json either");
    EXPECT_EQ(texts[1], "{\"list\":[{\"key\":\"curLevel\",\"value\":\"9\"");
}
