/*
 * Checks how a camera maps between the world and the screen, and how the engine chooses among
 * cameras. The projection tests use a screen of 120 x 160 pixels, so a point straight ahead lands
 * at (60, 80). The z of a screen point is its distance in front of the camera in world units, and
 * the way back to the world depends on it. The last two tests cover which camera counts as the
 * main one and when a camera with a target texture draws at all.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// Runs each point through both projections, straight and turned cameras alike. The z of the screen
// point has to be kept, since x and y alone only give a ray.
TEST_F(RenderTest, ScreenPointsRoundTripThroughTheWorld) {
    struct Case {
        bool orthographic;
        Vector3 cameraPosition;
        Vector3 cameraEuler;
    } cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}},
        {false, {1, 8, -12}, {30, -10, 0}},
        {true, {0, 0, -10}, {0, 0, 0}},
        {true, {2, 3, -5}, {0, 20, 5}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 1}, {-3, 4, 2.5f}};
    for (const auto& k : cases) {
        Camera* camera = MakeCamera(k.cameraPosition);
        camera->transform()->SetEulerAngles(k.cameraEuler);
        camera->orthographic = k.orthographic;
        for (Vector3 p : points) {
            Vector3 screen = camera->WorldToScreenPoint(p);
            EXPECT_GT(screen.z, 0) << "in front of the camera";
            ExpectNear(camera->ScreenToWorldPoint(screen), p);
        }
        // Removes the camera at once, so that the next case starts without it.
        DestroyImmediate(camera->gameObject());
    }
}

TEST_F(RenderTest, ScreenSpaceIsPixelsFromTheBottomLeft) {
    Camera* camera = MakeCamera({0, 0, -10});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {60, 80, 10});
    Vector3 rightUp = camera->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(rightUp.x, 60);
    EXPECT_GT(rightUp.y, 80);
    // The vertical field of view spans the screen's height at that distance.
    float halfHeight = 10 * std::tan(30 * Mathf::Deg2Rad);
    // The top edge of the view must land on the top of the screen, at 160.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, halfHeight, 0}).y, 160, 0.05f);

    Ray ray = camera->ScreenPointToRay({60, 80, 0});
    ExpectNear(ray.direction, {0, 0, 1});

    camera->orthographic = true;
    camera->orthographicSize = 4;
    // The orthographic size is half the view's height, so y = 4 is again the top edge. The depth
    // is 3 + 10 = 13.
    ExpectNear(camera->WorldToScreenPoint({0, 4, 3}), {60, 160, 13});

    // A target texture's size replaces the screen's.
    camera->targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {32, 16, 10});
}

// Without a tagged camera any enabled one will do; a disabled one is passed over even if it has
// the tag, and with none left the answer is null.
TEST_F(RenderTest, MainCameraPrefersTheTag) {
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), other);
    Camera* tagged = MakeCamera();
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    DestroyImmediate(other->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

// A camera drawing into a texture nobody else holds costs nothing; once a reader holds the texture,
// it is drawn every frame again.
TEST_F(RenderTest, TargetCameraDrawsOnlyWhileItsTextureIsHeld) {
    MakeCamera();
    Camera* offscreen = MakeCamera({0, -500, 0});
    // Takes the tag away, so that this camera cannot stand in for the main one.
    offscreen->gameObject()->tag = "Untagged";
    offscreen->targetTexture = std::make_shared<RenderTexture>(32, 32);
    auto& render = Engine::System<RenderSystem>();
    // Headless, the screen's camera draws only for a capture: the figures count the target alone.
    Engine::RunFrames(1);
    EXPECT_EQ(render.lastFrame().cameras, 0);
    // This second owner is what switches the drawing on, so it has to live through the frame
    // below.
    std::shared_ptr<RenderTexture> reader = offscreen->targetTexture;
    Engine::RunFrames(1);
    EXPECT_EQ(render.lastFrame().cameras, 1);
}
