#pragma once
// Set-up component: at start puts every collision shape of its object and its active descendants on `layer`,
// then removes itself.

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class TagExtension : public Platform::Behaviour {
public:
    void Start() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    std::vector<Platform::Ref<Platform::Collider>> colliders;  // found at start
    std::int32_t layer = 0;                                    // layer number given to each shape's object
};

}  // namespace Trailblade
