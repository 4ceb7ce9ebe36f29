// The real disk and its power-cut twin: the same operations give the same answers, and the twin
// forgets exactly what a power cut may take.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "engine/core/FileSystem.h"
#include "engine/core/PosixFileSystem.h"
#include "engine/core/PowerCutFileSystem.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using Unsynced = PowerCutFileSystem::Unsynced;

namespace {

// Writes and closes without a Sync, so a power cut may still take the bytes. The first step that
// fails ends it and gives its error.
std::error_code WriteUnsynced(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes) {
    std::unique_ptr<WritableFile> out;
    if (std::error_code ec = fs.Open(file, FileSystem::Create::Replace, out)) return ec;
    if (std::error_code ec = out->Write(bytes)) return ec;
    return out->Close();
}

// An error comes back as its message in angle brackets, so that contents and failures can be
// compared as one string. The limit of 1 << 20 bytes is far above anything written here.
std::string Read(FileSystem& fs, const std::filesystem::path& file) {
    std::string bytes;
    std::error_code ec = fs.Read(file, 1 << 20, bytes);
    return ec ? "<" + ec.message() + ">" : bytes;
}

class FileSystemTest : public EngineTest {
protected:
    std::filesystem::path dir() const { return dataDir / "fs"; }
};

}  // namespace

// The steps run in order on the same folder, and each builds on what the earlier ones left, so
// moving or removing one changes what the later ones meet. No expected answers are written down:
// the real disk supplies them, down to the error messages.
TEST_F(FileSystemTest, TheTwinAnswersAsTheRealDiskDoes) {
    PosixFileSystem disk;
    PowerCutFileSystem twin;
    // Each step returns a line that both file systems must agree on.
    const std::vector<std::pair<const char*, std::function<std::string(FileSystem&, const std::filesystem::path&)>>>
        steps = {
            {"read a missing file", [](FileSystem& fs, auto d) { return Read(fs, d / "none"); }},
            {"make the folders", [](FileSystem& fs, auto d) { return MakeDirectories(fs, d / "a" / "b").message(); }},
            {"make them again", [](FileSystem& fs, auto d) { return MakeDirectories(fs, d / "a" / "b").message(); }},
            {"a folder that is there", [](FileSystem& fs, auto d) { return fs.MakeDirectory(d / "a").message(); }},
            {"a folder in a missing one",
             [](FileSystem& fs, auto d) { return fs.MakeDirectory(d / "x" / "y").message(); }},
            {"replace a file", [](FileSystem& fs, auto d) { return ReplaceFile(fs, d / "a" / "f", "one").message(); }},
            {"replace it again",
             [](FileSystem& fs, auto d) {
                 return ReplaceFile(fs, d / "a" / "f", "two").message() + Read(fs, d / "a" / "f");
             }},
            {"a new file over one",
             [](FileSystem& fs, auto d) {
                 // The file is already there. Reading it back shows whether the refused or
                 // accepted write touched its contents.
                 return WriteNewFile(fs, d / "a" / "f", "x").message() + Read(fs, d / "a" / "f");
             }},
            {"a new file",
             [](FileSystem& fs, auto d) {
                 return WriteNewFile(fs, d / "a" / "g", "new").message() + Read(fs, d / "a" / "g");
             }},
            {"read over the limit",
             [](FileSystem& fs, auto d) {
                 // The file holds 3 bytes and the limit is 2. The bytes are part of the line, so
                 // both must also leave the same thing in the output string.
                 std::string bytes;
                 return fs.Read(d / "a" / "g", 2, bytes).message() + "[" + bytes + "]";
             }},
            {"read a folder", [](FileSystem& fs, auto d) { return Read(fs, d / "a"); }},
            {"rename over a file",
             [](FileSystem& fs, auto d) {
                 // This moves g away, which the next step relies on to have a missing file to
                 // rename.
                 return fs.Rename(d / "a" / "g", d / "a" / "f").message() + Read(fs, d / "a" / "f");
             }},
            {"rename a missing file",
             [](FileSystem& fs, auto d) { return fs.Rename(d / "a" / "g", d / "a" / "h").message(); }},
            {"rename over a folder",
             [](FileSystem& fs, auto d) { return fs.Rename(d / "a" / "f", d / "a" / "b").message(); }},
            {"a file in a missing folder",
             [](FileSystem& fs, auto d) { return WriteNewFile(fs, d / "x" / "f", "x").message(); }},
            {"a file where a folder is",
             [](FileSystem& fs, auto d) { return ReplaceFile(fs, d / "a" / "b", "x").message(); }},
            {"list",
             [](FileSystem& fs, auto d) {
                 std::vector<std::string> names;
                 std::string line = fs.List(d / "a", names).message();
                 // The names are joined in the order they came, so the two must agree on the order
                 // as well as on the set.
                 for (auto& n : names) line += " " + n;
                 return line;
             }},
            {"list a missing folder",
             [](FileSystem& fs, auto d) {
                 std::vector<std::string> names;
                 return fs.List(d / "x", names).message();
             }},
            {"keep under free names",
             [](FileSystem& fs, auto d) {
                 // No earlier step makes the folder "kept", so this also compares what happens
                 // when it is missing. Both calls ask for the same name, and the two file names in
                 // the line show how the second was told apart.
                 std::filesystem::path first, second;
                 std::error_code a = KeepUnderFreeName(fs, d / "kept", "copy", ".txt", "1", first);
                 std::error_code b = KeepUnderFreeName(fs, d / "kept", "copy", ".txt", "2", second);
                 return a.message() + b.message() + first.filename().string() + second.filename().string() +
                        Read(fs, first) + Read(fs, second);
             }},
            {"remove",
             [](FileSystem& fs, auto d) { return fs.Remove(d / "a" / "f").message() + Read(fs, d / "a" / "f"); }},
            {"remove a folder", [](FileSystem& fs, auto d) { return fs.Remove(d / "a" / "b").message(); }},
            {"sync a missing folder", [](FileSystem& fs, auto d) { return fs.SyncDirectory(d / "x").message(); }},
        };
    // Both get the same path, so a path inside a message cannot make them differ. The twin's
    // answer comes first in a failure report, the real disk's second.
    for (const auto& [what, step] : steps) EXPECT_EQ(step(twin, dir()), step(disk, dir())) << what;
}

