// The bundle reader on what the build ships and on what a stranger could send.
#include <gtest/gtest.h>

#include <fstream>

#include "assets/DependciesInfo.h"
#include "engine/resources/Bundle.h"
#include "tests/game/assets/AssetsFixture.h"

using engine::Bundle;

namespace {

// Opens bundles directly, without the asset managers, and keeps the reader's last error text for
// the tests to examine.
class BundleReaderTest : public AssetsTest {
protected:
    // Passes the file name without its last extension as the expected bundle name, so a file has
    // to be saved under the name in its manifest. Clearing the error first makes sure that a
    // reason found afterwards comes from this call.
    std::shared_ptr<const Bundle> Open(const std::filesystem::path& file, uint64_t offset = 0) {
        error.clear();
        return Bundle::Open(file, offset, file.stem().string(), error);
    }
    std::filesystem::path Shipped(const std::string& file) { return IOTools::GetPackageResPath(file); }

    std::string error;
};

// The bytes of `from`, in which the first `find` is replaced by `put` (of the same length).
std::string Patched(std::string bytes, const std::string& find, const std::string& put) {
    // Replacing the text by one of equal length leaves the sizes and offsets in the archive as
    // they were, so the change affects just the content. A missing text fails the test but returns
    // the bytes unchanged.
    size_t at = bytes.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos) bytes.replace(at, put.size(), put);
    return bytes;
}

// Replaces the whole file, in binary mode so that no byte is translated. The stream closes at the
// end of the statement, so the file can be opened right after.
void Save(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(BundleReaderTest, ShippedSkinBundlesHoldTheirContentUnderResourcePaths) {
    auto texture = Open(Shipped("t_ballwood.aab"));
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->name(), "t_ballwood");
    ASSERT_TRUE(texture->Entry("Skins/Balls/ballWood.png"));
    // The picture the bundle was built from; the entry must match it byte for byte.
    const std::string picture = ReadFile(std::filesystem::path(DM_TEST_CONTENT_BUILD) / "Skins/Balls/ballWood.png");
    EXPECT_EQ(*texture->Entry("Skins/Balls/ballWood.png"), std::vector<uint8_t>(picture.begin(), picture.end()));
    // Finds entries by file name without folder or extension, ignoring case, and returns their
    // full paths.
    EXPECT_EQ(texture->FindByAssetName("BALLWOOD"), std::vector<std::string>{"Skins/Balls/ballWood.png"});

    auto dep = Open(Shipped("dep_ballwood.aab"));
    ASSERT_TRUE(dep) << error;
    EXPECT_TRUE(dep->Entry("dep_ballwood.json"));
    EXPECT_TRUE(dep->Entry("Materials/Skins/ballWood.json"));
    // Sound bundles carry the suffix twice; the manifest names the bundle without the last one.
    auto sound = Open(Shipped("snd_merge.aab.aab"));
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->name(), "snd_merge.aab");
}

TEST_F(BundleReaderTest, OpensABundleAtAByteOffsetInsideALargerFile) {
    const std::string bundle = ReadFile(Shipped("m_ballwood.aab"));
    // Puts 1000 filler bytes in front of the bundle. The file keeps the bundle's name, since the
    // name expected from the manifest is taken from it.
    Save(updateDir / "m_ballwood.aab", std::string(1000, 'x') + bundle);
    auto opened = Open(updateDir / "m_ballwood.aab", 1000);
    ASSERT_TRUE(opened) << error;
    EXPECT_TRUE(opened->Entry("Model/ballWood.json"));
    EXPECT_FALSE(Open(updateDir / "m_ballwood.aab", 0));
    // An offset of one gibibyte lies far past the end of this file; the reason checked below
    // belongs to this second attempt.
    EXPECT_FALSE(Open(updateDir / "m_ballwood.aab", 1u << 30));
    EXPECT_NE(error.find("beyond"), std::string::npos) << error;
}

