/*
 * Keeps a light listed in the engine's RenderWorld while it is enabled, and exposes its colour,
 * ambient and shadow settings to field visitors.
 */
#include "platform/render/light.h"

#include "platform/render/render_world.h"
#include "platform/scene/engine.h"

namespace Platform {

void Light::OnEnable() {
    GetSceneObject()->GetEngine()->Service<RenderWorld>().Add(this);
}

void Light::OnDisable() {
    // Either the engine or the service may be absent here, and then there is nothing to leave.
    if (Engine* engine = GetSceneObject()->GetEngine())
        if (RenderWorld* world = engine->FindService<RenderWorld>()) world->Remove(this);
}

void Light::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("color", color);
    visitor.Field("intensity", intensity);
    visitor.Field("ambientSky", ambientSky);
    visitor.Field("ambientGround", ambientGround);
    visitor.Field("shadows", shadows);
    visitor.Field("shadowStrength", shadowStrength);
    visitor.Field("shadowDistance", shadowDistance);
    visitor.Field("shadowBias", shadowBias);
}

}  // namespace Platform
