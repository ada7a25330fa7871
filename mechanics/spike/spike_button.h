#pragma once
// A spike pressure button: its plate (`spikeModel`) and the spikes under `spikeParent`. A hero entering the
// button's trigger volume lowers raised spikes or raises lowered ones; each press runs a routine that holds
// the button for 4 seconds, and contacts meanwhile are dropped, not queued. Enemies never press it.
//
// Key buttons derive from it and replace its raise and lower routines. A button switched off (its level
// replaced, or deactivated) finishes the tweens it started at once, so nothing of it keeps moving objects
// that are going away, and it is free to be pressed again when it comes back.

#include <string>
#include <vector>

#include "mechanics/spike/spike.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class SpikeButton : public Platform::Behaviour {
public:
    static constexpr float PlateTravel = 0.1f;  // world units the plate moves
    static constexpr float PlateTime = 0.25f;   // seconds
    static constexpr float LockSeconds = 4.0f;  // a press holds the button this long

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Platform::Collider* other) override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the button can start in a level; else why, naming the field. Key buttons check their door.
    virtual bool CheckSetup(std::string& problem) const;

    void On();   // starts the raise routine unless it runs
    void Off();  // starts the lower routine unless it runs
    void SetMaterial(const Platform::AssetRef<Platform::Material>& mat);  // the plate's first slot
    bool IsLocked() const { return crtOn.IsRunning() || crtOff.IsRunning(); }

    Platform::Ref<Platform::Transform> spikeModel;
    Platform::Ref<Platform::Transform> spikeParent;
    std::vector<Platform::Ref<Spike>> skipes;  // the Spike of each child of spikeParent, found at start
    bool IsOn = true;
    Platform::Ref<Platform::MeshRenderer> meshRender;  // of spikeModel, found at start
    Platform::RoutineHandle crtOn;
    Platform::RoutineHandle crtOff;

protected:
    virtual Platform::Routine IeOn();
    virtual Platform::Routine IeOff();
    // The class name errors start with.
    virtual const char* KindName() const { return "SpikeButton"; }
    // What every button needs: a plate, a spike parent and a trigger volume of its own.
    bool CheckButton(std::string& problem) const;
    void MovePlate(float by) const;  // tweens the plate's world height by `by`
    // Finishes at once the tweens this button started; key buttons add their door.
    virtual void FinishTweens();
};

}  // namespace Trailblade