TEST_F(BundleReaderTest, EntryNamesThatLeaveTheBundleAreRefused) {
    // Covers parent folders at the start and in the middle, absolute paths, drive letters with and
    // without a slash, backslashes, empty segments and "." segments.
    for (const char* name : {"../escape.json", "/etc/passwd", "C:/Windows/x.json", "C:x.json", "Model\\ball.json",
                             "Model/../../x.json", "Model//ball.json", "./ball.json", "Model/./ball.json"}) {
        SCOPED_TRACE(name);
        // The manifest is valid and names this bundle, so the entry name is the only ground for
        // refusal. The raw helper is needed because the bundler would not write such an entry.
        WriteRawZip(updateDir / "m_evil.aab", {{"bundle.json", Manifest("m_evil")}, {name, "{}"}});
        EXPECT_FALSE(Open(updateDir / "m_evil.aab"));
        EXPECT_NE(error.find("leaves the bundle"), std::string::npos) << error;
    }
    // The writer refuses to make such a bundle at all.
    BundleWriter writer("m_evil");
    writer.Add("../escape.json", "{}");
    // Write is where the bad name is reported, and it must not leave a partial file behind.
    EXPECT_FALSE(writer.Write(updateDir / "m_evil2.aab"));
    EXPECT_FALSE(std::filesystem::exists(updateDir / "m_evil2.aab"));
}

TEST_F(BundleReaderTest, NamesOfBundlesAreSingleFileNames) {
    for (const char* good : {"m_ballwood", "snd_merge.aab", "ui_main", "t_Sky-2"})
        EXPECT_TRUE(engine::IsSafeBundleName(good)) << good;
    // Besides separators and drive letters this refuses an empty name, a leading dot, two dots in
    // a row, a space and a control character.
    for (const char* bad : {"", "../m_x", "a/b", "a\\b", "C:x", ".hidden", "a..b", "m x", "m\x01x"})
        EXPECT_FALSE(engine::IsSafeBundleName(bad)) << bad;
    // The length is given because a plain C string would end at the zero byte and be tested as
    // "m_".
    EXPECT_FALSE(engine::IsSafeBundleName(std::string("m_\0x", 4)));
}

