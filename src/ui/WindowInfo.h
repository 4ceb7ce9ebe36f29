#pragma once
// One entry of the window registry: how to make the window, its live instance, and what its
// latest opening asked for.
#include <functional>
#include <memory>
#include <string>

#include "ui/UILayer.h"

class BaseWindow;

// A window class's constructor without arguments.
using WindowFactory = std::function<std::shared_ptr<BaseWindow>()>;

struct WindowInfo {
    WindowFactory type;
    std::string scptName;
    std::shared_ptr<BaseWindow> ins;
    bool isCloseOnCloseAll = false;
    UILayer layer = UILayer::Bottom;
    bool ingoreSceneOprWhenOpen = true;
};
