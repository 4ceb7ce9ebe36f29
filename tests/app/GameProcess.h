/*
 * Starts the executable with posix_spawn and turns its wait status into one number. RunGame starts
 * and waits in one step, while a test that needs the pid of the running game holds a GameProcess
 * and calls Wait itself. The output goes to files, so it can be read while the child still runs,
 * and the next run in the same folder overwrites it.
 */
#pragma once
// Runs the game executable with arguments, as a child process, and keeps what it printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace app_test {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder for one test under the build's test folder.
inline std::filesystem::path FreshFolder() {
    // Null outside a running test, so call this only from a test body.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(DM_TEST_TMP) / "app" / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Result {
    int exitCode = -1;  // the status, or 128 + the signal that ended it
    std::string out, err;
};

class GameProcess {
public:
    // Starts the game; its stdout and stderr go to files in `folder`.
    GameProcess(const std::filesystem::path& folder, std::vector<std::string> args) : folder_(folder) {
        std::vector<std::string> all{DM_TEST_GAME};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, which must stay unchanged until the spawn
        // is done.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (folder / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    pid_t pid() const { return pid_; }
    Result Wait() {
        Result run;
        int status = 0;
        // A child ended by SIGABRT, signal 6, gives 134. If the spawn failed, exitCode stays -1.
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_)
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The child is reaped and the system may reuse its pid, so the destructor must not signal
        // it.
        pid_ = -1;
        run.out = ReadText(folder_ / "stdout");
        run.err = ReadText(folder_ / "stderr");
        return run;
    }
    ~GameProcess() {
        // Still set when a test leaves before Wait, for example through a failed ASSERT.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

inline Result RunGame(const std::filesystem::path& folder, std::vector<std::string> args) {
    return GameProcess(folder, std::move(args)).Wait();
}

}  // namespace app_test
