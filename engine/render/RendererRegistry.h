#pragma once
// The enabled renderers, so a camera does not walk the whole scene to find them.
#include <vector>

namespace engine {

class Renderer;

class RendererRegistry {
public:
    static void Add(Renderer* renderer);
    static void Remove(Renderer* renderer);
    static const std::vector<Renderer*>& All();
};

}  // namespace engine
