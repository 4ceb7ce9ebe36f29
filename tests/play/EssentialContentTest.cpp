// Content the game cannot play without: missing or damaged, start-up ends with a clear error and
// a failing exit code instead of a field where no ball ever appears.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "tests/play/PlayFixture.h"

namespace fs = std::filesystem;

namespace {

// `to` becomes a copy of `from` made of symbolic links, without `rel` (or with `replacement` there).
void MirrorWithout(const fs::path& from, const fs::path& to, const fs::path& rel, const char* replacement) {
    fs::create_directories(to);
    const fs::path first = *rel.begin();
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name != first) {
            fs::create_symlink(entry.path(), to / name);
        } else if (rel == first) {
            if (replacement) std::ofstream(to / name) << replacement;
        } else {
            MirrorWithout(entry.path(), to / name, rel.lexically_relative(first), replacement);
        }
    }
}

class EssentialContentTest : public PlayTest {
protected:
    void TearDown() override {
        engine::Resources::SetRoots({DM_TEST_CONTENT_SOURCE, DM_TEST_CONTENT_BUILD});
        engine::Resources::ClearCache();
        PlayTest::TearDown();
    }
};

}  // namespace

TEST_F(EssentialContentTest, MissingOrDamagedDataOrBallEndsStartUpWithAnError) {
    struct Case {
        bool built;  // the file lives in the build's content root
        const char* file;
        const char* replacement;  // nullptr: missing
        const char* log;
    };
    const Case cases[] = {
        {true, "Data/data", nullptr, "\"Data/data\" is missing"},
        {true, "Data/data", "\x01\x02", "\"Data/data\" holds no ball skins"},
        {false, "Model/ballBase.json", nullptr, "\"Model/ballBase\" is missing or damaged"},
        {false, "Model/ballBase.json", "{\"name\": ", "\"Model/ballBase\" is missing or damaged"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.replacement ? " damaged" : " missing"));
        FreshProcess();
        const fs::path roots = dataDir / ("roots" + std::to_string(n++));
        const fs::path source = roots / "source", built = roots / "built";
        fs::create_directories(roots);
        if (c.built) {
            fs::create_symlink(DM_TEST_CONTENT_SOURCE, source);
            MirrorWithout(DM_TEST_CONTENT_BUILD, built, c.file, c.replacement);
        } else {
            MirrorWithout(DM_TEST_CONTENT_SOURCE, source, c.file, c.replacement);
            fs::create_symlink(DM_TEST_CONTENT_BUILD, built);
        }
        engine::Resources::SetRoots({source, built});
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        engine::Engine::RunFrames(3);
        EXPECT_TRUE(engine::Application::quitRequested());
        EXPECT_EQ(engine::Application::exitCode(), 1);
        EXPECT_TRUE(engine::Log::Contains(c.log));
        EXPECT_TRUE(engine::Log::Contains("the game cannot start"));
    }
}
