// dropmerge: picks window or headless, loads the first scene and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

#include "CommandLine.h"
#include "CrashCapsule.h"
#include "GameSetup.h"
#include "Recording.h"
#include "Replay.h"
#include "StateDump.h"
#include "WindowLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "sdk/ads/AdMediation.h"
#include "ui/windows/AdCardWindow.h"

using namespace engine;

namespace {

// Headless frames advance a fixed 1/60 s as fast as they can: runs are reproducible.
void RunHeadless(const CommandLine& cl) {
    for (int frame = 0; cl.frames < 0 || frame < cl.frames; ++frame) {
        Engine::Frame(1.0f / 60.0f);
        if (Application::quitRequested()) break;
    }
}

double WallClockNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    std::string error;
    if (!cl.Parse(argc, argv, error)) {
        std::fprintf(stderr, "dropmerge: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (cl.showHelp) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (cl.showVersion) {
        std::printf("dropmerge %s\n", Application::version().c_str());
        return 0;
    }
    if (cl.probeWindow) return Window::CanOpen() ? 0 : 1;
    std::optional<Replay> replay;
    if (!cl.replay.empty() && !replay.emplace().Load(cl.replay, cl, error)) {
        std::fprintf(stderr, "dropmerge: %s\n", error.c_str());
        return 2;
    }

    // The console shows what a player needs; the log file keeps every line.
    Log::SetConsoleLevel(cl.verbose ? LogLevel::Info : LogLevel::Warning);
    if (!cl.dataDir.empty()) Application::SetPersistentDataPath(cl.dataDir);
    Log::SetFile(Application::persistentDataPath() / "log.txt", "dropmerge " + Application::version());
    Random::InitState(cl.seed ? *cl.seed : std::random_device{}());
    std::string content;
    for (const auto& root : Resources::Roots()) content += " " + root.string();
    Log::Info("dropmerge " + Application::version() + " seed " + std::to_string(Random::seed()) + " data " +
              Application::persistentDataPath().string() + " content" + content);
    if (replay && !replay->RestoreFiles()) return 2;
    const double clockStart = replay ? replay->clockStart() : WallClockNow();

    if (!RegisterGame(cl)) return 2;
    // The window comes after the game's set-up, whose headless screen size it replaces.
    const bool windowed = !cl.headless && OpenGameWindow(cl);
    Application::SetHeadless(!windowed);
    if (!windowed) UseGameClock(clockStart);
    // Every run is recorded, so that a crash leaves a capsule to replay.
    Recording& recording = Recording::Start(cl, clockStart);
    CrashCapsule::Install();
    // A person in front of the window closes ads on their card; the bot and headless runs do not.
    if (windowed && cl.autoplay <= 0) sdk::AdMediation::SetPresenter(std::make_unique<AdCardPresenter>());
    if (!SceneManager::LoadScene(cl.scene)) return 1;
    if (replay) replay->Play();
    else if (cl.headless) RunHeadless(cl);
    else RunWindowed(cl);
    const std::string hash = StateHash();
    const bool replayedAlike = !replay || replay->Report(hash);
    const bool recorded = cl.record.empty() || recording.Save(cl.record, hash);
    // Leaving the game takes the focus away first, as closing a window does: the field is saved
    // before anything else at exit can fail.
    if (Application::isFocused()) Application::NotifyFocus(false);
    Application::NotifyQuit();
    const bool shot = cl.screenshot.empty() || Engine::System<RenderSystem>().SaveScreenshot(cl.screenshot);
    const bool dumped = FinishGame(cl);
    const int failed = Application::exitCode();
    Engine::Shutdown();
    if (failed != 0) return failed;
    return dumped && shot && recorded && replayedAlike ? 0 : 1;
}
