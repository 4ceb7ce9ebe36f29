/*
 * Loads a script into the ScriptPlayer system's event list, then hands out the events that are due
 * at each input poll. Pointer and key events go to InputSystem, which runs later in the same poll,
 * focus and quit go to Application, and clicks go to the handler the UI has set. `next_` marks the
 * first event not yet played.
 */
#include "engine/input/ScriptPlayer.h"

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Kept outside the player system, so a handler can be set before any script is loaded and stays
// when another one is.
ScriptPlayer::ClickHandler& Clicks() {
    static ScriptPlayer::ClickHandler handler;
    return handler;
}

}  // namespace

bool ScriptPlayer::LoadFile(const std::filesystem::path& path) {
    std::error_code ec;
    // On some platforms a folder opens as a stream and reads as nothing, which would pass for an
    // empty script.
    if (std::filesystem::is_directory(path, ec)) {
        Log::Error("script: " + path.string() + " is a folder, not a script file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("script: cannot read " + path.string());
        return false;
    }
    // Read past the limit only far enough to tell a long script from an endless stream (/dev/zero).
    std::string text;
    char chunk[1 << 16];
    // The last, short read fails but still reports its bytes, so the loop tests gcount() and not
    // the stream. The text can pass the limit by at most one 64 KiB chunk.
    while (text.size() <= MaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > MaxFileBytes) {
        Log::Error("script: " + path.string() + " is longer than " + std::to_string(MaxFileBytes >> 20) +
                   " MiB; not played");
        return false;
    }
    Load(text);
    Log::Info("script: " + path.string() + ", " + std::to_string(Engine::System<ScriptPlayer>().events_.size()) +
              " events");
    return true;
}

void ScriptPlayer::Load(std::string_view text) {
    InputSystem::Get();  // made now, so it takes the first events in the frame they are played
    ScriptPlayer& player = Engine::System<ScriptPlayer>();
    // Replaces any earlier script, with its unplayed events; the index must go back to 0 with it.
    player.events_ = ScriptReader::Parse(text);
    player.next_ = 0;
}

void ScriptPlayer::SetClickHandler(ClickHandler handler) {
    Clicks() = std::move(handler);
}

void ScriptPlayer::PollInput() {
    // A tiny allowance so an event at exactly a frame boundary is not put off by rounding.
    const float now = Time::unscaledTime() + 1e-5f;
    // An event with a frame number ignores its time. Playing stops at the first event that is not
    // due, so events after it wait, even if they are due themselves.
    auto due = [&](const ScriptEvent& e) { return e.frame >= 0 ? e.frame <= Time::frameCount() : e.at <= now; };
    while (next_ < events_.size() && due(events_[next_])) Play(events_[next_++]);
}

void ScriptPlayer::Play(const ScriptEvent& event) {
    InputSystem& input = InputSystem::Get();
    switch (event.kind) {
        case ScriptEvent::Kind::Down:
            // A finger id of 0 or more means a touch, and the button is then ignored; -1 means the
            // mouse.
            if (event.finger >= 0) input.FingerDown(event.finger, event.position);
            else input.MouseButtonDown(event.button, event.position);
            break;
        case ScriptEvent::Kind::Move:
            if (event.finger >= 0) input.FingerMove(event.finger, event.position);
            else input.MouseMove(event.position);
            break;
        case ScriptEvent::Kind::Up:
            if (event.finger >= 0) input.FingerUp(event.finger, event.position);
            else input.MouseButtonUp(event.button, event.position);
            break;
        case ScriptEvent::Kind::Key:
            // Both are queued in one poll, but a key changes only once per frame, so the release
            // is applied a frame after the press.
            input.KeyDown(event.key);
            input.KeyUp(event.key);
            break;
        case ScriptEvent::Kind::KeyDown: input.KeyDown(event.key); break;
        case ScriptEvent::Kind::KeyUp: input.KeyUp(event.key); break;
        case ScriptEvent::Kind::Focus: Application::NotifyFocus(event.focus); break;
        case ScriptEvent::Kind::Quit: Application::Quit(); break;
        case ScriptEvent::Kind::Click:
            // A click bypasses the input queue, so it is passed on here, before the press is tried
            // and whether or not an element is found.
            input.Hear(event);
            if (!Clicks()) {
                Log::Warning("script line " + std::to_string(event.line) + ": no UI to click \"" + event.path +
                             "\"; ignored");
            } else if (!Clicks()(event.path)) {
                Log::Error("script line " + std::to_string(event.line) + ": no UI element \"" + event.path + "\"");
            }
            break;
    }
}

}  // namespace engine
