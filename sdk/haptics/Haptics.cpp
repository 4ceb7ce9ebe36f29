/*
 * Counts pulses in one process-wide counter until Reset clears it.
 */
#include "sdk/haptics/Haptics.h"

namespace sdk {
namespace {
int count = 0;
}

void Haptics::MediumImpact() {
    ++count;
}
int Haptics::pulses() {
    return count;
}
void Haptics::Reset() {
    count = 0;
}

}  // namespace sdk
