#pragma once
// Engine side: the texture every text of the interface is drawn from. Each distinct text (with
// its format and pixel size) is rasterised once with the engine's font path and packed into
// rows of the page; when the page is full it starts over with the texts of the current frame.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/gui/Geometry.h"

namespace engine {
class Texture2D;
}

namespace engine::gui {

struct TextFormat;

class TextPage {
public:
    static constexpr int Size = 1024;
    TextPage();
    ~TextPage();

    struct Entry {
        Rect pixels;                  // on the page, y down
        float width = 0, height = 0;  // the picture's size in pixels
        unsigned lastFrame = 0;
    };
    // The text's place on the page; null when it cannot be placed even on an empty page.
    const Entry* Get(const std::string& text, const TextFormat& format, float pixelScale);
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // A white patch of the page: shapes draw from it, so they share the texts' batch.
    static constexpr Rect WhitePixels{1, 1, 2, 2};
    // Starts a frame; when the last one overflowed, the page is emptied first.
    void BeginFrame();
    // Uploads the rows that changed.
    void EndFrame();
    bool overflowed() const { return overflowed_; }
    // Text measured at a size, without placing it (design units at scale 1).
    static Vector2 Measure(const std::string& text, const TextFormat& format);

private:
    using Key = std::tuple<std::string, std::string, int, unsigned, unsigned, int>;
    static Key MakeKey(const std::string& text, const TextFormat& format, float pixelScale);
    void Clear();
    void PaintWhite();
    std::shared_ptr<Texture2D> texture_;
    std::map<Key, Entry> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    unsigned frame_ = 1;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // the rows written since the last upload
    bool overflowed_ = false;
};

}  // namespace engine::gui
