#pragma once
// The game's sounds by name: short effects and one loopable music bed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Signal.h"

namespace synth {

// The finished samples of a named sound, or nullopt for a name without a recipe.
std::optional<Signal> MakeSound(std::string_view name);
std::vector<std::string> SoundNames();

}  // namespace synth
