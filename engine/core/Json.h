#pragma once
// JSON records keep their fields in the order they were written.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Parses text; nullopt (with `error` set) when it is not JSON.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// Compact text, standard escaping, no white space.
std::string ToJson(const Json& value);

}  // namespace engine
