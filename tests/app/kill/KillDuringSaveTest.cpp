// The real game, killed with SIGKILL while it saves over and over (the bot drops balls, a script
// takes the focus away every tenth of a second, and every focus loss saves): after each kill the next
// start must find a saved game, whole, with no damage. Half the kills come the moment the temporary
// file of a save appears, inside the window between its write and its rename; the others some time
// after a save has landed. The trials share one data folder, so each game goes on from the last.
//
// DM_KILL_TRIALS (default 6) sets the number of trials; DM_KILL_GAME another executable to kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "boot/ComponentTypes.h"
#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/ItemData.h"

extern char** environ;

namespace {

int Trials() {
    const char* text = std::getenv("DM_KILL_TRIALS");
    int n = text ? std::atoi(text) : 6;
    return n > 0 ? n : 6;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits until a file called `name` appears in the watched folder (created, or renamed into place);
// false after `limit`.
bool WaitFor(int watch, const std::string& name, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{watch, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (::poll(&p, 1, int(std::max<int64_t>(left.count(), 1))) <= 0) continue;
        ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            if (event->len && name == event->name) return true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// Forgets the events of earlier trials.
void Drain(int watch) {
    alignas(inotify_event) char buffer[4096];
    while (::read(watch, buffer, sizeof buffer) > 0) {
    }
}

// What a new start of the game finds in `dir`: the saved game, read by the game's own code.
struct Found {
    bool savedGame = false;
    std::vector<std::string> errors;
};

Found StartOn(const std::filesystem::path& dir) {
    engine::Engine::Shutdown();
    ResetGameManagers();
    RegisterAllComponents();
    engine::Application::SetPersistentDataPath(dir);
    engine::Log::ClearRecent();
    Found found;
    found.savedGame = GameData::Singleton()->Load();
    ItemData::FromJson(GameData::Singleton()->sceneData.value_or("{}"));
    for (const std::string& line : engine::Log::RecentText(engine::LogLevel::Error))
        if (line.find("damaged") != std::string::npos || line.find("cannot read") != std::string::npos)
            found.errors.push_back(line);
    return found;
}

}  // namespace

TEST(KillDuringSave, EveryNextStartFindsTheSavedGameWhole) {
    const char* other = std::getenv("DM_KILL_GAME");
    const std::string game = other ? other : DM_GAME_EXE;
    const std::filesystem::path root = std::filesystem::path(DM_TEST_TMP) / "kill-during-save";
    const std::filesystem::path dir = root / "data";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(dir);
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    const std::filesystem::path script = root / "focus.jsonl";
    {
        std::ofstream out(script);
        for (int i = 0; i < 6000; ++i) {
            out << R"({"at":)" << 0.05 + 0.1 * i << R"(,"do":"focus","value":false})"
                << "\n";
            out << R"({"at":)" << 0.1 + 0.1 * i << R"(,"do":"focus","value":true})"
                << "\n";
        }
    }
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);

    std::mt19937 random(7);
    const int trials = Trials();
    int insideWindow = 0, withGame = 0, lost = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const bool atTheTemporary = trial % 2 == 1;
        Drain(watch);
        pid_t pid = Spawn({game, "--headless", "--seed", std::to_string(trial + 1), "--data-dir", dir.string(),
                           "--autoplay", "100000", "--script", script.string()});
        ASSERT_GT(pid, 0) << "cannot start " << game;
        const std::string awaited = atTheTemporary ? "prefs.json.tmp" : "prefs.json";
        const bool saving = WaitFor(watch, awaited, std::chrono::seconds(20));
        std::this_thread::sleep_for(
            std::chrono::microseconds(atTheTemporary ? std::uniform_int_distribution<int>(0, 3000)(random)
                                                     : std::uniform_int_distribution<int>(0, 300000)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(saving) << "trial " << trial << ": the game never saved";
        EXPECT_TRUE(WIFSIGNALED(status)) << "trial " << trial << ": the game ended before the kill";
        if (std::filesystem::exists(dir / "prefs.json.tmp")) ++insideWindow;

        Found found = StartOn(dir);
        if (found.savedGame) ++withGame;
        if (!found.savedGame || !found.errors.empty()) ++lost;
        EXPECT_TRUE(found.savedGame) << "trial " << trial << ": the saved game is gone";
        for (const std::string& line : found.errors) ADD_FAILURE() << "trial " << trial << ": " << line;
    }
    ::close(watch);

    // The game's own starts found nothing damaged either.
    std::ifstream log(dir / "log.txt");
    for (std::string line; std::getline(log, line);) EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();

    std::printf(
        "kill trials: %d, killed inside the write-to-rename window: %d, saved game found: %d, lost or "
        "damaged: %d\n",
        trials, insideWindow, withGame, lost);
    engine::Engine::Shutdown();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}
