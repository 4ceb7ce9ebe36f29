#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"

namespace engine {

struct Texture2D::Encoded {
    std::vector<uint8_t> bytes;
    std::string where;
    int width = 0, height = 0;
};

struct Texture2D::Part {
    std::shared_ptr<const Texture2D> page;
    int x = 0, y = 0, width = 0, height = 0;
};

Texture2D::Texture2D(int width, int height, Color fill) : image_(width, height, Color32::From(fill)) {}

Texture2D::Texture2D(Image image) : image_(std::move(image)) {}

Texture2D::~Texture2D() = default;

int Texture2D::width() const {
    return encoded_ ? encoded_->width : part_ ? part_->width : image_.width();
}

int Texture2D::height() const {
    return encoded_ ? encoded_->height : part_ ? part_->height : image_.height();
}

const Image& Texture2D::Pixels() const {
    if (encoded_ && image_.empty()) {
        if (auto decoded = Image::Decode(encoded_->bytes.data(), encoded_->bytes.size(), encoded_->where)) {
            image_ = std::move(*decoded);
        } else {
            // The log says why; a clear picture of the same size keeps every place on it valid, and
            // it is what this texture holds from now on (the damage is not decoded and logged again).
            image_ = Image(encoded_->width, encoded_->height);
            encoded_.reset();
        }
    } else if (part_ && image_.empty()) {
        const Image& page = part_->page->cpuImage();
        image_ = Image(part_->width, part_->height);
        const size_t row = static_cast<size_t>(part_->width) * 4;
        for (int y = 0; y < part_->height; ++y)
            std::memcpy(image_.data() + y * row, page.data() + ((part_->y + y) * size_t(page.width()) + part_->x) * 4,
                        row);
    }
    return image_;
}

Image& Texture2D::EditPixels() {
    Pixels();
    encoded_.reset();  // changed pixels are no longer the file's or the page's
    part_.reset();
    return image_;
}

void Texture2D::ReleaseCpuCopy() const {
    if (encoded_ || part_) image_ = Image();
}

Color Texture2D::GetPixel(int x, int y) const {
    const Image& pixels = Pixels();
    return pixels.at(x, pixels.height() - 1 - y).ToColor();
}

void Texture2D::SetPixel(int x, int y, Color c) {
    Image& pixels = EditPixels();
    pixels.Set(x, pixels.height() - 1 - y, Color32::From(c));
}

void Texture2D::SetPixels(Image image) {
    encoded_.reset();
    part_.reset();
    image_ = std::move(image);
    Touch();
}

void Texture2D::ReadPixels(RenderTexture& source) {
    SetPixels(Engine::System<RenderSystem>().ReadPixels(source));
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view path) {
    std::string key = "Texture2D:" + std::string(path);
    if (auto cached = Resources::Cached<Texture2D>(key)) return cached;
    std::string file;
    auto bytes = Resources::ReadBytes(path, {".png", ".jpg", ""}, &file);
    if (!bytes) {
        Log::Error("Texture2D: no picture at '" + std::string(path) + "'");
        return nullptr;
    }
    auto size = Image::ReadSize(bytes->data(), bytes->size(), file);
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture2D>(Image());
    texture->encoded_ = std::make_unique<Encoded>(Encoded{std::move(*bytes), file, size->first, size->second});
    texture->name = std::string(path);
    Resources::Store(key, texture);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::PartOf(std::shared_ptr<const Texture2D> page, int x, int y, int w, int h) {
    const Image& pixels = page->cpuImage();
    x = std::clamp(x, 0, pixels.width());
    y = std::clamp(y, 0, pixels.height());
    auto texture = std::make_shared<Texture2D>(Image());
    texture->part_ = std::make_unique<Part>(
        Part{std::move(page), x, y, std::clamp(w, 0, pixels.width() - x), std::clamp(h, 0, pixels.height() - y)});
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::white() {
    static const auto texture = [] {
        auto t = std::make_shared<Texture2D>(1, 1, Color::white());
        t->name = "white";
        return t;
    }();
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::softDot() {
    static const auto texture = [] {
        const int size = 32;
        Image image(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                float fade = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
                image.Set(x, y, Color32::From({1, 1, 1, fade * fade}));
            }
        auto t = std::make_shared<Texture2D>(std::move(image));
        t->name = "softDot";
        return t;
    }();
    return texture;
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(width_, height_) {}

}  // namespace engine
