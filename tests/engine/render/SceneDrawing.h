#pragma once
// Scenes both backends draw in the tests, and the checks on their pictures.
#include <gtest/gtest.h>

#include "engine/render/TextMesh.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "tests/engine/PictureCompare.h"
#include "tests/engine/render/RenderFixture.h"

// A red lit ball in front of a blue background.
inline void MakeRedBallScene(RenderTest& t, engine::Camera*& camera) {
    camera = nullptr;
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    camera = go->AddComponent<engine::Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    auto* light = engine::GameObject::Create("Light");
    light->AddComponent<engine::Light>();
    auto* ball = engine::GameObject::Create("Ball");
    ball->transform()->SetLocalScale({5, 5, 5});
    ball->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Primitive("sphere"));
    ball->AddComponent<engine::MeshRenderer>()->material()->SetColor(engine::Color::red());
}

inline engine::TextStyle NumberStyle() {
    engine::TextStyle style;
    style.fontSize = 64;
    style.fill = {1, 1, 1, 1};
    style.outline = {0.2f, 0.1f, 0.6f, 1};
    style.outlineWidth = 4;
    return style;
}

// The red ball scene with the ball's right half pushed out and a number decal on it: by offsets on
// the shared mesh and a label on an atlas page, or by a moved copy of the mesh and a texture of its
// own. Both must draw the same picture.
inline void MakeDeformedBallScene(RenderTest& t, engine::Camera*& camera, bool shared) {
    using namespace engine;
    MakeRedBallScene(t, camera);
    GameObject* ball = GameObject::Find("Ball");
    auto* filter = ball->GetComponent<MeshFilter>();
    auto mesh = Mesh::Primitive("sphere");
    std::vector<Vector3> offsets(mesh->vertexCount());
    for (size_t i = 0; i < offsets.size(); ++i)
        if (mesh->vertices()[i].x > 0) offsets[i] = {0.2f, 0.1f, 0};
    auto decal = std::make_shared<Material>("Unlit/Decal");
    Image label = RasterizeText("64", NumberStyle());
    TextureAtlas atlas(512);
    if (shared) {
        auto deformation = std::make_shared<MeshDeformation>(offsets.size());
        deformation->EditOffsets([&](std::vector<Vector3>& o) {
            o = offsets;
            return true;
        });
        filter->SetDeformation(deformation);
        decal->SetMainTexture(atlas.Add(label, "64"));
    } else {
        std::vector<Vector3> moved = mesh->vertices();
        for (size_t i = 0; i < moved.size(); ++i) moved[i] = moved[i] + offsets[i];
        filter->mesh()->SetVertices(moved);
        decal->SetMainTexture(std::make_shared<Texture2D>(label));
    }
    auto* renderer = ball->GetComponent<MeshRenderer>();
    renderer->SetSharedMaterials({renderer->sharedMaterial(), decal});
}

// The red ball scene with a number decal: listed after the ball's own material, so that it draws in
// the ball's pass, or on an object of its own at the same place, drawn after the ball.
inline void MakeDecalBallScene(RenderTest& t, engine::Camera*& camera, bool inOnePass) {
    using namespace engine;
    MakeRedBallScene(t, camera);
    auto decal = std::make_shared<Material>("Unlit/Decal");
    decal->SetMainTexture(std::make_shared<Texture2D>(RasterizeText("64", NumberStyle())));
    decal->SetColor({1, 1, 0.5f, 0.8f});
    GameObject* ball = GameObject::Find("Ball");
    auto* renderer = ball->GetComponent<MeshRenderer>();
    if (inOnePass) {
        renderer->SetSharedMaterials({renderer->sharedMaterial(), decal});
        return;
    }
    auto* number = GameObject::Create("Number");
    number->transform()->SetLocalScale(ball->transform()->localScale());
    number->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("sphere"));
    number->AddComponent<MeshRenderer>()->SetSharedMaterial(decal);
}

