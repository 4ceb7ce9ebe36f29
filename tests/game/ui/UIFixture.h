#pragma once
// A fresh engine, event bus and window manager per test, with the game's own packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GRoot.h"
#include "engine/gui/Stage.h"
#include "framework/EventDispatcher.h"
#include "framework/InputManager.h"
#include "tests/engine/EngineFixture.h"
#include "ui/UIManager.h"

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventDispatcher::Recreate();
        UIManager::Recreate();
        InputManager::Recreate();
        manager()->Init();
    }
    void TearDown() override {
        UIManager::Recreate();
        EventDispatcher::Recreate();
        InputManager::Recreate();
        EngineTest::TearDown();
    }
    static UIManager* manager() { return UIManager::Singleton(); }
    // A finger on the stage at a point of the UI root (design units).
    static void Touch(int phase, engine::Vector2 rootPoint) {
        engine::gui::Stage::inst().HandleTouch(0, phase, engine::gui::GRoot::inst()->RootToGlobal(rootPoint));
    }
};