TEST_F(FileSystemTest, APowerCutKeepsOnlyWhatWasSynced) {
    struct Case {
        const char* what;
        const char* asked;  // the file looked at after the restart
        std::function<void(FileSystem&)> run;
        const char* afterFolderChangesLost;
        const char* afterFolderChangesReached;
    };
    const std::filesystem::path d = "/data", f = d / "f", g = d / "g";
    // The name and the bytes of a file survive separately. Here neither was synced: if the folder
    // change got through, g exists but is empty.
    const Case cases[] = {
        {"written, never synced", "g", [&](FileSystem& fs) { WriteUnsynced(fs, g, "x"); }, "<none>", ""},
        {"synced, folder not", "g",
         [&](FileSystem& fs) {
             // The bytes are synced but the folder entry is not, so g is either missing or
             // complete, never empty.
             std::unique_ptr<WritableFile> out;
             fs.Open(g, FileSystem::Create::New, out);
             out->Write("x");
             out->Sync();
         },
         "<none>", "x"},
        {"renamed over, folder not synced", "f",
         [&](FileSystem& fs) {
             // Syncing the bytes before the rename is what makes this replacement whole: f shows
             // "old" or "new" depending on the folder, and nothing in between.
             std::unique_ptr<WritableFile> out;
             fs.Open(g, FileSystem::Create::New, out);
             out->Write("new");
             out->Sync();
             fs.Rename(g, f);
         },
         "old", "new"},
        {"renamed over without a sync of the bytes", "f",
         [&](FileSystem& fs) {
             // Without the sync, the rename can reach the disk ahead of the bytes. The old
             // contents are then gone and f is empty, the one outcome a replace has to rule out.
             WriteUnsynced(fs, g, "new");
             fs.Rename(g, f);
         },
         "old", ""},
        {"truncated in place", "f", [&](FileSystem& fs) { WriteUnsynced(fs, f, "ne"); }, "old", "old"},
        {"removed, folder not synced", "f", [&](FileSystem& fs) { fs.Remove(f); }, "old", "<none>"},
        {"replaced whole", "f", [&](FileSystem& fs) { ReplaceFile(fs, f, "new"); }, "new", "new"},
    };
    for (const Case& c : cases) {
        for (Unsynced unsynced : {Unsynced::FolderChangesLost, Unsynced::FolderChangesReached}) {
            // A fresh twin for each pairing, so that nothing left by one case can reach the next.
            PowerCutFileSystem twin;
            ASSERT_FALSE(MakeDirectories(twin, d));
            ASSERT_FALSE(ReplaceFile(twin, f, "old"));  // durable before the case runs
            c.run(twin);
            // The restarted disk is a separate object holding only what survived, and the contents
            // are read from it rather than from the twin.
            auto after = twin.AfterRestart(unsynced);
            auto bytes = after->Contents(d / c.asked);
            EXPECT_EQ(bytes.value_or("<none>"),
                      unsynced == Unsynced::FolderChangesLost ? c.afterFolderChangesLost : c.afterFolderChangesReached)
                << c.what;
        }
    }
}

