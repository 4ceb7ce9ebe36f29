#pragma once
// Settings of the service stand-ins: a JSON object in a file. A file that cannot be used is logged and
// yields nothing, so the caller keeps its defaults.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace sdk {

// The object in `text`; nullopt (logged, naming `where`) when the text is not a JSON object.
std::optional<engine::Json> ParseSettingsObject(std::string_view text, const std::string& where);

// The object in a file. A missing file is logged as an error only when it is `required` (an optional
// override that is absent is the normal case).
std::optional<engine::Json> ReadSettingsFile(const std::filesystem::path& file, bool required);

struct SettingsLayer {
    std::string where;  // the file, for log lines
    engine::Json object;
};

// The committed default under the content roots (`resourcePath` like "Config/ads", a .json file),
// then the override in the data folder (`overrideName` like "ads.json"), in the order to apply them.
std::vector<SettingsLayer> ReadLayeredSettings(std::string_view resourcePath, const std::string& overrideName);

}  // namespace sdk
