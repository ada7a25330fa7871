#pragma once
// A group of key plates under `keyParent` opening one door once every plate has been stepped on.

#include <cstdint>
#include <string>

#include "mechanics/key/door.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class MultiKeyButton : public Platform::Behaviour {
public:
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the plate group can start in a level; else why, naming the field.
    bool CheckSetup(std::string& problem) const;

    Platform::Ref<Platform::Transform> keyParent;
    Platform::Ref<Door> door;
    std::int32_t keyCount = 0;  // plates stepped on
};

}  // namespace Trailblade
