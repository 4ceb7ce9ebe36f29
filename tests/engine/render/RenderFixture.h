/*
 * Builds small scenes for rendering tests and compares the pixels that come out. The builders
 * create game objects in the engine that the base fixture sets up, and the camera and ball
 * builders hand back a component, so a test can go on to move, scale or repaint what it made.
 */
#pragma once
// A fresh engine with a lit scene helper: a camera looking down +z at the origin.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/EngineFixture.h"

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(120, 160);
    }

public:  // the scenes in SceneDrawing.h build on these
    engine::Camera* MakeCamera(engine::Vector3 position = {0, 0, -10}) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(position);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
        return camera;
    }

    engine::MeshRenderer* MakeBall(engine::Vector3 position, engine::Color color, const char* shape = "sphere") {
        auto* go = engine::GameObject::Create("Ball");
        go->transform()->SetPosition(position);
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Primitive(shape));
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        // The shared material goes in first; assigned after the colour, it would take the place of
        // the material just coloured.
        renderer->SetSharedMaterial(shared_);
        renderer->material()->SetColor(color);
        return renderer;
    }

    void MakeLight() {
        auto* go = engine::GameObject::Create("Light");
        go->transform()->SetEulerAngles({0, 0, 0});  // shining along +z, at the camera's subjects
        go->AddComponent<engine::Light>();
    }

protected:
    // GoogleTest constructs a new fixture for each test, so balls in one test start from the same
    // material and nothing carries over to the next.
    std::shared_ptr<engine::Material> shared_ = std::make_shared<engine::Material>("Standard");
};

// Channels within `tolerance` of the colour (0..255).
inline bool Near(engine::Color32 got, engine::Color want, int tolerance = 24) {
    // Alpha plays no part. The tolerance is inclusive: for a wanted channel of 255 and a tolerance
    // of 2, 253 passes and 252 fails.
    engine::Color32 w = engine::Color32::From(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}
