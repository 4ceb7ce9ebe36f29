#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/MeshDeformation.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// Each directed edge, by where its ends lie, must be met once the other way round: no cracks, no
// flaps, no triangle wound against its neighbours.
void ExpectClosed(const Mesh& mesh, const char* what) {
    // Vertices are matched by place, not index, since a seam may hold several at one point.
    // Scaling by 1e4 and rounding hides float noise: 0.25 and 0.250001 both become 2500.
    auto key = [&](uint32_t i) {
        const Vector3 p = mesh.vertices()[i] * 1e4f;
        return std::tuple{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
    };
    std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
    const auto& t = mesh.triangles();
    int degenerate = 0;
    for (size_t k = 0; k < t.size(); k += 3)
        for (int e = 0; e < 3; ++e) {
            // The remainder closes the triangle: its edges run 0 to 1, 1 to 2 and 2 to 0.
            const auto from = key(t[k + e]), to = key(t[k + (e + 1) % 3]);
            // Both ends in one place means the triangle has collapsed to a line or a point.
            if (from == to) ++degenerate;
            ++edges[{from, to}];
        }
    EXPECT_EQ(degenerate, 0) << what;
    int open = 0;
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        // A count above one means two triangles run along the edge in the same direction, so one
        // is flipped or doubled; a missing way back is a crack.
        if (count != 1 || back == edges.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0) << what;
}

// The sign of the first triangle's winding against the direction out of the sphere.
bool WindsOutward(const Mesh& mesh, size_t triangle) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    const Vector3 a = v[t[triangle * 3]], b = v[t[triangle * 3 + 1]], c = v[t[triangle * 3 + 2]];
    // The sum of the corners points from the origin to the triangle's middle, three times too
    // long, which does not matter for the sign. This holds only for a mesh centred on the origin.
    return Vector3::Dot(Vector3::Cross(b - a, c - a), a + b + c) > 0;
}

}  // namespace

TEST(MeshShapesTest, SpheresAreClosedWoundAlikeAndMeasureTheirGap) {
    const Mesh full = MeshShapes::Sphere();
    ExpectClosed(full, "the full sphere");
    // 16 rings of 24 quads make 768 triangles. The quads touching a pole have one triangle each
    // instead of two, which takes away 48 and leaves 720.
    EXPECT_EQ(full.triangles().size() / 3, 16u * 24 * 2 - 2 * 24) << "no lines at the poles";
    // The full sphere sets the expected direction, so the test does not fix which winding counts
    // as the front.
    const bool outward = WindsOutward(full, 0);
    for (auto [rings, segments] : {std::pair{16, 24}, std::pair{12, 20}, std::pair{9, 14}, std::pair{3, 3}}) {
        const Mesh thin = MeshShapes::ThinSphere(rings, segments);
        const std::string what = std::to_string(rings) + " x " + std::to_string(segments);
        ExpectClosed(thin, what.c_str());
        for (size_t k = 0; k < thin.triangles().size() / 3; ++k)
            ASSERT_EQ(WindsOutward(thin, k), outward) << what << ", triangle " << k;
        for (const Vector3& p : thin.vertices()) ASSERT_NEAR(p.magnitude(), 0.5f, 1e-5f) << what;
    }
    const Mesh thin = MeshShapes::ThinSphere(16, 24);
    // The thin sphere must save more than a sixth: fewer than 600 triangles against 720.
    EXPECT_LT(thin.triangles().size(), full.triangles().size() * 5 / 6);
    EXPECT_NEAR(MeshShapes::SphereGap(thin), MeshShapes::SphereGap(full), 0.02f * MeshShapes::SphereGap(full))
        << "fewer segments near the poles keep the equator's gap";

    // An octahedron's faces lie 1 / sqrt(3) of the radius from the centre.
    Mesh octahedron;
    // One face is enough, as the gap is the radius less the distance from the centre to the face:
    // 0.5 - 0.2887 = 0.2113.
    octahedron.SetVertices({{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}});
    octahedron.SetTriangles({0, 1, 2});
    EXPECT_NEAR(MeshShapes::SphereGap(octahedron), 0.5f - 0.5f / std::sqrt(3.0f), 1e-5f);
}

