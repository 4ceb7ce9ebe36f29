/*
 * Reads a package file whole through the engine's file system, with one shared loader; an unsafe
 * name, an unknown package root and a failed read end in the same log line.
 */
#include "assets/IOAndroidLoader.h"

#include "assets/IOTools.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

IOAndroidLoader* IOAndroidLoader::Instance() {
    static IOAndroidLoader loader;
    return &loader;
}

std::optional<std::vector<uint8_t>> IOAndroidLoader::GetBytes(const std::string& path) {
    isInit = true;
    const std::string root = IOTools::PackageRoot();
    std::string bytes;
    // An empty root must stop here, or the path would resolve against the working directory.
    if (IOTools::IsSafeName(path) && !root.empty() &&
        !engine::FileSystem::Current().Read(std::filesystem::path(root) / path, IOTools::MaxFileSize, bytes))
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    engine::Log::Error("android Load package file error:" + path);
    return std::nullopt;
}
