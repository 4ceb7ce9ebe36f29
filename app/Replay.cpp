/*
 * Turns a recording back into a run. Load must come first: it fills the command line for the
 * game's set-up and keeps the start files, events, frame times and final hash. RestoreFiles then
 * writes the start files, Play feeds the events and times to the engine, and Report compares the
 * hash of the end state. Load checks what it reads as it goes, so the later steps use the kept
 * values without checking them again.
 */
#include "Replay.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Recording.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptPlayer.h"

using engine::Json;

namespace {

// A recording holds one frames line per change of frame time: hours of play stay far below this.
constexpr size_t kMaxFrames = size_t{60} * 60 * 60 * 24;
// The most a recording writes: its input, and its header with the start files.
constexpr size_t kMaxFileBytes = 2 * Recording::MaxBytes;

// Reads in 64 KiB chunks and stops once the text passes the limit, so an oversized file costs at
// most one chunk more than that. The returns use the comma operator: they set the error, then
// yield false.
bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return error = file.string() + " is not a file", false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot read " + file.string(), false;
    text.clear();
    char chunk[1 << 16];
    // The last, partial chunk puts the stream in a failed state but still reports its bytes
    // through gcount; the read after it reports 0 and ends the loop.
    while (text.size() <= kMaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) return error = file.string() + " is too long for a recording", false;
    return true;
}

// Checks the header and copies it into the command line field by field. A failure half way leaves
// the earlier fields already changed, so the caller must not go on with `cl` after false.
bool ReadHeader(const Json& h, CommandLine& cl, std::string& error) {
    // Takes a key and one of Json's type tests, and is false for a missing key too. The lookups
    // below rely on this: reading a missing key from a const Json is undefined.
    auto is = [&](const char* key, bool (Json::*kind)() const noexcept) {
        auto it = h.find(key);
        return it != h.end() && ((*it).*kind)();
    };
    if (!is("seed", &Json::is_number_unsigned) || !is("scene", &Json::is_string) || !is("screen", &Json::is_array) ||
        !is("dpi", &Json::is_number) || !is("flags", &Json::is_object) || !is("autoplay", &Json::is_number_integer))
        return error = "the header lacks its seed, scene, screen, dpi, flags or autoplay", false;
    if (h["seed"].get<uint64_t>() > UINT32_MAX) return error = "the seed is out of range", false;
    cl.seed = h["seed"].get<unsigned>();
    cl.scene = h["scene"].get<std::string>();
    const Json& screen = h["screen"];
    auto side = [](const Json& j) {
        return j.is_number_integer() && j.get<int64_t>() > 0 && j.get<int64_t>() <= CommandLine::MaxScreenSide;
    };
    const double dpi = h["dpi"].get<double>();
    // The dpi test is written as a negated range so that a NaN would fail it as well.
    if (screen.size() != 2 || !side(screen[0]) || !side(screen[1]) || !(dpi > 0 && dpi <= 10000))
        return error = "the screen or dpi is out of range", false;
    cl.screenWidth = screen[0].get<int>();
    cl.screenHeight = screen[1].get<int>();
    cl.dpi = static_cast<float>(dpi);
    for (auto& [key, value] : h["flags"].items()) {
        if (!value.is_string()) return error = "flag " + key + " is not text", false;
        // Recorded flags are added after those already on the command line; they do not replace
        // them.
        cl.serviceFlags.emplace_back(key, value.get<std::string>());
    }
    const int64_t autoplay = h["autoplay"].get<int64_t>();
    if (autoplay < 0 || autoplay > INT32_MAX) return error = "the bot's drop count is out of range", false;
    cl.autoplay = static_cast<int>(autoplay);
    // Another version is only a warning: the recording still plays, but its final hash may not
    // match.
    if (h.contains("version") && h["version"] != engine::Application::version())
        engine::Log::Warning("replay: recorded by version " + h["version"].dump() + ", played by " +
                             engine::Application::version() + "; the run may differ");
    return true;
}

}  // namespace

