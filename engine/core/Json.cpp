/*
 * Parses and prints JSON, turning the library's parse exceptions into an empty optional.
 */
#include "engine/core/Json.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string ToJson(const Json& value) {
    // Invalid UTF-8 is written as U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
