/*
 * Draws short labels with the default font and checks the pixels against rules rather than stored
 * pictures. Some tests count or scan pixels by exact colour; another recomputes the outline by
 * brute force from the font's bare coverage and compares alpha. The last ties the font's measured
 * size to the size it really draws. All of them need the default font to be found on the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/TextRaster.h"

using namespace engine;

namespace {

struct Census {
    int fill = 0, outline = 0, clear = 0;
};

// Soft edge pixels, partly transparent or of a blended colour, fall in no class, so the three
// counts need not add up to the picture's size. The fill is tested first and would win if both
// colours were equal.
Census Count(const Image& image, Color32 fill, Color32 outline) {
    Census c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Color32 p = image.at(x, y);
            if (p.a == 0) ++c.clear;
            else if (p.a == 255 && p == fill) ++c.fill;
            else if (p.a == 255 && p == outline) ++c.outline;
        }
    return c;
}

}  // namespace

TEST(TextRaster, DefaultFontIsFound) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr) << "install fonts-dejavu-core";
    EXPECT_TRUE(std::filesystem::is_regular_file(font->file()));
}

TEST(TextRaster, LabelHasFillInsideAndOutlineAtTheEdge) {
    TextStyle style;
    style.fontSize = 48;
    style.fill = Color(1, 1, 0, 1);
    style.outline = Color(0.5f, 0, 0, 1);
    style.outlineWidth = 3;
    Image image = RasterizeText("128", style);
    Color32 fill = Color32::From(style.fill), outline = Color32::From(style.outline);
    Census c = Count(image, fill, outline);
    EXPECT_GT(c.fill, 200);
    EXPECT_GT(c.outline, 200);
    // The border of the picture is clear: nothing is cut off.
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(image.at(x, 0).a, 0);
        EXPECT_EQ(image.at(x, image.height() - 1).a, 0);
    }
    // Walking in from the left along any row that meets the fill, the outline comes first.
    int rowsChecked = 0;
    for (int y = 0; y < image.height(); ++y) {
        int firstOpaque = -1, firstFill = -1;
        for (int x = 0; x < image.width(); ++x) {
            Color32 p = image.at(x, y);
            // The threshold skips the faint outer rim. A fill pixel is itself opaque, so once
            // firstFill is set firstOpaque is set too; with no outline in front both would hold
            // the same column and the strict comparison below would fail.
            if (firstOpaque < 0 && p.a > 128) firstOpaque = x;
            if (p == fill) {
                firstFill = x;
                break;
            }
        }
        if (firstFill < 0) continue;
        ++rowsChecked;
        EXPECT_LT(firstOpaque, firstFill) << "row " << y;
        Color32 edge = image.at(firstOpaque, y);
        // The edge pixel may still be partly transparent, so its alpha is replaced by 255 and only
        // its colour is compared.
        EXPECT_EQ(Color32({edge.r, edge.g, edge.b, 255}), outline) << "row " << y;
    }
    // Rows without fill are skipped, so this keeps the loop from passing with nothing checked.
    EXPECT_GT(rowsChecked, 10);
}

TEST(TextRaster, NoOutlineWidthMeansNoOutline) {
    TextStyle style;
    style.fontSize = 32;
    // A striking outline colour makes stray outline pixels show up in the count.
    style.outline = Color(1, 0, 0, 1);
    style.outlineWidth = 0;
    Image image = RasterizeText("64", style);
    Census c = Count(image, Color32::From(style.fill), Color32::From(style.outline));
    EXPECT_GT(c.fill, 50);
    EXPECT_EQ(c.outline, 0);
}

TEST(TextRaster, IntoFixedSizeCentresAndShrinksToFit) {
    TextStyle style;
    // Larger than the 64 pixel height of the target, so the text has to shrink.
    style.fontSize = 96;
    style.outlineWidth = 4;
    struct Case {
        const char* text;
    } cases[] = {{"2"}, {"1.23K"}, {"999999999"}};
    for (const auto& k : cases) {
        Image image = RasterizeTextInto(k.text, style, 128, 64);
        ASSERT_EQ(image.width(), 128);
        ASSERT_EQ(image.height(), 64);
        // Both bounds start outside the picture, so the first visible pixel replaces them.
        int minX = 128, maxX = -1, opaque = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                if (image.at(x, y).a > 0) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    ++opaque;
                }
        EXPECT_GT(opaque, 100) << k.text;
        // Centred: the margins left and right differ by at most a few pixels.
        EXPECT_LE(std::abs(minX - (127 - maxX)), 3) << k.text;
    }
}

TEST(TextRaster, EmptyTextIsOneClearPixel) {
    Image image = RasterizeText("", TextStyle{});
    EXPECT_EQ(image.width(), 1);
    EXPECT_EQ(image.at(0, 0).a, 0);
}

TEST(TextRaster, TheOutlineIsTheDiscsLargestWeightedCoverage) {
    // The plain rule, tried tap by tap: each pixel's outline is the largest coverage in reach times
    // the soft-rim weight of its distance.
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    for (float width : {1.5f, 4.0f, 8.0f}) {
        SCOPED_TRACE(width);
        TextStyle style;
        style.fontSize = 110;
        style.outlineWidth = width;
        GlyphCoverage fill = font->Rasterize("1024", style.fontSize);
        Image label = RasterizeText("1024", style);
        const int pad = static_cast<int>(std::ceil(width)) + 1, r = static_cast<int>(std::ceil(width));
        // The loops find a label pixel's place in the fill by subtracting pad, which is right only
        // if the label adds pad columns on both sides.
        ASSERT_EQ(label.width(), fill.width + 2 * pad);
        int mismatches = 0;
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        // For a width of 4 the weight is 1 at distance 3, 0.5 at distance 4 and 0
                        // at distance 5.
                        float weight = std::clamp(width + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                        // These reads go up to pad + r pixels beyond the fill's box, so the test
                        // counts on at() accepting such coordinates.
                        best = std::max(best, fill.at(x - pad + dx, y - pad + dy) * weight);
                    }
                float fa = fill.at(x - pad, y - pad) / 255.0f, oa = static_cast<uint8_t>(best + 0.5f) / 255.0f;
                // The fill lies over the outline: where the fill covers half a pixel and the
                // outline all of it, 0.5 + 1 * 0.5 gives full alpha, so no gap shows between them.
                int want = static_cast<int>(std::lround((fa + oa * (1 - fa)) * 255));
                // One step of difference is allowed for rounding.
                mismatches += std::abs(label.at(x, y).a - want) > 1;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(TextRaster, MeasuringGivesTheSizeOfTheDrawing) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    // The last two texts cover a line break and letters that take two bytes in UTF-8.
    for (const char* text : {"8", "1024", "512k", "1.23K", "A\nBC", "\xc3\xa9t\xc3\xa9"})
        for (float size : {12.5f, 48.0f, 110.0f}) {
            GlyphCoverage drawn = font->Rasterize(text, size);
            EXPECT_EQ(font->Measure(text, size), std::pair(drawn.width, drawn.height)) << text << " at " << size;
        }
}