// Goes through the text line by line. The first line must be the header; after it, frames lines
// fill the list of times, an end line gives the hash, and whatever else comes is kept as script
// text for the player.
bool Replay::Load(const std::filesystem::path& file, CommandLine& cl, std::string& error) {
    std::string text;
    if (!ReadFile(file, text, error)) return false;
    size_t start = 0;
    int line = 0;
    bool header = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline, as when a recording was cut short.
        if (end == std::string::npos) end = text.size();
        std::string_view row(text.data() + start, end - start);
        start = end + 1;
        ++line;
        auto json = engine::ParseJson(row);
        // Stays empty for a line that is not a JSON object with a text \"do\"; after the header
        // such a line goes in with the events.
        const std::string what = json && json->is_object() && json->contains("do") && (*json)["do"].is_string()
                                     ? (*json)["do"].get<std::string>()
                                     : "";
        if (!header) {
            if (what != "record") return error = file.string() + " does not start with a recording's header", false;
            if (!ReadHeader(*json, cl, error)) return error = file.string() + ": " + error, false;
            // The clock counts seconds since 1970; anything else starts the game clock at 0.
            if (json->contains("clock") && (*json)["clock"].is_number()) clockStart_ = (*json)["clock"].get<double>();
            // The negated range also catches NaN. The upper bound lies more than 3,000 years after
            // 1970.
            if (!(clockStart_ >= 0 && clockStart_ < 1e11)) clockStart_ = 0;
            if (json->contains("files") && (*json)["files"].is_object()) files_ = (*json)["files"];
            for (const auto& entry : files_.items()) {
                const std::string& name = entry.key();
                auto known = [&name](const char* start) { return name == start; };
                // RestoreFiles joins these names to the data folder and reads the values as text,
                // so both are settled here, before anything is written.
                if (!entry.value().is_string() ||
                    std::none_of(std::begin(RecordedStartFiles), std::end(RecordedStartFiles), known))
                    return error = file.string() + ": the header names an unknown start file \"" + name + "\"", false;
            }
            header = true;
        } else if (what == "frames") {
            const Json& f = *json;
            if (!f.contains("frame") || !f["frame"].is_number_integer() || !f.contains("n") ||
                !f["n"].is_number_integer() || !f.contains("dt") || !f["dt"].is_number())
                return error = file.string() + " line " + std::to_string(line) + ": a damaged frames line", false;
            const int64_t first = f["frame"].get<int64_t>(), n = f["n"].get<int64_t>();
            const double dt = f["dt"].get<double>();
            // Runs must join without a gap or overlap: after a line with frame 1 and n 3, the next
            // has to start at frame 4. The size never passes kMaxFrames, so the subtraction cannot
            // wrap, and n is known to be positive before its cast.
            if (first != static_cast<int64_t>(frameTimes_.size()) + 1 || n < 1 ||
                static_cast<size_t>(n) > kMaxFrames - frameTimes_.size() || !(dt >= 0 && dt <= 1))
                return error = file.string() + " line " + std::to_string(line) + ": frames out of order", false;
            // A run is spread out to one entry per frame; the full 5,184,000 frames take about 20
            // MiB.
            frameTimes_.insert(frameTimes_.end(), static_cast<size_t>(n), static_cast<float>(dt));
        } else if (what == "end") {
            if (json->contains("hash") && (*json)["hash"].is_string())
                recordedHash_ = (*json)["hash"].get<std::string>();
        } else {
            events_.append(row);
            events_ += '\n';
            if (json && json->is_object() && json->contains("frame") && (*json)["frame"].is_number_integer())
                lastEventFrame_ = std::max(lastEventFrame_, std::clamp<int64_t>((*json)["frame"].get<int64_t>(), 0,
                                                                                static_cast<int64_t>(kMaxFrames)));
        }
    }
    if (!header) return error = file.string() + " is empty", false;
    cl.headless = true;
    // The recording decides how long the run is, so a frame limit from the command line is
    // dropped.
    cl.frames = -1;
    if (cl.dataDir.empty()) {
        auto dir = std::filesystem::temp_directory_path() / ("dropmerge-replay-" + std::to_string(::getpid()));
        std::error_code ec;
        // Process ids come round again, so a folder left by an earlier replay may have this name;
        // its old saves would change the run.
        std::filesystem::remove_all(dir, ec);
        cl.dataDir = dir.string();
    } else {
        std::error_code ec;
        if (std::filesystem::exists(cl.dataDir, ec) && !std::filesystem::is_empty(cl.dataDir, ec))
            return error = "--replay needs an empty --data-dir: it would overwrite the saves in " + cl.dataDir, false;
    }
    return true;
}

bool Replay::RestoreFiles() const {
    const auto& dir = engine::Application::persistentDataPath();
    for (auto& [name, text] : files_.items()) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << text.get<std::string>();
        // The flush makes a failed write show here and not when the stream closes unseen.
        if (!out.flush()) {
            engine::Log::Error("replay: cannot write " + (dir / name).string());
            return false;
        }
    }
    engine::Log::Info("replay: " + std::to_string(frameTimes_.size()) + " frames in " + dir.string());
    return true;
}

void Replay::Play() const {
    // The whole script is queued before the first frame, so events of frame 1 are in time.
    engine::ScriptPlayer::Load(events_);
    for (float dt : frameTimes_) {
        engine::Engine::Frame(dt);
        if (engine::Application::quitRequested()) return;
    }
    // A capsule may end inside a frame whose time was not written yet: play up to its last event.
    const float dt = frameTimes_.empty() ? 1.0f / 60.0f : frameTimes_.back();
    while (engine::Time::frameCount() < lastEventFrame_ && !engine::Application::quitRequested())
        engine::Engine::Frame(dt);
}

bool Replay::Report(const std::string& stateHash) const {
    std::printf("replay: %d frames, state hash %s", engine::Time::frameCount(), stateHash.c_str());
    // A recording without an end line, such as a crash capsule, has no hash to compare and counts
    // as the same.
    const bool same = !recordedHash_ || *recordedHash_ == stateHash;
    // The first format takes no argument; printf ignores the extra one.
    if (recordedHash_)
        std::printf(same ? " (as recorded)" : " (recorded %s: the replay differs)", recordedHash_->c_str());
    std::printf("\n");
    std::fflush(stdout);
    return same;
}
