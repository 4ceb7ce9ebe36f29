#pragma once
// Packs pictures onto shared pages, row by row, so everything drawn from one page shares a batch.
// Each picture stays a texture of its own (readers of its pixels see them as before, read from the
// page rather than held twice); its atlasPlace says where drawing finds it on the page.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class TextureAtlas {
public:
    // `padding` clear pixels around each picture keep filtering from reaching its neighbours.
    explicit TextureAtlas(int pageSize = 1024, int padding = 2) : pageSize_(pageSize), padding_(padding) {}

    // A texture of `image`, placed on a page (a new page when the last one is full). A picture too
    // large for a page gets no place and draws from its own pixels.
    std::shared_ptr<Texture2D> Add(Image image, const std::string& name);
    size_t pageCount() const { return pages_.size(); }

private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int x = 0, y = 0, rowHeight = 0;  // the next free place, from the top left
    };
    // Where a w x h block goes; false when it fits on no page.
    bool Place(int w, int h, Page*& page, int& x, int& y);

    int pageSize_, padding_;
    std::vector<Page> pages_;
};

}  // namespace engine
