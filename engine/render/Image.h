#pragma once
// RGBA pixels in memory, rows from the top (as PNG stores them), straight (not premultiplied) alpha.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// Memory that comes zeroed from the system (calloc): a large clear picture costs nothing until it is
// drawn on, page by page. Value-initialising an element is left out, which holds only for storage
// just handed out: Image sizes its pixels once, when it is made, and never grows them.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    void construct(U*) {}  // already zero
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const {
        return true;
    }
};

class Image {
public:
    // Larger pictures are refused when read from files: no texture the game uses comes close.
    static constexpr int MaxSide = 8192;

    Image() = default;
    Image(int width, int height, Color32 fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // x from the left, y from the top.
    Color32 at(int x, int y) const;
    void Set(int x, int y, Color32 c);
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    using Pixels = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;
    const Pixels& pixels() const { return pixels_; }
    void FlipVertically();

    // PNG from bytes; nullopt with a log line naming `where` (another format, damage, too large).
    static std::optional<Image> Decode(const uint8_t* bytes, size_t size, const std::string& where);
    // The width and height of a PNG that passes every check Decode makes before the pixels; nullopt
    // with the same log line as Decode otherwise.
    static std::optional<std::pair<int, int>> ReadSize(const uint8_t* bytes, size_t size, const std::string& where);
    static std::optional<Image> LoadFile(const std::filesystem::path& file);
    // False (and a log line) when the file cannot be written.
    bool SavePng(const std::filesystem::path& file) const;

private:
    int width_ = 0, height_ = 0;
    Pixels pixels_;
};

}  // namespace engine
