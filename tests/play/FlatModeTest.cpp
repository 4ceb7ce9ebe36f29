// The flat mode on its real scene: Box2D bodies, the real preferences file, input scripts through
// the real input path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/ScriptPlayer.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/resources/SceneManager.h"
#include "framework/Launch.h"
#include "game/Level3d.h"
#include "game/flat/PropParam.h"
#include "shared/FlatScene.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

// Plays the flat mode without a window: a test saves a field, starts the scene with a seed, feeds
// pointer and key lines to the script player and advances the engine until the result can be read.
// The fixture gives each test its own data folder, named through this function, and Fresh starts a
// new process on it while keeping what was saved. Script, Drop and TapAt only queue input; it
// plays during the Run or RunUntil that follows. Saved fields must be written before Start, which
// restores them.
std::filesystem::path TestFolder(const std::string& name) {
    return std::filesystem::path(DM_TEST_TMP) / "flat" / name;
}

int CountObjects(const std::string& name) {
    int n = 0;
    World::ForEachObject([&](GameObject& o) {
        // Objects already marked for destruction are left out, so an effect that has ended is not
        // counted while it waits to be removed.
        if (o.name == name && !o.destroyPending()) ++n;
    });
    return n;
}

// The effect is found by its object name, which is its full resource path.
const std::string kHitEft = std::string(Level::ResRoot) + "Effect/hitEft";

}  // namespace

class FlatTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together keep the folders apart, and removing the folder drops saves
        // left by an earlier run.
        dataDir = TestFolder(std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir);
        Fresh();
        Log::SetConsoleLevel(LogLevel::Error);
    }
    void TearDown() override {
        Engine::Shutdown();
        Log::SetConsoleLevel(LogLevel::Info);
    }

    // A new process on the same data folder.
    void Fresh() {
        // The preferences on disk stay, which is what the restart tests rely on; the recent log is
        // cleared so that old lines cannot satisfy a check.
        play::FreshProcess(dataDir);
        Log::ClearRecent();
    }
    void Start(uint32_t seed = 1) { ASSERT_TRUE(flat::StartFlat(seed)); }

    Level* level() const { return Level::Instance; }
    // Null without a level and also between a drop and the arrival of the next ball, so tests
    // check it before use.
    PropParam* hand() const { return level() ? level()->GetCurBall() : nullptr; }
    std::vector<PropParam*> field() const { return level()->FieldBalls(); }

    // The value the ball in hand has with this seed (the field is restored before it is drawn).
    int64_t HandValueFor(uint32_t seed) {
        // Runs a throwaway game to learn the value, then wipes the folder and starts afresh. A
        // test can then save a matching ball and start with the same seed. The field has to be
        // saved after this call, not before, or the wipe removes it. Gives 0 if no ball came.
        Fresh();
        flat::StartFlat(seed);
        int64_t v = hand() ? hand()->value : 0;
        Engine::Shutdown();
        std::filesystem::remove_all(dataDir);
        Fresh();
        return v;
    }

    // Plays input script lines; their "at" is counted from now.
    void Script(const std::vector<std::string>& lines) {
        std::string text;
        float now = Time::unscaledTime();
        for (const std::string& line : lines) {
            auto json = ParseJson(line);
            // Script times are absolute, so the current time is added: "at" 0.1 asked for at 2.5 s
            // becomes 2.6. A line that does not parse is passed on unchanged.
            if (json && json->contains("at")) (*json)["at"] = now + (*json)["at"].get<float>();
            text += (json ? json->dump() : line) + "\n";
        }
        ScriptPlayer::Load(text);
    }
    static std::string Pointer(const char* what, float at, Vector2 p) {
        return R"({"at":)" + std::to_string(at) + R"(,"do":")" + what + R"(","x":)" + std::to_string(p.x) + R"(,"y":)" +
               std::to_string(p.y) + "}";
    }
    static std::string Key(const char* key, float at = 0) {
        return R"({"at":)" + std::to_string(at) + R"(,"do":"key","key":")" + key + R"("})";
    }
    static Vector2 ScreenOf(Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Press, drag by `dx` field units, lift: one drop.
    void Drop(float dx = 0, float at = 0) {
        // The press starts at the middle of the screen. Three field units take one centimetre of
        // finger travel, so a `dx` of 3 moves the pointer by one centimetre. The release, 0.1 s
        // after the press, is what drops the ball.
        Vector2 p{Screen::width() * 0.5f, Screen::height() * 0.5f};
        Vector2 q{p.x + Screen::CentimetresToPixels(dx / 3.0f), p.y};
        Script({Pointer("down", at, p), Pointer("move", at + 0.05f, q), Pointer("up", at + 0.1f, q)});
    }
    // A press and release at a point of the field.
    void TapAt(Vector3 world, float at = 0) {
        // The point is projected to the screen now, when the lines are written, so a ball that
        // moves before they play may be missed.
        Script({Pointer("down", at, ScreenOf(world)), Pointer("up", at + 0.05f, ScreenOf(world))});
    }
    void Run(float seconds) { Engine::RunSeconds(seconds); }
    // Runs frames until `done` holds, at most `seconds`; whether it came.
    template <class Fn>
    bool RunUntil(Fn done, float seconds) {
        // Tests the condition before each frame, and once more at the end so that the result of
        // the last frame counts.
        for (float end = Time::unscaledTime() + seconds; Time::unscaledTime() < end;) {
            if (done()) return true;
            Engine::Frame(1.0f / 60.0f);
        }
        return done();
    }

    std::filesystem::path dataDir;
};

