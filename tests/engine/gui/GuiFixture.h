#pragma once
// A fresh engine and interface per test, a 540 x 960 screen (the root at scale 0.5), and helpers
// to build small packages from text and to touch the screen through the engine's input.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/UIPackage.h"
#include "engine/input/InputSystem.h"
#include "tests/engine/EngineFixture.h"

class GuiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(540, 960);
    }

    // A package from component descriptions (the "components" object of package.json).
    static engine::gui::UIPackage* Package(const std::string& name, const std::string& components) {
        return engine::gui::UIPackage::AddPackageFromText(
            R"({"format": "dropmerge-ui-package", "version": 1, "name": ")" + name + R"(", "components": )" +
                components + "}",
            "UI/" + name + "/package.json");
    }

    // A component of a package, put on the root.
    static engine::gui::GComponent* Show(const std::string& pkg, const std::string& item) {
        auto object = engine::gui::UIPackage::CreateObject(pkg, item);
        auto* com = object ? object->As<engine::gui::GComponent>() : nullptr;
        if (com) engine::gui::GRoot::inst()->AddChild(object);
        return com;
    }

    // A finger on the glass at a point of the root (design units), through the engine's input.
    static engine::Vector2 ScreenPoint(engine::Vector2 rootPoint) {
        engine::Vector2 stage = engine::gui::GRoot::inst()->RootToGlobal(rootPoint);
        return {stage.x, static_cast<float>(engine::Screen::height()) - stage.y};
    }
    static void Down(engine::Vector2 rootPoint, int finger = 1) {
        engine::InputSystem::Get().FingerDown(finger, ScreenPoint(rootPoint));
        engine::Engine::RunFrames(1);
    }
    static void Move(engine::Vector2 rootPoint, int finger = 1) {
        engine::InputSystem::Get().FingerMove(finger, ScreenPoint(rootPoint));
        engine::Engine::RunFrames(1);
    }
    static void Up(engine::Vector2 rootPoint, int finger = 1) {
        engine::InputSystem::Get().FingerUp(finger, ScreenPoint(rootPoint));
        engine::Engine::RunFrames(1);
    }
    static void Tap(engine::Vector2 rootPoint) {
        Down(rootPoint);
        Up(rootPoint);
    }
};
