// The frame loop of the tween system must not allocate. The sanitizer build counts every allocation
// (malloc and new alike) through the allocator's hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "tests/engine/EngineFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// From the sanitizer runtime (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
// Left undefined elsewhere, so the #if tests below read it as 0 and the test skips itself instead
// of passing without a count.
#define DM_COUNTS_ALLOCATIONS 1
#endif

namespace {
// Gates the hook, which sees allocations of the whole process: setup, gtest and logging would
// otherwise be counted too.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

#if DM_COUNTS_ALLOCATIONS
// Runs inside the allocator, so it must not allocate itself. Two relaxed atomics are enough, as
// just the total matters and hooks may be called from other threads.
void OnMalloc(const volatile void*, size_t) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}
#endif
}  // namespace

using namespace engine;

class TweenAllocationTest : public EngineTest {};

TEST_F(TweenAllocationTest, TwoThousandTweensRunEndAndRepeatWithoutAllocating) {
#if DM_COUNTS_ALLOCATIONS
    // Static, so that repeating the test in one process does not install the hooks a second time.
    // The runtime returns 0 when it could not install them.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(hooked);
#else
    GTEST_SKIP() << "allocations are counted in the sanitizer build";
#endif
    // Exactly the 500 * 4 tweens started below, so the pool is full during the measured frames.
    Tween::init(2000);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 500; ++i) objects.push_back(GameObject::Create("o"));
    float sink = 0;
    int calls = 0;
    for (int i = 0; i < 500; ++i) {
        Tween::move(objects[i], {1, 2, 3}, 0.5f + i * 0.001f).setEase(Ease::OutBack);
        Tween::value(objects[i], 0.0f, 1.0f, 1.0f).setOnUpdate([&sink](float v) { sink += v; });
        Tween::delayedCall(0.1f, [&calls] { ++calls; }).setRepeat(-1);
        Tween::rotateAround(objects[i], Vector3::up(), 90.0f, 2.0f).setRepeat(3);
    }
    ASSERT_EQ(Tween::tweensRunning(), 2000);
    TweenSystem& system = Engine::System<TweenSystem>();
    counting = true;
    // 90 frames are 1.5 s. The longest move takes 0.5 + 499 * 0.001 = 0.999 s and the values 1 s,
    // so both kinds end inside the window, while the 0.1 s calls repeat many times and the 2 s
    // rotations are still running.
    for (int frame = 0; frame < 90; ++frame) system.Update(1.0f / 60, 1.0f / 60);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(calls, 0);
    EXPECT_LT(Tween::tweensRunning(), 2000);  // the moves and values have completed
}
