#pragma once
// What there is to draw in an engine: the enabled renderers and lights, registered by their enable hooks. It
// is plain CPU state (headless runs keep it too, and never draw); RenderLists reads it each frame.

#include <vector>

#include "platform/scene/engine.h"

namespace Platform {

class MeshRenderer;
class Light;

class RenderWorld final : public EngineService {
public:
    explicit RenderWorld(Engine&) {}

    const std::vector<MeshRenderer*>& Renderers() const { return renderers; }
    const std::vector<Light*>& Lights() const { return lights; }
    Light* MainLight() const { return lights.empty() ? nullptr : lights.front(); }

    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void Add(Light* light);
    void Remove(Light* light);

private:
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
};

}  // namespace Platform
