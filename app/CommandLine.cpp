/*
 * Turns argv into the fields of a CommandLine in one pass from left to right, and holds the help
 * text. Parse matches each argument against a chain of flags, takes the following argument where a
 * flag needs a value, and checks it before moving on. The rule about flags that exclude each other
 * waits until the whole line is read. The first error ends the pass with a message, and the fields
 * set before it keep their new values. A repeated flag overwrites its earlier value, except for
 * the service flags, which pile up in order.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The whole text has to be the number: "12x" fails because from_chars stops at the x, and so do an
// empty text, a leading space or plus sign, and a value too large for T. A failed call can still
// have changed `out`: "12x" leaves 12 in it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* CommandLine::Usage() {
    return "usage: dropmerge [options]\n"
           "  --headless            no window; the null render and audio backends\n"
           "  --seed N              seed the random generator (reproducible runs)\n"
           "  --data-dir DIR        where saves, settings and logs go\n"
           "  --frames N            run N frames, then quit\n"
           "  --autoplay N          a bot drops N balls, then quits\n"
           "  --bot smart|simple    the autoplay bot: with boosters and charging (smart), or without\n"
           "  --script FILE         feed timed input events from a JSON-lines file\n"
           "  --dump FILE           write the game state as JSON at exit\n"
           "  --screenshot FILE     save a PNG of the last frame at exit\n"
           "  --screen WxH          headless screen size in pixels (1080x1920)\n"
           "  --dpi N               headless screen density (420)\n"
           "  --scene NAME          first scene: Main (the 3D game) or Flat (the flat mode)\n"
           "  --record FILE         write the seed, version and every input event of the run\n"
           "  --replay FILE         play a recording or crash capsule headless; prints the state hash\n"
           "  --ad-fill true|false, --ad-outcome completed|skipped|failed, --ad-duration SECONDS\n"
           "  --verbose             every log line on the console (the log file always has them)\n"
           "  --version, --help\n";
}

bool CommandLine::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Moving `i` here makes the loop skip the value. The next argument is taken as it stands,
        // even with a leading dash, so "--frames -1" gets as far as the range check and its
        // message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") headless = true;
        else if (flag == "--version") showVersion = true;
        else if (flag == "--help" || flag == "-h") showHelp = true;
        else if (flag == "--has-window") probeWindow = true;
        else if (flag == "--verbose") verbose = true;
        else if (flag == "--seed") {
            unsigned s = 0;
            // A missing value has already set `error`, so the message about the number is written
            // only while `error` is empty. That needs the caller to pass in an empty string. The
            // comma expression sets the message and yields false.
            if (!value(v) || !ParseNumber(v, s))
                return error.empty() ? (error = "--seed takes a whole number", false) : false;
            seed = s;
        } else if (flag == "--frames" || flag == "--autoplay") {
            // Parsed into a local, so a bad number leaves the field at its default. Zero is
            // accepted for both flags.
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return error.empty() ? (error = flag + " takes a whole number >= 0", false) : false;
            (flag == "--frames" ? frames : autoplay) = n;
        } else if (flag == "--dpi") {
            // from_chars also reads "inf" and "nan" for a float, hence the test for a finite
            // value.
            if (!value(v) || !ParseNumber(v, dpi) || !std::isfinite(dpi) || !(dpi > 0) || dpi > 10000)
                return error.empty() ? (error = "--dpi takes a number above 0, up to 10000", false) : false;
        } else if (flag == "--screen") {
            if (!value(v)) return false;
            auto x = v.find('x');
            // "1080x1920" splits at index 4 into "1080" and "1920". With a second x, as in
            // "1x2x3", the height text "2x3" fails to parse.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), screenWidth) ||
                !ParseNumber(v.substr(x + 1), screenHeight) || screenWidth <= 0 || screenHeight <= 0 ||
                screenWidth > MaxScreenSide || screenHeight > MaxScreenSide) {
                error = "--screen takes WIDTHxHEIGHT up to " + std::to_string(MaxScreenSide) +
                        " a side, for example 1080x1920";
                return false;
            }
        } else if (flag == "--bot") {
            if (!value(v)) return false;
            if (v != "smart" && v != "simple") {
                error = "--bot takes smart or simple";
                return false;
            }
            smartBot = v == "smart";
        } else if (flag == "--data-dir") {
            if (!value(dataDir)) return false;
        } else if (flag == "--script") {
            if (!value(script)) return false;
        } else if (flag == "--dump") {
            if (!value(dump)) return false;
        } else if (flag == "--screenshot") {
            if (!value(screenshot)) return false;
        } else if (flag == "--scene") {
            if (!value(scene)) return false;
        } else if (flag == "--record") {
            if (!value(record)) return false;
        } else if (flag == "--replay") {
            if (!value(replay)) return false;
        } else if (flag == "--ad-fill" || flag == "--ad-outcome" || flag == "--ad-duration") {
            if (!value(v)) return false;
            // Stored without the two dashes, "--ad-fill" as "ad-fill"; the value is not checked
            // here.
            serviceFlags.emplace_back(flag.substr(2), v);
        } else {
            error = "unknown flag " + flag;
            return false;
        }
    }
    // Tested after the loop so that the order of the flags does not matter. "--autoplay 0" counts
    // as no bot and passes.
    if (!replay.empty() && (!script.empty() || autoplay > 0 || !record.empty())) {
        error = "--replay plays its own input: it takes no --script, --autoplay or --record";
        return false;
    }
    return true;
}
