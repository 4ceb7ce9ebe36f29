#pragma once
// Writes one bundle: a ZIP archive of entries under their resource paths and the manifest
// "bundle.json" (docs/bundles.md). Entries are written in name order with a fixed time stamp, so the
// same content always makes the same file.
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

class BundleWriter {
public:
    // `manifest` may hold extra fields ("shop"); format, version and name are set here.
    BundleWriter(std::string name, nlohmann::ordered_json manifest = nlohmann::ordered_json::object());

    void Add(const std::string& entry, std::string bytes) { entries_[entry] = std::move(bytes); }
    // False with a message on stderr when an entry name is unsafe or the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    std::string name_;
    nlohmann::ordered_json manifest_;
    std::map<std::string, std::string> entries_;
};

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);
