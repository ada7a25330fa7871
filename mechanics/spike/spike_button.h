#pragma once
// A spike pressure button: its plate (`spikeModel`) and the spikes under `spikeParent`. Key buttons derive
// from it and replace its raise and lower routines.

#include <string>
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class SpikeButton : public Platform::Behaviour {
public:
    void Start() override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the button can start in a level; else why, naming the field. Key buttons add their door.
    virtual bool CheckSetup(std::string& problem) const;

    void On();   // starts the raise routine unless it runs
    void Off();  // starts the lower routine unless it runs
    void SetMaterial(const Platform::AssetRef<Platform::Material>& mat);  // the plate's first slot

    Platform::Ref<Platform::Transform> spikeModel;
    Platform::Ref<Platform::Transform> spikeParent;
    bool IsOn = true;
    Platform::Ref<Platform::MeshRenderer> meshRender;  // of spikeModel, found at start
    Platform::RoutineHandle crtOn;
    Platform::RoutineHandle crtOff;

protected:
    virtual Platform::Routine IeOn();
    virtual Platform::Routine IeOff();
};

}  // namespace Trailblade
