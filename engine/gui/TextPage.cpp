/*
 * Draws texts into one shared texture and remembers where each one lies. Get looks a text up by
 * its key or rasterises it and places it on a shelf: blocks go left to right, and a new shelf
 * starts below the tallest block. A frame runs BeginFrame, then Get calls, then EndFrame, which
 * uploads the rows written. When no room is left Get returns null, and the next BeginFrame empties
 * the page.
 */
#include "engine/gui/TextPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gui/GTextField.h"
#include "engine/gui/UIConfig.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"

namespace engine::gui {

namespace {
// Eight bits per channel with red on top, so opaque red is 0xFF0000FF.
unsigned Pack(Color c) {
    Color32 p = Color32::From(c);
    return (unsigned(p.r) << 24) | (unsigned(p.g) << 16) | (unsigned(p.b) << 8) | p.a;
}

TextStyle StyleOf(const TextFormat& format, float pixelScale) {
    TextStyle style;
    style.fontSize = std::max(1.0f, format.size * pixelScale);
    style.fill = format.color;
    style.outline = format.outlineColor;
    style.outlineWidth = format.outline * pixelScale;
    style.font = UIConfig::GetFont(format.font);
    return style;
}
}  // namespace

TextPage::TextPage() : texture_(std::make_shared<Texture2D>(Size, Size)) {
    texture_->name = "UI text";
    texture_->gpuMayKeepPixels = true;  // texts reach it as blocks, so a GPU's copy is enough
    Clear();
}

void TextPage::PaintWhite() {
    // WhitePixels covers the inner 2 by 2 of this 4 by 4 patch, so filtering at its edges still
    // reads white.
    texture_->WriteBlock(0, 0, Image(4, 4, {255, 255, 255, 255}));
    // Texts start beside it.
    shelfX_ = 4;
    shelfHeight_ = 4;
    dirtyTop_ = 0;
    dirtyBottom_ = std::max(dirtyBottom_, 4);
}

TextPage::~TextPage() = default;

// Must cover all that StyleOf reads. Sizes are kept in quarter pixels: 12.1 gives 48.4, rounded to
// 48, and shares the entry of size 12.
TextPage::Key TextPage::MakeKey(const std::string& text, const TextFormat& format, float pixelScale) {
    return {text,
            format.font,
            static_cast<int>(std::lround(format.size * pixelScale * 4)),
            Pack(format.color),
            Pack(format.outlineColor),
            static_cast<int>(std::lround(format.outline * pixelScale * 4))};
}

Vector2 TextPage::Measure(const std::string& text, const TextFormat& format) {
    if (text.empty()) return {0, 0};
    // Rasterises the whole text just to learn its size, and caches nothing.
    Image image = RasterizeText(text, StyleOf(format, 1));
    return {static_cast<float>(image.width()), static_cast<float>(image.height())};
}

void TextPage::Clear() {
    // The old texts' pixels stay where no new text covers them yet: nothing draws from there, and
    // each text brings its own clear border.
    entries_.clear();
    // Reset before PaintWhite, which moves the shelf start past the white patch.
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    PaintWhite();
}

void TextPage::BeginFrame() {
    ++frame_;
    // Emptied between frames, so places handed out during a frame stay valid until it ends.
    if (overflowed_) {
        Clear();
        overflowed_ = false;
    }
}

void TextPage::EndFrame() {
    if (dirtyBottom_ > dirtyTop_) texture_->ApplyRows(dirtyTop_, dirtyBottom_ - dirtyTop_);
    dirtyTop_ = dirtyBottom_ = 0;
}

const TextPage::Entry* TextPage::Get(const std::string& text, const TextFormat& format, float pixelScale) {
    Key key = MakeKey(text, format, pixelScale);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    Image image = RasterizeText(text, StyleOf(format, pixelScale));
    int w = image.width(), h = image.height();
    // Too large even for an empty page, so the overflow flag stays off: starting over would not
    // help.
    if (w + 2 > Size || h + 2 > Size) return nullptr;
    // With the shelf at 1000 and a text 30 wide, 1032 exceeds 1024 and a new shelf begins.
    if (shelfX_ + w + 2 > Size) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 2 > Size) {
        overflowed_ = true;  // the next frame starts the page over
        return nullptr;
    }
    // The text with a clear border of one pixel, so filtering at its edges reads nothing else;
    // uploaded at the end of the frame.
    Image block(w + 2, h + 2);
    for (int y = 0; y < h; ++y)
        std::memcpy(block.data() + (static_cast<size_t>(y + 1) * (w + 2) + 1) * 4,
                    image.data() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
    texture_->WriteBlock(shelfX_, shelfY_, block);
    const int top = shelfY_, bottom = top + h + 2;
    // An empty range has top 0, which must not count as a written row, or the upload would always
    // start at the page's top.
    dirtyTop_ = dirtyBottom_ > dirtyTop_ ? std::min(dirtyTop_, top) : top;
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
    Entry entry;
    entry.pixels = {static_cast<float>(shelfX_ + 1), static_cast<float>(shelfY_ + 1), static_cast<float>(w),
                    static_cast<float>(h)};
    entry.width = static_cast<float>(w);
    entry.height = static_cast<float>(h);
    entry.lastFrame = frame_;
    shelfX_ += w + 2;
    shelfHeight_ = std::max(shelfHeight_, h + 2);
    // Map entries do not move when others are added, so the pointer holds until Clear.
    return &entries_.emplace(std::move(key), entry).first->second;
}

}  // namespace engine::gui
