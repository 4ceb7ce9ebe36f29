#include "engine/input/ScriptPlayer.h"

#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

ScriptPlayer::ClickHandler& Clicks() {
    static ScriptPlayer::ClickHandler handler;
    return handler;
}

}  // namespace

bool ScriptPlayer::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("script: cannot read " + path.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Load(text.str());
    Log::Info("script: " + path.string() + ", " +
              std::to_string(Engine::System<ScriptPlayer>().events_.size()) + " events");
    return true;
}

void ScriptPlayer::Load(std::string_view text) {
    InputSystem::Get();  // made now, so it takes the first events in the frame they are played
    ScriptPlayer& player = Engine::System<ScriptPlayer>();
    player.events_ = ScriptReader::Parse(text);
    player.next_ = 0;
}

void ScriptPlayer::SetClickHandler(ClickHandler handler) {
    Clicks() = std::move(handler);
}

void ScriptPlayer::PollInput() {
    // A tiny allowance so an event at exactly a frame boundary is not put off by rounding.
    const float now = Time::unscaledTime() + 1e-5f;
    while (next_ < events_.size() && events_[next_].at <= now) Play(events_[next_++]);
}

void ScriptPlayer::Play(const ScriptEvent& event) {
    InputSystem& input = InputSystem::Get();
    switch (event.kind) {
        case ScriptEvent::Kind::Down:
            input.MouseButtonDown(0, event.position);
            break;
        case ScriptEvent::Kind::Move:
            input.MouseMove(event.position);
            break;
        case ScriptEvent::Kind::Up:
            input.MouseButtonUp(0, event.position);
            break;
        case ScriptEvent::Kind::Key:
            input.KeyDown(event.key);
            input.KeyUp(event.key);
            break;
        case ScriptEvent::Kind::Focus:
            Application::NotifyFocus(event.focus);
            break;
        case ScriptEvent::Kind::Quit:
            Application::Quit();
            break;
        case ScriptEvent::Kind::Click:
            if (!Clicks()) {
                Log::Warning("script line " + std::to_string(event.line) + ": no UI to click \"" +
                             event.path + "\"; ignored");
            } else if (!Clicks()(event.path)) {
                Log::Error("script line " + std::to_string(event.line) + ": no UI element \"" + event.path +
                           "\"");
            }
            break;
    }
}

}  // namespace engine