TEST_F(FlatTest, TheBallInHandIsThreeSixOrTwelveNeverTwentyFour) {
    std::set<int64_t> seen;
    // Forty seeds cover the first draw of a game; the drops below cover the later ones. Comparing
    // the whole set proves both that the three values turn up and that no other does.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Fresh();
        Start(seed);
        ASSERT_NE(hand(), nullptr);
        seen.insert(hand()->value);
        EXPECT_EQ(hand()->transform()->position(), Vector3(0, 8, 0));
    }
    // The next balls of one game draw from the same three.
    for (int i = 0; i < 6; ++i) {
        // Aims at -4, 0 and 4 in turn.
        Drop(static_cast<float>(i % 3) * 4 - 4);
        // The release comes at 0.1 s and the next ball 0.65 s later, so 0.9 s is enough to have
        // one in hand.
        Run(0.9f);
        ASSERT_NE(hand(), nullptr);
        seen.insert(hand()->value);
    }
    EXPECT_EQ(seen, (std::set<int64_t>{3, 6, 12}));
}

TEST_F(FlatTest, TwoEqualBallsTouchingBecomeOneOfDoubleValueWithTheEffect) {
    const int64_t v = HandValueFor(5);
    // The saved ball lies at x = 0, straight below the ball in hand, and the same seed gives the
    // same value, so a drop without any drag brings two equal balls together.
    flat::SaveField({flat::Ball(v, 0, flat::FloorY(v))});
    Start(5);
    ASSERT_EQ(hand()->value, v);
    Drop();
    ASSERT_TRUE(RunUntil([&] { return field().size() == 1 && field()[0]->value == 2 * v; }, 4));
    EXPECT_EQ(CountObjects(kHitEft), 1);
    // The scale is the diameter, hence twice the radius for the doubled value.
    EXPECT_NEAR(field()[0]->transform()->localScale().x, flat::Radius(2 * v) * 2, 1e-4);
    Run(1.3f);
    EXPECT_EQ(CountObjects(kHitEft), 0) << "the effect ends after 1.2 s";
    EXPECT_EQ(field().size(), 1u);
}

TEST_F(FlatTest, BallsTooLargeToDoubleStayApart) {
    // 3 shifted by 61 is about 6.9e18. It fits in int64_t, whose largest value is about 9.2e18,
    // but its double would not.
    const int64_t huge = int64_t{3} << 61;
    flat::SaveField({flat::Ball(huge, -1, flat::FloorY(huge)), flat::Ball(huge, 1, flat::FloorY(huge))});
    Start();
    Run(1);
    ASSERT_EQ(field().size(), 2u);
    EXPECT_EQ(field()[0]->value, huge);
}

