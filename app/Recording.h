#pragma once
// Every input event of the run and every frame's time, kept as a script that a replay plays back
// frame for frame: what --record writes at exit and what a crash capsule holds.
//
// The file is JSON lines: a header {"do":"record", "version", "seed", "scene", "screen", "dpi",
// "flags", "autoplay", "clock", "files"}, then events as ScriptReader reads them, each with its
// "frame", runs of frame times {"do":"frames","frame":F,"dt":D,"n":N}, and at a normal exit
// {"do":"end","frame":F,"hash":H}.
#include <cstddef>
#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/input/ScriptReader.h"

// The files of the data folder a run starts from, kept in the header: a replay puts them back.
inline constexpr const char* RecordedStartFiles[] = {"prefs.json", "ads.json", "remote_config.json", "messaging.json"};

class Recording : public engine::EngineSystem {
public:
    // Input beyond this stays out of the recording (hours of play): memory is not for ever.
    static constexpr size_t MaxBytes = size_t{64} << 20;

    // Starts hearing the input with the header of this run; `clockStart` is the game clock's start.
    static Recording& Start(const CommandLine& cl, double clockStart);
    static Recording* Active() { return engine::Engine::FindSystem<Recording>(); }

    // After every input source of the frame: the frame's time and a change of focus or pause.
    void PollInput() override;
    int order() const override { return 1000; }

    // Writes the recording so far to an open file descriptor with write(2) only: safe inside a
    // signal handler, and the crash capsule's writer.
    void WriteTo(int fd) const;
    // Writes the whole recording with its end line; false (and a log line) when it cannot.
    bool Save(const std::filesystem::path& file, const std::string& stateHash);

private:
    void Hear(const engine::ScriptEvent& event);
    // Records a focus or pause line when the state moved from `was`.
    void HearChange(engine::ScriptEvent::Kind kind, bool now, bool& was);
    // False, once and for all, when `bytes` more would pass MaxBytes.
    bool Fits(size_t bytes);
    void Append(const std::string& line);
    void EndRun();
    void FormatRun();

    std::string header_;
    std::string body_;
    bool full_ = false;
    bool focused_ = true;
    bool paused_ = false;
    // The run of equal frame times still growing, and its line as it stands.
    float runDelta_ = -1;
    int runStart_ = 0, runLength_ = 0;
    char runLine_[128] = {};
    size_t runLineSize_ = 0;
};
