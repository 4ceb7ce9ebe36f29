/*
 * Keeps the process-wide state in one AppState that the static methods read and change. The Notify
 * calls store the new state where there is one and pass the event to World, while Quit merely
 * leaves a request to be read through quitRequested.
 */
#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"

#ifndef DM_VERSION
#define DM_VERSION "0.0.0"
#endif

namespace engine {
namespace {

struct AppState {
    std::filesystem::path dataPath;
    int targetFrameRate = -1;
    bool focused = true;
    bool paused = false;
    bool headless = true;
    bool quit = false;
    int exitCode = 0;
};

// Built on first call, so it can be used during the start-up of other static objects.
AppState& A() {
    static AppState state;
    return state;
}

// A variable that is set but empty counts as unset; without either one, the folder goes under the
// current directory.
std::filesystem::path DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "dropmerge";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/dropmerge";
    return std::filesystem::current_path() / "dropmerge-data";
}

}  // namespace

const std::string& Application::version() {
    static const std::string v = DM_VERSION;
    return v;
}

const std::filesystem::path& Application::persistentDataPath() {
    AppState& a = A();
    if (a.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
    return a.dataPath;
}

// A folder that cannot be created is logged, and the path is taken all the same. The path is
// stored before the reload, so that persistentDataPath, if asked during it, answers with the new
// folder.
void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Application: cannot create data folder " + path.string() + ": " + ec.message());
    A().dataPath = path;
    PlayerPrefs::Reload();
}

int Application::targetFrameRate() {
    return A().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    A().targetFrameRate = fps;
}
bool Application::isFocused() {
    return A().focused;
}
bool Application::isPaused() {
    return A().paused;
}
bool Application::isHeadless() {
    return A().headless;
}
void Application::SetHeadless(bool headless) {
    A().headless = headless;
}

// The state changes before the event goes out, so a component that asks isFocused in its handler
// gets the new answer.
void Application::NotifyFocus(bool focus) {
    A().focused = focus;
    World::SendApplicationFocus(focus);
}

void Application::NotifyPause(bool paused) {
    A().paused = paused;
    World::SendApplicationPause(paused);
}

void Application::NotifyQuit() {
    World::SendApplicationQuit();
}

// A zero code does not wipe out an earlier failure: Quit(3) followed by Quit() still exits with 3.
void Application::Quit(int exitCode) {
    A().quit = true;
    if (exitCode != 0) A().exitCode = exitCode;
}
bool Application::quitRequested() {
    return A().quit;
}
int Application::exitCode() {
    return A().exitCode;
}

// The data folder and the headless switch are left as they are.
void Application::Reset() {
    AppState& a = A();
    a.targetFrameRate = -1;
    a.focused = true;
    a.paused = false;
    a.quit = false;
    a.exitCode = 0;
}

}  // namespace engine
