/*
 * Registers the five flat mode components under their class names, the strings by which templates
 * and scenes refer to them; renaming one here breaks data that uses the old name.
 */
#include "game/flat/FlatComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/flat/BallPart.h"
#include "game/flat/FlatPanel.h"
#include "game/flat/Level.h"
#include "game/flat/ModeSwitch.h"
#include "game/flat/PropParam.h"

void RegisterFlatComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Add<Level>("Level");
    ComponentRegistry::Add<PropParam>("PropParam");
    ComponentRegistry::Add<BallPart>("BallPart");
    ComponentRegistry::Add<ModeSwitch>("ModeSwitch");
    ComponentRegistry::Add<FlatPanel>("FlatPanel");
}
