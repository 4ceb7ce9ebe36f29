// Runs dropmerge in its window under Xvfb: a script drops balls, the game saves a screenshot and a
// state dump at exit, and the picture is checked against the dump: the field is drawn with its
// skin, and each resting ball shows its colour and its number where the ball is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "framework/EventID.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "tests/app/TouchingEights.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the window's default size

class WindowGameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (std::string(DM_XVFB_RUN).empty() || !std::filesystem::exists(DM_XVFB_RUN))
            GTEST_SKIP() << "xvfb-run is not installed";
        std::filesystem::create_directories(dataDir / "data");
        // The messaging panel at the right edge would cover the field these pictures are read from.
        std::ofstream(dataDir / "data" / "messaging.json") << R"({"fills": false})";
    }

    // The game with `args`, on a virtual display when `display`; its exit code.
    int RunGame(const std::string& args, bool display = true) {
        std::ostringstream command;
        command << "env " << (display ? "" : "-u DISPLAY -u WAYLAND_DISPLAY ")
                << "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" << DM_LSAN_SUPPRESSIONS << " ";
        if (display) command << DM_XVFB_RUN << " -a -s '-screen 0 1280x1024x24' ";
        command << DM_GAME_EXE << " --seed 7 --data-dir '" << (dataDir / "data").string() << "' " << args << " > '"
                << (dataDir / "game.out").string() << "' 2>&1";
        int status = std::system(command.str().c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output() const {
        std::ifstream in(dataDir / "game.out");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Touches at x (window pixels) one second apart, then quits once the balls have settled.
    std::filesystem::path WriteDropScript(const std::vector<int>& xs) {
        auto file = dataDir / "drops.jsonl";
        std::ofstream out(file);
        float at = 0.5f;
        for (int x : xs) {
            out << R"({"at": )" << at << R"(, "do": "down", "x": )" << x << R"(, "y": 300})"
                << "\n";
            out << R"({"at": )" << at + 0.1f << R"(, "do": "up", "x": )" << x << R"(, "y": 300})"
                << "\n";
            at += 1;
        }
        out << R"({"at": )" << at + 2.5f << R"(, "do": "quit"})"
            << "\n";
        return file;
    }

    // The scene's camera as the game has it: at (0, 0, -25) looking along +z.
    Camera* SceneCamera() {
        Screen::SetResolution(kWidth, kHeight);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -25});
        return go->AddComponent<Camera>();
    }
};

double Distance(Color32 a, Color32 b) {
    return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3.0;
}

// The scene's body colour of a value (Config's table order: 2, 4, 8, ...).
Color32 BodyColour(int64_t value) {
    static const char* colours[] = {"#FF6B6B", "#FFA94D", "#FFD43B", "#69DB7C", "#38D9A9", "#4DABF7",
                                    "#748FFC", "#9775FA", "#DA77F2", "#F783AC", "#E8590C", "#2B8A3E"};
    Color c;
    Color::TryParseHtml(colours[std::max(Config::ColorIndex(value), 0) % 12], c);
    return Color32::From(c);
}

}  // namespace

