#pragma once
// Lower-casing for resource, pool and package keys: ASCII A-Z only, so keys never depend on the
// locale.
#include <string>
#include <string_view>

class StringExtension {
public:
    static std::string toLower(std::string_view text);
};