// Two lit glossy balls seen in perspective: one round with a number in its pass, one flattened
// along its depth and turned, with a picture of four coloured quarters on its skin. `asMeshes`
// gives each a deformation that moves nothing, so both draw as meshes instead of traced spheres.
inline void MakeTracedBallsScene(RenderTest& t, engine::Camera*& camera, bool asMeshes) {
    using namespace engine;
    camera = t.MakeCamera();
    t.MakeLight();
    GameObject::Find("Light")->transform()->SetEulerAngles({30, -20, 0});
    auto body = std::make_shared<Material>("Standard");
    body->SetFloat("_Glossiness", 0.6f);
    body->SetColor({1, 0.3f, 0.3f, 1});
    auto number = std::make_shared<Material>("Unlit/Decal");
    number->SetMainTexture(std::make_shared<Texture2D>(RasterizeText("64", NumberStyle())));
    auto numbered = t.MakeBall({0, 2.3f, 0}, Color::white());
    numbered->SetSharedMaterials({body, number});
    numbered->transform()->SetLocalScale({3.4f, 3.4f, 3.4f});
    Image quarters(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            quarters.Set(x, y,
                         Color32::From(x < 4 ? (y < 4 ? Color::white() : Color::green())
                                             : (y < 4 ? Color{1, 0.8f, 0, 1} : Color{0.6f, 0.2f, 1, 1})));
    auto skin = std::make_shared<Material>("Standard");
    skin->SetFloat("_Glossiness", 0.6f);
    skin->SetMainTexture(std::make_shared<Texture2D>(quarters));
    auto skinned = t.MakeBall({0.3f, -2.4f, 0}, Color::white());
    skinned->SetSharedMaterial(skin);
    skinned->transform()->SetLocalScale({3.6f, 3.6f, 2.6f});
    skinned->transform()->SetEulerAngles({25, 60, 40});
    if (!asMeshes) return;
    for (MeshRenderer* ball : {numbered, skinned}) {
        auto still = std::make_shared<MeshDeformation>(Mesh::Primitive("sphere")->vertexCount());
        still->EditOffsets([](std::vector<Vector3>&) { return true; });
        ball->GetComponent<MeshFilter>()->SetDeformation(still);
    }
}

// Pixels of `got` off from `want` by more than `tolerance` in some channel, where `want` is even
// around them: away from outlines, which move by up to a pixel when a shape is drawn another way.
inline int InteriorMismatches(const engine::Image& want, const engine::Image& got, int tolerance) {
    auto off = [&](engine::Color32 p, engine::Color32 q) {
        return std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance;
    };
    int mismatches = 0;
    for (int y = 1; y + 1 < want.height(); ++y)
        for (int x = 1; x + 1 < want.width(); ++x) {
            bool even = true;
            for (int dy = -1; dy <= 1 && even; ++dy)
                for (int dx = -1; dx <= 1 && even; ++dx) even = !off(want.at(x + dx, y + dy), want.at(x, y));
            mismatches += even && off(want.at(x, y), got.at(x, y));
        }
    return mismatches;
}

inline void ExpectRedBallPicture(const engine::Image& picture) {
    ASSERT_FALSE(picture.empty());
    engine::Color32 centre = picture.at(picture.width() / 2, picture.height() / 2);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    EXPECT_TRUE(Near(picture.at(2, 2), {0, 0, 1, 1}, 2));
    EXPECT_TRUE(Near(picture.at(picture.width() - 3, picture.height() - 3), {0, 0, 1, 1}, 2));
}

// The text camera: an orthographic view of a label on layer 8, one texture pixel per target pixel.
inline std::shared_ptr<engine::RenderTexture> MakeNumberCamera(const char* text) {
    const int layer = 8;
    auto* cameraObject = engine::GameObject::Create("TextCamera");
    cameraObject->transform()->SetPosition({100, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6.4f;  // 12.8 units over 128 pixels: 0.1 a pixel, as a label has
    camera->cullingMask = 1 << layer;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color::clear();
    camera->targetTexture = std::make_shared<engine::RenderTexture>(256, 128);
    camera->SetEnabled(false);  // drawn on request only
    auto* label = engine::GameObject::Create("Label");
    label->layer = layer;
    label->transform()->SetPosition({100, 0, 0});
    auto* mesh = label->AddComponent<engine::TextMesh>();
    engine::TextStyle style = NumberStyle();
    mesh->text = text;
    mesh->fontSize = static_cast<int>(style.fontSize);
    mesh->color = style.fill;
    mesh->outlineColor = style.outline;
    mesh->outlineWidth = style.outlineWidth;
    camera->Render();
    return camera->targetTexture;
}

// The number texture read back from the text camera matches the label drawn directly.
inline void ExpectNumberTexture(const engine::Image& drawn, const char* text) {
    engine::Image label = engine::RasterizeText(text, NumberStyle());
    int ox = (drawn.width() - label.width()) / 2, oy = (drawn.height() - label.height()) / 2;
    int solid = 0, solidMatch = 0, clear = 0, clearMatch = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            engine::Color32 want = label.at(x, y);
            // Half a pixel of offset blurs edges; compare away from them.
            bool interior = true;
            for (int d = 0; d < 4 && interior; ++d) {
                int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                interior = label.at(nx, ny) == want;
            }
            if (!interior) continue;
            engine::Color32 got = drawn.at(ox + x, oy + y);
            if (want.a == 255) {
                ++solid;
                solidMatch += got.a > 230 && Near(got, want.ToColor(), 40);
            } else if (want.a == 0) {
                ++clear;
                clearMatch += got.a < 25;
            }
        }
    ASSERT_LE(label.width(), drawn.width());
    ASSERT_GT(solid, 300);
    EXPECT_GT(solidMatch, solid * 9 / 10) << solidMatch << " of " << solid;
    EXPECT_GT(clearMatch, clear * 9 / 10) << clearMatch << " of " << clear;
}
