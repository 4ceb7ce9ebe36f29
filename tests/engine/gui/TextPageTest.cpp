// The page every interface text is drawn from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GTextField.h"
#include "engine/gui/TextPage.h"
#include "engine/render/Texture.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

namespace {
// The entry's pixels with the border around them, and the white patch shapes draw from.
std::vector<Color32> PixelsAround(const TextPage& page, const TextPage::Entry& entry) {
    const Image& pixels = page.texture()->image();
    std::vector<Color32> out;
    const int left = static_cast<int>(entry.pixels.x) - 1, top = static_cast<int>(entry.pixels.y) - 1;
    for (int y = top; y < top + static_cast<int>(entry.height) + 2; ++y)
        for (int x = left; x < left + static_cast<int>(entry.width) + 2; ++x) out.push_back(pixels.at(x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) out.push_back(pixels.at(x, y));
    return out;
}
}  // namespace

// A full page starts over where the old texts still lie, without clearing them: a text placed
// there reads exactly as on a fresh page, its clear border included.
TEST_F(GuiTest, ATextOnAPageStartedOverReadsAsOnAFreshPage) {
    TextFormat big;
    big.size = 160;
    big.color = Color::white();
    TextPage used;
    for (int i = 0; i < 1000 && used.Get("WWWW " + std::to_string(i), big, 1); ++i) {
    }
    ASSERT_TRUE(used.overflowed());
    used.EndFrame();
    used.BeginFrame();

    TextFormat small;
    small.size = 30;
    small.color = Color(0.9f, 0.4f, 0.1f, 1);
    small.outline = 2;
    small.outlineColor = Color::black();
    const TextPage::Entry* again = used.Get("1024", small, 1);
    TextPage fresh;
    const TextPage::Entry* first = fresh.Get("1024", small, 1);
    ASSERT_TRUE(again && first);
    EXPECT_EQ(again->pixels.x, first->pixels.x);
    EXPECT_EQ(again->pixels.y, first->pixels.y);
    const auto seen = PixelsAround(used, *again), expected = PixelsAround(fresh, *first);
    ASSERT_EQ(seen.size(), expected.size());
    int differing = 0;
    for (size_t i = 0; i < seen.size(); ++i) differing += !(seen[i] == expected[i]);
    EXPECT_EQ(differing, 0) << "of " << seen.size() << " pixels";
}
