#pragma once
// A TrueType font read with stb_truetype. Fonts come from the content roots ("Fonts/<name>.ttf");
// when the content has none, the system's DejaVu fonts stand in (package fonts-dejavu-core).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Coverage of a piece of text, one byte a pixel, rows from the top.
struct GlyphCoverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
    uint8_t at(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : alpha[static_cast<size_t>(y) * width + x];
    }
};

class Font {
public:
    ~Font();
    // The font by name ("DejaVuSans-Bold"), searched in the content, then among the system fonts,
    // then the default. Null (with a log line) only when no font file exists at all.
    static std::shared_ptr<Font> Load(std::string_view name);
    static std::shared_ptr<Font> Default();
    const std::filesystem::path& file() const { return file_; }

    // The text at `pixelHeight` pixels a line (`\n` starts a new line; lines are centred).
    GlyphCoverage Rasterize(std::string_view utf8, float pixelHeight) const;
    // The width and height Rasterize gives, without drawing a glyph.
    std::pair<int, int> Measure(std::string_view utf8, float pixelHeight) const;

private:
    struct Face;
    struct Layout;
    Layout Arrange(std::string_view utf8, float pixelHeight) const;
    static std::shared_ptr<Font> Open(const std::filesystem::path& file);
    std::filesystem::path file_;
    std::unique_ptr<Face> face_;
};

}  // namespace engine
