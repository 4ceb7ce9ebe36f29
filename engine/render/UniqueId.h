#pragma once
// A number no other render resource has; a copy gets a new one, so caches never mix up copies.
#include <atomic>
#include <cstdint>

namespace engine {

class UniqueId {
public:
    UniqueId() : value_(Next()) {}
    UniqueId(const UniqueId&) : value_(Next()) {}
    UniqueId& operator=(const UniqueId&) { return *this; }
    uint64_t value() const { return value_; }

private:
    static uint64_t Next() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
    uint64_t value_;
};

}  // namespace engine
