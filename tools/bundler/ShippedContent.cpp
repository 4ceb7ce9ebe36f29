/*
 * Turns a JSON list of content names into bundle files in one output folder. BuildShippedBundles
 * walks the keys "ui", "skins", "effects" and "sounds" in that order and calls one Packer method
 * per name, which fills BundleWriters from the content roots. The packer notes the file names it
 * has written, and bundles.txt is made from them at the very end. The first failure stops the run:
 * bundles already written stay, but the list is not written.
 */
#include "ShippedContent.h"

#include <fstream>
#include <iostream>

#include "BundleWriter.h"

namespace {

using Json = nlohmann::ordered_json;

// Changes ASCII letters alone, whatever the locale; other bytes, such as those of UTF-8 text, pass
// through.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Keeps the output folder, the roots in order of priority and the names written so far. A method
// that returns false ends the whole run.
class Packer {
public:
    Packer(std::filesystem::path outDir, std::vector<std::filesystem::path> roots)
        : outDir_(std::move(outDir)), roots_(std::move(roots)) {}

    // The file under the first root that has it.
    bool Read(const std::string& entry, std::string& bytes) const {
        // The first root holding the file decides: if reading it fails there, later roots are not
        // tried.
        for (const auto& root : roots_)
            if (std::filesystem::is_regular_file(root / entry)) return ReadWholeFile(root / entry, bytes);
        return false;
    }

    // A missing optional file adds nothing and still counts as success.
    bool AddFile(BundleWriter& writer, const std::string& entry, bool required = true) {
        std::string bytes;
        if (!Read(entry, bytes)) {
            if (required) std::cerr << "bundler: no file " << entry << " under the content roots\n";
            return !required;
        }
        writer.Add(entry, std::move(bytes));
        return true;
    }

    // The name is noted after the write succeeds, so bundles.txt cannot list a file that failed.
    bool Write(const BundleWriter& writer, const std::string& fileName) {
        if (!writer.Write(outDir_ / fileName)) return false;
        written_.push_back(fileName);
        return true;
    }

    // The folder keeps its case while the bundle is lower case: "Main" reads UI/Main/ and gives
    // ui_main.aab. Of the three files only package.json must exist.
    bool Ui(const std::string& package) {
        BundleWriter writer("ui_" + Lower(package));
        const std::string dir = "UI/" + package + "/";
        bool ok = AddFile(writer, dir + "package.json") && AddFile(writer, dir + "atlas.png", false) &&
                  AddFile(writer, dir + "atlas.index.json", false);
        return ok && Write(writer, "ui_" + Lower(package) + ".aab");
    }

    // A skin: its template, its material (without the picture) with the list of what it needs, and
    // the picture as a texture bundle of its own.
    bool Skin(const std::string& model) {
        // The three bundles share this lower-case name: "Blue" gives m_blue.aab, dep_blue.aab and
        // t_blue.aab. Entry paths inside them keep the case of `model`.
        const std::string name = Lower(model);
        BundleWriter main("m_" + name);
        if (!AddFile(main, "Model/" + model + ".json") || !Write(main, "m_" + name + ".aab")) return false;

        const std::string materialPath = "Materials/Skins/" + model;
        std::string materialText;
        if (!Read(materialPath + ".json", materialText)) {
            std::cerr << "bundler: no material " << materialPath << ".json\n";
            return false;
        }
        // With exceptions off, broken text gives a discarded value, which is no object either, so
        // the next test covers both cases.
        Json material = Json::parse(materialText, nullptr, false);
        if (!material.is_object() || !material.contains("_MainTex")) {
            std::cerr << "bundler: the material " << materialPath << " names no _MainTex picture\n";
            return false;
        }
        // The path must be taken before the key is erased. The packed material then names no
        // picture; the list below gives it as `texName`, which is the texture bundle's name
        // without "t_".
        const std::string picture = material["_MainTex"].get<std::string>();
        material.erase("_MainTex");
        Json deps = {{"allMatDepInfos",
                      Json::array({{{"material", materialPath},
                                    {"matTexInfos", Json::array({{{"attribute", "_MainTex"}, {"texName", name}}})}}})},
                     {"allSpriteDeps", Json::array()},
                     {"allMeshDeps", Json::array()},
                     {"allAniClipDeps", Json::array()},
                     {"depCount", 1}};
        BundleWriter dep("dep_" + name);
        dep.Add(materialPath + ".json", material.dump(2) + "\n");
        dep.Add("dep_" + name + ".json", deps.dump(2) + "\n");
        if (!Write(dep, "dep_" + name + ".aab")) return false;

        BundleWriter texture("t_" + name);
        if (!AddFile(texture, picture + ".png")) return false;
        return Write(texture, "t_" + name + ".aab");
    }

    // An effect whose pieces all come by resource path: its dependency bundle lists nothing.
    bool Effect(const std::string& effect) {
        const std::string name = Lower(effect);
        BundleWriter main("eft_" + name);
        if (!AddFile(main, "Effect/" + effect + ".json") || !Write(main, "eft_" + name + ".aab")) return false;
        BundleWriter dep("dep_" + name);
        // The same keys as in a skin's list, with empty arrays and a count of 0.
        Json none = {{"allMatDepInfos", Json::array()},
                     {"allSpriteDeps", Json::array()},
                     {"allMeshDeps", Json::array()},
                     {"allAniClipDeps", Json::array()},
                     {"depCount", 0}};
        dep.Add("dep_" + name + ".json", none.dump(2) + "\n");
        return Write(dep, "dep_" + name + ".aab");
    }

    // Sound bundles carry the suffix twice: the bundle's own name already ends in ".aab".
    bool Sound(const std::string& sound) {
        // "Hit" gives the bundle name snd_hit.aab and the file snd_hit.aab.aab, so taking one
        // ".aab" off the file name yields the bundle name again.
        const std::string name = "snd_" + Lower(sound) + ".aab";
        BundleWriter writer(name);
        return AddFile(writer, "Audio/" + sound + ".wav") && Write(writer, name + ".aab");
    }

    bool WriteList() const {
        std::ofstream out(outDir_ / "bundles.txt");
        for (const auto& file : written_) out << file << "\n";
        return static_cast<bool>(out);
    }

private:
    std::filesystem::path outDir_;
    std::vector<std::filesystem::path> roots_;
    std::vector<std::string> written_;
};

}  // namespace

bool BuildShippedBundles(const std::filesystem::path& list, const std::filesystem::path& outDir,
                         const std::vector<std::filesystem::path>& roots) {
    std::string text;
    if (!ReadWholeFile(list, text)) {
        std::cerr << "bundler: cannot read " << list << "\n";
        return false;
    }
    Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) {
        std::cerr << "bundler: " << list << " is not a JSON object\n";
        return false;
    }
    Packer packer(outDir, roots);
    // A key that is absent counts as an empty list and passes; an item that is not a string fails
    // the run.
    auto each = [&](const char* key, bool (Packer::*make)(const std::string&)) {
        for (const auto& item : json.value(key, Json::array()))
            if (!item.is_string() || !(packer.*make)(item.get<std::string>())) return false;
        return true;
    };
    // The && chain keeps the order and skips the rest after a failure, so WriteList runs only when
    // everything before it succeeded.
    return each("ui", &Packer::Ui) && each("skins", &Packer::Skin) && each("effects", &Packer::Effect) &&
           each("sounds", &Packer::Sound) && packer.WriteList();
}
