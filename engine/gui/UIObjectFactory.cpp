/*
 * Makes loaders through one replaceable creator kept in a function static; NewLoader falls back to
 * a plain GLoader when no creator is set or the creator returns null.
 */
#include "engine/gui/UIObjectFactory.h"

#include "engine/gui/GLoader.h"

namespace engine::gui {

namespace {
UIObjectFactory::LoaderCreator& Creator() {
    static UIObjectFactory::LoaderCreator creator;
    return creator;
}
}  // namespace

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) {
    Creator() = std::move(creator);
}

std::shared_ptr<GLoader> UIObjectFactory::NewLoader() {
    if (Creator())
        if (auto loader = Creator()()) return loader;
    return std::make_shared<GLoader>();
}

void UIObjectFactory::Reset() {
    Creator() = nullptr;
}

}  // namespace engine::gui
