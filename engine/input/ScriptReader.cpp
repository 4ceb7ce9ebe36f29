/*
 * Turns script text into a time-ordered list of events, and an event back into a script line.
 * Parse cuts the text into lines, passes over blank ones and a recording's own, and gives the rest
 * to ReadLine, which returns either an event or the problem to log. One bad line therefore never
 * stops the others. Line writes the same fields that ReadLine reads, so a change to the format has
 * to be made in both.
 */
#include "engine/input/ScriptReader.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Kinds {
    std::string_view name;
    ScriptEvent::Kind kind;
};
// Used in both directions: ReadLine looks up the kind by name and KindName looks up the name by
// kind.
constexpr Kinds kKinds[] = {
    {"down", ScriptEvent::Kind::Down},   {"move", ScriptEvent::Kind::Move},       {"up", ScriptEvent::Kind::Up},
    {"key", ScriptEvent::Kind::Key},     {"keydown", ScriptEvent::Kind::KeyDown}, {"keyup", ScriptEvent::Kind::KeyUp},
    {"focus", ScriptEvent::Kind::Focus}, {"click", ScriptEvent::Kind::Click},     {"quit", ScriptEvent::Kind::Quit},
};
// A recording's own lines: its header, its frame times and its end, read by the replayer.
constexpr std::string_view kRecordingLines[] = {"record", "frames", "end"};

std::string_view KindName(ScriptEvent::Kind kind) {
    for (const Kinds& k : kKinds)
        if (k.kind == kind) return k.name;
    return "quit";
}

// An optional whole number in [low, high]; false when present but not one.
bool OptionalInteger(const Json& object, const char* key, int64_t low, int64_t high, int64_t& out) {
    auto it = object.find(key);
    // A missing key leaves `out` alone, so the caller's initial value is the default: -1 for frame
    // and finger, 0 for button.
    if (it == object.end()) return true;
    // A number written with a fraction is refused even when it is whole, such as 2.0.
    if (!it->is_number_integer()) return false;
    // Large values are compared as unsigned: 9223372036854775808 read as int64_t would turn
    // negative and slip under `high`. `high` must not be negative for the cast to hold.
    if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(high) : it->get<int64_t>() > high)
        return false;
    // Only signed values are tested against `low`, so `low` must be 0 or less; the callers pass 0.
    if (!it->is_number_unsigned() && it->get<int64_t>() < low) return false;
    out = it->get<int64_t>();
    return true;
}

// A missing key, a value that is not a number and one beyond 1e9 either way all give nullopt. The
// range is checked on the double, before it is narrowed to float.
std::optional<float> FiniteNumber(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
    return static_cast<float>(v);
}

