// The interface movers of LeanTweenExt on real interface objects and the real tween system.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/core/Engine.h"
#include "engine/gui/GGraph.h"
#include "framework/LeanTweenExt.h"

using engine::Engine;
using engine::Vector2;
using engine::Vector3;
using engine::gui::GComponent;
using engine::gui::GGraph;
using engine::gui::GRoot;

namespace {

// Starts the movers on graphs inside a panel, advances the engine by a fixed time and then reads
// positions and the count of finished callbacks. The panel and the first mover are made anew for
// each test, and `done` is raised by the callbacks the tests pass in. Nothing moves between the
// call and the next engine run, so a test can dispose of or shift an object in between.
class UIMoversTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A panel away from the root's corner, so local and stage positions differ.
        panel = std::make_shared<GComponent>();
        // With the panel here, a child at (10, 10) lies at (210, 310) on the root.
        panel->SetXY(200, 300);
        panel->SetSize(600, 600);
        GRoot::inst()->AddChild(panel);
        mover = Add({10, 10});
    }
    // The returned raw pointer stays valid because the panel shares ownership of the graph after
    // `g` goes out of scope.
    GGraph* Add(Vector2 at) {
        auto g = std::make_shared<GGraph>();
        g->SetXY(at.x, at.y);
        g->SetSize(20, 20);
        panel->AddChild(g);
        return g.get();
    }
    std::shared_ptr<GComponent> panel;
    GGraph* mover = nullptr;
    int done = 0;
};

}  // namespace

TEST_F(UIMoversTest, EasedAndCurvedMovesEndAtTheirTargetAndCallBack) {
    LeanTweenExt::MoveFGUIObj(mover, {10, 10}, {300, 400}, 0.5f, engine::Ease::OutQuad, [this] { ++done; });
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(mover->xy(), Vector2(300, 400));
    // Unlike in MoveFGUIObj, the third argument is no duration in seconds: moves given 1000 and
    // 2000 are over within 0.7 s and 0.6 s.
    LeanTweenExt::MoveFGUIBezier(mover, {50, 60}, 1000, engine::Ease::Linear, [this] { ++done; });
    Engine::RunSeconds(0.7f);
    EXPECT_NEAR(mover->x(), 50, 0.01);
    EXPECT_NEAR(mover->y(), 60, 0.01);
    LeanTweenExt::MoveFGUIThreeBezier(mover, {400, 100, 0}, 2000, 0, [this] { ++done; });
    Engine::RunSeconds(0.6f);
    EXPECT_NEAR(mover->x(), 400, 0.01);
    // Three moves, so each callback ran exactly once.
    EXPECT_EQ(done, 3);
}

TEST_F(UIMoversTest, ACurveOfNoDistanceStillTakesATenthOfASecond) {
    // Start and target are the same point. Three frames make 0.05 s, too early for the callback;
    // eight make about 0.13 s, past the tenth.
    LeanTweenExt::MoveFGUIBezier(mover, mover->xy(), 100, engine::Ease::Linear, [this] { ++done; });
    Engine::RunFrames(3);  // 0.05 s
    EXPECT_EQ(done, 0);
    Engine::RunFrames(5);
    EXPECT_EQ(done, 1);
}

TEST_F(UIMoversTest, ChasersReachTheOtherObjectWhereItIsOnTheStage) {
    auto outside = std::make_shared<GGraph>();
    outside->SetXY(700, 1200);
    GRoot::inst()->AddChild(outside);
    LeanTweenExt::MoveToGObject(mover, outside.get(), 3000);
    Engine::RunSeconds(1);
    // The two objects have different parents, so only stage positions compare. A mover that took
    // the target's (700, 1200) as its own local point would end 200 and 300 root units off, far
    // outside the 60 allowed.
    EXPECT_NEAR(mover->LocalToGlobal({0, 0}).x, outside->LocalToGlobal({0, 0}).x, 60);
    EXPECT_NEAR(mover->LocalToGlobal({0, 0}).y, outside->LocalToGlobal({0, 0}).y, 60);

    GGraph* target = Add({500, 500});
    GGraph* worker = Add({0, 0});
    LeanTweenExt::MoveToWorker(worker, target, 800, 0.2f, [this] { ++done; });
    Engine::RunSeconds(0.1f);
    target->SetXY(100, 550);  // it moves: the worker gives chase
    Engine::RunSeconds(3);
    EXPECT_EQ(done, 1);
    // Both are children of the panel, so local positions compare here. The target jumped about 403
    // units, so a worker that stopped at the old place would fail.
    EXPECT_LT((worker->xy() - target->xy()).magnitude(), 60);
}

TEST_F(UIMoversTest, AMoverWhoseObjectGoesEndsQuietlyAndAMissingObjectIsRefused) {
    LeanTweenExt::MoveFGUIObj(mover, {0, 0}, {100, 100}, 0.5f, engine::Ease::Linear, [this] { ++done; });
    // Disposed before the first frame of the move: the tween must notice and must not call back.
    mover->Dispose();
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(LeanTweenExt::MoveFGUIThreeBezier(nullptr, {}, 1, 0, [] {}), -1);
    EXPECT_TRUE(engine::Log::Contains("MoveFGUIThreeBezier gobj is null, it can not be null"));
    EXPECT_EQ(LeanTweenExt::MoveToGObject(nullptr, nullptr, 1), -1);
    GGraph* worker = Add({0, 0});
    // Without a target the callback still runs, so a caller waiting for it goes on.
    LeanTweenExt::MoveToWorker(worker, nullptr, 100, 0, [this] { ++done; });
    Engine::RunFrames(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(engine::Log::Contains("ToTrans can be null"));
}
