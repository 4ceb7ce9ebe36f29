/*
 * Appends JSON records to a file, one per line, and formats UTC times to the second.
 */
#include "sdk/JsonLines.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"

namespace sdk {

void AppendJsonLine(const std::filesystem::path& file, const engine::Json& record) {
    // Append mode creates a missing file but not a missing folder; that failure surfaces in the
    // check below.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << engine::ToJson(record) << '\n';
    // Without the flush, a full disk could go unnoticed while the text sits in the buffer.
    out.flush();
    if (!out) engine::Log::Error(file.string() + ": cannot append a report line");
}

std::string UtcTimestamp(double secondsFromNow) {
    auto when = std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                       std::chrono::duration<double>(secondsFromNow));
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace sdk
