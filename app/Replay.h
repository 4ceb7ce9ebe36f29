#pragma once
// Plays a recording (or a crash capsule) back headless: the data folder's start files, the seed,
// screen and flags of the recorded run, then each frame with its recorded time and events.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "engine/core/Json.h"

class Replay {
public:
    // Reads the file and takes the recorded run's set-up into `cl` (headless, seed, screen, scene,
    // flags, the bot, and a fresh data folder unless --data-dir names an empty one). False with
    // `error` set when the file is no recording.
    bool Load(const std::filesystem::path& file, CommandLine& cl, std::string& error);
    // Writes the start files into the data folder (before the game reads it).
    bool RestoreFiles() const;
    // Queues the recorded events and runs the recorded frames (fewer if the game quits sooner).
    void Play() const;
    // Prints the frame count and the state hash, and how it compares with the recorded one; false
    // when the recording ended with another hash.
    bool Report(const std::string& stateHash) const;

    // Removes the data folder the replay made for itself (none when --data-dir named one), once the
    // game is done with it.
    void RemoveOwnDataFolder() const;

    double clockStart() const { return clockStart_; }

private:
    engine::Json files_ = engine::Json::object();
    std::string events_;
    std::vector<float> frameTimes_;  // frame 1 first
    std::optional<std::string> recordedHash_;
    int64_t lastEventFrame_ = 0;
    double clockStart_ = 0;
    std::filesystem::path ownDataFolder_;
};
