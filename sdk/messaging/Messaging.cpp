/*
 * Imitates a messaging service whose positions move from created to loaded to shown. Start must
 * succeed before CreatePosition does anything; after that each position lives in a map by id, and
 * the other calls look it up there. Results are posted to the main thread, so event callbacks do
 * not run inside the call that caused them. ShowPosition builds a panel on the stage, and
 * HidePosition, DestroyPosition or the close button removes it.
 */
#include "sdk/messaging/Messaging.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "sdk/MainThread.h"

namespace sdk {

using engine::Color;
using engine::Log;
using namespace engine::gui;

namespace {

// What the service takes for a key: 32 letters and digits.
bool LooksLikeAppKey(const std::string& key) {
    // The lambda takes unsigned char because std::isalnum is undefined for the negative values a
    // plain char can hold.
    return key.size() == 32 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Words on lines of at most `width` characters; a longer word keeps a line of its own.
std::string Wrap(const std::string& text, size_t width) {
    std::string out, line, word;
    // Moves the pending word onto the line, or starts a new line if it would not fit. With width
    // 12, "Play the new game now" becomes "Play the new" and "game now": the first line is exactly
    // 12 long, which still fits. Empty words are dropped, so repeated spaces collapse.
    auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += (out.empty() ? "" : "\n") + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        // A newline in the text counts as a space; the source's own line breaks are not kept.
        if (c == ' ' || c == '\n') flushWord();
        else word += c;
    }
    // The last word has no separator after it, so it is still pending here.
    flushWord();
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    return out;
}

std::shared_ptr<GTextField> Text(const std::string& text, float size, Color colour, float x, float y, float w,
                                 float h) {
    auto field = std::make_shared<GTextField>();
    TextFormat format;
    format.size = size;
    format.color = colour;
    format.align = AlignType::Center;
    format.verticalAlign = VertAlignType::Middle;
    format.outline = 2;
    format.outlineColor = Color(0, 0, 0, 0.4f);
    field->SetTextFormat(format);
    field->SetText(text);
    field->SetXY(x, y);
    field->SetSize(w, h);
    // Labels are laid over the action and close boxes; untouchable, they leave the clicks to the
    // box underneath.
    field->SetTouchable(false);
    return field;
}

std::shared_ptr<GGraph> Box(float x, float y, float w, float h, float radius, Color fill, float line = 0,
                            Color lineColour = Color::clear()) {
    auto graph = std::make_shared<GGraph>();
    graph->DrawRoundRect(w, h, radius, fill, line, lineColour);
    graph->SetXY(x, y);
    return graph;
}

}  // namespace

Messaging& Messaging::Self() {
    return engine::Engine::System<Messaging>();
}

// The stage may already have gone at shutdown: the panels are let go, not taken out of it.
Messaging::~Messaging() = default;

// Returns null after logging `call` and the id. The pointer stays valid while other positions come
// and go, since std::map does not move its entries, but not past the erase of this one.
Messaging::Position* Messaging::Find(int id, const char* call) {
    auto it = positions_.find(id);
    if (it != positions_.end()) return &it->second;
    Log::Error(std::string("messaging: ") + call + " of position " + std::to_string(id) + ", which was never created");
    return nullptr;
}

void Messaging::Start(const std::string& appKey, MessagingEvents events) {
    Messaging& self = Self();
    self.settings_ = MessagingSettings::Load();
    self.events_ = std::move(events);
    std::string error;
    if (self.settings_.startFails) error = self.settings_.startError;
    else if (!LooksLikeAppKey(appKey)) error = "the app key is not 32 letters and digits";
    // The outcome is decided during the call but reported later. started_ is set before
    // startSucceeded runs, so that callback can already create positions, while code directly
    // after a first Start cannot.
    MainThread::Post(0, [error] {
        Messaging& s = Self();
        if (error.empty()) {
            s.started_ = true;
            if (s.events_.startSucceeded) s.events_.startSucceeded();
        } else if (s.events_.startFailed) {
            s.events_.startFailed(error);
        }
    });
}

void Messaging::SetNotificationStyle(const std::string& styleJson) {
    Log::Info("messaging: notification style " + styleJson);
}

void Messaging::SetAppLanguage(const std::string& language) {
    Log::Info("messaging: app language " + language);
}

void Messaging::CreatePosition(int id) {
    Messaging& self = Self();
    if (!self.started_) {
        Log::Error("messaging: position " + std::to_string(id) + " created before the service started; ignored");
        return;
    }
    // An id that already exists keeps its rectangle, load state and panel.
    self.positions_.try_emplace(id);
}

void Messaging::SetDisplayRect(int id, int width, int height, int left, int top) {
    // Only BuildPanel reads the rectangle, so a change to a showing position takes effect the next
    // time it is shown.
    if (Position* p = Self().Find(id, "display rectangle")) {
        p->width = std::max(0, width);
        p->height = std::max(0, height);
        p->left = left;
        p->top = top;
    }
}

void Messaging::LoadPosition(int id, const std::string&) {
    Messaging& self = Self();
    Position* p = self.Find(id, "load");
    // loading is never cleared, so a position loads at most once between creation and destruction.
    if (!p || p->loading || p->loaded) return;
    p->loading = true;
    if (!self.settings_.fills) return;  // nothing to fill it with: it never becomes displayable
    MainThread::Post(self.settings_.loadSeconds, [id] {
        Messaging& s = Self();
        // Looked up again by id because the position may have been destroyed during the wait,
        // which would leave a captured pointer dangling. That case is normal and not logged.
        auto it = s.positions_.find(id);
        if (it == s.positions_.end()) return;
        it->second.loaded = true;
        Log::Info("messaging: position " + std::to_string(id) + " loaded");
    });
}

bool Messaging::CanDisplay(int id) {
    Messaging& self = Self();
    auto it = self.positions_.find(id);
    return it != self.positions_.end() && it->second.loaded;
}

void Messaging::ShowPosition(int id) {
    Messaging& self = Self();
    Position* p = self.Find(id, "show");
    if (!p) return;
    if (!p->loaded) {
        MainThread::Post(0, [id] {
            if (Self().events_.showFailed) Self().events_.showFailed(id, "not loaded");
        });
        return;
    }
    // Already showing: no second panel and no second shown event.
    if (p->panel) return;
    self.BuildPanel(id, *p);
    MainThread::Post(0, [id] {
        if (Self().events_.shown) Self().events_.shown(id);
    });
}

void Messaging::BuildPanel(int id, Position& p) {
    GRoot* root = GRoot::inst();
    // The rectangle is in screen pixels and the panel in root units, so a width of 360 at scale
    // 1.5 becomes 240. The lower bound keeps a zero scale from causing a division by zero.
    const float scale = std::max(1e-3f, root->contentScaleFactor());
    const engine::Vector2 at = root->GlobalToRoot({static_cast<float>(p.left), static_cast<float>(p.top)});
    const float w = p.width / scale, h = p.height / scale;
    auto panel = std::make_shared<GComponent>();
    panel->name = "messaging" + std::to_string(id);
    panel->SetXY(at.x, at.y);
    panel->SetSize(w, h);
    // Children added later are drawn on top. This shadow reaches down to h and the body over it
    // only to h - 6, which leaves a dark strip along the bottom.
    panel->AddChild(Box(0, 4, w, h - 4, 26, Color(0, 0, 0, 0.35f)));
    panel->AddChild(Box(0, 0, w, h - 6, 26, Color(0.98f, 0.96f, 1, 0.97f), 4, Color(0.44f, 0.28f, 0.91f, 1)));
    panel->AddChild(Box(10, 10, w - 20, h * 0.18f, 18, Color(1, 0.55f, 0.17f, 1)));
    panel->AddChild(Text(settings_.title, 34, Color::white(), 10, 10, w - 20, h * 0.18f));
    panel->AddChild(Text(Wrap(settings_.body, 12), 24, Color(0.3f, 0.2f, 0.6f, 1), 8, h * 0.2f, w - 16, h * 0.5f));
    // Placed by fractions of the height: for h = 200 the body text spans 40 to 140 and this button
    // 148 to 182.
    auto action = Box(18, h * 0.74f, w - 36, h * 0.17f, 22, Color(0.18f, 0.62f, 0.27f, 1), 3, Color::white());
    action->name = "actionBtn";
    action->onClick.Add([id] { Log::Info("messaging: position " + std::to_string(id) + " tapped"); });
    panel->AddChild(action);
    panel->AddChild(Text(settings_.action, 32, Color::white(), 18, h * 0.74f, w - 36, h * 0.17f));
    // Overhangs the panel's corner by 8 units on the right and 14 at the top; a radius of 26 on a
    // side of 52 makes it a circle.
    auto close = Box(w - 44, -14, 52, 52, 26, Color(0.88f, 0.19f, 0.19f, 1), 3, Color::white());
    close->name = "closeBtn";
    close->onClick.Add([id] { Self().Close(id); });
    panel->AddChild(close);
    panel->AddChild(Text("X", 28, Color::white(), w - 44, -14, 52, 52));
    root->AddChild(panel);
    p.panel = panel;
}

// Runs for the close button only; hiding or destroying a position from the game raises no closed
// event.
void Messaging::Close(int id) {
    HidePosition(id);
    MainThread::Post(0, [id] {
        if (Self().events_.closed) Self().events_.closed(id);
    });
}

void Messaging::HidePosition(int id) {
    Position* p = Self().Find(id, "hide");
    if (!p || !p->panel) return;
    // The panel may have been disposed by other means while this reference kept it alive, so it is
    // checked first.
    if (!p->panel->isDisposed()) p->panel->Dispose();
    // An empty pointer is what marks the position as not showing; loaded stays set, so it can be
    // shown again without another load.
    p->panel.reset();
}

void Messaging::DestroyPosition(int id) {
    // Must come before the erase, which drops only this class's reference while the panel would
    // still be attached to the root.
    HidePosition(id);
    Self().positions_.erase(id);
}

bool Messaging::IsShowing(int id) {
    return PanelOf(id) != nullptr;
}

// The position keeps ownership, so the pointer should not be held past a hide or destroy. It is
// set as soon as ShowPosition returns, before the shown event.
GComponent* Messaging::PanelOf(int id) {
    Messaging& self = Self();
    auto it = self.positions_.find(id);
    return it != self.positions_.end() && it->second.panel ? it->second.panel.get() : nullptr;
}

void Messaging::PostMessage(const std::string& json) {
    Log::Info("messaging: message to the position, " + std::to_string(json.size()) + " bytes");
}

void Messaging::Toast(const std::string& message, float seconds) {
    Log::Info("messaging: toast \"" + message + "\" for " + std::to_string(seconds) + " s");
}

void Messaging::SetDeviceToken(const std::string&) {
    // The token's value is kept out of the log.
    Log::Info("messaging: push device token taken");
}

void Messaging::Pause() {
    Self().paused_ = true;
    Log::Info("messaging: paused");
}

void Messaging::Resume() {
    Self().paused_ = false;
    Log::Info("messaging: resumed");
}

bool Messaging::paused() {
    return Self().paused_;
}

}  // namespace sdk
