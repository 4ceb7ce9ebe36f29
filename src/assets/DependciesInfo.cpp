/*
 * Turns the JSON of a dependency bundle into a DependciesInfo and refuses the whole input at the
 * first bad entry. Read parses the bytes, then hands the root object to ReadMaterials and
 * ReadNames, which append to one local info and set the error text. When a helper fails, that
 * half-filled info is dropped, not returned. The count is taken last, from the filled lists.
 */
#include "assets/DependciesInfo.h"

#include "engine/core/Json.h"
#include "engine/resources/Bundle.h"
#include "engine/resources/Resources.h"

namespace {

using engine::Json;

bool ReadNames(const Json& root, const char* key, std::vector<std::string>& names, std::string& error) {
    auto it = root.find(key);
    // A missing key is valid and leaves the list empty.
    if (it == root.end()) return true;
    if (!it->is_array() || it->size() > DependciesInfo::MaxNames) {
        error = std::string("\"") + key + "\" is not a list of at most " + std::to_string(DependciesInfo::MaxNames) +
                " names";
        return false;
    }
    for (const Json& name : *it) {
        if (!name.is_string() || !engine::IsSafeBundleName(name.get<std::string>())) {
            // dump() prints the value as JSON, so a number or an object can be shown in the
            // message too.
            error = std::string("\"") + key + "\" holds " + name.dump() + ", which is not a bundle name";
            return false;
        }
        names.push_back(name.get<std::string>());
    }
    return true;
}

bool ReadMaterials(const Json& root, DependciesInfo& info, std::string& error) {
    auto it = root.find("allMatDepInfos");
    if (it == root.end()) return true;
    if (!it->is_array() || it->size() > DependciesInfo::MaxNames) {
        error = "\"allMatDepInfos\" is not a list of materials";
        return false;
    }
    // One total runs across all materials: with 1000 textures in the first and 25 in the second,
    // the last makes 1025 > 1024 and the input is refused.
    size_t textures = 0;
    for (const Json& entry : *it) {
        // end() stands for "not found" when the entry is no object; the tests below run left to
        // right, so get() reads only a value known to be a string.
        auto material = entry.is_object() ? entry.find("material") : entry.end();
        if (!entry.is_object() || material == entry.end() || !material->is_string() ||
            !engine::Resources::IsSafePath(material->get<std::string>())) {
            error = "a material entry names no material inside the bundle";
            return false;
        }
        DependciesInfo::MaterialAllTextureInfo mat{material->get<std::string>(), {}};
        auto texs = entry.find("matTexInfos");
        if (texs != entry.end()) {
            if (!texs->is_array()) {
                error = "\"matTexInfos\" of " + mat.material + " is not a list";
                return false;
            }
            for (const Json& tex : *texs) {
                auto attribute = tex.is_object() ? tex.find("attribute") : tex.end();
                auto texName = tex.is_object() ? tex.find("texName") : tex.end();
                if (!tex.is_object() || attribute == tex.end() || !attribute->is_string() ||
                    attribute->get<std::string>().empty() || texName == tex.end() || !texName->is_string() ||
                    !engine::IsSafeBundleName(texName->get<std::string>())) {
                    error = "a texture of " + mat.material + " needs an \"attribute\" and a bundle name \"texName\"";
                    return false;
                }
                if (++textures > DependciesInfo::MaxNames) {
                    error = "more than " + std::to_string(DependciesInfo::MaxNames) + " textures";
                    return false;
                }
                mat.matTexInfos.push_back({attribute->get<std::string>(), texName->get<std::string>()});
            }
        }
        info.allMatDepInfos.push_back(std::move(mat));
    }
    return true;
}

}  // namespace

std::optional<DependciesInfo> DependciesInfo::Read(std::span<const uint8_t> bytes, std::string& error) {
    std::string parseError;
    auto json =
        engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &parseError);
    if (!json || !json->is_object()) {
        error = json ? "not a JSON object" : "not JSON: " + parseError;
        return std::nullopt;
    }
    DependciesInfo info;
    // The chain stops at the first failure, so the error keeps that helper's message.
    if (!ReadMaterials(*json, info, error) || !ReadNames(*json, "allSpriteDeps", info.allSpriteDeps, error) ||
        !ReadNames(*json, "allMeshDeps", info.allMeshDeps, error) ||
        !ReadNames(*json, "allAniClipDeps", info.allAniClipDeps, error))
        return std::nullopt;
    // The JSON's own depCount is not read.
    info.depCount = info.CountListed();
    return info;
}

// Materials themselves do not count, their textures do: one material with two textures plus one
// mesh gives 3. After Read the sum is at most 4 * 1024 = 4096, well inside int32_t.
int32_t DependciesInfo::CountListed() const {
    size_t count = allSpriteDeps.size() + allMeshDeps.size() + allAniClipDeps.size();
    for (const auto& mat : allMatDepInfos) count += mat.matTexInfos.size();
    return static_cast<int32_t>(count);
}
