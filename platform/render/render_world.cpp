/*
 * Renderers are removed in constant time by moving the last one into the gap, each keeping its
 * index in worldSlot (-1 when out), so their order can change; lights are searched for linearly
 * and keep theirs.
 */
#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace Platform {

void RenderWorld::Add(MeshRenderer* renderer) {
    if (renderer->worldSlot >= 0) return;
    renderer->worldSlot = static_cast<std::int32_t>(renderers.size());
    renderers.push_back(renderer);
}

void RenderWorld::Remove(MeshRenderer* renderer) {
    auto slot = renderer->worldSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= renderers.size() || renderers[slot] != renderer) return;
    renderers[slot] = renderers.back();
    renderers[slot]->worldSlot = slot;
    renderers.pop_back();
    // Must follow the move: if the renderer was the last element, line order has just given it its
    // old slot back.
    renderer->worldSlot = -1;
}

void RenderWorld::Add(Light* light) {
    if (std::find(lights.begin(), lights.end(), light) == lights.end()) lights.push_back(light);
}

void RenderWorld::Remove(Light* light) {
    std::erase(lights, light);
}

}  // namespace Platform