// The event a line describes, or the problem with it.
std::optional<ScriptEvent> ReadLine(std::string_view text, int line, std::string& problem) {
    // Sets the problem and returns the empty result in one step; the checks below stop at the
    // first failure, so a line reports one problem.
    auto fail = [&problem](std::string why) -> std::optional<ScriptEvent> {
        problem = std::move(why);
        return std::nullopt;
    };
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json) return fail("not JSON (" + error + ")");
    if (!json->is_object()) return fail("not a JSON object");
    ScriptEvent event;
    event.line = line;

    // Needed even on a line with a "frame", because Parse sorts by it.
    auto at = FiniteNumber(*json, "at");
    if (!at || *at < 0) return fail("\"at\" must be a number of seconds, 0 or more");
    event.at = *at;

    auto what = json->find("do");
    if (what == json->end() || !what->is_string()) return fail("\"do\" is missing");
    const std::string name = what->get<std::string>();
    // Stays -1 when the line has no "frame", which tells the player to go by time.
    int64_t frame = -1;
    if (!OptionalInteger(*json, "frame", 0, INT32_MAX, frame))
        return fail("\"frame\" must be a whole number, 0 or more");
    event.frame = static_cast<int>(frame);
    auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kinds& k) { return k.name == name; });
    if (kind == std::end(kKinds)) return fail("unknown \"do\": \"" + name + "\"");
    event.kind = kind->kind;

    switch (event.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up: {
            auto x = FiniteNumber(*json, "x"), y = FiniteNumber(*json, "y");
            if (!x || !y) return fail("\"" + name + "\" needs numbers \"x\" and \"y\"");
            event.position = {*x, *y};
            int64_t button = 0;
            // Without "finger" the event keeps -1 and belongs to the mouse; "finger": 0 is a touch
            // finger whose id is 0.
            if (!OptionalInteger(*json, "finger", 0, INT64_MAX, event.finger))
                return fail("\"finger\" must be a whole number, 0 or more");
            if (!OptionalInteger(*json, "button", 0, 2, button)) return fail("\"button\" must be 0, 1 or 2");
            event.button = static_cast<int>(button);
            break;
        }
        case ScriptEvent::Kind::Key:
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp: {
            auto key = json->find("key");
            std::optional<KeyCode> code;
            if (key != json->end() && key->is_string()) code = KeyCodeFromName(key->get<std::string>());
            // Reached alike for a missing key, one that is not a string and a name KeyCodeFromName
            // does not know, "None" included.
            if (!code) return fail("\"key\" needs a key name such as \"Escape\"");
            event.key = *code;
            break;
        }
        case ScriptEvent::Kind::Focus: {
            auto value = json->find("value");
            if (value == json->end() || !value->is_boolean()) return fail("\"focus\" needs \"value\": true or false");
            event.focus = value->get<bool>();
            break;
        }
        case ScriptEvent::Kind::Click: {
            auto path = json->find("path");
            if (path == json->end() || !path->is_string() || path->get<std::string>().empty())
                return fail("\"click\" needs a \"path\" such as \"MainWindow/randomBtn\"");
            event.path = path->get<std::string>();
            break;
        }
        case ScriptEvent::Kind::Quit: break;
    }
    return event;
}

bool Blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// False for text that does not parse, so that ReadLine meets the line again and reports what is
// wrong with it.
bool RecordingLine(std::string_view line) {
    auto json = ParseJson(line);
    if (!json || !json->is_object()) return false;
    auto what = json->find("do");
    return what != json->end() && what->is_string() &&
           std::find(std::begin(kRecordingLines), std::end(kRecordingLines), what->get<std::string>()) !=
               std::end(kRecordingLines);
}

}  // namespace

std::vector<ScriptEvent> ScriptReader::Parse(std::string_view text) {
    std::vector<ScriptEvent> events;
    int number = 0;
    size_t start = 0;
    // `<=` lets a last line without a line break through, and ends because `start` becomes size +
    // 1 after it. For "a\n" the starts are 0 and 2, the second an empty line that Blank drops;
    // then 3 ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Counted before any line is skipped, so the number in a message matches the line in the
        // file.
        ++number;
        start = end + 1;
        if (Blank(line) || RecordingLine(line)) continue;
        std::string problem;
        if (auto event = ReadLine(line, number, problem)) events.push_back(std::move(*event));
        else Log::Error("script line " + std::to_string(number) + ": " + problem);
    }
    // Sorted by "at" alone; "frame" plays no part. The sort must be stable, or a press and release
    // at the same time could change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return events;
}

std::string ScriptReader::Line(const ScriptEvent& event) {
    Json line = Json::object();
    line["at"] = event.at;
    // Defaults are left out here and for finger and button below. ReadLine fills them in again,
    // and it would refuse a written -1.
    if (event.frame >= 0) line["frame"] = event.frame;
    line["do"] = KindName(event.kind);
    switch (event.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up:
            line["x"] = event.position.x;
            line["y"] = event.position.y;
            if (event.finger >= 0) line["finger"] = event.finger;
            if (event.button != 0) line["button"] = event.button;
            break;
        case ScriptEvent::Kind::Key:
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp: line["key"] = std::string(KeyCodeName(event.key)); break;
        case ScriptEvent::Kind::Focus: line["value"] = event.focus; break;
        case ScriptEvent::Kind::Click: line["path"] = event.path; break;
        case ScriptEvent::Kind::Quit: break;
    }
    return ToJson(line);
}

}  // namespace engine
