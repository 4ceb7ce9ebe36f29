// Transitions: keyframed tweens and sets on unscaled time, repetitions, reverse, stop.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Time.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

namespace {
// "slide" runs for 1 second and mixes a tween with items that take effect at a single moment.
// "grow" waits 0.5 seconds before its tween and gives no "from", which leaves the start value to
// be read from the target.
const char* kAnim = R"({
  "Box": {"size": [400, 400], "children": [{"name": "dot", "kind": "graph", "shape": "rect", "size": [10, 10]}],
    "transitions": [
      {"name": "slide", "items": [
        {"time": 0, "target": "dot", "type": "xy", "duration": 1, "from": [0, 0], "to": [100, 200], "ease": "Linear"},
        {"time": 0, "target": "dot", "type": "alpha", "value": 0.5},
        {"time": 1, "target": "dot", "type": "visible", "value": false},
        {"time": 0.25, "type": "sound", "sound": "Audio/button", "volume": 0.8}]},
      {"name": "grow", "items": [{"time": 0.5, "target": "dot", "type": "scale", "duration": 0.5, "to": [2, 2], "ease": "Linear"}]}]}
})";
}

TEST_F(GuiTest, TransitionsTweenOnUnscaledTimeAndCompleteOnce) {
    ASSERT_NE(Package("Anim", kAnim), nullptr);
    GComponent* box = Show("Anim", "Box");
    GObject* dot = box->GetChild("dot");
    Transition* slide = box->GetTransition("slide");
    ASSERT_NE(slide, nullptr);
    Time::SetTimeScale(0);  // the game is paused: the interface still moves

    int done = 0;
    // Two rounds of 1 second each, with the callback due once after the second. The checks fall at
    // 0.5 seconds (halfway, x 50 and y 100), at 1.1 (early in round two) and at 2.1 (finished).
    slide->Play(2, 0, [&] { ++done; });
    EXPECT_FLOAT_EQ(dot->alpha(), 0.5f) << "items at time 0 apply at once";
    Engine::RunSeconds(0.5f);
    EXPECT_NEAR(dot->x(), 50, 3);
    EXPECT_NEAR(dot->y(), 100, 6);
    EXPECT_TRUE(dot->visible());
    Engine::RunSeconds(0.6f);
    EXPECT_TRUE(slide->playing()) << "the second time round";
    EXPECT_EQ(done, 0);
    Engine::RunSeconds(1.0f);
    EXPECT_FALSE(slide->playing());
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(dot->x(), 100);
    EXPECT_FALSE(dot->visible());
    auto* silent = Engine::System<AudioSystem>().silentBackend();
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->records().size(), 2u) << "the sound key, once each time round";

    // Back from the end; a stop jumps to the end without the callback unless asked.
    dot->SetVisible(true);
    int back = 0;
    slide->PlayReverse([&] { ++back; });
    Engine::RunSeconds(0.5f);
    EXPECT_NEAR(dot->x(), 50, 3);
    // The first argument asks for the jump to the end, the second for the callback. Played in
    // reverse, the end is the "from" value, so x becomes 0 and back stays 0.
    slide->Stop(true, false);
    EXPECT_FLOAT_EQ(dot->x(), 0);
    EXPECT_EQ(back, 0);

    // A tween without a start value starts where the target is when it begins.
    Transition* grow = box->GetTransition("grow");
    // At 0.75 seconds the tween, which began at 0.5, is halfway from the dot's scale of 1 to 2,
    // hence 1.5. At 1.25 seconds it is over.
    grow->Play();
    Engine::RunSeconds(0.75f);
    EXPECT_NEAR(dot->scaleX(), 1.5f, 0.1f);
    Engine::RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(dot->scaleY(), 2);
    // The time scale is global to the engine, so the pause set at the top is undone here.
    Time::SetTimeScale(1);
}
