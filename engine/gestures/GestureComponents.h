#pragma once
// Registers the recogniser components under the names templates use ("DragRecognizer", ...).
namespace engine {

void RegisterGestureComponents();

}  // namespace engine