TEST_F(WindowGameTest, ScriptedDropsShowTheFieldAndEachBallsNumberWhereTheBallIs) {
    auto shot = dataDir / "shot.png", dump = dataDir / "dump.json";
    ASSERT_EQ(RunGame("--script '" + WriteDropScript({270, 130, 410, 200}).string() + "' --screenshot '" +
                      shot.string() + "' --dump '" + dump.string() + "' --verbose"),
              0)
        << Output();
    EXPECT_NE(Output().find("Window: x11"), std::string::npos) << "not drawn in a window:\n" << Output();

    auto picture = Image::LoadFile(shot);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), kWidth);
    ASSERT_EQ(picture->height(), kHeight);
    std::ifstream dumpFile(dump);
    auto state = ParseJson(std::string(std::istreambuf_iterator<char>(dumpFile), {}));
    ASSERT_TRUE(state);
    const Json& field = (*state)["field"];
    ASSERT_GE(field.size(), 1u) << state->dump();

    Camera* camera = SceneCamera();
    auto pixelAt = [&](Vector3 world) {
        Vector3 s = camera->WorldToScreenPoint(world);
        return picture->at(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    auto nearABall = [&](Vector3 p) {
        for (const Json& ball : field)
            if (Vector3::Distance(p, {ball["pos"][0], ball["pos"][1], 0}) < 2.5f) return true;
        return false;
    };

    // Not blank: the field panel shows its painted skin where no ball is (the panel is unlit).
    auto panel = Texture2D::Load("Skins/Default/BgInner");
    ASSERT_TRUE(panel);
    const Vector3 panelCentre{0, 1.4f, 2}, panelSize{14, 26, 1};
    int panelChecked = 0;
    for (float x = -5; x <= 5; x += 2.5f)
        for (float y = -6; y <= 10; y += 4) {
            Vector3 p{x, y, panelCentre.z};
            if (nearABall(p)) continue;
            float u = (x - panelCentre.x) / panelSize.x + 0.5f, v = (y - panelCentre.y) / panelSize.y + 0.5f;
            Color32 want = Color32::From(
                panel->GetPixel(static_cast<int>(u * panel->width()), static_cast<int>(v * panel->height())));
            EXPECT_LT(Distance(pixelAt(p), want), 20) << "field panel at " << x << "," << y;
            ++panelChecked;
        }
    EXPECT_GT(panelChecked, 10);

    // Each resting numbered ball: its body colour around the number, the number's white fill where
    // the number picture has it.
    int ballsChecked = 0;
    for (const Json& ball : field) {
        const int64_t value = ball["value"];
        if (value <= 0 || ball["lockLv"] != 0) continue;
        const float scale = ball["scale"], r = 0.5f * scale;
        const Vector3 centre{ball["pos"][0], ball["pos"][1], 0};
        // The number faces the camera along the line of sight to the ball's centre.
        const Vector3 sight = (centre - camera->transform()->position()).normalized();
        const Vector3 right = Vector3::Cross(Vector3::up(), sight).normalized(), up = Vector3::Cross(sight, right);
        const float radius =
            camera->WorldToScreenPoint(centre + Vector3{r, 0, 0}).x - camera->WorldToScreenPoint(centre).x;
        // The screen pixel's centre is within half a pixel of the texel: this many texels.
        const int reach = static_cast<int>(std::ceil(256 / (4 * radius))) + 1;
        Image number = Config::RasterizeLabel(GameTool::FormatNumber(value), Color::black());
        int fill = 0, fillWhite = 0, body = 0, bodyColoured = 0;
        // Across the number picture: where each texel lands on the ball's front, and on the screen.
        for (int ty = 0; ty < 256; ty += 2)
            for (int tx = 0; tx < 256; tx += 2) {
                float dx = ((tx + 0.5f) / 256 - 0.5f) * scale, dy = (0.5f - (ty + 0.5f) / 256) * scale;
                if (dx * dx + dy * dy > r * r * 0.5f) continue;  // the ball's middle only
                Vector3 onBall = centre + right * dx + up * dy - sight * std::sqrt(r * r - dx * dx - dy * dy);
                // A texel and its neighbours: well inside the fill, or well clear of the number.
                bool allFill = true, noInk = true;
                for (int ny = -reach; ny <= reach; ny += reach)
                    for (int nx = -reach; nx <= reach; nx += reach) {
                        Color32 t = number.at(tx + nx, ty + ny);
                        allFill = allFill && t.a > 250 && t.r > 250;
                        noInk = noInk && t.a < 5;
                    }
                Color32 got = pixelAt(onBall);
                if (allFill) {
                    ++fill;
                    fillWhite += Distance(got, {255, 255, 255, 255}) < 40 ? 1 : 0;
                } else if (noInk) {
                    ++body;
                    // Lit and glossy: the hue holds, the brightness varies.
                    Color32 want = BodyColour(value);
                    double scaleBy = (got.r + got.g + got.b + 1.0) / (want.r + want.g + want.b + 1.0);
                    Color32 relit{static_cast<uint8_t>(std::min(255.0, want.r * scaleBy)),
                                  static_cast<uint8_t>(std::min(255.0, want.g * scaleBy)),
                                  static_cast<uint8_t>(std::min(255.0, want.b * scaleBy)), 255};
                    bodyColoured += Distance(got, relit) < 30 ? 1 : 0;
                }
            }
        SCOPED_TRACE("ball " + std::to_string(value) + " at " + ball["pos"].dump());
        ASSERT_GT(fill, 3);
        EXPECT_GT(fillWhite, fill * 8 / 10) << "the number is not readable on the ball";
        EXPECT_GT(bodyColoured, body * 7 / 10) << "the ball's colour is not around its number";
        ++ballsChecked;
    }
    EXPECT_GE(ballsChecked, 1);
}

namespace {

// A text child of a component in the main interface package: how it is drawn, and whether it is
// centred in its box (otherwise it starts at the box's left).
struct PackageText {
    TextStyle style;
    bool centred = true;
};

PackageText PackageTextStyle(const std::string& component, const std::string& child, float scale) {
    std::ifstream in(std::string(DM_TEST_CONTENT_SOURCE) + "/UI/Main/package.json");
    auto package = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    PackageText text;
    if (!package) return text;
    for (const Json& c : (*package)["components"][component]["children"])
        if (c["name"] == child) {
            text.style.fontSize = c.value("fontSize", 40.0f) * scale;
            text.style.outlineWidth = c.value("outline", 0.0f) * scale;
            Color::TryParseHtml(c.value("color", std::string("#ffffff")).c_str(), text.style.fill);
            Color::TryParseHtml(c.value("outlineColor", std::string("#000000")).c_str(), text.style.outline);
            text.centred = c.value("align", std::string("left")) == "center";
        }
    text.style.font = Font::Load("DejaVuSans-Bold");
    return text;
}

// The mean colour distance between the screenshot at (x, y) and the solid pixels of `drawn`; with
// `only`, just where `only` differs from `drawn`.
double Mismatch(const Image& shot, const Image& drawn, int x0, int y0, const Image* only = nullptr) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            Color32 want = drawn.at(x, y);
            if (want.a < 250 || (only && Distance(only->at(x, y), want) < 60)) continue;
            sum += Distance(shot.at(x0 + x, y0 + y), want);
            ++count;
        }
    return count ? sum / count : 1e9;
}

