#pragma once
// The flat mode's small panel over the field: one button takes up the spike, as the Z key does;
// the other opens the mode select, as the M key does.
#include <memory>

#include "engine/core/Component.h"

namespace engine::gui {
class GObject;
}

class FlatPanel : public engine::Component {
public:
    static constexpr const char* Package = "Flat";

    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::gui::GObject> panel;
};
