#pragma once
// The store-page stand-in: the game's page is opened with the desktop's opener in a window and
// only logged headless. The address is a setting (content "Config/store", then
// <data folder>/store.json, key "url"); it never comes from anything the game is handed at run time.
#include <string>

#include "engine/core/Json.h"

namespace sdk {

class StorePage {
public:
    // Opens (or logs) the configured page. An address that is not a plain http(s) URL is refused
    // with a log line.
    static void Open();
    // The address the last Open used; empty when none was opened.
    static const std::string& lastOpened();
    static void Reset();

    // The address in one settings object over `url`; a value that is not a string is logged and
    // leaves `url` as it was.
    static void ApplySettings(const engine::Json& object, const std::string& where, std::string& url);

    // A plain http(s) URL: no spaces, control characters or quotes, nothing an opener could take
    // for an option.
    static bool IsSafeUrl(const std::string& url);
};

}  // namespace sdk
