/*
 * One-shot set-up: Start gathers the shapes, sets the layer on the object that holds each one,
 * then destroys this component, so shapes added afterwards keep their own layer.
 */
#include "game/vocabulary/tag_extension.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {

void TagExtension::Start() {
    std::vector<Platform::Collider*> found;
    GetComponentsInChildren(found);
    // Drops entries the field already held.
    colliders.clear();
    for (Platform::Collider* collider : found) {
        colliders.emplace_back(collider);
        collider->GetSceneObject()->SetLayer(layer);
    }
    Platform::Destroy(this);
}

void TagExtension::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("colliders", colliders);
    v.Field("layer", layer);
}

}  // namespace Trailblade
