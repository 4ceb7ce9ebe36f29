// The painted atlases of the interface packages: every picture an atlas.json describes is on its
// page at its size, none overlaps another, the page is no taller than they need, and the pictures
// look as described.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {
// Text that does not parse gives a null Json instead of an error, so a caller has to check for the
// keys it needs.
Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseJson(text).value_or(Json());
}
}  // namespace

TEST(PaintedAtlas, EveryDescribedPictureIsOnThePageAtItsSizeAndApart) {
    const std::filesystem::path source = std::filesystem::path(DM_TEST_CONTENT_SOURCE) / "UI";
    const std::filesystem::path built = std::filesystem::path(DM_TEST_CONTENT_BUILD) / "UI";
    int packages = 0;
    for (const auto& folder : std::filesystem::directory_iterator(source)) {
        // A folder without a description has no painted atlas to compare. Those that have one are
        // counted, so that a walk that matches nothing cannot pass.
        if (!std::filesystem::exists(folder.path() / "atlas.json")) continue;
        SCOPED_TRACE(folder.path().filename().string());
        ++packages;
        Json description = ReadJson(folder.path() / "atlas.json");
        Json index = ReadJson(built / folder.path().filename() / "atlas.index.json");
        auto page = Image::LoadFile(built / folder.path().filename() / "atlas.png");
        ASSERT_TRUE(page.has_value());
        ASSERT_TRUE(index.contains("sprites"));
        std::vector<std::array<int, 4>> rects;
        int bottom = 0;
        for (const Json& sprite : description["sprites"]) {
            const std::string name = sprite["name"];
            ASSERT_TRUE(index["sprites"].contains(name)) << name;
            // The order is x, y, width, height, in pixels of the page.
            auto r = index["sprites"][name]["rect"].get<std::array<int, 4>>();
            // The size is optional in a description. Without it the picture is checked only for
            // its place on the page and for overlap.
            if (sprite.contains("size")) {
                EXPECT_EQ(r[2], sprite["size"][0].get<int>()) << name;
                EXPECT_EQ(r[3], sprite["size"][1].get<int>()) << name;
            }
            EXPECT_LE(r[0] + r[2], page->width());
            EXPECT_LE(r[1] + r[3], page->height());
            // Compared with the earlier pictures only, so each pair is tested once. The strict
            // signs allow touching edges: a picture at x 0 with width 10 and one at x 10 are
            // apart, since 10 < 10 is false.
            for (const auto& o : rects)
                EXPECT_FALSE(r[0] < o[0] + o[2] && o[0] < r[0] + r[2] && r[1] < o[1] + o[3] && o[1] < r[1] + r[3])
                    << name << " overlaps another picture";
            rects.push_back(r);
            bottom = std::max(bottom, r[1] + r[3]);
            if (sprite.contains("grid")) {
                EXPECT_EQ(index["sprites"][name]["grid"], sprite["grid"]);
            }
        }
        // Two rows are left below the lowest picture: if that one ends at 254, the page must be
        // exactly 256 high. A packer that rounds the height up would fail here.
        EXPECT_EQ(page->height(), bottom + 2) << "the page is taller than its pictures need";
    }
    EXPECT_GE(packages, 1);

    // The coin of "Base": golden at its ring, clear in its corners.
    Json index = ReadJson(built / "Base" / "atlas.index.json");
    auto page = Image::LoadFile(built / "Base" / "atlas.png");
    ASSERT_TRUE(page.has_value());
    auto coin = index["sprites"]["jinbi"]["rect"].get<std::array<int, 4>>();
    // Sampled relative to the coin's own corner, so the coin may move on the page. The limits are
    // loose enough for shading but still demand much red, less green and little blue.
    Color32 ring = page->at(coin[0] + 80, coin[1] + 46);
    EXPECT_GT(ring.r, 180);
    EXPECT_GT(ring.g, 110);
    EXPECT_LT(ring.b, 90);
    // Zero alpha one pixel in from the corner shows that the coin is round and not a filled
    // square.
    EXPECT_EQ(page->at(coin[0] + 1, coin[1] + 1).a, 0);
}
