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
constexpr Kinds kKinds[] = {
    {"down", ScriptEvent::Kind::Down},   {"move", ScriptEvent::Kind::Move},
    {"up", ScriptEvent::Kind::Up},       {"key", ScriptEvent::Kind::Key},
    {"focus", ScriptEvent::Kind::Focus}, {"click", ScriptEvent::Kind::Click},
    {"quit", ScriptEvent::Kind::Quit},
};

std::optional<float> FiniteNumber(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
    return static_cast<float>(v);
}

// The event a line describes, or the problem with it.
std::optional<ScriptEvent> ReadLine(std::string_view text, int line, std::string& problem) {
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

    auto at = FiniteNumber(*json, "at");
    if (!at || *at < 0) return fail("\"at\" must be a number of seconds, 0 or more");
    event.at = *at;

    auto what = json->find("do");
    if (what == json->end() || !what->is_string()) return fail("\"do\" is missing");
    const std::string name = what->get<std::string>();
    auto kind =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kinds& k) { return k.name == name; });
    if (kind == std::end(kKinds)) return fail("unknown \"do\": \"" + name + "\"");
    event.kind = kind->kind;

    switch (event.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up: {
            auto x = FiniteNumber(*json, "x"), y = FiniteNumber(*json, "y");
            if (!x || !y) return fail("\"" + name + "\" needs numbers \"x\" and \"y\"");
            event.position = {*x, *y};
            break;
        }
        case ScriptEvent::Kind::Key: {
            auto key = json->find("key");
            std::optional<KeyCode> code;
            if (key != json->end() && key->is_string()) code = KeyCodeFromName(key->get<std::string>());
            if (!code) return fail("\"key\" needs a key name such as \"Escape\"");
            event.key = *code;
            break;
        }
        case ScriptEvent::Kind::Focus: {
            auto value = json->find("value");
            if (value == json->end() || !value->is_boolean())
                return fail("\"focus\" needs \"value\": true or false");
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
        case ScriptEvent::Kind::Quit:
            break;
    }
    return event;
}

bool Blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::vector<ScriptEvent> ScriptReader::Parse(std::string_view text) {
    std::vector<ScriptEvent> events;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++number;
        start = end + 1;
        if (Blank(line)) continue;
        std::string problem;
        if (auto event = ReadLine(line, number, problem))
            events.push_back(std::move(*event));
        else
            Log::Error("script line " + std::to_string(number) + ": " + problem);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return events;
}

}  // namespace engine