TEST_F(FlatTest, ADropOntoABallOfAnotherValueIsRefusedAndTheBallStaysInHand) {
    // A 24 (never in hand) hangs right where the ball in hand is.
    flat::SaveField({flat::Ball(24, 0, 8.2f)});
    Start();
    // The object is remembered to tell the same ball from a new one of equal value.
    GameObject* held = level()->curBall.get();
    Drop();
    Run(0.3f);
    EXPECT_EQ(level()->curBall.get(), held);
    EXPECT_EQ(field().size(), 1u);
    EXPECT_FALSE(level()->canDrag);
    // The ball in hand takes no part in the physics until it is dropped, and a refused drop must
    // leave it that way.
    EXPECT_FALSE(hand()->rigidbody->simulated());
    // Once the 24 has fallen away the same ball drops.
    Run(2);
    Drop();
    Run(0.3f);
    EXPECT_EQ(field().size(), 2u);
    // A dropped ball becomes a child of the level.
    EXPECT_TRUE(held->transform()->parent() == level()->transform());
    EXPECT_TRUE(RunUntil([&] { return hand() != nullptr; }, 1)) << "the next ball comes 0.65 s after a drop";
}

TEST_F(FlatTest, TheSpikeOnAnEmptyFieldDoesNothing) {
    Start();
    Script({Key("Z")});
    Run(0.1f);
    // With no ball to strike, the key leaves the state at Normal, so the next release is an
    // ordinary drop.
    EXPECT_EQ(level()->state, Level::OprState::Normal);
    EXPECT_FALSE(level()->ZhuiObj->activeSelf());
    Drop();
    Run(0.3f);
    EXPECT_EQ(field().size(), 1u) << "the release still drops the ball";
}

