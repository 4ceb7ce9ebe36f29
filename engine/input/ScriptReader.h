#pragma once
// Reads an input script: one JSON object per line, each an event at a time in seconds.
//   {"at": 1.5, "do": "down", "x": 540, "y": 600}    also "move" and "up" (the first finger)
//   {"at": 2, "do": "key", "key": "Escape"}          a key press (names as KeyCode names them)
//   {"at": 3, "do": "focus", "value": false}         the window loses or gains focus
//   {"at": 3, "do": "pause", "value": true}          the application goes to the background or back
//   {"at": 4, "do": "click", "path": "MainWindow/randomBtn"}
//   {"at": 9, "do": "quit"}
// Pointer events may name a touch-screen finger ("finger": 3) or another mouse button ("button": 1);
// "keydown" and "keyup" press and release a key separately. A recording also gives each event the
// frame it is played in ("frame": 120), and holds lines for the replayer ("do": "record", "frames",
// "end"), which are skipped here.
// Blank lines are skipped. A line that is not such an event is logged ("script line N: ...") and
// skipped; the rest still play. Events come out in time order (lines with equal times in file order).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, KeyDown, KeyUp, Focus, Pause, Click, Quit };
    int line = 0;
    float at = 0;    // unscaled seconds since start
    int frame = -1;  // when 0 or more: played in this frame instead of by time
    Kind kind = Kind::Quit;
    Vector2 position;             // Down, Move, Up: screen pixels
    int64_t finger = -1;          // Down, Move, Up: a touch finger's id; -1 for the mouse
    int button = 0;               // Down, Up: the mouse button
    KeyCode key = KeyCode::None;  // Key, KeyDown, KeyUp
    bool value = false;           // Focus, Pause: the new state
    std::string path;             // Click: a UI element by window path
};

class ScriptReader {
public:
    static std::vector<ScriptEvent> Parse(std::string_view text);
    // The line that reads back as `event` (without a line break).
    static std::string Line(const ScriptEvent& event);
};

}  // namespace engine
