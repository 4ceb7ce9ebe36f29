#pragma once
// Plays an input script (see ScriptReader) into the running game: each event is injected at the
// input poll of the first frame whose unscaled time has reached its "at" (or whose number has reached
// its "frame"). Pointer events without a finger are the mouse's, so the left button is finger 0 too.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/ScriptReader.h"

namespace engine {

class ScriptPlayer : public EngineSystem {
public:
    // Reads the script file and plays it from the next frame on; false (with a log line) when the
    // file cannot be read. Lines that do not parse are logged and skipped.
    static bool LoadFile(const std::filesystem::path& path);
    static constexpr size_t MaxFileBytes = size_t{64} << 20;
    // The same from script text.
    static void Load(std::string_view text);

    // Presses the UI element at a window path ("MainWindow/randomBtn"); false when there is none.
    // The UI sets it; until then click events are logged and ignored.
    using ClickHandler = std::function<bool(const std::string& path)>;
    static void SetClickHandler(ClickHandler handler);

    // Whether every event has been played.
    bool finished() const { return next_ >= events_.size(); }

    void PollInput() override;
    int order() const override { return -200; }  // before the input system takes the events

private:
    void Play(const ScriptEvent& event);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

}  // namespace engine
