/*
 * Draws collider outlines and a panel of timings and counts with Dear ImGui over the finished
 * frame. Toggle turns the overlay on and off, starts ImGui the first time it is shown, and tells
 * the debug module whether outlines are wanted. Draw then runs one whole ImGui frame, outlines
 * first and panel second. Hiding keeps ImGui alive until the destructor, so showing it again costs
 * no new start.
 */
#include "engine/render/DebugOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <array>
#include <cmath>

#include "engine/core/DebugStats.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

ImU32 OutlineColour(const debug::Outline& o) {
    // The first match decides: a sleeping trigger is yellow, not grey.
    if (o.trigger) return IM_COL32(255, 220, 40, 220);
    if (o.sleeping) return IM_COL32(150, 150, 150, 200);
    if (o.staticCollider) return IM_COL32(90, 200, 255, 200);
    return IM_COL32(60, 255, 90, 220);
}

}  // namespace

DebugOverlay::~DebugOverlay() {
    // Without a start there is no ImGui context, and the shutdown calls need one. The two backends
    // go before the context they live in.
    if (!started_) return;
    debug::SetOutlinesWanted(false);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DebugOverlay::Start() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, glContext_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    started_ = true;
}

void DebugOverlay::Feed(const SDL_Event& event) {
    if (started_) ImGui_ImplSDL2_ProcessEvent(&event);
}

void DebugOverlay::Toggle() {
    shown_ = !shown_;
    debug::SetOutlinesWanted(shown_);
    // Start must run before the next Draw, which calls the ImGui backends without checking
    // started_.
    if (shown_ && !started_) Start();
}

void DebugOverlay::Draw(const RenderStats& stats) {
    if (!shown_) return;
    // Both backends prepare their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawOutlines();
    DrawPanel(stats);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::DrawOutlines() const {
    const Camera* camera = Camera::main();
    // Also keeps the divisions below from meeting a zero screen size.
    if (!camera || Screen::width() <= 0 || Screen::height() <= 0) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // On a display with two pixels per point, 800 points over 1600 pixels gives 0.5.
    const float sx = display.x / static_cast<float>(Screen::width());
    const float sy = display.y / static_cast<float>(Screen::height());
    // Screen points count from the bottom left in drawable pixels; ImGui from the top left in points.
    auto project = [&](Vector3 world, ImVec2& out) {
        Vector3 p = camera->WorldToScreenPoint(world);
        out = ImVec2(p.x * sx, display.y - p.y * sy);
        // Points behind the camera project to mirrored positions, so callers skip shapes that have
        // one.
        return p.z > 0;
    };
    // The background list lies beneath ImGui's windows, so outlines never cover the panel.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const Vector3 up = camera->transform()->up();
    for (const debug::Outline& o : debug::Outlines()) {
        const ImU32 colour = OutlineColour(o);
        if (o.kind == debug::Outline::Kind::Sphere) {
            ImVec2 centre, rim;
            // The rim point lies along the camera's up, across the line of sight, so its distance
            // from the centre on screen gives the circle's radius whichever way the camera is
            // turned.
            if (!project(o.center, centre) || !project(o.center + up * o.radius, rim)) continue;
            const float dx = rim.x - centre.x, dy = rim.y - centre.y;
            draw->AddCircle(centre, std::sqrt(dx * dx + dy * dy), colour, 0, 1.5f);
            continue;
        }
        std::array<ImVec2, 8> corner;
        bool visible = true;
        for (int i = 0; i < 8; ++i) {
            // Each bit of i picks a side of one axis: i = 5 (binary 101) is +x, -y, +z.
            Vector3 local{(i & 1 ? 1 : -1) * o.halfExtents.x, (i & 2 ? 1 : -1) * o.halfExtents.y,
                          (i & 4 ? 1 : -1) * o.halfExtents.z};
            // project comes first in the condition so that it still runs once visible is false.
            visible = project(o.center + o.rotation * local, corner[i]) && visible;
        }
        if (!visible) continue;
        // Corners that differ in one bit share an edge. Drawing only from the corner where the bit
        // is clear gives each of the 12 edges once; corner 0, for example, joins 1, 2 and 4.
        for (int i = 0; i < 8; ++i)
            for (int axis : {1, 2, 4})
                if (!(i & axis)) draw->AddLine(corner[i], corner[i | axis], colour, 1.5f);
    }
}

void DebugOverlay::DrawPanel(const RenderStats& stats) const {
    // The position applies only on first use, so the panel can be dragged elsewhere and stays
    // there.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Debug (F3)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const auto& times = debug::LastFrameTimes();
    if (times.empty()) ImGui::TextUnformatted("phase times: none in a release build");
    double total = 0;
    // The total covers just the phases listed, not time spent between them.
    for (const auto& [phase, ms] : times) {
        ImGui::Text("%-20s %7.2f ms", phase, ms);
        total += ms;
    }
    if (!times.empty()) ImGui::Text("%-20s %7.2f ms", "frame (timed)", total);
    ImGui::Separator();
    for (const auto& [name, value] : debug::Counts()) ImGui::Text("%-20s %7lld", name, static_cast<long long>(value));
    ImGui::Text("%-20s %7d", "draw calls", stats.drawCalls);
    ImGui::Text("%-20s %7d", "instances", stats.instances);
    ImGui::Text("%-20s %7d", "triangles", stats.triangles);
    ImGui::End();
}

}  // namespace engine
