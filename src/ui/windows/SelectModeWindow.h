#pragma once
// The choice between the 3D game and the older flat game, each in a scene of its own with its own
// saved field. A choice closes the window, saves the field in play and loads the chosen scene.
#include <memory>
#include <string>

#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_SelectModeWindowByName.h"

class SelectModeWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "SelectModeWindow";
    // The scenes of the two modes.
    static constexpr const char* Scene3d = "Main";
    static constexpr const char* Scene2d = "Flat";

    SelectModeWindow();

    std::unique_ptr<UIExport_SelectModeWindowByName> uis;

protected:
    void OnInit() override;

private:
    void Choose(const std::string& scene);
};
