#include "GameSetup.h"

#include <cstdio>

#include "Autoplay.h"
#include "StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/ScriptPlayer.h"
#include "boot/ComponentTypes.h"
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
    if (cl.autoplay > 0) Autoplay::Start(cl.autoplay);
    return true;
}

bool FinishGame(const CommandLine& cl) { return cl.dump.empty() || WriteStateDump(cl.dump); }
