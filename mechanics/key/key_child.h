#pragma once
// One plate of a group (MultiKeyButton): the first hero to step on it counts it for the group, once. When
// the group opens its door every plate sinks, and its trigger volume drops 3 units below the floor where
// nothing can touch it. Set up by the group (Init); until then it ignores contacts.

#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class MultiKeyButton;

class KeyChild : public Platform::Behaviour {
public:
    static constexpr float PlateTravel = 0.1f;   // world units
    static constexpr float PlateTime = 0.25f;    // seconds
    static constexpr float VolumeDrop = 3.0f;    // local units
    static constexpr float LockSeconds = 10.0f;  // a move holds the plate this long

    void OnDisable() override;
    void OnTriggerEnter(Platform::Collider* other) override;
    void VisitFields(Platform::FieldVisitor& v) override;

    void Init(MultiKeyButton* key);
    void On();   // starts the raise routine unless it runs
    void Off();  // starts the sink routine unless it runs
    void SetMaterial(const Platform::AssetRef<Platform::Material>& mat);  // first slot of meshRender
    // The box trigger volume of the plate's object and the mesh renderer of its first child, as Init finds
    // them; null when the template lacks them.
    Platform::BoxCollider* FindVolume() const;
    Platform::MeshRenderer* FindRenderer() const;

    Platform::Ref<MultiKeyButton> multiKey;
    Platform::Ref<Platform::Transform> spikeModel;
    Platform::Ref<Platform::BoxCollider> col;
    Platform::RoutineHandle crtOn;
    Platform::RoutineHandle crtOff;
    Platform::Ref<Platform::MeshRenderer> meshRender;
    bool IsColliderHero = false;

protected:
    virtual Platform::Routine IeOn();
    virtual Platform::Routine IeOff();
    void Move(bool raise);
};

}  // namespace Trailblade
