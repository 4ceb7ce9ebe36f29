/*
 * Holds a picture's pixels in one of several places and moves them between these on demand: a
 * file's bytes, a region of another texture, a GPU copy with blocks queued since, or plain CPU
 * memory. Readers go through Pixels(), which fills image_ from whichever source is set; in-place
 * edits go through EditPixels(), which then cuts the tie to that source. ReleaseCpuCopy() works
 * the other way and empties image_ once the pixels can be had elsewhere. SetPixel, EditPixels and
 * WriteBlock need Apply or ApplyRows afterwards, while SetPixels bumps the version itself.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

struct Texture2D::GpuCopy {
    int width = 0, height = 0;
    unsigned version = 0;       // the version the GPU's copy holds
    std::vector<Block> blocks;  // written since, in order
};

namespace {
// `block` into `to` with its top left at (x, y), clipped to `to`.
void CopyBlock(Image& to, int x, int y, const Image& block) {
    // Where the block hangs over the left or top edge, its first columns or rows are skipped: at x
    // = -2 a block 5 wide starts from its column 2, and columns 2 to 4 land on 0 to 2.
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(block.width(), to.width() - x), bottom = std::min(block.height(), to.height() - y);
    // A negative width would become a huge size_t in the copy below; a negative height just leaves
    // the loop without a turn.
    if (right <= left) return;
    for (int row = top; row < bottom; ++row)
        std::memcpy(to.data() + ((static_cast<size_t>(y + row) * to.width()) + x + left) * 4,
                    block.data() + (static_cast<size_t>(row) * block.width() + left) * 4,
                    static_cast<size_t>(right - left) * 4);
}
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill) : image_(width, height, Color32::From(fill)) {}

Texture2D::Texture2D(Image image) : image_(std::move(image)) {}

// Defined here because the unique_ptr members need the complete Encoded, Part and GpuCopy types to
// delete them.
Texture2D::~Texture2D() = default;

int Texture2D::width() const {
    // image_ may be empty while another holder has the pixels, so the size comes from that holder
    // first and no decoding or read-back is needed.
    return encoded_ ? encoded_->width : part_ ? part_->width : gpu_ ? gpu_->width : image_.width();
}

int Texture2D::height() const {
    return encoded_ ? encoded_->height : part_ ? part_->height : gpu_ ? gpu_->height : image_.height();
}

// Const, yet it may fill the mutable image_: a GPU copy is read back, a file decoded, a part
// copied from its page. The last two keep their source, so ReleaseCpuCopy() can empty image_
// again.
const Image& Texture2D::Pixels() const {
    if (gpu_) {
        auto* render = Engine::FindSystem<RenderSystem>();
        Image copy = render ? render->ReadTexture(*this) : Image();
        if (copy.width() != gpu_->width || copy.height() != gpu_->height) {
            // Not expected: a backend hands its pages back before it goes. A clear page of the same
            // size keeps every place on it valid.
            Log::Error("Texture2D: the pixels of '" + name + "' could not be read back from the GPU; it is clear now");
            copy = Image(gpu_->width, gpu_->height);
        }
        ReturnPixels(std::move(copy));
    } else if (encoded_ && image_.empty()) {
        if (auto decoded = Image::Decode(encoded_->bytes.data(), encoded_->bytes.size(), encoded_->where)) {
            image_ = std::move(*decoded);
        } else {
            // The log says why; a clear picture of the same size keeps every place on it valid, and
            // it is what this texture holds from now on (the damage is not decoded and logged again).
            image_ = Image(encoded_->width, encoded_->height);
            encoded_.reset();
        }
    } else if (part_ && image_.empty()) {
        // This may in turn read the whole page back from the GPU.
        const Image& page = part_->page->cpuImage();
        image_ = Image(part_->width, part_->height);
        const size_t row = static_cast<size_t>(part_->width) * 4;
        // Rows are copied one at a time because the page is wider than the part: on a page 1024
        // wide, a part at (2, 2) starts at pixel 2 * 1024 + 2 = 2050, byte 8200.
        for (int y = 0; y < part_->height; ++y)
            std::memcpy(image_.data() + y * row, page.data() + ((part_->y + y) * size_t(page.width()) + part_->x) * 4,
                        row);
    }
    return image_;
}

Image& Texture2D::EditPixels() {
    // Must run before the resets below, which drop the only source of pixels not yet in image_.
    Pixels();
    encoded_.reset();  // changed pixels are no longer the file's or the page's
    part_.reset();
    return image_;
}

void Texture2D::ReleaseCpuCopy() const {
    if (encoded_ || part_) {
        image_ = Image();
    } else if (gpuMayKeepPixels && !gpu_ && !image_.empty()) {
        // Remembers the version the GPU copy was taken at, so TakeBlocksSince() can tell whether a
        // backend's copy is this one.
        gpu_ = std::make_unique<GpuCopy>(GpuCopy{image_.width(), image_.height(), version(), {}});
        image_ = Image();
    }
}

void Texture2D::WriteBlock(int x, int y, const Image& block) {
    // Only a block wholly inside is queued. One that crosses an edge brings the pixels back to the
    // CPU through EditPixels() and is clipped there.
    if (gpu_ && x >= 0 && y >= 0 && x + block.width() <= gpu_->width && y + block.height() <= gpu_->height) {
        gpu_->blocks.push_back({x, y, block});
        return;
    }
    CopyBlock(EditPixels(), x, y, block);
}

std::optional<std::vector<Texture2D::Block>> Texture2D::TakeBlocksSince(unsigned gpuVersion) const {
    // On a version mismatch the queue is left as it was, so no block is lost.
    if (!gpu_ || gpu_->version != gpuVersion) return std::nullopt;
    gpu_->version = version();
    return std::exchange(gpu_->blocks, {});
}

void Texture2D::ReturnPixels(Image gpuCopy) const {
    if (!gpu_) return;
    // Taking gpu_ out first makes image_ the holder again, while the local keeps the queued blocks
    // alive for the replay.
    const std::unique_ptr<GpuCopy> gpu = std::move(gpu_);
    image_ = std::move(gpuCopy);
    // Replayed in the order written, so where blocks overlap the later one wins.
    for (const Block& block : gpu->blocks) CopyBlock(image_, block.x, block.y, block.pixels);
}

Color Texture2D::GetPixel(int x, int y) const {
    const Image& pixels = Pixels();
    // Rows are stored from the top while y counts from the bottom: in a picture 4 high, y = 0 is
    // row 3.
    return pixels.at(x, pixels.height() - 1 - y).ToColor();
}

void Texture2D::SetPixel(int x, int y, Color c) {
    Image& pixels = EditPixels();
    pixels.Set(x, pixels.height() - 1 - y, Color32::From(c));
}

// Replaces everything, so the old sources are dropped without being decoded or read back. The size
// may change too.
void Texture2D::SetPixels(Image image) {
    encoded_.reset();
    part_.reset();
    gpu_.reset();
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
    // Failures are not stored in the cache, so a later Load of the same path tries again.
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture2D>(Image());
    texture->encoded_ = std::make_unique<Encoded>(Encoded{std::move(*bytes), file, size->first, size->second});
    texture->name = std::string(path);
    Resources::Store(key, texture);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::PartOf(std::shared_ptr<const Texture2D> page, int x, int y, int w, int h) {
    const int width = page->width(), height = page->height();  // its pixels may be on the GPU only
    // The corner is clamped first and the size then to what is left: on a page 100 wide, x = 90
    // with w = 20 gives a part 10 wide.
    x = std::clamp(x, 0, width);
    y = std::clamp(y, 0, height);
    auto texture = std::make_shared<Texture2D>(Image());
    texture->part_ =
        std::make_unique<Part>(Part{std::move(page), x, y, std::clamp(w, 0, width - x), std::clamp(h, 0, height - y)});
    return texture;
}

// One instance shared by every caller, so an edit to it shows wherever it is used.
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
                // Pixel centres mapped to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so
                // the spot is symmetric.
                float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                // The corners lie farther than 1 from the centre and would go negative, hence the
                // clamp. Squaring softens the edge: halfway out, alpha is 0.25.
                float fade = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
                image.Set(x, y, Color32::From({1, 1, 1, fade * fade}));
            }
        auto t = std::make_shared<Texture2D>(std::move(image));
        t->name = "softDot";
        return t;
    }();
    return texture;
}

// Sizes below 1 become 1. pixels_ is built from the clamped members, which relies on width_ and
// height_ being declared before it.
RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(width_, height_) {}

}  // namespace engine