TEST_F(FlatTest, TheSpikeDestroysTheChosenBallAndScattersItsNeighbours) {
    const float y = flat::FloorY(24);
    // The two 12s lie 2.2 to either side of the 24, within reach of the strike; the 6 at 6.3 lies
    // beyond it.
    flat::SaveField({flat::Ball(24, 0, y), flat::Ball(12, -2.2f, flat::FloorY(12)),
                     flat::Ball(12, 2.2f, flat::FloorY(12)), flat::Ball(6, 6.3f, flat::FloorY(6))});
    Start();
    Run(1);
    ASSERT_EQ(field().size(), 4u);
    GameObject* held = level()->curBall.get();
    Script({Key("Z")});
    Run(0.1f);
    ASSERT_EQ(level()->state, Level::OprState::Zhui);
    EXPECT_TRUE(level()->ZhuiObj->activeSelf());

    PropParam* target = field()[0];
    // A Ref turns false once its object is destroyed, which the raw `target` pointer could not
    // show.
    Ref<GameObject> gone(target->gameObject());
    // The press is held for 0.1 s so that the spike can be checked at 0.05 s, while the pointer is
    // still down and nothing is struck yet.
    Script({Pointer("down", 0, ScreenOf(target->transform()->position())),
            Pointer("up", 0.1f, ScreenOf(target->transform()->position()))});
    Run(0.05f);
    // The spike hangs 1.5 units below the point touched.
    EXPECT_NEAR(level()->ZhuiObj->transform()->position().y, y - 1.5f, 0.05f) << "the spike follows the pointer";
    Run(0.1f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(level()->state, Level::OprState::Normal);
    EXPECT_FALSE(level()->ZhuiObj->activeSelf());
    EXPECT_EQ(CountObjects(kHitEft), 1);
    EXPECT_EQ(level()->curBall.get(), held) << "the spike's release drops nothing";
    std::vector<PropParam*> left = field();
    ASSERT_EQ(left.size(), 3u);
    // The order of the saved field is kept, so with the 24 gone the first two are the 12s and the
    // last is the far 6.
    EXPECT_GT(left[0]->rigidbody->velocity().magnitude(), 3);
    EXPECT_GT(left[1]->rigidbody->velocity().magnitude(), 3);
    EXPECT_LT(left[2]->rigidbody->velocity().magnitude(), 0.5f) << "a ball beyond reach stays put";
    auto errors = Log::RecentText(LogLevel::Error);
    EXPECT_GE(std::count(errors.begin(), errors.end(), "body"), 3) << "every collider in reach is named";
}

TEST_F(FlatTest, ThePanelsButtonTakesUpTheSpikeWithoutDroppingOrStriking) {
    flat::SaveField({flat::Ball(12, 0, flat::FloorY(12))});
    Start();
    GameObject* held = level()->curBall.get();
    // The button sits at the top right of the 1080 x 1920 design, which the headless screen is.
    const Vector2 button{906, 1920 - 75};
    // Script points count y from the bottom of the screen, so 1920 - 75 = 1845 is a point 75 below
    // the top edge.
    Script({Pointer("down", 0, button), Pointer("up", 0.1f, button)});
    Run(0.3f);
    EXPECT_EQ(level()->state, Level::OprState::Zhui);
    EXPECT_TRUE(level()->ZhuiObj->activeSelf());
    EXPECT_EQ(level()->curBall.get(), held) << "a press on the interface drops nothing";
    ASSERT_EQ(field().size(), 1u);
    // Only this second press, on the field, makes the strike and returns the state to Normal.
    TapAt(field()[0]->transform()->position());
    Run(0.2f);
    EXPECT_TRUE(field().empty());
    EXPECT_EQ(level()->state, Level::OprState::Normal);
}

TEST_F(FlatTest, BallsThatStopTouchingArePushedApart) {
    flat::SaveField({flat::Ball(3, -3, 0), flat::Ball(6, 3, 0)});
    Start();
    // Without gravity the push is the only thing that moves the balls, so the velocity can be
    // checked exactly.
    Physics2D::SetGravity({0, 0});
    std::vector<PropParam*> balls = field();
    // The callback is called directly on one ball, so only that ball is pushed and the other stays
    // at rest. The result is -240 * 0.02 / 4 = -1.2, negative because the other ball lies to the
    // right.
    balls[0]->CollisionExit2D(balls[1]->gameObject());
    Run(0.05f);
    Vector2 v = balls[0]->rigidbody->velocity();
    // 240 for one 0.02 s step on a body of mass 4, away from the other ball.
    EXPECT_NEAR(v.x, -240 * 0.02f / 4, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-4);
    EXPECT_EQ(balls[1]->rigidbody->velocity().magnitude(), 0);
}

TEST_F(FlatTest, LosingFocusSavesTheFieldAndARestartRestoresIt) {
    flat::SaveField({flat::Ball(3, -4, flat::FloorY(3)), flat::Ball(12, 4, flat::FloorY(12))});
    Start();
    Drop();
    // Waiting for the next ball in hand as well makes the count below meaningful: four balls
    // exist, but only the three on the field are saved.
    ASSERT_TRUE(RunUntil([&] { return field().size() == 3 && hand(); }, 2));
    // Lets the balls come to rest, so that the saved positions still hold when they are compared.
    Run(2);
    Script({R"({"at":0,"do":"focus","value":false})"});
    Run(0.05f);
    std::vector<Level::Item> before;
    for (PropParam* b : field()) before.push_back({b->value, b->transform()->position()});
    auto saved = Level::ItemData::FromJson(PlayerPrefs::GetString(Level::PrefsKey));
    EXPECT_EQ(saved.version, Application::version());
    ASSERT_EQ(saved.data.size(), 3u);

    // Ending the engine and starting again on the same folder shows that the field came back from
    // the file and not from memory.
    Engine::Shutdown();
    Fresh();
    Start();
    std::vector<PropParam*> after = field();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->value, before[i].value);
        EXPECT_LT(Vector3::Distance(after[i]->transform()->position(), before[i].pos), 0.05f);
        EXPECT_TRUE(after[i]->rigidbody->simulated());
    }
}

