/*
 * Hands out ids under one lock, from a separate counter for each kind.
 */
#include "framework/IdAssginer.h"

int64_t IdAssginer::getId(IdType type) {
    std::lock_guard<std::mutex> guard(mLock);
    auto [it, inserted] = mIds.try_emplace(type, Default_ID_Begin);
    int64_t counter = it->second++;
    // The kind fills the top byte and the mask keeps the counter out of it: the first CoroutineId
    // is (1 << 56) | 100, the next ends in 101.
    uint64_t kind = static_cast<uint64_t>(static_cast<uint32_t>(type) & 0xFFu) << 56;
    uint64_t low = static_cast<uint64_t>(counter) & ((uint64_t{1} << 56) - 1);
    return static_cast<int64_t>(kind | low);
}

void IdAssginer::Reset() {
    std::lock_guard<std::mutex> guard(mLock);
    mIds.clear();
}
