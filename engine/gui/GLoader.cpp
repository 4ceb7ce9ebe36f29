/*
 * Shows a sprite, an owned object or an external texture inside the loader's box. Load drops the
 * old content, picks the new source from url_ and calls Layout, which derives contentRect_ from
 * the content's size, the fill and the alignment. Draw paints pictures into that rectangle, while
 * content_ receives the same placement as a position and scale. An external texture may arrive
 * later through OnExternalLoadSuccess, which runs the layout again.
 */
#include "engine/gui/GLoader.h"

#include <algorithm>

#include "engine/gui/GComponent.h"
#include "engine/gui/GMovieClip.h"
#include "engine/gui/Gears.h"
#include "engine/gui/GuiPainter.h"
#include "engine/gui/UIPackage.h"
#include "engine/render/Texture.h"

namespace engine::gui {

// Dispose hands an external texture back; a loader dropped without it has nobody left to tell.
GLoader::~GLoader() = default;

void GLoader::SetURL(const std::string& url) {
    if (url == url_) return;
    url_ = url;
    Load();
    UpdateGear(GearType::Icon);
}

void GLoader::SetFill(FillType fill) {
    fill_ = fill;
    Layout();
}

void GLoader::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Layout();
}

GComponent* GLoader::component() const {
    return content_ ? content_->As<GComponent>() : nullptr;
}

GMovieClip* GLoader::movieClip() const {
    return content_ ? content_->As<GMovieClip>() : nullptr;
}

void GLoader::Clear() {
    image_.SetSprite(nullptr);
    // content_ is not given a parent here, so the loader itself has to dispose, advance and draw
    // it.
    if (content_) content_->Dispose();
    content_.reset();
    if (external_) FreeExternal(external_);
    external_.reset();
}

void GLoader::Load() {
    Clear();
    if (url_.empty()) return;
    PackageItem* item = url_.starts_with(UIPackage::UrlPrefix) ? UIPackage::GetItemByURL(url_) : nullptr;
    if (!item) {
        LoadExternal();
        // If the texture has not arrived yet, the content size is zero and this empties
        // contentRect_.
        Layout();
        return;
    }
    if (item->type == PackageItemType::Image) {
        image_.SetSprite(item->sprite);
    } else if (item->type == PackageItemType::MovieClip || item->type == PackageItemType::Component) {
        content_ = UIPackage::CreateObjectFromURL(url_);
    }
    Layout();
}

void GLoader::OnExternalLoadSuccess(std::shared_ptr<const Texture> texture) {
    // A replaced texture is handed back, but receiving the same one again must not free it while
    // it is still in use.
    if (external_ && external_ != texture) FreeExternal(external_);
    external_ = std::move(texture);
    Layout();
}

void GLoader::OnExternalLoadFailed() {
    Layout();
}

Vector2 GLoader::ContentSize() const {
    if (const Sprite* s = image_.sprite()) return {s->rect.width, s->rect.height};
    if (content_) return content_->size();
    if (external_) return {static_cast<float>(external_->width()), static_cast<float>(external_->height())};
    return {0, 0};
}

void GLoader::Layout() {
    Vector2 c = ContentSize();
    // Also keeps the scale divisions below away from zero.
    if (c.x <= 0 || c.y <= 0) {
        contentRect_ = {};
        return;
    }
    if (autoSize_) {
        autoSize_ = false;  // SetSize calls back into Layout
        SetSize(c.x, c.y);
        autoSize_ = true;
    }
    float w = width(), h = height();
    float sx = 1, sy = 1;
    // For content of 200 by 100 in a box of 100 by 100, Scale takes min(0.5, 1) and gives 100 by
    // 50; ScaleNoBorder takes max(0.5, 1) and gives 200 by 100, wider than the box.
    switch (fill_) {
        case FillType::None: break;
        case FillType::Scale: sx = sy = std::min(w / c.x, h / c.y); break;
        case FillType::ScaleMatchHeight: sx = sy = h / c.y; break;
        case FillType::ScaleMatchWidth: sx = sy = w / c.x; break;
        case FillType::ScaleFree:
            sx = w / c.x;
            sy = h / c.y;
            break;
        case FillType::ScaleNoBorder: sx = sy = std::max(w / c.x, h / c.y); break;
    }
    float cw = c.x * sx, ch = c.y * sy;
    // Offsets go negative when the content is larger than the box: centring a width of 200 in 100
    // gives -50, an equal overhang on both sides.
    float x = 0, y = 0;
    if (align == AlignType::Center) x = (w - cw) * 0.5f;
    else if (align == AlignType::Right) x = w - cw;
    if (verticalAlign == VertAlignType::Middle) y = (h - ch) * 0.5f;
    else if (verticalAlign == VertAlignType::Bottom) y = h - ch;
    contentRect_ = {x, y, cw, ch};
    if (content_) {
        content_->SetXY(x, y);
        content_->SetScale(sx, sy);
    }
}

void GLoader::Dispose() {
    if (isDisposed()) return;
    // Done here and not in the destructor, where a subclass's FreeExternal could no longer be
    // reached.
    Clear();
    GObject::Dispose();
}

void GLoader::Advance(float dt) {
    if (content_) content_->Advance(dt);
}

void GLoader::Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) {
    if (const Sprite* s = image_.sprite()) {
        image_.DrawSprite(painter, *s, toGlobal, contentRect_, alpha, grayed);
    } else if (external_) {
        painter.Image(external_, toGlobal, contentRect_,
                      {0, 0, static_cast<float>(external_->width()), static_cast<float>(external_->height())},
                      Tint(image_.color, alpha, grayed));
    } else if (content_ && content_->shown()) {
        content_->Draw(painter, toGlobal * content_->localToParent(), alpha * content_->alpha(), grayed);
    }
}

}  // namespace engine::gui
