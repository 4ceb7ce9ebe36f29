/*
 * Lowers a copy of the text byte by byte; bytes outside A-Z, UTF-8 sequences included, pass
 * unchanged.
 */
#include "framework/StringExtension.h"

#include <algorithm>

std::string StringExtension::toLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}
