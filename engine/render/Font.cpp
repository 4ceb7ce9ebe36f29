/*
 * Finds TrueType files by name and turns UTF-8 text into a coverage picture with stb_truetype. A
 * name is looked up among the fonts still in use, then in the content, then in the system folders,
 * and last it falls back to the default font. Measuring and rasterizing both go through one layout
 * step, which decodes the text, places the glyphs along their lines and sizes the picture, so the
 * two agree on the size. The layout keeps fractions of a pixel; glyphs meet the pixel grid when
 * they are drawn.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

const char* const kSystemFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                       "/usr/share/fonts/dejavu", "/usr/local/share/fonts"};
const char* const kDefaultFont = "DejaVuSans-Bold";

// Decodes one UTF-8 code point; bad bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    // Plain char may be signed, so without the cast bytes from 0x80 up could turn negative and
    // fail the comparisons below.
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow: 0xE2 gives 2. A stray continuation byte (0x80 to
    // 0xBF) gives -1.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return '?';
    // The mask keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) |
    // 0x29 makes 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it. The lead byte already
        // was, so a caller's loop still moves on.
        if ((byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// Returns views into `text`, one more than it has newlines. Empty text gives one empty line, so
// Arrange has at least one width to take the maximum of.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

}  // namespace

// stb_truetype reads from `bytes` through a pointer kept in `info`, so both live together and
// `bytes` must not change after Open.
struct Font::Face {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
};

Font::~Font() = default;

// A file that can't be opened gives null without a log line; one that opens but isn't a font is
// logged.
std::shared_ptr<Font> Font::Open(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::make_unique<Face>();
    face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = face->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        Log::Error("Font: '" + file.string() + "' is not a TrueType font");
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->file_ = file;
    font->face_ = std::move(face);
    return font;
}

std::shared_ptr<Font> Font::Load(std::string_view name) {
    // Weak references: the cache keeps no font alive. A fallback is stored under the name asked
    // for, so the search and its warning don't repeat while that font lives.
    static std::map<std::string, std::weak_ptr<Font>, std::less<>> open;
    if (auto it = open.find(name); it != open.end())
        if (auto font = it->second.lock()) return font;
    std::shared_ptr<Font> font;
    if (auto file = Resources::Resolve("Fonts/" + std::string(name), {".ttf", ".otf"})) font = Open(*file);
    for (const char* dir : kSystemFontDirs) {
        if (font) break;
        std::error_code ec;
        auto candidate = std::filesystem::path(dir) / (std::string(name) + ".ttf");
        if (std::filesystem::is_regular_file(candidate, ec)) font = Open(candidate);
    }
    // Default() itself loads kDefaultFont while setting up its static, so calling it for that name
    // would re-enter the unfinished initialisation.
    if (!font && name != kDefaultFont) {
        font = Default();
        if (font) Log::Warning("Font: '" + std::string(name) + "' not found, using " + font->file().string());
    }
    if (!font) {
        Log::Error(std::string("Font: no font file found (looked in the content's Fonts/ and for ") + kDefaultFont +
                   ".ttf in the system font folders); install fonts-dejavu-core");
        return nullptr;
    }
    open[std::string(name)] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // Held for the whole run: labels are drawn all the time and the file is small.
    static std::shared_ptr<Font> font = Load(kDefaultFont);
    return font;
}

struct Font::Layout {
    struct Placed {
        uint32_t cp;
        float x;
    };
    float scale = 0, lineHeight = 0, ascent = 0;
    std::vector<std::vector<Placed>> lines;
    std::vector<float> widths;
    int width = 0, height = 0;
};

Font::Layout Font::Arrange(std::string_view utf8, float pixelHeight) const {
    const stbtt_fontinfo& info = face_->info;
    Layout layout;
    layout.scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    const float scale = layout.scale;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // `descent` is negative in font units, so subtracting it adds: 1900, -500 and no gap at scale
    // 0.01 give 24 pixels.
    layout.lineHeight = (ascent - descent + gap) * scale;
    layout.ascent = ascent * scale;
    auto lines = SplitLines(utf8);
    for (auto line : lines) {
        std::vector<Layout::Placed> glyphs;
        float pen = 0;
        uint32_t previous = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = NextCodepoint(line, i);
            // Kerning moves the pen before the glyph is placed, so it shifts this glyph and those
            // after it.
            if (previous) pen += stbtt_GetCodepointKernAdvance(&info, previous, cp) * scale;
            glyphs.push_back({cp, pen});
            int advance, lsb;
            stbtt_GetCodepointHMetrics(&info, cp, &advance, &lsb);
            pen += advance * scale;
            previous = cp;
        }
        layout.lines.push_back(std::move(glyphs));
        layout.widths.push_back(pen);
    }
    // The widest line rounded up plus two pixels: 37.2 gives 40, and centring leaves 1.4 on either
    // side.
    layout.width =
        std::max(1, static_cast<int>(std::ceil(*std::max_element(layout.widths.begin(), layout.widths.end()))) + 2);
    layout.height = std::max(1, static_cast<int>(std::ceil(layout.lineHeight * lines.size())));
    return layout;
}

std::pair<int, int> Font::Measure(std::string_view utf8, float pixelHeight) const {
    const Layout layout = Arrange(utf8, pixelHeight);
    return {layout.width, layout.height};
}

GlyphCoverage Font::Rasterize(std::string_view utf8, float pixelHeight) const {
    const stbtt_fontinfo& info = face_->info;
    const Layout layout = Arrange(utf8, pixelHeight);
    const float scale = layout.scale;
    GlyphCoverage out;
    out.width = layout.width;
    out.height = layout.height;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    std::vector<uint8_t> glyph;
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        float left = (out.width - layout.widths[l]) * 0.5f;
        float baseline = l * layout.lineHeight + layout.ascent;
        for (const Layout::Placed& p : layout.lines[l]) {
            float x = left + p.x;
            // The box and the bitmap must get the same fraction, or their sizes could differ. At x
            // = 10.3 the glyph is shaped for 0.3 and placed from column 10.
            float shift = x - std::floor(x);
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBoxSubpixel(&info, p.cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            if (gw <= 0 || gh <= 0) continue;
            glyph.assign(static_cast<size_t>(gw) * gh, 0);
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shift, 0, p.cp);
            int ox = static_cast<int>(std::floor(x)) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    int tx = ox + gx, ty = oy + gy;
                    if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                    uint8_t& dst = out.alpha[static_cast<size_t>(ty) * out.width + tx];
                    // Glyph boxes can overlap, so the stronger coverage wins; plain assignment
                    // would let one glyph's empty corner erase its neighbour.
                    dst = std::max(dst, glyph[static_cast<size_t>(gy) * gw + gx]);
                }
        }
    }
    return out;
}

}  // namespace engine
