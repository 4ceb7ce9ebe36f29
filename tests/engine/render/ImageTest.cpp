#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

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