// A dry run first counts the operations of a replace; then the replace is repeated on fresh twins,
// with the power cut at each point in turn. If the setup took 10 operations and the replace 6, the
// cuts run from 10, before the replace does anything, to 16, when all of it is done.
TEST_F(FileSystemTest, AReplacedFileIsOldOrNewWholeAfterACutAtEveryOperation) {
    const std::filesystem::path file = "/data/store";
    // The setup must be the same for the dry run and for each twin, because the cut is counted
    // from the twin's very first operation and not from the start of the replace.
    auto prepare = [&](PowerCutFileSystem& twin) {
        ASSERT_FALSE(MakeDirectories(twin, file.parent_path()));
        ASSERT_FALSE(ReplaceFile(twin, file, "old"));
    };
    PowerCutFileSystem dry;
    prepare(dry);
    const int before = dry.operations();
    ASSERT_FALSE(ReplaceFile(dry, file, "new"));
    const int total = dry.operations();
    // Guards the loop below: if operations were no longer counted, it would try hardly any cuts
    // and still pass.
    ASSERT_GT(total - before, 4);
    for (int cut = before; cut <= total; ++cut) {
        for (Unsynced unsynced : {Unsynced::FolderChangesLost, Unsynced::FolderChangesReached}) {
            PowerCutFileSystem twin;
            prepare(twin);
            twin.CutPowerAfter(cut);
            std::error_code ec = ReplaceFile(twin, file, "new");
            // A cut anywhere before the last operation must be reported as an error, even where
            // the new contents are already in place. Only a cut after the last one leaves a
            // success.
            EXPECT_EQ(bool(ec), cut < total) << "cut after " << cut;
            auto after = twin.AfterRestart(unsynced);
            std::string bytes = after->Contents(file).value_or("<none>");
            EXPECT_TRUE(bytes == "old" || bytes == "new") << "cut after " << cut << ": " << bytes;
            if (cut == total) {
                EXPECT_EQ(bytes, "new") << "a finished replace is durable";
            }
        }
    }
}

// Unlike a power cut, a failed operation leaves the program running, so the replace has to clean
// up after itself. The live twin is looked at here, without a restart.
TEST_F(FileSystemTest, FailuresLeaveTheOldFileAndNoTemporary) {
    const std::filesystem::path file = "/data/store";
    // Each operation of a replace in turn fails; then the disk fills up halfway through the bytes.
    PowerCutFileSystem dry;
    ASSERT_FALSE(MakeDirectories(dry, file.parent_path()));
    ASSERT_FALSE(ReplaceFile(dry, file, "old"));
    const int before = dry.operations();
    ReplaceFile(dry, file, "new");
    // The count is also the number of the last operation, so with 16 in all the folder sync is 16
    // and the rename 15.
    const int rename = dry.operations() - 1;  // the last one syncs the folder
    // Operations are numbered from 1, so before + 1 is the first one of the replace, and rename +
    // 1 is the folder sync.
    for (int failing = before + 1; failing <= rename + 1; ++failing) {
        PowerCutFileSystem twin;
        ASSERT_FALSE(MakeDirectories(twin, file.parent_path()));
        ASSERT_FALSE(ReplaceFile(twin, file, "old"));
        twin.FailOperation(failing, std::errc::io_error);
        EXPECT_TRUE(ReplaceFile(twin, file, "new")) << "operation " << failing;
        // Once the rename is done the new file is in place, so when only the folder sync fails,
        // just the error is asked for.
        if (failing <= rename) {
            EXPECT_EQ(twin.Contents(file), "old") << "operation " << failing;
            EXPECT_FALSE(twin.Contents("/data/store.tmp")) << "operation " << failing;
        }
    }
    PowerCutFileSystem full;
    ASSERT_FALSE(MakeDirectories(full, file.parent_path()));
    ASSERT_FALSE(ReplaceFile(full, file, "old"));
    // Old and new lie side by side until the rename, so both count: 3 bytes of "old" and 4 of
    // "new!" exceed 5, while "ne" makes exactly 5. That last replace fits only if the failed one
    // gave its space back.
    full.SetCapacity(5);
    EXPECT_EQ(ReplaceFile(full, file, "new!"), std::errc::no_space_on_device);
    EXPECT_EQ(full.Contents(file), "old");
    EXPECT_FALSE(full.Contents("/data/store.tmp"));
    EXPECT_FALSE(ReplaceFile(full, file, "ne"));
}

TEST_F(FileSystemTest, TheRealDiskReadsNeitherPipesNorEndlessFiles) {
    PosixFileSystem disk;
    ASSERT_FALSE(MakeDirectories(disk, dir()));
    // The pipe has no writer, so an ordinary blocking open for reading would wait forever and hang
    // the test.
    ASSERT_EQ(::mkfifo((dir() / "pipe").c_str(), 0644), 0);
    std::string bytes;
    EXPECT_TRUE(disk.Read(dir() / "pipe", 100, bytes)) << "a pipe is not a file, and reading it must not block";
    // This device never reaches an end, so a reader that went on until the end of the file would
    // not return.
    EXPECT_EQ(disk.Read("/dev/zero", 100, bytes), std::errc::invalid_argument);
}
