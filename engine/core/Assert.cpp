/*
 * Logs a failed check first, then hands it to the installed handler or, without one, aborts in
 * builds that ask for it.
 */
#include "engine/core/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
AssertHandler handler = nullptr;
}

void SetAssertHandler(AssertHandler h) {
    handler = h;
}

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    Log::Error("assert failed: " + std::string(message) + " (" + condition + " at " + file + ":" +
               std::to_string(line) + ")");
    // Returning here is what lets a handler take the place of the abort.
    if (handler) {
        handler(condition, message, file, line);
        return;
    }
#if defined(DM_ASSERT_ABORTS) && DM_ASSERT_ABORTS
    std::abort();
#endif
}

}  // namespace engine
