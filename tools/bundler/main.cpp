// bundler: makes and checks content bundles (docs/bundles.md).
//   bundler pack OUT.aab FOLDER      packs every file under FOLDER under its path there; a
//                                    FOLDER/bundle.json adds its fields ("shop") to the manifest
//   bundler check FILE.aab...        opens each bundle as the game does and lists what it holds
//   bundler shipped LIST OUTDIR ROOT...   the build's bundles of the game's own content
#include <algorithm>
#include <iostream>
#include <vector>

#include "BundleWriter.h"
#include "ShippedContent.h"
#include "engine/resources/Bundle.h"

namespace {

int Usage() {
    std::cerr << "usage: bundler pack OUT.aab FOLDER\n"
                 "       bundler check FILE.aab...\n"
                 "       bundler shipped LIST.json OUTDIR ROOT...\n";
    return 2;
}

// A bundle's name is its file name without the last ".aab".
std::string NameOf(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    if (name.ends_with(".aab")) name.resize(name.size() - 4);
    return name;
}

int Pack(const std::filesystem::path& out, const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        std::cerr << "bundler: " << folder << " is not a folder\n";
        return 1;
    }
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    std::string text;
    if (ReadWholeFile(folder / engine::Bundle::ManifestEntry, text)) {
        manifest = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!manifest.is_object()) {
            std::cerr << "bundler: " << (folder / engine::Bundle::ManifestEntry) << " is not a JSON object\n";
            return 1;
        }
    }
    BundleWriter writer(NameOf(out), manifest);
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string entry = file.lexically_relative(folder).generic_string();
        if (entry == engine::Bundle::ManifestEntry) continue;
        if (!ReadWholeFile(file, text)) {
            std::cerr << "bundler: cannot read " << file << "\n";
            return 1;
        }
        writer.Add(entry, text);
    }
    return writer.Write(out) ? 0 : 1;
}

int Check(const std::vector<std::filesystem::path>& files) {
    int status = 0;
    for (const auto& file : files) {
        std::string error;
        auto bundle = engine::Bundle::Open(file, 0, NameOf(file), error);
        if (!bundle) {
            std::cout << file.string() << ": refused: " << error << "\n";
            status = 1;
            continue;
        }
        std::cout << file.string() << ": bundle " << bundle->name() << ", " << bundle->entries().size() << " entries, "
                  << bundle->totalBytes() << " bytes\n";
        for (const auto& [entry, bytes] : bundle->entries())
            std::cout << "  " << entry << " (" << bytes.size() << ")\n";
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "check")
        return Check(std::vector<std::filesystem::path>(args.begin() + 1, args.end()));
    if (args.size() >= 4 && args[0] == "shipped")
        return BuildShippedBundles(args[1], args[2], std::vector<std::filesystem::path>(args.begin() + 3, args.end()))
                   ? 0
                   : 1;
    return Usage();
}
