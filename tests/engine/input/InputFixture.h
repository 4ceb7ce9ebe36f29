#pragma once
// A fresh engine per test, a headless phone screen, and helpers that press and move fingers.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "tests/engine/EngineFixture.h"

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::Reset();
        engine::Screen::SetDpi(420);
    }

    static engine::InputSystem& input() { return engine::InputSystem::Get(); }
    static void Frame() { engine::Engine::RunFrames(1); }
    static void Down(int64_t finger, float x, float y) { input().FingerDown(finger, {x, y}); }
    static void Move(int64_t finger, float x, float y) { input().FingerMove(finger, {x, y}); }
    static void Up(int64_t finger, float x, float y) { input().FingerUp(finger, {x, y}); }
    // Centimetres of the test screen in pixels.
    static float Cm(float cm) { return engine::Screen::CentimetresToPixels(cm); }
};