TEST_F(FlatTest, ADamagedSavedFieldKeepsTheValidBallsAndTheTextAside) {
    // In the second text the 6 and the 3 are kept, for a missing position is allowed. The value
    // "x" is no number, 0 is no valid value, and 1e40 is beyond the range of a float, about
    // 3.4e38, so those three are dropped and two balls remain.
    struct Case {
        const char* text;
        size_t balls;
        bool damaged;
    } cases[] = {
        {R"({"version":"1","data":[{"value":6,"pos":{"x":1,"y":2,"z":0}}]})", 1, false},
        {R"({"version":"1","data":[{"value":6},{"value":"x"},{"value":0},{"value":12,"pos":{"x":1e40}},{"value":3}]})",
         2, true},
        {R"({"version":"1","data":{"value":6}})", 0, true},
        {"not json at all", 0, true},
        {"[1,2]", 0, true},
    };
    for (const Case& c : cases) {
        // Removed before each case, so that the folder's presence afterwards speaks for this text
        // alone.
        std::filesystem::remove_all(dataDir / "damaged");
        auto field = Level::ItemData::FromJson(c.text);
        EXPECT_EQ(field.data.size(), c.balls) << c.text;
        EXPECT_EQ(std::filesystem::exists(dataDir / "damaged"), c.damaged) << c.text;
    }
    // Through the scene: the valid balls come back and play goes on.
    PlayerPrefs::SetString(Level::PrefsKey, cases[1].text);
    PlayerPrefs::Save();
    Start();
    EXPECT_EQ(field().size(), 2u);
    EXPECT_NE(hand(), nullptr);
}

TEST_F(FlatTest, TheModeKeySwitchesBothWaysAndKeepsBothSavedFields) {
    // Both modes get a saved field before the start, to show that switching leaves each one
    // intact.
    play::SaveField({play::Ball(8, 0, play::FloorY(8)), play::Ball(2, 3, play::FloorY(2))});
    flat::SaveField({flat::Ball(24, 0, flat::FloorY(24))});
    ASSERT_TRUE(play::StartGame(1));
    Launch* launch = Launch::Singleton();
    Script({Key("M")});
    ASSERT_TRUE(RunUntil(
        [] { return SceneManager::activeSceneName() == "Flat" && Level::Instance && Level::Instance->curBall; }, 1));
    EXPECT_EQ(Level3d::Instance, nullptr);
    EXPECT_EQ(field().size(), 1u);
    // The same pointer and a single object by that name: the scene loaded by the switch brought no
    // second one.
    EXPECT_EQ(Launch::Singleton(), launch) << "the first bootstrap goes on; start-up does not run again";
    EXPECT_EQ(CountObjects("Launch"), 1);
    // Input in the flat mode reaches only the flat level.
    Drop(3);
    // The flat field grows from one ball to two, while the 3D field is still found with its two
    // balls after switching back.
    ASSERT_TRUE(RunUntil([&] { return field().size() == 2; }, 1));
    Run(1);

    Script({Key("M")});
    ASSERT_TRUE(
        RunUntil([] { return Level3d::Instance && Level3d::Instance->isLoad && Level3d::Instance->GetCurBall(); }, 1));
    EXPECT_EQ(Level::Instance, nullptr);
    EXPECT_EQ(Level3d::Instance->FieldBalls().size(), 2u);
    EXPECT_EQ(Level::ItemData::FromJson(PlayerPrefs::GetString(Level::PrefsKey)).data.size(), 2u)
        << "leaving the flat mode saved its field";
    // And back in 3D the drops work again, once the start's hint lets go of the field.
    ASSERT_TRUE(RunUntil([] { return Level3d::Instance->canTouch; }, 8));
    float x = Screen::width() * 0.5f, y = Screen::height() * 0.5f;
    Script({Pointer("down", 0, {x, y}), Pointer("up", 0.1f, {x, y})});
    ASSERT_TRUE(RunUntil([] { return Level3d::Instance->FieldBalls().size() == 3; }, 1));
}
