#pragma once
// The bundles the build makes of the game's own content (tools/bundler/shipped.json), written into
// the package folder "<content>/ResEx/": every interface package ("ui_" + lower-case name), every
// ball skin as a model bundle, a dependency bundle with its material and a texture bundle, a few
// effects, and every sound ("snd_" + name + ".aab").
#include <filesystem>
#include <vector>

// False (with messages on stderr) when a listed file is missing or a bundle cannot be written.
bool BuildShippedBundles(const std::filesystem::path& list, const std::filesystem::path& outDir,
                         const std::vector<std::filesystem::path>& roots);
