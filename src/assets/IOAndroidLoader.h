#pragma once
// Reads files that ship inside the game's package. On a phone the package is an archive reached
// through the game's platform plugin; this desktop build has no plugin and no archive: the package
// is the installed content folder, so the loader reads the plain file under it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IOAndroidLoader {
public:
    static IOAndroidLoader* Instance();

    // The bytes of a file of the package, `path` relative to the package's content root; none
    // (with the line "android Load package file error:" and the path) when it cannot be read.
    std::optional<std::vector<uint8_t>> GetBytes(const std::string& path);

    bool isInit = false;
};
