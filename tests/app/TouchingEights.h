#pragma once
// A saved field of two touching eights on the first room's floor (its top at y -11.1; an eight's
// radius is 0.583): the game's first physics steps merge them, a merge worth 4, however slowly a
// busy machine runs the window.
#include "engine/core/Application.h"
#include "game/ItemData.h"

namespace app_test {

inline ItemData TwoTouchingEights() {
    ItemData field;
    field.version = engine::Application::version();
    for (float x : {-0.575f, 0.575f}) {
        Item eight;
        eight.value = 8;
        eight.pos = {x, -11.1f + 0.583f, 0};
        field.data.push_back(eight);
    }
    return field;
}

}  // namespace app_test
