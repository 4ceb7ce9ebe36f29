#pragma once
// What a model, effect or scene needs besides its own bundle, stored in its dependency bundle as the
// JSON entry named like that bundle ("dep_hero.json"):
//   {"allMatDepInfos": [{"material": "Materials/hero", "matTexInfos": [{"attribute": "_MainTex",
//     "texName": "hero"}]}], "allSpriteDeps": [], "allMeshDeps": [], "allAniClipDeps": [], "depCount": 1}
// Every name is a bundle's name and every material a resource path inside the dependency bundle; a
// list that breaks that is refused whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DependciesInfo {
public:
    struct MaterialTextureInfo {
        std::string attribute;  // the material's texture property
        std::string texName;    // the texture bundle asset's name
    };
    struct MaterialAllTextureInfo {
        std::string material;  // resource path of a material in the dependency bundle
        std::vector<MaterialTextureInfo> matTexInfos;
    };

    std::vector<MaterialAllTextureInfo> allMatDepInfos;
    std::vector<std::string> allSpriteDeps;
    std::vector<std::string> allMeshDeps;
    std::vector<std::string> allAniClipDeps;
    int32_t depCount = 0;

    // The most names one list may hold.
    static constexpr size_t MaxNames = 1024;

    // Nullopt with `error` set when the bytes are not such a list. A `depCount` that disagrees with
    // the names listed is corrected to their number (progress counts what is really loaded).
    static std::optional<DependciesInfo> Read(std::span<const uint8_t> bytes, std::string& error);
    // The number of dependencies listed: sprites, textures, meshes and clips.
    int32_t CountListed() const;
};
