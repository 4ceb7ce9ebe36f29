#pragma once
// The executable's flags.
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool showVersion = false;
    bool showHelp = false;
    bool probeWindow = false;  // --has-window: exit 0 when a window can be opened
    bool verbose = false;      // every log line on the console, not only warnings and errors
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string scene = "Main";
    int frames = -1;  // -1: until the game quits
    int autoplay = 0;
    bool smartBot = true;  // --bot smart|simple
    std::string script;
    std::string dump;
    std::string screenshot;
    std::string record;  // write every input event of the run here
    std::string replay;  // play a recording (or a crash capsule) back headless
    int screenWidth = 1080, screenHeight = 1920;
    float dpi = 420;
    // A screen side beyond this is a typo, not a device: a picture of it would not fit in memory.
    static constexpr int MaxScreenSide = 8192;
    // Flags handed to the service stand-ins as key/value pairs ("ad-fill" -> "ready").
    std::vector<std::pair<std::string, std::string>> serviceFlags;

    // Parses argv; on a bad flag returns false with `error` set.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
