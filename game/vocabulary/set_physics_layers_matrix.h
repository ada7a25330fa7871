#pragma once
// Set-up component: when it wakes, objects on the layer ray casts skip (layer 2) stop colliding with one
// another.

#include "platform/scene/behaviour.h"

namespace Trailblade {

class SetPhysicsLayersMatrix : public Platform::Behaviour {
public:
    void Awake() override;
};

}  // namespace Trailblade