struct TextMatch {
    double text;    // over the whole text at its best place
    double digits;  // over the pixels where the text and the other text differ
    double other;   // the other text's, over those pixels
};

// How closely the screenshot shows `text` in its box (screen pixels from the top-left), and how much
// worse `other` (the same length) fits there.
TextMatch MatchText(const Image& shot, const std::string& text, const std::string& other, const PackageText& look,
                    const Json& rect) {
    Image drawn = RasterizeText(text, look.style), wrong = RasterizeText(other, look.style);
    const float left = rect[0].get<float>(), top = rect[1].get<float>();
    const int cx = static_cast<int>(look.centred ? left + (rect[2].get<float>() - drawn.width()) * 0.5f : left);
    const int cy = static_cast<int>(top + (rect[3].get<float>() - drawn.height()) * 0.5f);
    TextMatch best{1e9, 0, 0};
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            double m = Mismatch(shot, drawn, cx + dx, cy + dy);
            if (m < best.text)
                best = {m, Mismatch(shot, drawn, cx + dx, cy + dy, &wrong),
                        Mismatch(shot, wrong, cx + dx, cy + dy, &drawn)};
        }
    return best;
}

}  // namespace

TEST_F(WindowGameTest, AfterAScriptedRoundTheInterfaceShowsTheScoreCoinsAndBoosterStock) {
    // A saved game whose field starts with two touching eights, with coins and booster stock.
    Application::SetPersistentDataPath(dataDir / "data");
    GameData* data = GameData::Singleton();
    data->Load();
    data->SetStatisticCount(EventID::TotalCoinCount, 250, false);
    data->SetStatisticCount(EventID::RandomBallCount, 3, false);
    data->SetStatisticCount(EventID::MagnetCount, 1, false);
    data->sceneData = app_test::TwoTouchingEights().ToJson();
    data->Save();
    GameData::Recreate();
    Engine::Shutdown();

    auto shot = dataDir / "hud.png", dump = dataDir / "hud.json";
    ASSERT_EQ(RunGame("--script '" + WriteDropScript({200, 380}).string() + "' --screenshot '" + shot.string() +
                      "' --dump '" + dump.string() + "'"),
              0)
        << Output();
    auto picture = Image::LoadFile(shot);
    ASSERT_TRUE(picture);
    std::ifstream dumpFile(dump);
    auto state = ParseJson(std::string(std::istreambuf_iterator<char>(dumpFile), {}));
    ASSERT_TRUE(state);
    const Json& hud = (*state)["windows"]["MainWindow"];
    ASSERT_EQ(hud["state"], "shown") << state->dump();
    const float scale = kWidth / 1080.0f;

    struct Shown {
        const char* path;
        const char* component;
        const char* child;
        std::string text, wrong;
    };
    const int64_t score = (*state)["gameData"]["curTotalScore"];
    ASSERT_GT(score, 0);
    const std::vector<Shown> texts = {
        {"scoreTxt", "MainWindow", "scoreTxt", "SCORE " + std::to_string(score), "SCORE " + std::to_string(score + 1)},
        {"coinBtn/title", "CoinButton", "title", "250", "280"},
        {"randomCountTxt", "MainWindow", "randomCountTxt", "+3", "+4"},
        {"magnetCountTxt", "MainWindow", "magnetCountTxt", "+1", "+7"},
    };
    for (const Shown& shown : texts) {
        SCOPED_TRACE(shown.path);
        const Json& entry = hud["texts"][shown.path];
        ASSERT_TRUE(entry.is_object()) << hud["texts"].dump();
        EXPECT_EQ(entry["text"], shown.text);
        EXPECT_TRUE(entry["visible"].get<bool>());
        const TextMatch match = MatchText(*picture, shown.text, shown.wrong,
                                          PackageTextStyle(shown.component, shown.child, scale), entry["rect"]);
        EXPECT_LT(match.text, 40) << "the text is not drawn where the dump puts it";
        EXPECT_LT(match.digits, 50);
        EXPECT_GT(match.other, match.digits + 40) << "its digits cannot be told from " << shown.wrong;
    }
    // Each stock sits on its red badge.
    for (const char* path : {"randomCountTxt", "magnetCountTxt"}) {
        const Json& rect = hud["texts"][path]["rect"];
        // Above the digits, inside the badge's rim.
        Color32 badge = picture->at(static_cast<int>(rect[0].get<float>() + rect[2].get<float>() * 0.5f),
                                    static_cast<int>(rect[1].get<float>() + rect[3].get<float>() * 0.22f));
        EXPECT_GT(badge.r, 180) << path;
        EXPECT_LT(badge.g, 120) << path;
    }
}

