/*
 * Checks the binary table format from both ends: DataOutputStream writes rows, and DataInputStream
 * and GameDataManager::loadAll read them back. The stream tests fix number layout, range checks
 * and text decoding. The table tests build whole files in memory from SkinRow and Block, often
 * with a damaged block ahead of a good one, and look at what remains in each container's list and
 * map. The last tests run the table tool, and a Java generator where Java is installed, as
 * separate processes and compare their files or output. The TablesTest cases share one manager and
 * the log, which SetUp resets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "boot/ComponentTypes.h"
#include "data/DataInputStream.h"
#include "data/GameDataManager.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tools/tables/DataOutputStream.h"

using engine::Log;
using namespace std::string_literals;

namespace {

// Takes ints so that hex values and characters mix in one list; each is cut to its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// The order of the four writes is the row format, as readers take fields by position. Backgrounds
// have the same layout, with the folder in the place of the model, so this helper writes their
// rows too.
void SkinRow(DataOutputStream& out, int id, const std::string& model, const std::string& icon, int coin) {
    out.WriteInt(id);
    out.WriteUTF(model);
    out.WriteUTF(icon);
    out.WriteInt(coin);
}

// A block header followed by its rows.
void Block(DataOutputStream& file, int tableId, int count, const DataOutputStream& rows) {
    // The header is table id, length in bytes and row count. The length covers the rows only, not
    // the header. The count comes from the caller, so a test can state one that does not match the
    // rows.
    file.WriteInt(tableId);
    file.WriteInt(static_cast<int>(rows.size()));
    file.WriteInt(count);
    file.WriteBytes(rows.bytes());
}

// A sound two-row block. Placed after an unknown or damaged block, it reads correctly only if the
// loader continued at exactly the right byte.
DataOutputStream Backgrounds() {
    DataOutputStream rows;
    SkinRow(rows, 1, "Default", "skin_bg_1", 0);
    SkinRow(rows, 2, "Forest", "skin_bg_2", 400);
    return rows;
}

// Binary mode keeps every byte as it is, which the byte comparison with the Java file needs. A
// file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command; its exit status and everything it printed.
int RunCommand(const std::string& command, std::string* output = nullptr, bool withErrors = true) {
    // Joining the error output lets a failed check show what the tool complained about. The dump
    // test turns it off, because there the output must parse as JSON.
    FILE* pipe = popen((withErrors ? command + " 2>&1" : command).c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    // Reads to the end before pclose, so a command that prints more than a pipe holds can finish
    // normally.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    int status = pclose(pipe);
    if (output) *output = text;
    // The exit code is only meaningful after a normal exit; a command ended by a signal gives -1,
    // the same as one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Emptied first, so files left by an earlier run cannot satisfy a check that a file exists, is
// absent or has certain bytes.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::path(DM_TEST_TMP) / ("tables." + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Done before as well as after each test, so tables loaded elsewhere in the same process
        // cannot leak in.
        ResetGameManagers();
        // The tests count errors and look for messages, so lines logged earlier must be gone.
        Log::ClearRecent();
    }
    void TearDown() override { ResetGameManagers(); }
    GameDataManager& M() { return *GameDataManager::Instance(); }
};

}  // namespace

TEST(DataInputStreamTest, NumbersAreBigEndian) {
    // The first two bytes are the element count, 2, and each element takes four bytes: 00 00 00 05
    // is 5 and FF FF FF FF is -1.
    DataInputStream in(Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(in.ReadListInt(), (std::vector<int>{5, -1}));
    EXPECT_EQ(in.Available(), 0);
    // At the end the single-byte Read answers -1, where the typed reads throw.
    EXPECT_EQ(in.Read(), -1);

    // 3F 80 00 00 is 1.0. The pair FF FE appears twice, to be read once as signed -2 and once as
    // unsigned 65534. 80 followed by seven zero bytes is the smallest 64-bit value, and the last
    // two bytes are true and false.
    DataInputStream f(Bytes(
        {0x3F, 0x80, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(f.ReadFloat(), 1.0f);
    EXPECT_EQ(f.ReadShort(), -2);
    EXPECT_EQ(f.ReadUnsignedShort(), 0xFFFE);
    EXPECT_EQ(f.ReadLong(), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(f.ReadBoolean());
    EXPECT_FALSE(f.ReadBoolean());
    EXPECT_EQ(f.Available(), 0);
}

TEST(DataInputStreamTest, ReadsPastTheEndFailWithoutReading) {
    DataInputStream in(Bytes({0x01, 0x02, 0x03}));
    // Three bytes are left where an int needs four.
    EXPECT_THROW(in.ReadInt(), EndOfStreamException);
    DataInputStream one(Bytes({}));
    EXPECT_THROW(one.ReadByte(), EndOfStreamException);
    // The length prefix promises five bytes, but only two follow.
    DataInputStream text(Bytes({0x00, 0x05, 'a', 'b'}));
    EXPECT_THROW(text.ReadUTF(), EndOfStreamException);
}

TEST(DataInputStreamTest, SkippingMarkingAndLines) {
    DataInputStream in(Bytes({1, 2, 3, 4}));
    // Skip stops at the end and returns what it really passed, and a negative count moves nothing.
    // SkipBytes returns the number asked for, 5, although no byte is left.
    EXPECT_EQ(in.Skip(10), 4);
    EXPECT_EQ(in.Skip(-3), 0);
    EXPECT_EQ(in.SkipBytes(5), 5);
    in.Reset();  // nothing marked: back to the start
    EXPECT_EQ(in.Read(), 1);
    // Marks the position after the first byte. Skipping two moves on to the 4, and Reset goes
    // back, so the next byte is 2.
    in.Mark(2);
    in.Skip(2);
    in.Reset();
    EXPECT_EQ(in.Read(), 2);

    DataInputStream lines(Bytes({'a', 'b', '\n', '\n', 0xE9, 'z'}));
    // The line break is consumed but not returned. An empty line is an empty string, the last line
    // needs no break, and only the end of the data gives nullopt.
    EXPECT_EQ(lines.ReadLine(), "ab");
    EXPECT_EQ(lines.ReadLine(), "");
    EXPECT_EQ(lines.ReadLine(), "\xC3\xA9z");  // one character per byte
    EXPECT_EQ(lines.ReadLine(), std::nullopt);
}

TEST(DataInputStreamTest, BufferRanges) {
    DataInputStream in(Bytes({1, 2, 3, 4, 5}));
    std::vector<uint8_t> buffer(4);
    // Offset 2 plus length 3 goes one past the four-byte buffer. The refused calls take nothing
    // from the stream: the read further down still gets 1, 2, 3.
    EXPECT_THROW(in.ReadFully(buffer, 2, 3), std::out_of_range);
    EXPECT_THROW(in.ReadFully(buffer, -1, 1), std::out_of_range);
    EXPECT_THROW(in.ReadFully(buffer, 0, -1), std::out_of_range);
    // A length of zero is allowed and reads nothing.
    in.ReadFully(buffer, 1, 0);
    in.ReadFully(buffer, 1, 3);
    // Filling starts at offset 1, so the first element keeps its 0.
    EXPECT_EQ(buffer, Bytes({0, 1, 2, 3}));
    std::vector<int8_t> signedBuffer(3);
    EXPECT_THROW(in.ReadFully(signedBuffer), EndOfStreamException);  // two bytes left
    // Returns 0 after the failed ReadFully, where ReadFully itself throws.
    EXPECT_EQ(in.Read(buffer, 0, 4), 0);
    in.Close();
    // Written out with try and catch because the message is checked along with the exception.
    try {
        in.ReadInt();
        FAIL() << "a closed reader read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Stream is null");
    }
}

TEST(DataInputStreamTest, StringsDecodeAsUtf8) {
    DataOutputStream out;
    out.WriteUTF("");
    out.WriteUTF("球 é");
    const std::string longText(6000, 'x');  // longer than the first string buffer
    out.WriteUTF(longText);
    // Reads back correctly only if the long text before it was consumed to its exact end.
    out.WriteUTF("after");
    // Written raw with its own length prefix of 4, since the text is not valid UTF-8. 0xFF becomes
    // one replacement character, and the two bytes of the unfinished sequence become one together.
    out.WriteBytes(Bytes({0x00, 0x04, 'a', 0xFF, 0xE4, 0xB8}));  // a bad byte, a cut-off sequence
    DataInputStream in(out.bytes());
    EXPECT_EQ(in.ReadUTF(), "");
    EXPECT_EQ(in.ReadUTF(), "球 é");
    EXPECT_EQ(in.ReadUTF(), longText);
    EXPECT_EQ(in.ReadUTF(), "after");
    EXPECT_EQ(in.ReadUTF(), "a\uFFFD\uFFFD");
    // An overlong zero and an encoded surrogate are not valid UTF-8, so each of the five bytes is
    // replaced on its own.
    EXPECT_EQ(DecodeUTF8(Bytes({0xC0, 0x80, 0xED, 0xA0, 0x80}).data(), 5), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST(DataInputStreamTest, ModifiedUtf8Decoder) {
    std::vector<char16_t> buffer;
    // Start 1 passes over the 'x', and length 8 covers characters of one, two, three and two
    // bytes. C0 80 is how modified UTF-8 writes the zero character, which the strict decoder above
    // refuses. The s suffix keeps that zero in the expected string.
    EXPECT_EQ(ConvertUTF8WithBuf(Bytes({'x', 'a', 0xC3, 0xA9, 0xE7, 0x90, 0x83, 0xC0, 0x80}), buffer, 1, 8),
              u"a\u00e9\u7403\u0000"s);
    // K0062 stands for a two-byte character that is cut short or has a bad second byte, K0063 for
    // a three-byte one cut short, and K0064 for a bad byte inside one. K0065 covers bytes that
    // cannot start a character here, including the start of a four-byte sequence.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {Bytes({'a', 0xC3}), "K0062"},
        {Bytes({0xC3, 0x41}), "K0062"},
        {Bytes({0xE7, 0x90}), "K0063"},
        {Bytes({0xE7, 0x41, 0x83}), "K0064"},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), "K0065"},
        {Bytes({0x80}), "K0065"},
    };
    for (const auto& c : cases) {
        try {
            ConvertUTF8WithBuf(c.bytes, buffer, 0, static_cast<int>(c.bytes.size()));
            ADD_FAILURE() << c.error << " expected";
        } catch (const UTFDataFormatException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // A range larger than the bytes is the caller's mistake, so it raises out_of_range and not the
    // format exception.
    EXPECT_THROW(ConvertUTF8WithBuf(Bytes({'a'}), buffer, 0, 2), std::out_of_range);
}

TEST_F(TablesTest, AnEmptyFileLeavesEveryTableEmpty) {
    // A file with no blocks is valid: nothing is logged, and a lookup gives null.
    M().loadAll(std::vector<uint8_t>{});
    EXPECT_TRUE(M().t_skinContainer.getList().empty());
    EXPECT_TRUE(M().t_backGroundContainer.getList().empty());
    EXPECT_TRUE(M().t_anythingContainer.getList().empty());
    EXPECT_EQ(M().t_skinContainer.GetBean(1), nullptr);
    EXPECT_EQ(Log::ErrorCount(), 0u);
}

TEST_F(TablesTest, UnknownBlocksAreSkippedByTheirLength) {
    DataOutputStream file, unknown;
    unknown.WriteBytes(Bytes({9, 9, 9, 9, 9, 9, 9}));
    // Seven bytes cannot hold the three rows the header claims, which does not matter for an
    // unknown id: the loader goes by the length alone.
    Block(file, 0, 3, unknown);
    Block(file, 12345, 0, DataOutputStream());
    Block(file, t_backGroundContainer::TableId, 2, Backgrounds());
    M().loadAll(file.bytes());
    ASSERT_EQ(M().t_backGroundContainer.getList().size(), 2u);
    EXPECT_EQ(M().t_backGroundContainer.GetBean(2)->folder(), "Forest");
    EXPECT_EQ(M().t_backGroundContainer.GetBean(2)->coin(), 400);
    EXPECT_TRUE(M().t_backGroundContainer.isLoad);
    // isLoad is set for the table whose block was read and stays false for the one that had none.
    EXPECT_FALSE(M().t_skinContainer.isLoad);
    EXPECT_EQ(Log::ErrorCount(), 0u);
}

TEST_F(TablesTest, ADuplicateIdStopsTheTableAndReadingGoesOn) {
    DataOutputStream file, skins;
    SkinRow(skins, 1, "ballBase", "i1", 0);
    SkinRow(skins, 2, "ballWood", "i2", 10);
    SkinRow(skins, 2, "ballTwin", "i3", 20);
    SkinRow(skins, 3, "ballLate", "i4", 30);
    Block(file, t_skinContainer::TableId, 4, skins);
    Block(file, t_backGroundContainer::TableId, 2, Backgrounds());
    M().loadAll(file.bytes());
    const auto& list = M().t_skinContainer.getList();
    // A row enters the list before its id is tried in the map. The second row with id 2 is
    // therefore listed, then refused by the map, and that ends the table before row 3 is read.
    ASSERT_EQ(list.size(), 3u);  // the duplicate stays in the list only
    EXPECT_EQ(list[2]->model(), "ballTwin");
    EXPECT_EQ(M().t_skinContainer.GetBean(2)->model(), "ballWood");
    EXPECT_EQ(M().t_skinContainer.GetBean(3), nullptr);
    EXPECT_EQ(M().t_skinContainer.getMap().size(), 2u);
    auto errors = Log::RecentText(engine::LogLevel::Error);
    // One fault logs two lines: the container names the repeated key, then the loader names the
    // table.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "t_skinContainer same key:2");
    EXPECT_EQ(errors[1].rfind("import data error: ", 0), 0u);
    EXPECT_TRUE(errors[1].ends_with("t_skinBean.bytes"));
    EXPECT_EQ(M().t_backGroundContainer.getList().size(), 2u);  // the next block still reads
}

TEST_F(TablesTest, DamagedBlocksKeepWhatTheyReadAndNeverReadPastTheEnd) {
    DataOutputStream file, entries;
    entries.WriteInt(1);
    entries.WriteFloat(0.5f);
    entries.WriteUTF("half");
    entries.WriteInt(2);
    entries.WriteFloat(2.0f);
    // The prefix 7F FF promises 32767 bytes, but one follows. The second row is never complete, so
    // only the first is kept.
    entries.WriteBytes(Bytes({0x7F, 0xFF, 'x'}));  // a text longer than its block
    Block(file, t_anythingContainer::TableId, 2, entries);
    Block(file, t_backGroundContainer::TableId, 2, Backgrounds());
    // A million rows are announced with no bytes behind them; the load must stop at the first.
    Block(file, t_skinContainer::TableId, 1000000, DataOutputStream());  // rows that are not there
    file.WriteInt(0);
    // The header is complete, but its block of 1073741824 bytes is not there. The loader has to
    // notice this before moving its position and log it.
    file.WriteInt(1 << 30);  // a block longer than the file
    file.WriteInt(0);
    M().loadAll(file.bytes());
    ASSERT_EQ(M().t_anythingContainer.getList().size(), 1u);
    EXPECT_EQ(M().t_anythingContainer.GetBean(1)->text(), "half");
    EXPECT_EQ(M().t_backGroundContainer.getList().size(), 2u);
    EXPECT_TRUE(M().t_skinContainer.getList().empty());
    EXPECT_TRUE(Log::Contains("t_anythingBean.bytes"));
    EXPECT_TRUE(Log::Contains("t_skinBean.bytes"));
    EXPECT_TRUE(Log::Contains("but the data file ends sooner"));
}

TEST_F(TablesTest, ARowCountBeyondTheBlockStopsAtTheBlocksEnd) {
    DataOutputStream file, skins;
    SkinRow(skins, 1, "ballBase", "i1", 0);
    SkinRow(skins, 2, "ballWood", "i2", 10);
    // Reading on for a third row would take the next block's header as row data, with that table's
    // id as the row's id. The lookup by t_backGroundContainer::TableId below would then find a
    // bean.
    Block(file, t_skinContainer::TableId, 3, skins);  // says three rows, holds two
    Block(file, t_backGroundContainer::TableId, 2, Backgrounds());
    M().loadAll(file.bytes());
    const auto& list = M().t_skinContainer.getList();
    ASSERT_EQ(list.size(), 2u) << "the next block's header is not a row";
    EXPECT_EQ(list[1]->model(), "ballWood");
    EXPECT_EQ(M().t_skinContainer.GetBean(t_backGroundContainer::TableId), nullptr);
    EXPECT_TRUE(Log::Contains("t_skinBean.bytes"));
    ASSERT_EQ(M().t_backGroundContainer.getList().size(), 2u);
    EXPECT_EQ(M().t_backGroundContainer.GetBean(2)->folder(), "Forest");
}

TEST_F(TablesTest, ALoadReplacesTheEarlierOne) {
    DataOutputStream file;
    Block(file, t_backGroundContainer::TableId, 2, Backgrounds());
    M().loadAll(file.bytes());
    DataOutputStream second, one;
    SkinRow(one, 1, "Only", "i", 5);
    Block(second, t_backGroundContainer::TableId, 1, one);
    // Id 1 is used in both files, so rows left from the first load would clash with it or add to
    // the count. The bean found afterwards is the new one, so the map is rebuilt along with the
    // list.
    M().loadAll(second.bytes());
    ASSERT_EQ(M().t_backGroundContainer.getList().size(), 1u);
    EXPECT_EQ(M().t_backGroundContainer.GetBean(1)->folder(), "Only");
}

TEST_F(TablesTest, TheAuthoredDataFileNumbersItsRowsFromOne) {
    auto asset = engine::Resources::LoadText("Data/data");
    ASSERT_TRUE(asset) << "the build makes content/Data/data";
    M().loadAll(asset->bytes);
    EXPECT_EQ(Log::ErrorCount(), 0u);
    const auto& skins = M().t_skinContainer.getList();
    const auto& backgrounds = M().t_backGroundContainer.getList();
    // Only lower limits, so rows can be added to the authored data without changing this test.
    ASSERT_GE(skins.size(), 8u);
    ASSERT_GE(backgrounds.size(), 6u);
    EXPECT_FALSE(M().t_anythingContainer.getList().empty());
    for (size_t i = 0; i < skins.size(); ++i) {
        // Ids run from 1 without gaps and in list order, so the row at index i has id i + 1.
        EXPECT_EQ(skins[i]->t_id(), static_cast<int>(i + 1));
        EXPECT_FALSE(skins[i]->model().empty());
        EXPECT_FALSE(skins[i]->icon().empty());
        EXPECT_GE(skins[i]->coin(), 0);
    }
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        EXPECT_EQ(backgrounds[i]->t_id(), static_cast<int>(i + 1));
        EXPECT_FALSE(backgrounds[i]->folder().empty());
    }
    EXPECT_EQ(M().t_skinContainer.GetBean(1)->coin(), 0);  // the starting skin is free
    EXPECT_EQ(M().t_backGroundContainer.GetBean(1)->coin(), 0);
}

TEST(TablesTool, RefusesASourceTheGameCouldNotUse) {
    auto dir = TempDir("refuse");
    // Each source breaks one rule, and the message is a part of what the tool must print about it.
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {R"({"skins":[{"t_id":2,"model":"a","icon":"b","coin":0}]})", "numbered 1, 2, 3"},
        {R"({"anything":[{"t_id":4,"value":1,"text":""},{"t_id":4,"value":2,"text":""}]})", "appears twice"},
        {R"({"backgrounds":[{"t_id":1,"folder":"a","icon":"b","coin":"free"}]})", "\"coin\" is not a whole number"},
        {R"({"skins":[{"t_id":1,"model":"a","icon":"b","coin":3000000000}]})", "does not fit 32 bits"},
        {R"({"skins":[{"t_id":1,"icon":"b","coin":0}]})", "missing field \"model\""},
        {R"({"skin":[]})", "unknown table \"skin\""},
        {R"({"skins":[)", "is not JSON"},
    };
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of this statement, so the whole source is on disk
        // before the tool opens it.
        std::ofstream(dir / "source.json") << c.source;
        std::string output;
        EXPECT_EQ(RunCommand(std::string(DM_TABLES_TOOL) + " build " + (dir / "source.json").string() + " " +
                                 (dir / "data").string(),
                             &output),
                  1)
            << c.source;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // A refused source must leave no data file behind, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << c.source;
    }
}

TEST(TablesTool, DumpShowsWhatTheGameReads) {
    auto dir = TempDir("dump");
    DataOutputStream file, skins;
    SkinRow(skins, 1, "ballBase", "i1", 0);
    // Repeats id 1 on purpose: the dump has to show both rows, as they stand in the list, together
    // with the errors that loading logged.
    SkinRow(skins, 1, "ballTwin", "i2", 0);
    Block(file, t_skinContainer::TableId, 2, skins);
    std::ofstream(dir / "data", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes().data()), static_cast<std::streamsize>(file.size()));
    std::string output;
    // The log lines checked below are part of the JSON, so leaving out the error output loses
    // nothing.
    ASSERT_EQ(RunCommand(std::string(DM_TABLES_TOOL) + " dump " + (dir / "data").string(), &output, false), 0);
    auto json = engine::ParseJson(output);
    ASSERT_TRUE(json) << output;
    EXPECT_EQ((*json)["skins"].size(), 2u);
    EXPECT_EQ((*json)["skins"][1]["model"], "ballTwin");
    EXPECT_TRUE((*json)["backgrounds"].empty());
    ASSERT_EQ((*json)["log"].size(), 2u);
    EXPECT_EQ((*json)["log"][0], "t_skinContainer same key:1");
}

TEST(JavaPeer, FilesWrittenByJavaReadBackIdentically) {
    // Both the compiler and the runtime are needed; without them the test is skipped and does not
    // fail.
    if (RunCommand("command -v javac && command -v java") != 0) GTEST_SKIP() << "javac is not installed";
    auto dir = TempDir("java");
    const std::string javaDir = DM_JAVA_SOURCE_DIR;
    std::string output;
    ASSERT_EQ(RunCommand("javac -d " + dir.string() + " " + javaDir + "/TableGen.java", &output), 0) << output;
    ASSERT_EQ(RunCommand("java -cp " + dir.string() + " TableGen " + (dir / "tables.bin").string() + " " +
                             (dir / "primitives.bin").string(),
                         &output),
              0)
        << output;

    // The table compiler writes the same bytes as Java for the same rows.
    ASSERT_EQ(RunCommand(std::string(DM_TABLES_TOOL) + " build " + javaDir + "/peer_tables.json " +
                             (dir / "ours.bin").string(),
                         &output),
              0)
        << output;
    const auto javaTables = ReadFile(dir / "tables.bin");
    // Compares whole files, so a difference in byte order, text encoding or block header shows
    // even where both versions would load alike.
    EXPECT_EQ(ReadFile(dir / "ours.bin"), javaTables);

    // Uses its own manager, as this test has no fixture to reset the shared one.
    GameDataManager manager;
    Log::ClearRecent();
    manager.loadAll(javaTables);
    EXPECT_EQ(Log::ErrorCount(), 0u);
    ASSERT_EQ(manager.t_skinContainer.getList().size(), 3u);
    const t_skinBean* skin = manager.t_skinContainer.GetBean(3);
    EXPECT_EQ(skin->model(), "bäll 球");
    EXPECT_EQ(skin->icon(), "icon/é");
    EXPECT_EQ(skin->coin(), -1);
    EXPECT_EQ(manager.t_skinContainer.GetBean(2)->coin(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(manager.t_skinContainer.GetBean(2)->icon(), "");
    EXPECT_EQ(manager.t_backGroundContainer.GetBean(2)->folder(), "森林");
    EXPECT_EQ(manager.t_anythingContainer.GetBean(7)->value(), 0.1f);
    // Looks at the sign bit because an ordinary comparison cannot tell negative zero from zero.
    EXPECT_TRUE(std::signbit(manager.t_anythingContainer.GetBean(-3)->value()));
    EXPECT_EQ(manager.t_anythingContainer.GetBean(9)->value(), std::numeric_limits<float>::max());
    // NaN is not equal to itself, so EXPECT_EQ could not be used.
    EXPECT_TRUE(std::isnan(manager.t_anythingContainer.GetBean(10)->value()));
    EXPECT_EQ(manager.t_anythingContainer.GetBean(10)->text(), "合并");

    // The reads must follow the order in which Java wrote the values. Nothing in the stream marks
    // a type, so one read of the wrong width would shift everything after it.
    DataInputStream in(ReadFile(dir / "primitives.bin"));
    EXPECT_TRUE(in.ReadBoolean());
    EXPECT_FALSE(in.ReadBoolean());
    EXPECT_EQ(in.ReadByte(), -5);
    EXPECT_EQ(in.ReadUnsignedByte(), 250);
    EXPECT_EQ(in.ReadShort(), -2);
    EXPECT_EQ(in.ReadUnsignedShort(), 65535);
    EXPECT_EQ(in.ReadChar(), u'\u7403');
    EXPECT_EQ(in.ReadInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(in.ReadLong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(in.ReadLong(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(in.ReadFloat(), 1.0f);
    EXPECT_EQ(in.ReadFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(in.ReadDouble(), M_PI);
    EXPECT_EQ(in.ReadUTF(), "héllo 世界");
    EXPECT_EQ(in.ReadListInt(), (std::vector<int>{5, -1}));
    TestStruct pair = in.ReadTestStruct();
    EXPECT_EQ(pair.Ele1, 42);
    EXPECT_EQ(pair.Ele2, "struct");
    EXPECT_EQ(in.ReadPropType(), PropType::FlyComponent);
    EXPECT_EQ(in.ReadLine(), "line one");
    EXPECT_EQ(in.ReadLine(), "rest");
    // Nothing left over means that every value had the width the reader assumed.
    EXPECT_EQ(in.Available(), 0);
}
