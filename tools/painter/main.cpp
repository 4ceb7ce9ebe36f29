// painter OUTDIR: paints the room skins, the ball skins, the shop icons and the game's own icon into
// OUTDIR, then lists every file written in OUTDIR/painted.txt (the build's record that the set is
// complete).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppIcon.h"
#include "BallSkins.h"
#include "Rooms.h"

namespace {

struct Painting {
    std::filesystem::path relative;
    painter::Canvas canvas;
};

std::vector<Painting> PaintAll() {
    std::vector<Painting> out;
    const auto& folders = painter::RoomFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        for (auto& [name, canvas] : painter::PaintRoomSkin(folders[i]))
            out.push_back({std::filesystem::path("Skins") / folders[i] / (name + ".png"), std::move(canvas)});
        out.push_back(
            {"Icons/skin_bg_" + std::to_string(i + 1) + ".png", painter::PaintRoomIcon(folders[i])});
    }
    // Shop icons follow the ball-skin table: the plain ball first, then the skins in order.
    out.push_back({"Icons/skin_ball_1.png", painter::PaintBallIcon("ballBase", painter::Hex(0xFF6B6B))});
    const auto& models = painter::BallSkinModels();
    const painter::Rgba showcase[] = {painter::Hex(0xF783AC), painter::Hex(0xFFA94D), painter::Hex(0xDEE2E6),
                                      painter::Hex(0x74C0FC), painter::Hex(0x99E9F2), painter::Hex(0xDA77F2),
                                      painter::Hex(0xFFD8A8), painter::Hex(0xFFE066)};
    for (size_t i = 0; i < models.size(); ++i) {
        out.push_back(
            {std::filesystem::path("Skins/Balls") / (models[i] + ".png"), painter::PaintBallSkin(models[i])});
        out.push_back({"Icons/skin_ball_" + std::to_string(i + 2) + ".png",
                       painter::PaintBallIcon(models[i], showcase[i % std::size(showcase)])});
    }
    for (int size : painter::AppIconSizes())
        out.push_back({"Icons/dropmerge_" + std::to_string(size) + ".png", painter::PaintAppIcon(size)});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: painter OUTDIR\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::string list;
    int failures = 0;
    for (const Painting& p : PaintAll()) {
        if (std::string problem = p.canvas.SavePng(outDir / p.relative); !problem.empty()) {
            std::fprintf(stderr, "painter: %s\n", problem.c_str());
            ++failures;
            continue;
        }
        list += p.relative.generic_string() + "\n";
    }
    if (failures) return 1;
    std::ofstream(outDir / "painted.txt") << list;
    std::printf("painter: %zu pictures in %s\n",
                static_cast<size_t>(std::count(list.begin(), list.end(), '\n')), outDir.c_str());
    return 0;
}
