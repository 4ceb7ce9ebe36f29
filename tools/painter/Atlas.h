#pragma once
// Interface atlases: each package folder's "atlas.json" describes its pictures as layers of
// shapes (or names a hand-drawn PNG, or one of the painter's own pictures); the painter draws every picture, packs them
// into one page and writes the page ("atlas.png") with the place of each picture ("atlas.index.json").
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace painter {

struct AtlasPage {
    Canvas page{1, 1};
    std::string index;  // the JSON text of atlas.index.json
};

// The painter's own pictures by their path without extension ("Icons/skin_ball_2"), which a
// sprite may take with "painted".
using PaintedPictures = std::map<std::string, const Canvas*>;

// Paints the atlas `description` (the text of an atlas.json in `folder`); the error text in
// `error` when it cannot.
bool PaintAtlas(const std::string& description, const std::filesystem::path& folder, const PaintedPictures& pictures,
                AtlasPage& out, std::string& error);

}  // namespace painter
