#include "engine/render/TextureAtlas.h"

#include <algorithm>

namespace engine {

bool TextureAtlas::Place(int w, int h, Page*& page, int& x, int& y) {
    if (w > pageSize_ || h > pageSize_) return false;
    if (!pages_.empty()) {
        Page& last = pages_.back();
        if (last.x + w > pageSize_) {  // the row is full: the next one
            last.x = 0;
            last.y += last.rowHeight;
            last.rowHeight = 0;
        }
        if (last.y + h <= pageSize_) {
            page = &last;
            x = last.x;
            y = last.y;
            return true;
        }
    }
    auto texture = std::make_shared<Texture2D>(pageSize_, pageSize_);
    texture->name = "atlas page " + std::to_string(pages_.size());
    texture->gpuMayKeepPixels = true;  // pictures reach it as blocks, so a GPU's copy is enough
    pages_.push_back({std::move(texture)});
    page = &pages_.back();
    x = y = 0;
    return true;
}

std::shared_ptr<Texture2D> TextureAtlas::Add(Image image, const std::string& name) {
    const int w = image.width(), h = image.height();
    Page* page = nullptr;
    int x = 0, y = 0;
    const bool placed = !image.empty() && Place(w + 2 * padding_, h + 2 * padding_, page, x, y);
    if (placed) {
        page->texture->WriteBlock(x + padding_, y + padding_, image);
        page->texture->ApplyRows(y, h + 2 * padding_);  // the GPU copy takes only what changed
        page->x = x + w + 2 * padding_;
        page->rowHeight = std::max(page->rowHeight, h + 2 * padding_);
    }
    // A placed picture is read back from the page when asked for, not held twice.
    auto texture = placed ? Texture2D::PartOf(page->texture, x + padding_, y + padding_, w, h)
                          : std::make_shared<Texture2D>(std::move(image));
    texture->name = name;
    if (placed) {
        const float size = static_cast<float>(pageSize_);
        // Texture coordinates count v from the bottom of the page.
        texture->atlasPlace = {page->texture,
                               {(x + padding_) / size, (pageSize_ - (y + padding_ + h)) / size, w / size, h / size}};
    }
    return texture;
}

}  // namespace engine
