#pragma once
// 64-bit identifiers that carry their kind in the top byte; each kind counts on its own.
#include <cstdint>
#include <map>
#include <mutex>

class IdAssginer {
public:
    enum class IdType : int32_t {
        CoroutineId = 1,
        ActorId = 2,
        AsyncHttpId = 3,
        PropsId = 4,
        Audio = 5,
        WWW = 6,
        CoolDown = 7,
    };

    static constexpr int64_t Default_ID_Begin = 100;

    // Safe from any thread.
    static int64_t getId(IdType type);
    // Forgets every counter: a fresh process, for tests.
    static void Reset();

private:
    inline static std::map<IdType, int64_t> mIds;
    inline static std::mutex mLock;
};
