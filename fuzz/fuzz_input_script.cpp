// The input script reader against arbitrary bytes: every line is parsed or reported, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/ScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    auto events = engine::ScriptReader::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].at < events[i - 1].at) std::abort();
    // What a recording writes of an event reads back as the same event.
    for (const engine::ScriptEvent& e : events) {
        auto back = engine::ScriptReader::Parse(engine::ScriptReader::Line(e));
        if (back.size() != 1) std::abort();
        const engine::ScriptEvent& b = back[0];
        if (b.at != e.at || b.frame != e.frame || b.kind != e.kind || b.position.x != e.position.x ||
            b.position.y != e.position.y || b.finger != e.finger || b.button != e.button || b.key != e.key ||
            b.value != e.value || b.path != e.path)
            std::abort();
    }
    return 0;
}
