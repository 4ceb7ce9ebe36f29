#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

const std::filesystem::path kCorpus = DM_TEST_PNG_CORPUS;

}  // namespace

// Every seed of the picture reader's corpus: good PNGs decode to their size, anything else (other
// formats, headers promising huge pictures, damage) is refused with a log line, not a crash.
TEST(ImageTest, DecodesPngsAndRefusesEverythingElse) {
    struct Case {
        const char* file;
        int width, height;  // 0: refused
        const char* log;
    };
    const Case cases[] = {
        {"rgba_2x2.png", 2, 2, nullptr},
        {"rgb_3x1.png", 3, 1, nullptr},
        {"grey_4x2.png", 4, 2, nullptr},
        {"grey_alpha_1x1.png", 1, 1, nullptr},
        {"pnm_16bit.pgm", 0, 0, "is not a PNG picture"},
        {"gif.gif", 0, 0, "is not a PNG picture"},
        {"beyond_side.png", 0, 0, "more than the largest side"},
        {"huge_header.png", 0, 0, "could not be decoded"},
        {"truncated.png", 0, 0, "could not be decoded"},
    };
    for (const Case& c : cases) {
        Log::ClearRecent();
        auto image = Image::LoadFile(kCorpus / c.file);
        if (c.width == 0) {
            EXPECT_FALSE(image) << c.file;
            EXPECT_TRUE(Log::Contains(c.log)) << c.file;
            continue;
        }
        ASSERT_TRUE(image) << c.file;
        EXPECT_EQ(image->width(), c.width) << c.file;
        EXPECT_EQ(image->height(), c.height) << c.file;
        EXPECT_EQ(image->pixels().size(), size_t(c.width) * c.height * 4) << c.file;
    }
}

TEST(ImageTest, SavedPngReadsBackPixelForPixel) {
    Image image(3, 2, {10, 20, 30, 255});
    image.Set(2, 1, {200, 0, 100, 128});
    const auto file = std::filesystem::path(DM_TEST_TMP) / "image-test" / "round.png";
    ASSERT_TRUE(image.SavePng(file));
    auto back = Image::LoadFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels(), image.pixels());
}

namespace {

class TextureLoadTest : public ContentTest {
protected:
    void Copy(const char* corpusFile, const std::string& as) {
        std::filesystem::create_directories(root / "Textures");
        std::filesystem::copy_file(kCorpus / corpusFile, root / "Textures" / (as + ".png"));
    }
};

}  // namespace

// A picture's header is checked when it loads, its pixels are decoded when first asked for: the
// same pixels as decoding the file, and a picture damaged past its header is logged then and drawn
// clear at its own size.
TEST_F(TextureLoadTest, PixelsComeWhenFirstNeededAndDamageIsFoundThen) {
    Copy("rgba_2x2.png", "good");
    Copy("truncated.png", "cut");
    Copy("gif.gif", "other");

    auto good = Texture2D::Load("Textures/good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->width(), 2);
    EXPECT_EQ(good->height(), 2);
    EXPECT_EQ(good->image().pixels(), Image::LoadFile(kCorpus / "rgba_2x2.png")->pixels());

    Log::ClearRecent();
    auto cut = Texture2D::Load("Textures/cut");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(Log::Contains("could not be decoded"));
    const int width = cut->width(), height = cut->height();
    EXPECT_GT(width, 0);
    EXPECT_EQ(cut->GetPixel(0, 0).a, 0);
    EXPECT_TRUE(Log::Contains("could not be decoded"));
    EXPECT_EQ(cut->cpuImage().width(), width);
    EXPECT_EQ(cut->cpuImage().height(), height);

    EXPECT_FALSE(Texture2D::Load("Textures/other"));
    EXPECT_TRUE(Log::Contains("is not a PNG picture"));
}

// Once a GPU holds a picture's pixels they may go from memory: the next reader decodes the same
// ones again. Pixels changed since the file was read are the only copy and stay, and a damaged
// picture stays the clear one it was logged as, without being decoded (and logged) again.
TEST_F(TextureLoadTest, PixelsLetGoAfterUploadComeBackAsTheFileHasThem) {
    Copy("rgba_2x2.png", "good");
    Copy("rgba_2x2.png", "edited");
    Copy("truncated.png", "cut");
    const auto file = Image::LoadFile(kCorpus / "rgba_2x2.png");
    ASSERT_TRUE(file);

    auto good = Texture2D::Load("Textures/good");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->cpuImage().pixels(), file->pixels());
    good->ReleaseCpuCopy();
    EXPECT_EQ(good->width(), 2);
    EXPECT_EQ(good->cpuImage().pixels(), file->pixels());

    auto edited = Texture2D::Load("Textures/edited");
    ASSERT_TRUE(edited);
    edited->SetPixel(0, 0, Color::red());
    edited->ReleaseCpuCopy();
    EXPECT_EQ(edited->GetPixel(0, 0), Color::red());
    EXPECT_NE(edited->cpuImage().pixels(), file->pixels());

    auto cut = Texture2D::Load("Textures/cut");
    ASSERT_TRUE(cut);
    const int width = cut->width();
    Log::ClearRecent();
    EXPECT_EQ(cut->GetPixel(0, 0).a, 0);
    EXPECT_TRUE(Log::Contains("could not be decoded"));
    cut->ReleaseCpuCopy();
    Log::ClearRecent();
    EXPECT_EQ(cut->cpuImage().width(), width);
    EXPECT_FALSE(Log::Contains("could not be decoded"));
}

// A block lands with its top left where it is written and only its part inside the picture is
// kept, on every side.
TEST(TextureBlockTest, ABlockLandsAtItsPlaceClippedToThePicture) {
    const Color32 red{255, 0, 0, 255};
    struct Case {
        int x, y;
    };
    for (Case c : {Case{1, 1}, Case{4, 2}, Case{-1, -1}, Case{-2, 3}, Case{5, 0}, Case{0, -3}}) {
        Texture2D page(5, 4);
        page.WriteBlock(c.x, c.y, Image(2, 3, red));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inBlock = x >= c.x && x < c.x + 2 && y >= c.y && y < c.y + 3;
                EXPECT_EQ(page.image().at(x, y), inBlock ? red : Color32{})
                    << "block at " << c.x << "," << c.y << ", pixel " << x << "," << y;
            }
    }
}
