/*
 * Turns settings files into JSON objects and stacks them as layers. ReadLayeredSettings locates
 * the content file and the override, ReadSettingsFile loads each, and ParseSettingsObject accepts
 * or refuses the text. A refused file adds no layer and does not stop the other one from being
 * used.
 */
#include "sdk/SettingsFile.h"

#include <fstream>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace sdk {

std::optional<engine::Json> ParseSettingsObject(std::string_view text, const std::string& where) {
    std::string error;
    auto parsed = engine::ParseJson(text, &error);
    if (!parsed) {
        engine::Log::Error(where + ": not valid JSON, using the defaults (" + error + ")");
        return std::nullopt;
    }
    // Text such as [1, 2] or 5 is valid JSON and gets this far, but has no keys to read settings
    // from.
    if (!parsed->is_object()) {
        engine::Log::Error(where + ": expected a JSON object, using the defaults");
        return std::nullopt;
    }
    return parsed;
}

std::optional<engine::Json> ReadSettingsFile(const std::filesystem::path& file, bool required) {
    std::error_code ec;
    // With the error_code overload a failed lookup returns false instead of throwing; a folder at
    // this path also counts as missing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (required) engine::Log::Error(file.string() + ": missing, using the defaults");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error(file.string() + ": cannot be read, using the defaults");
        return std::nullopt;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    return ParseSettingsObject(text, file.string());
}

std::vector<SettingsLayer> ReadLayeredSettings(std::string_view resourcePath, const std::string& overrideName) {
    std::vector<SettingsLayer> layers;
    if (auto file = engine::Resources::Resolve(resourcePath, {".json"})) {
        if (auto object = ReadSettingsFile(*file, true)) layers.push_back({file->string(), std::move(*object)});
    } else {
        engine::Log::Error(std::string(resourcePath) + ": missing from the content folder, using the defaults");
    }
    auto overrideFile = engine::Application::persistentDataPath() / overrideName;
    // Pushed last so that it wins: a content duration of 3 followed by an override of 5 ends as 5.
    if (auto object = ReadSettingsFile(overrideFile, false))
        layers.push_back({overrideFile.string(), std::move(*object)});
    return layers;
}

}  // namespace sdk