TEST_F(RenderTest, ASphereTakesItsCoarsestStandInWhoseGapShowsUnderHalfAPixel) {
    Screen::SetResolution(540, 960);
    Camera* camera = MakeCamera();  // at z = -10, 60 degrees high
    const auto sphere = Mesh::Primitive("sphere");
    ASSERT_FALSE(sphere->coarser().empty());
    // Half the screen height over the tangent of half the view angle: 480 / 0.5774 is about 831
    // pixels for one unit at distance 1. At distance 12 and scale 2 a unit covers about 139
    // pixels, so a gap under 0.0036 stays below half a pixel.
    const float pixelsPerUnitAtOne = 480 / std::tan(Mathf::Deg2Rad * 30);
    // At each distance, with each size: the chosen level's gap shows under half a pixel, and the
    // next coarser one's would not. Nearer than every level allows, the sphere draws as it is.
    // Opaque balls in perspective draw traced; a transparent one keeps the mesh.
    auto glass = std::make_shared<Material>("Unlit/Transparent");
    for (float distance : {3.0f, 12.0f, 15.0f, 30.0f, 300.0f})
        for (float scale : {1.0f, 2.0f}) {
            // The camera stands at z = -10, so this z puts the centre exactly at the wanted
            // distance.
            MeshRenderer* ball = MakeBall({0, 0, distance - 10}, Color::red());
            ball->SetSharedMaterial(glass);
            ball->transform()->SetLocalScale(Vector3::one() * scale);
            const DrawList list = Engine::System<RenderSystem>().BuildDrawList(*camera);
            ASSERT_EQ(list.batches.size(), 1u);
            const auto& drawn = list.batches[0].mesh;
            const float pixels = pixelsPerUnitAtOne * scale / distance;
            size_t level = 0;
            while (level < sphere->coarser().size() && sphere->coarser()[level].mesh != drawn) ++level;
            const std::string where = "at " + std::to_string(distance) + ", scale " + std::to_string(scale);
            if (level == sphere->coarser().size()) {
                EXPECT_EQ(drawn, sphere) << where;
                EXPECT_GE(sphere->coarser()[0].gap * pixels, 0.5f) << where;
            } else {
                EXPECT_LT(sphere->coarser()[level].gap * pixels, 0.5f) << where;
                if (level + 1 < sphere->coarser().size()) {
                    EXPECT_GE(sphere->coarser()[level + 1].gap * pixels, 0.5f) << where;
                }
            }
            Destroy(ball->gameObject());
            // The destroyed ball is gone only after a frame has run; without it the next list
            // could still hold it.
            Engine::RunFrames(1);
        }

    // A wobbling ball keeps the mesh its offsets follow, however small it looks.
    auto wobble = std::make_shared<MeshDeformation>(sphere->vertexCount());
    wobble->EditOffsets([](std::vector<Vector3>& offsets) {
        offsets[7] = {0, 0.1f, 0};
        return true;
    });
    MakeBall({0, 0, 290}, Color::red())->GetComponent<MeshFilter>()->SetDeformation(wobble);
    const DrawList list = Engine::System<RenderSystem>().BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].mesh, sphere);

    // A copy keeps the stand-ins until its own vertices change: then they no longer show it.
    Mesh copy = *sphere;
    EXPECT_EQ(copy.coarser().size(), sphere->coarser().size());
    EXPECT_EQ(copy.traced(), sphere->traced());
    // Editing the copy leaves the sphere from Primitive as it was, since the copy has vertices of
    // its own.
    copy.EditVertices([](std::vector<Vector3>& v) { v[0].x += 0.1f; });
    EXPECT_TRUE(copy.coarser().empty());
    EXPECT_EQ(copy.traced(), nullptr);
}

TEST_F(RenderTest, ASphereDrawsTracedOnlyWhereItsSphereCanBeFoundAlike) {
    Screen::SetResolution(540, 960);
    Camera* camera = MakeCamera();  // at z = -10
    const auto sphere = Mesh::Primitive("sphere");
    ASSERT_NE(sphere->traced(), nullptr);
    EXPECT_TRUE(sphere->traced()->tracesSphere);
    auto wobble = std::make_shared<MeshDeformation>(sphere->vertexCount());
    wobble->EditOffsets([](std::vector<Vector3>& offsets) {
        offsets[7] = {0, 0.1f, 0};
        return true;
    });
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> setUp;
        bool traced;
    };
    // Each case changes one thing about a ball that would otherwise be traced, so a wrong choice
    // points to its cause.
    const Case cases[] = {
        {"an opaque ball", [](MeshRenderer&) {}, true},
        {"flattened along its depth and turned",
         [](MeshRenderer& b) {
             // Scaling unevenly and turning makes an ellipsoid, which can still be traced because
             // the transform can be undone.
             b.transform()->SetLocalScale({1.25f, 1.25f, 1});
             b.transform()->SetEulerAngles({10, 0, 30});
         },
         true},
        {"a decal of its own over a ball",
         [](MeshRenderer& b) { b.SetSharedMaterial(std::make_shared<Material>("Unlit/Decal")); }, true},
        {"transparent", [](MeshRenderer& b) { b.SetSharedMaterial(std::make_shared<Material>("Unlit/Transparent")); },
         false},
        {"wobbling", [&](MeshRenderer& b) { b.GetComponent<MeshFilter>()->SetDeformation(wobble); }, false},
        {"seen by an orthographic camera", [&](MeshRenderer&) { camera->orthographic = true; }, false},
        {"with the camera on its surface",
         [](MeshRenderer& b) {
             // The ball's radius is 0.5 and the camera is at z = -10, so a centre at -9.5 puts the
             // camera right on the surface.
             b.transform()->SetPosition({0, 0, -9.5f});
         },
         false},
        {"flat",
         [](MeshRenderer& b) {
             // A scale of zero flattens the ball to a disc, and its transform has no inverse to
             // take a ray back to the sphere.
             b.transform()->SetLocalScale({1, 1, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        MeshRenderer* ball = MakeBall({0, 0, 0}, Color::red());
        // This runs after MakeBall, so a case can replace the position, material or mesh offsets
        // the ball was given.
        c.setUp(*ball);
        const DrawList list = Engine::System<RenderSystem>().BuildDrawList(*camera);
        ASSERT_EQ(list.batches.size(), 1u) << c.what;
        EXPECT_EQ(list.batches[0].mesh == sphere->traced(), c.traced) << c.what;
        // The camera is shared by the cases, so the orthographic one must be undone or those after
        // it would fail to trace for the wrong reason.
        camera->orthographic = false;
        Destroy(ball->gameObject());
        Engine::RunFrames(1);
    }
}
