#pragma once
// The game's loader: every loader the package system makes is one. The game shows package items
// only: a url that names no item loads nothing (the base's LoadExternal), and a texture handed over
// is released with the loader's last reference to it.
#include <memory>
#include <string>

#include "engine/gui/GLoader.h"

class MyGLoader : public engine::gui::GLoader {
public:
    // For a picture that arrives from elsewhere for the current url; ignored without a url.
    void OnLoadSuccess(std::shared_ptr<const engine::Texture> texture);
    void OnLoadFail(const std::string& error);
};
