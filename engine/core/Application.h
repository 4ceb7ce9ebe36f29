#pragma once
// Process-wide facts and switches: version, data folder, frame rate, focus, pause and quit.
#include <filesystem>
#include <string>

namespace engine {

class Application {
public:
    static const std::string& version();
    // Where saves, settings and logs live: --data-dir, else $XDG_DATA_HOME/dropmerge, else
    // ~/.local/share/dropmerge. Created on first use.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isFocused();
    static bool isPaused();
    static bool isHeadless();
    static void SetHeadless(bool headless);
    static std::string platform() { return "linux"; }

    // The window or script reports these; every component hears OnApplicationFocus/Pause/Quit.
    static void NotifyFocus(bool focus);
    static void NotifyPause(bool paused);
    static void NotifyQuit();

    // Asks the frame loop to stop after this frame; a non-zero code is the process's exit status.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void Reset();
};

}  // namespace engine
