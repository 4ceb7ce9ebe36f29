#pragma once
// Writes files on a thread of its own so that the frame never waits for the disk. For each file only
// the newest bytes matter: bytes handed over while an older version still waits replace it.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

class BackgroundFileWriter {
public:
    using WriteFunction = std::function<std::error_code(const std::filesystem::path&, std::string_view)>;

    explicit BackgroundFileWriter(WriteFunction write);
    // Finishes what waits, then stops.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void Write(const std::filesystem::path& file, std::string bytes);
    // Blocks until everything handed over is written; returns the failures since the last call, one
    // line each (empty: everything reached the disk).
    std::vector<std::string> Wait();
    // The failures so far, without waiting.
    std::vector<std::string> TakeFailures();

private:
    void Run();

    WriteFunction write_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<std::filesystem::path, std::string> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<std::string> failures_;
    std::thread thread_;
};

}  // namespace engine
