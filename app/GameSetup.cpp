/*
 * Sets up the game from the command line: RegisterGame registers components and sets the screen
 * before it loads a script or starts a bot, and gives up at the first input it cannot use.
 * UseGameClock feeds the date clock and the wall-clock waits from one formula, so the two agree.
 */
#include "GameSetup.h"

#include <chrono>
#include <cstdio>

#include "Autoplay.h"
#include "FlatAutoplay.h"
#include "StateDump.h"
#include "boot/ComponentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptPlayer.h"
#include "framework/LeanTweenExt.h"
#include "framework/TimeStamp.h"
#include "sdk/ads/AdMediation.h"

bool RegisterGame(const CommandLine& cl) {
    RegisterAllComponents();
    engine::Screen::SetResolution(cl.screenWidth, cl.screenHeight);
    engine::Screen::SetDpi(cl.dpi);
    for (auto& [key, value] : cl.serviceFlags)
        if (sdk::AdMediation::Settings().ApplyCommandLine(key, value) != sdk::AdSettings::FlagResult::Applied) {
            std::fprintf(stderr, "dropmerge: bad value '%s' for --%s\n", value.c_str(), key.c_str());
            return false;
        }
    if (!cl.script.empty() && !engine::ScriptPlayer::LoadFile(cl.script)) return false;
    if (cl.autoplay > 0) {
        // The flat mode has a bot of its own.
        if (cl.scene == "Flat") FlatAutoplay::Start(cl.autoplay);
        else Autoplay::Start(cl.autoplay, cl.smartBot);
    }
    return true;
}

void UseGameClock(double start) {
    using namespace std::chrono;
    // The start is captured by value because the clock calls this after UseGameClock has returned.
    // With a start of 1000 and 2.5 s of unscaled time it gives 1002.5; the whole-second clock
    // below gives 1002.
    TimeStamp::SetClock([start] {
        const double now = start + engine::Time::unscaledTime();
        return system_clock::time_point(duration_cast<system_clock::duration>(duration<double>(now)));
    });
    LeanTweenExt::SetWallClock([start] { return static_cast<int64_t>(start + engine::Time::unscaledTime()); });
}

bool FinishGame(const CommandLine& cl) {
    return cl.dump.empty() || WriteStateDump(cl.dump);
}
