/*
 * Builds a recording in memory as text and writes it out on request. Start fixes the header and
 * listens to the input system; from then on Hear turns events into lines, and PollInput counts
 * frames and joins neighbours of equal time into one run. The growing run stays in its own buffer
 * outside the body, so both writers put out header, body and then that buffer.
 */
#include "Recording.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

using engine::Json;

namespace {

constexpr size_t kLargestStartFile = size_t{8} << 20;

Json StartFiles() {
    Json files = Json::object();
    for (const char* name : RecordedStartFiles) {
        std::ifstream in(engine::Application::persistentDataPath() / name, std::ios::binary);
        // A missing file, or one above 8 MiB, is left out, so the header has no entry for it.
        if (!in) continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() <= kLargestStartFile) files[name] = text;
    }
    return files;
}

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write(2) may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // error or a zero count ends it.
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

Recording& Recording::Start(const CommandLine& cl, double clockStart) {
    // The header is a snapshot: seed, screen and start files are read here once, so this must run
    // before the game changes them.
    Recording& r = engine::Engine::System<Recording>();
    Json flags = Json::object();
    for (auto& [key, value] : cl.serviceFlags) flags[key] = value;
    Json header{{"do", "record"},
                {"version", engine::Application::version()},
                {"seed", engine::Random::seed()},
                {"scene", cl.scene},
                {"screen", {engine::Screen::width(), engine::Screen::height()}},
                {"dpi", engine::Screen::dpi()},
                {"flags", flags},
                {"autoplay", cl.autoplay},
                {"clock", clockStart},
                {"files", StartFiles()}};
    r.header_ = engine::ToJson(header) + "\n";
    r.body_.reserve(size_t{1} << 20);
    r.focused_ = engine::Application::isFocused();
    engine::InputSystem::Get().SetListener([&r](const engine::ScriptEvent& e) { r.Hear(e); });
    return r;
}

void Recording::Hear(const engine::ScriptEvent& event) {
    Append(engine::ScriptReader::Line(event));
}

bool Recording::Fits(size_t bytes) {
    // Once full, even a short line is refused: a gap in the middle would break the frame order
    // that a replay checks.
    if (full_) return false;
    if (body_.size() + runLineSize_ + bytes <= MaxBytes) return true;
    full_ = true;
    engine::Log::Warning("record: the input passed " + std::to_string(MaxBytes >> 20) +
                         " MiB; the rest of this run is not recorded");
    return false;
}

void Recording::EndRun() {
    if (runLength_ == 0) return;
    body_.append(runLine_, runLineSize_);
    runStart_ += runLength_;
    runLength_ = 0;
    // The line is in the body now; kept here as well, it would be written twice.
    runLineSize_ = 0;
}

void Recording::Append(const std::string& line) {
    if (!Fits(line.size() + 1)) return;
    // A run of frame times ends where an event comes between its frames, so lines stay in order.
    EndRun();
    body_ += line;
    body_ += '\n';
}

void Recording::PollInput() {
    if (engine::Application::isFocused() != focused_) {
        focused_ = engine::Application::isFocused();
        engine::ScriptEvent focus;
        focus.kind = engine::ScriptEvent::Kind::Focus;
        focus.focus = focused_;
        focus.frame = engine::Time::frameCount();
        focus.at = engine::Time::unscaledTime();
        Hear(focus);
    }
    const float dt = engine::Time::unscaledDeltaTime();
    if (!Fits(sizeof runLine_)) return;
    // Three frames of 1/60 s and then an event in frame 4: Append closes the run at frame 1 with n
    // 3, the event follows, and a new run opens here at frame 4.
    if (dt != runDelta_) EndRun();
    if (runLength_ == 0) {
        runDelta_ = dt;
        runStart_ = engine::Time::frameCount();
    }
    ++runLength_;
    FormatRun();
}

void Recording::FormatRun() {
    // Nine significant digits bring the same float back when read: 1/60 s is written as
    // 0.0166666675.
    int n = std::snprintf(runLine_, sizeof runLine_, "{\"do\":\"frames\",\"frame\":%d,\"dt\":%.9g,\"n\":%d}\n",
                          runStart_, static_cast<double>(runDelta_), runLength_);
    runLineSize_ = n > 0 ? std::min(static_cast<size_t>(n), sizeof runLine_ - 1) : 0;
}

void Recording::WriteTo(int fd) const {
    WriteAll(fd, header_.data(), header_.size());
    WriteAll(fd, body_.data(), body_.size());
    WriteAll(fd, runLine_, runLineSize_);
}

bool Recording::Save(const std::filesystem::path& file, const std::string& stateHash) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << header_ << body_;
    out.write(runLine_, static_cast<std::streamsize>(runLineSize_));
    out << engine::ToJson(Json{{"do", "end"}, {"frame", engine::Time::frameCount()}, {"hash", stateHash}}) << '\n';
    // Buffered write errors show only after a flush, so it comes before the check.
    out.flush();
    if (!out) {
        engine::Log::Error("record: cannot write " + file.string());
        return false;
    }
    engine::Log::Info("record: " + std::to_string(engine::Time::frameCount()) + " frames written to " + file.string());
    return true;
}
