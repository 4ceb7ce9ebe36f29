/*
 * Adds the gesture recognisers to the component registry.
 */
#include "engine/gestures/GestureComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/gestures/DragRecognizer.h"
#include "engine/gestures/LongPressRecognizer.h"
#include "engine/gestures/PinchRecognizer.h"
#include "engine/gestures/SwipeRecognizer.h"
#include "engine/gestures/TapRecognizer.h"

namespace engine {

// The strings are keys of their own: renaming a class leaves them unchanged, while changing a
// string breaks the templates that use the old one.
void RegisterGestureComponents() {
    ComponentRegistry::Add<DragRecognizer>("DragRecognizer");
    ComponentRegistry::Add<TapRecognizer>("TapRecognizer");
    ComponentRegistry::Add<LongPressRecognizer>("LongPressRecognizer");
    ComponentRegistry::Add<PinchRecognizer>("PinchRecognizer");
    ComponentRegistry::Add<SwipeRecognizer>("SwipeRecognizer");
}

}  // namespace engine