TEST_F(WindowGameTest, TheWindowOpensWhereItWasLeftFittedToTheDisplay) {
    struct Case {
        const char* what;
        int x, y, width, height;
        int wantX, wantY, wantWidth, wantHeight;
    };
    // The virtual display is 1280x1024.
    const Case cases[] = {
        {"as it was", 40, 30, 500, 700, 40, 30, 500, 700},
        {"off the display and too tall", 100000, 20, 600, 5000, 340, 0, 600, 1024},
        {"too small", 10, 10, 20, 30, 10, 10, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataDir / "data");
        std::filesystem::create_directories(dataDir / "data");
        Json prefs = Json::object();
        prefs["Window.x"] = c.x;
        prefs["Window.y"] = c.y;
        prefs["Window.width"] = c.width;
        prefs["Window.height"] = c.height;
        std::ofstream(dataDir / "data" / "prefs.json") << ToJson(prefs);
        auto shot = dataDir / "place.png";
        ASSERT_EQ(RunGame("--frames 10 --screenshot '" + shot.string() + "'"), 0) << Output();
        auto picture = Image::LoadFile(shot);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), c.wantWidth);
        EXPECT_EQ(picture->height(), c.wantHeight);

        // Closing the window keeps where it is for the next run.
        std::ifstream saved(dataDir / "data" / "prefs.json");
        auto kept = ParseJson(std::string(std::istreambuf_iterator<char>(saved), {}));
        ASSERT_TRUE(kept);
        EXPECT_EQ((*kept)["Window.x"], c.wantX);
        EXPECT_EQ((*kept)["Window.y"], c.wantY);
        EXPECT_EQ((*kept)["Window.width"], c.wantWidth);
        EXPECT_EQ((*kept)["Window.height"], c.wantHeight);
        EXPECT_EQ((*kept)["Window.fullScreen"], 0);
    }
}

TEST_F(WindowGameTest, TheWindowProbeAnswersWhetherADisplayIsThere) {
    EXPECT_EQ(RunGame("--has-window"), 0) << Output();
    EXPECT_EQ(RunGame("--has-window", false), 1) << Output();
}

TEST_F(WindowGameTest, WithoutADisplayTheGameRunsHeadlessAndStillSavesItsScreenshot) {
    auto shot = dataDir / "headless.png";
    ASSERT_EQ(RunGame("--frames 30 --screenshot '" + shot.string() + "'", false), 0) << Output();
    auto picture = Image::LoadFile(shot);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width(), 0);
}

TEST_F(WindowGameTest, F3ShowsTheDebugPanelOverTheFieldAndHidesItAgain) {
    // The panel opens in the top left corner: dark, where the field shows its lighter background.
    auto cornerBrightness = [&](int presses) {
        auto script = dataDir / ("f3-" + std::to_string(presses) + ".jsonl");
        std::ofstream out(script);
        for (int i = 0; i < presses; ++i)
            out << R"({"at": )" << 0.2 + 0.3 * i << R"(, "do": "key", "key": "F3"})"
                << "\n";
        out.close();
        auto shot = dataDir / ("f3-" + std::to_string(presses) + ".png");
        EXPECT_EQ(RunGame("--frames 60 --script '" + script.string() + "' --screenshot '" + shot.string() + "'"), 0)
            << Output();
        auto picture = Image::LoadFile(shot);
        if (!picture) return -1.0;
        double sum = 0;
        int count = 0;
        for (int y = 40; y < 100; ++y)
            for (int x = 60; x < 200; ++x, ++count) {
                Color32 c = picture->at(x, y);
                sum += (c.r + c.g + c.b) / 3.0;
            }
        return sum / count;
    };
    const double plain = cornerBrightness(0), shown = cornerBrightness(1), hidden = cornerBrightness(2);
    ASSERT_GE(plain, 0);
    EXPECT_LT(shown, plain - 20) << "the panel darkens the corner";
    EXPECT_NEAR(hidden, plain, 5) << "a second F3 hides it";
}
