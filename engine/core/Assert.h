#pragma once
// Checks of the engine's invariants.
//
// DM_ASSERT(condition, message): the condition must hold. When it does not, the failure is logged as
// an error with the message and where it happened; the sanitizer build (DM_ASSERT_ABORTS) then
// aborts, a release build goes on. Keep the condition cheap: it runs in every build.
//
// DM_VALIDATE(call): a heavy check of a whole structure (the physics world, the contact book),
// compiled only into builds with DM_VALIDATION; the check itself reports through DM_ASSERT.
#include <string_view>

namespace engine {

// Replaces what a failed assert does after logging (tests count failures instead of aborting).
// Null restores the default.
using AssertHandler = void (*)(const char* condition, std::string_view message, const char* file, int line);
void SetAssertHandler(AssertHandler handler);

void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace engine

#define DM_ASSERT(condition, message)                                                        \
    do {                                                                                     \
        if (!(condition)) ::engine::AssertFailed(#condition, (message), __FILE__, __LINE__); \
    } while (false)

#if defined(DM_VALIDATION) && DM_VALIDATION
#define DM_VALIDATE(call) (call)
#else
#define DM_VALIDATE(call) ((void)0)
#endif
