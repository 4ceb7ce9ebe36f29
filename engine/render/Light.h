#pragma once
// A directional light shining along its transform's forward, and the scene's ambient light.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;

    // The first enabled directional light, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    // "color", "intensity".
    void LoadFields(Fields& fields) override;
};

class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(Color color);
    static void Reset();
};

}  // namespace engine