TEST_F(BundleReaderTest, DamagedOrLyingBundlesAreRefusedWithTheReason) {
    const std::string model = ReadFile(Shipped("m_ballwood.aab"));
    // Entries are stored uncompressed, so the JSON text appears literally in the file and can be
    // patched below.
    WriteRawZip(updateDir / "stored.aab", {{"bundle.json", Manifest("stored")}, {"Model/x.json", "{\"name\": \"x\"}"}});
    const std::string stored = ReadFile(updateDir / "stored.aab");
    // A damaged file and a part of the message it should cause, so that a refusal for some other
    // reason fails the test.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Cutting the end removes the record by which a zip is found. A file of zero length is
    // reported like a missing one.
    const Case cases[] = {
        {"cut in half", model.substr(0, model.size() / 2), "not a bundle archive"},
        {"cut before its end record", model.substr(0, model.size() - 10), "not a bundle archive"},
        {"empty", "", "no such file"},
        {"not an archive", std::string(600, 'z'), "not a bundle archive"},
        // A changed byte of a stored entry no longer matches its CRC-32.
        {"bad checksum", Patched(stored, "{\"name\": \"x\"}", "{\"name\": \"y\"}"), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, which is why the intact bytes were read into memory
        // beforehand. The name stays as the manifest expects.
        Save(updateDir / "stored.aab", c.bytes);
        EXPECT_FALSE(Open(updateDir / "stored.aab"));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(BundleReaderTest, AnEntryThatIsLongerOrShorterThanItClaimsIsRefused) {
    WriteRawZip(updateDir / "sizes.aab", {{"bundle.json", Manifest("sizes")}, {"Model/x.json", "0123456789"}});
    const std::string bytes = ReadFile(updateDir / "sizes.aab");
    // The uncompressed size of Model/x.json sits in its local header and in the central directory;
    // change both to claim 4 bytes, then 40.
    for (uint8_t claim : {4, 40}) {
        SCOPED_TRACE(static_cast<int>(claim));
        std::string lying = bytes;
        // Both sizes stand next to each other as 32-bit little-endian numbers, so ten is 0a 00 00
        // 00 twice. The explicit length keeps the zero bytes, at which a C string would end.
        const std::string ten("\x0a\x00\x00\x00\x0a\x00\x00\x00", 8);  // compressed and uncompressed: 10
        // The compressed size stays at ten and just the uncompressed one changes: for a claim of 4
        // the eight bytes become 0a 00 00 00 04 00 00 00.
        std::string put("\x0a\x00\x00\x00", 4);
        put += static_cast<char>(claim);
        put += std::string("\x00\x00\x00", 3);
        // Changes both headers alike, so that the two copies still agree with each other and only
        // the data contradicts them. The search goes on behind a replaced spot, which no longer
        // matches.
        for (size_t at = lying.find(ten); at != std::string::npos; at = lying.find(ten, at + 1))
            lying.replace(at, 8, put);
        Save(updateDir / "sizes.aab", lying);
        EXPECT_FALSE(Open(updateDir / "sizes.aab"));
        // Just asks for some reason, without fixing which of the checks notices the wrong size
        // first.
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(BundleReaderTest, TheManifestMustNameThisBundleInThisFormat) {
    // An empty manifest text stands for an archive without any bundle.json.
    struct Case {
        const char* what;
        std::string manifest;
        const char* reason;
    };
    // Each manifest departs from a valid one in one point. The file is m_x.aab, so m_x is the name
    // the reader expects.
    const Case cases[] = {
        {"no manifest", "", "has no bundle.json"},
        {"not JSON", "{", "not a JSON object"},
        {"another format", R"({"format": "zip", "version": 1, "name": "m_x"})", "\"format\""},
        {"a newer version", R"({"format": "dropmerge-bundle", "version": 2, "name": "m_x"})", "version 2"},
        {"another bundle's name", R"({"format": "dropmerge-bundle", "version": 1, "name": "m_y"})", "not 'm_x'"},
        {"a name with a path", R"({"format": "dropmerge-bundle", "version": 1, "name": "../m_x"})",
         "not a bundle name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model entry is there in every case, so the archive is never empty, even without a
        // manifest.
        std::vector<std::pair<std::string, std::string>> entries{{"Model/x.json", "{}"}};
        if (!c.manifest.empty()) entries.emplace_back("bundle.json", c.manifest);
        WriteRawZip(updateDir / "m_x.aab", entries);
        EXPECT_FALSE(Open(updateDir / "m_x.aab"));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(BundleReaderTest, AnEntryNamedTwiceIsRefused) {
    // The two names have equal length, so one can later be written over the other without moving
    // any byte.
    WriteRawZip(updateDir / "m_x.aab", {{"bundle.json", Manifest("m_x")}, {"a.json", "1"}, {"b.json", "2"}});
    // The same name twice: rename b.json to a.json in both of its headers.
    std::string twice = ReadFile(updateDir / "m_x.aab");
    // The name occurs in the local header and in the central directory. Changing just one would
    // test a mismatch between them instead of a duplicate.
    for (size_t at = twice.find("b.json"); at != std::string::npos; at = twice.find("b.json", at + 1))
        twice.replace(at, 6, "a.json");
    Save(updateDir / "m_x.aab", twice);
    EXPECT_FALSE(Open(updateDir / "m_x.aab"));
    EXPECT_FALSE(error.empty());
}

TEST_F(BundleReaderTest, TheDependencyReaderTakesOnlyBundleNamesAndCountsWhatItLists) {
    // Hands the text over as a view of its bytes, without a copy; the string outlives the call.
    // The error goes to the caller's variable.
    auto read = [](const std::string& text, std::string& error) {
        return DependciesInfo::Read(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    };
    std::string error;
    auto info = read(R"({"allMatDepInfos": [{"material": "Materials/hero", "matTexInfos": [
        {"attribute": "_MainTex", "texName": "hero"}, {"attribute": "_Bump", "texName": "hero_n"}]}],
        "allSpriteDeps": ["a", "b"], "allMeshDeps": ["m"], "allAniClipDeps": [], "depCount": 99})",
                     error);
    ASSERT_TRUE(info) << error;
    // Two textures, two sprites and one mesh make 5. The claimed 99 is ignored, so a wrong count
    // cannot upset the progress steps of a load.
    EXPECT_EQ(info->depCount, 5);  // what is listed, not what it claims
    EXPECT_EQ(info->allMatDepInfos[0].matTexInfos[1].texName, "hero_n");
    // One flaw at a time: a wrong top-level type, broken JSON, a list that is no list, an entry
    // that is no string, names with paths, a material path with "..", an empty attribute and a
    // texture name with a drive letter.
    for (const char* bad :
         {"[]", "{", R"({"allSpriteDeps": "a"})", R"({"allSpriteDeps": ["../a"]})", R"({"allMeshDeps": [1]})",
          R"({"allAniClipDeps": ["a/b"]})", R"({"allMatDepInfos": [{"material": "../m"}]})",
          R"({"allMatDepInfos": [{"material": "m", "matTexInfos": [{"attribute": "", "texName": "t"}]}]})",
          R"({"allMatDepInfos": [{"material": "m", "matTexInfos": [{"attribute": "_MainTex", "texName": "C:t"}]}]})"}) {
        SCOPED_TRACE(bad);
        // Cleared for each case, or the text of the case before would satisfy the check that a
        // reason was given.
        error.clear();
        EXPECT_FALSE(read(bad, error));
        EXPECT_FALSE(error.empty());
    }
}
