/*
 * Keeps the enabled lights in one list, in the order they were enabled, and one ambient colour
 * shared by the whole program.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {
namespace {

std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}

const Color kDefaultAmbient{0.4f, 0.4f, 0.4f, 1};
Color& Ambient() {
    static Color ambient = kDefaultAmbient;
    return ambient;
}

}  // namespace

// The light enabled longest ago wins; disabling and re-enabling it moves it to the back of the
// list.
Light* Light::main() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

void Light::OnEnable() {
    Enabled().push_back(this);
}

void Light::OnDisable() {
    std::erase(Enabled(), this);
}

void Light::LoadFields(Fields& fields) {
    fields("color", color);
    fields("intensity", intensity);
}

Color RenderSettings::ambientLight() {
    return Ambient();
}
void RenderSettings::SetAmbientLight(Color color) {
    Ambient() = color;
}
void RenderSettings::Reset() {
    Ambient() = kDefaultAmbient;
}

}  // namespace engine
