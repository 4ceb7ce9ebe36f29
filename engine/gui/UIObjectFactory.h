#pragma once
// Makes the objects packages describe. A game may replace the loader class (every loader a
// package or code creates is then of that class).
#include <functional>
#include <memory>

namespace engine::gui {

class GLoader;

class UIObjectFactory {
public:
    using LoaderCreator = std::function<std::shared_ptr<GLoader>()>;
    static void SetLoaderExtension(LoaderCreator creator);
    static std::shared_ptr<GLoader> NewLoader();
    static void Reset();
};

}  // namespace engine::gui
