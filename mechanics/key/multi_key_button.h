#pragma once
// A group of key plates under `keyParent` opening one door once every plate has been stepped on; then all
// plates sink and the group stays open for the rest of the level. A group with no plates never opens.

#include <cstdint>
#include <string>
#include <vector>

#include "mechanics/key/door.h"
#include "mechanics/key/key_child.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class MultiKeyButton : public Platform::Behaviour {
public:
    static constexpr float DoorTime = 0.3f;    // seconds a swing takes
    static constexpr float OpenAngle = 90.0f;  // door's world rotation about the vertical axis when open

    void Start() override;
    void OnDisable() override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the plate group can start in a level; else why, naming the field.
    bool CheckSetup(std::string& problem) const;

    void SetInfo();       // Init on every plate
    void OnTriggerKey();  // a plate's first hero contact
    void OnDoor();        // door open, plates down
    void OffDoor();       // door shut, plates up (no game code calls it)

    Platform::Ref<Platform::Transform> keyParent;
    std::vector<Platform::Ref<KeyChild>> keys;  // the KeyChild of each child of keyParent, found at start
    Platform::Ref<Door> door;
    std::int32_t keyCount = 0;  // plates stepped on
};

}  // namespace Trailblade
