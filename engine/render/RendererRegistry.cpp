#include "engine/render/RendererRegistry.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Renderer*>& List() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

}  // namespace

void RendererRegistry::Add(Renderer* renderer) {
    List().push_back(renderer);
}

void RendererRegistry::Remove(Renderer* renderer) {
    auto& list = List();
    auto it = std::find(list.begin(), list.end(), renderer);
    if (it == list.end()) return;
    // Order does not matter for drawing: opaque batches are order-free, transparent ones are sorted.
    *it = list.back();
    list.pop_back();
}

const std::vector<Renderer*>& RendererRegistry::All() {
    return List();
}

}  // namespace engine
