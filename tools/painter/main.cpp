// painter OUTDIR [UIDIR]: paints the room skins, the ball skins, the shop icons and the game's own
// icon into OUTDIR, and the atlas of every interface package folder under UIDIR into
// OUTDIR/UI/<Package>/, then lists every file written in OUTDIR/painted.txt (the build's record
// that the set is complete).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppIcon.h"
#include "Atlas.h"
#include "BallSkins.h"
#include "Rooms.h"

namespace {

// One finished picture held in memory with the path it will be saved under, relative to OUTDIR.
// Painting is kept apart from saving, so main can report save errors one by one and list only what
// was written.
struct Painting {
    std::filesystem::path relative;
    painter::Canvas canvas;
};

// Builds the whole set before anything is saved. Room icons, ball icons and app icons go to
// Icons/, skins to Skins/, and the order here is the order of the lines in painted.txt.
std::vector<Painting> PaintAll() {
    std::vector<Painting> out;
    const auto& folders = painter::RoomFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        for (auto& [name, canvas] : painter::PaintRoomSkin(folders[i]))
            out.push_back({std::filesystem::path("Skins") / folders[i] / (name + ".png"), std::move(canvas)});
        // Icon numbers start at 1 while the index starts at 0, so folder 0 gets skin_bg_1.png.
        // Reordering RoomFolders() therefore renumbers the icons.
        out.push_back({"Icons/skin_bg_" + std::to_string(i + 1) + ".png", painter::PaintRoomIcon(folders[i])});
    }
    // Shop icons follow the ball-skin table: the plain ball first, then the skins in order.
    out.push_back({"Icons/skin_ball_1.png", painter::PaintBallIcon("ballBase", painter::Hex(0xFF6B6B))});
    const auto& models = painter::BallSkinModels();
    // Only the icons use these colours; PaintBallSkin is given no colour.
    const painter::Rgba showcase[] = {painter::Hex(0xF783AC), painter::Hex(0xFFA94D), painter::Hex(0xDEE2E6),
                                      painter::Hex(0x74C0FC), painter::Hex(0x99E9F2), painter::Hex(0xDA77F2),
                                      painter::Hex(0xFFD8A8), painter::Hex(0xFFE066)};
    for (size_t i = 0; i < models.size(); ++i) {
        out.push_back({std::filesystem::path("Skins/Balls") / (models[i] + ".png"), painter::PaintBallSkin(models[i])});
        // Number 1 is taken by the plain ball, so model 0 becomes skin_ball_2.png. The colour
        // index wraps: with eight colours, model 8 is shown in the first one again.
        out.push_back({"Icons/skin_ball_" + std::to_string(i + 2) + ".png",
                       painter::PaintBallIcon(models[i], showcase[i % std::size(showcase)])});
    }
    for (int size : painter::AppIconSizes())
        out.push_back({"Icons/dropmerge_" + std::to_string(size) + ".png", painter::PaintAppIcon(size)});
    return out;
}

}  // namespace

// The atlas of each package folder that describes one; false (reported) when one cannot be painted.
bool PaintAtlases(const std::filesystem::path& uiDir, const std::filesystem::path& outDir, std::string& list) {
    bool ok = true;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(uiDir))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "atlas.json"))
            folders.push_back(entry.path());
    // Directory iteration has no guaranteed order, so sorting keeps the list the same from run to
    // run.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        std::ifstream in(folder / "atlas.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        painter::AtlasPage page;
        std::string error;
        const std::filesystem::path relative = std::filesystem::path("UI") / folder.filename();
        // A broken package is reported and skipped, so a single run names each one that fails; the
        // false result still reaches main.
        if (!painter::PaintAtlas(text, folder, page, error)) {
            std::fprintf(stderr, "painter: %s: %s\n", (folder / "atlas.json").c_str(), error.c_str());
            ok = false;
            continue;
        }
        // SavePng returns the problem as text, and an empty text means success.
        if (std::string problem = page.page.SavePng(outDir / relative / "atlas.png"); !problem.empty()) {
            std::fprintf(stderr, "painter: %s\n", problem.c_str());
            ok = false;
            continue;
        }
        // Written only once the picture is saved. The temporary stream closes at the end of the
        // statement.
        std::ofstream(outDir / relative / "atlas.index.json") << page.index;
        // generic_string() puts forward slashes in the list on every platform.
        list +=
            (relative / "atlas.png").generic_string() + "\n" + (relative / "atlas.index.json").generic_string() + "\n";
    }
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: painter OUTDIR [UIDIR]\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::string list;
    int failures = 0;
    // Without UIDIR the atlas step is skipped and is no failure. With it, any number of bad
    // packages counts as one.
    if (argc == 3 && !PaintAtlases(argv[2], outDir, list)) ++failures;
    for (const Painting& p : PaintAll()) {
        if (std::string problem = p.canvas.SavePng(outDir / p.relative); !problem.empty()) {
            std::fprintf(stderr, "painter: %s\n", problem.c_str());
            ++failures;
            continue;
        }
        list += p.relative.generic_string() + "\n";
    }
    // A single failure ends the run before painted.txt is written, because that file vouches for a
    // complete set.
    if (failures) return 1;
    std::ofstream(outDir / "painted.txt") << list;
    // Each listed path ends in one newline, so counting newlines counts the files.
    std::printf("painter: %zu pictures in %s\n", static_cast<size_t>(std::count(list.begin(), list.end(), '\n')),
                outDir.c_str());
    return 0;
}
