/*
 * Write leaves bytes in a map and returns; one thread takes them out and calls the write function,
 * with mutex_ guarding all they share.
 */
#include "engine/core/BackgroundFileWriter.h"

#include <utility>

namespace engine {

BackgroundFileWriter::BackgroundFileWriter(WriteFunction write) : write_(std::move(write)) {}

// Waiting files are still written: Run returns only once the map is empty.
BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundFileWriter::Write(const std::filesystem::path& file, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        // Bytes still waiting for the same file are replaced, so just the latest are written.
        waiting_[file] = std::move(bytes);
        // Started on first use: a process that never saves has no extra thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

std::vector<std::string> BackgroundFileWriter::Wait() {
    std::unique_lock lock(mutex_);
    // The file being written has already left the map, so an empty map alone does not mean done.
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    return std::exchange(failures_, {});
}

std::vector<std::string> BackgroundFileWriter::TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void BackgroundFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, nothing left
        auto next = waiting_.extract(waiting_.begin());
        writing_ = true;
        // Unlocked during the write, so that Write does not wait for the disk.
        lock.unlock();
        std::error_code ec = write_(next.key(), next.mapped());
        lock.lock();
        writing_ = false;
        if (ec) failures_.push_back(next.key().string() + ": " + ec.message());
        if (waiting_.empty()) idle_.notify_all();
    }
}

}  // namespace engine
