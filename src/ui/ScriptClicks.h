#pragma once
// Script clicks ({"do": "click", "path": "MainWindow/randomBtn"}) as real touches: the pointer goes
// down at the element's centre and comes up the next frame, through the stage like a finger.
#include <string>

namespace ScriptClicks {
// Makes the input script's clicks press interface elements by window path.
void Install();
// Presses the element at `path`; false when there is none.
bool Click(const std::string& path);
}  // namespace ScriptClicks
