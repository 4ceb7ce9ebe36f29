#pragma once
// Engine side: reading values out of a package's JSON without trusting it. Every reader takes a
// default; a value of the wrong type logs the file, the element and the key, and gives the default.
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine::gui {

class PackageReader {
public:
    PackageReader(std::string file, std::string element) : file_(std::move(file)), element_(std::move(element)) {}

    // "file: element: problem" as a warning.
    void Problem(const std::string& problem) const;
    const std::string& element() const { return element_; }
    PackageReader Child(const std::string& name) const { return {file_, element_ + "/" + name}; }

    float Number(const Json& o, const char* key, float fallback) const;
    int Integer(const Json& o, const char* key, int fallback, int lo, int hi) const;
    bool Flag(const Json& o, const char* key, bool fallback) const;
    std::string Text(const Json& o, const char* key, const std::string& fallback = {}) const;
    Vector2 Pair(const Json& o, const char* key, Vector2 fallback) const;
    Color Colour(const Json& o, const char* key, Color fallback) const;
    // One of `names` (index), or `fallback`.
    int Choice(const Json& o, const char* key, std::initializer_list<const char*> names, int fallback) const;
    Ease EaseOf(const Json& o, const char* key, Ease fallback) const;

    static bool ParseColour(const std::string& text, Color& out);

private:
    std::string file_, element_;
};

}  // namespace engine::gui
