#pragma once
// Textures: pictures in memory uploaded to the GPU when drawn (Texture2D), and targets a camera
// draws into (RenderTexture). Texture coordinates put v = 0 at the bottom of the picture.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/UniqueId.h"

namespace engine {

class RenderTexture;

enum class FilterMode { Point, Bilinear };

// A part of a texture in texture coordinates: its lower-left corner and its size.
struct TextureRect {
    float u = 0, v = 0, width = 1, height = 1;
};

// Rows of a picture, from the top; rowCount < 0: all of them.
struct ChangedRows {
    int firstRow = 0, rowCount = -1;
};

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;

    virtual int width() const = 0;
    virtual int height() const = 0;
    uint64_t id() const { return id_.value(); }
    // Bumped when the pixels change, so the GPU copy is refreshed.
    unsigned version() const { return version_; }
    // The rows that the latest version changed, when that is all it changed: a GPU copy of the
    // version before needs only these.
    ChangedRows changedRows() const { return changed_; }
    // The pixels the headless backend samples (for a render texture: its last drawing).
    virtual const Image& cpuImage() const = 0;
    // A GPU backend took a copy of cpuImage(): pixels that can be had again (decoded anew from the
    // file) need not stay in memory until somebody reads them.
    virtual void ReleaseCpuCopy() const {}

    // Set when these pixels also sit on a shared page (TextureAtlas): drawing samples the page at
    // `rect`, so everything on one page draws in one batch. No page: drawn from its own pixels.
    struct AtlasPlace {
        std::shared_ptr<const Texture> page;
        TextureRect rect;
    };
    AtlasPlace atlasPlace;

protected:
    void Touch(ChangedRows rows = {}) {
        ++version_;
        changed_ = rows;
    }

private:
    UniqueId id_;
    unsigned version_ = 0;
    ChangedRows changed_;
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, Color fill = Color::clear());
    explicit Texture2D(Image image);
    ~Texture2D() override;

    int width() const override;
    int height() const override;
    const Image& cpuImage() const override { return Pixels(); }
    const Image& image() const { return Pixels(); }
    void ReleaseCpuCopy() const override;

    // x from the left, y from the bottom, like texture coordinates.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void SetPixels(Image image);
    // The picture to change in place; Apply() afterwards.
    Image& EditPixels();
    // Makes pixel changes visible to drawing.
    void Apply() { Touch(); }
    // The same, when only rows firstRow .. firstRow + rowCount - 1 (from the top) changed.
    void ApplyRows(int firstRow, int rowCount) { Touch({firstRow, rowCount}); }
    // Copies what a render texture last drew (resizing this texture to match).
    void ReadPixels(RenderTexture& source);

    // A page that only grows by blocks (atlas and text pages): once a GPU backend holds a copy, the
    // CPU copy goes; blocks written after that wait for the next upload on their own, and a reader
    // of the pixels gets them read back from the GPU.
    bool gpuMayKeepPixels = false;
    // Writes `block` with its top left at (x, y) (from the top left, clipped to the picture); like
    // EditPixels, it shows after Apply or ApplyRows.
    void WriteBlock(int x, int y, const Image& block);

    // For a GPU backend. A block of pixels written at (x, y) from the top left.
    struct Block {
        int x = 0, y = 0;
        Image pixels;
    };
    // True while the pixels live only in a GPU backend's copy (and the blocks written since).
    bool onlyOnGpu() const { return gpu_ != nullptr; }
    // The blocks that bring the GPU's copy of `version` to the current pixels, handed over: the copy
    // holds the current version from then on. Nullopt when the pixels were not left with that copy.
    std::optional<std::vector<Block>> TakeBlocksSince(unsigned version) const;
    // The GPU's copy (and the blocks since) as CPU pixels again: the backend that holds it is going.
    void ReturnPixels(Image gpuCopy) const;

    // A picture under the content roots ("Textures/ball_2" reads content/Textures/ball_2.png),
    // cached by path. Null with a log line when it is missing or unreadable. Its header is checked
    // at once; its pixels are decoded when first needed (nothing is drawn from most pictures until
    // their window opens), and a picture damaged past its header is then logged and left clear.
    // The file's bytes stay until the pixels are changed, so pixels a GPU holds can be let go.
    static std::shared_ptr<Texture2D> Load(std::string_view path);
    // The w x h pixels of `page` from (x, y) (from the top left), read from the page when asked for
    // rather than held twice: for pictures that sit on a page whose pixels do not change there.
    static std::shared_ptr<Texture2D> PartOf(std::shared_ptr<const Texture2D> page, int x, int y, int w, int h);
    static std::shared_ptr<Texture2D> white();
    // A round spot that fades to the edge: the default particle.
    static std::shared_ptr<Texture2D> softDot();

private:
    struct Encoded;
    struct Part;
    struct GpuCopy;
    const Image& Pixels() const;

    mutable Image image_;                       // empty while the pixels are held only where they come from
    mutable std::unique_ptr<Encoded> encoded_;  // the file's bytes, while the pixels are still theirs
    std::unique_ptr<Part> part_;                // the page they are on, while they are still its
    mutable std::unique_ptr<GpuCopy> gpu_;      // a GPU backend's copy, while it alone holds them
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    const Image& cpuImage() const override { return pixels_; }

    // Its picture is only ever seen on the screen (the interface shows it), never read by the game:
    // a backend that draws the screen only when asked (headless) draws this texture then too,
    // instead of every frame.
    bool screenOnly = false;

private:
    friend class RenderSystem;
    friend class HeadlessBackend;
    friend class GlBackend;
    int width_, height_;
    Image pixels_;
    bool gpuNewer_ = false;  // drawn on the GPU since pixels_ was read back
};

}  // namespace engine
