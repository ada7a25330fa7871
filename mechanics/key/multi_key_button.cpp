/*
 * Opens a door when the plates under one node have all been stepped on. Start lists the plates and
 * hands each a pointer to this group; a plate reports back through OnTriggerKey, and the report
 * that brings keyCount up to the number listed turns the door and sinks the plates.
 */
#include "mechanics/key/multi_key_button.h"

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Trailblade {

void MultiKeyButton::Start() {
    // A plate listed twice would raise the number needed while still reporting only once, so the
    // door could not open.
    keys.clear();
    if (const Platform::Transform* parent = keyParent.Get())
        for (const Platform::Transform* child : parent->Children())
            if (KeyChild* key = child->GetComponent<KeyChild>()) keys.emplace_back(key);
    SetInfo();
}

void MultiKeyButton::OnDisable() {
    if (door) Platform::Tweens::Kill(door->GetTransform(), true);
}

void MultiKeyButton::SetInfo() {
    for (const Platform::Ref<KeyChild>& key : keys)
        if (KeyChild* k = key.Get()) k->Init(this);
}

void MultiKeyButton::OnTriggerKey() {
    ++keyCount;
    Platform::Log::Info(std::to_string(keyCount));
    // With three plates, counts 1 and 2 leave the door alone and 3 opens it. The cast keeps the
    // comparison between signed numbers.
    if (keyCount >= static_cast<std::int32_t>(keys.size())) OnDoor();
}

void MultiKeyButton::OnDoor() {
    if (door)
        Platform::Tweens::Rotate(door->GetTransform(), Platform::Vector3(0.0f, OpenAngle, 0.0f), DoorTime);
    for (const Platform::Ref<KeyChild>& key : keys)
        if (KeyChild* k = key.Get()) k->Off();
}

void MultiKeyButton::OffDoor() {
    if (door) Platform::Tweens::Rotate(door->GetTransform(), Platform::Vector3(0.0f), DoorTime);
    for (const Platform::Ref<KeyChild>& key : keys)
        if (KeyChild* k = key.Get()) k->On();
}

bool MultiKeyButton::CheckSetup(std::string& problem) const {
    if (!keyParent) {
        problem = "MultiKeyButton.keyParent: expected the node of the group's plates, found none";
        return false;
    }
    if (!door) {
        problem = "MultiKeyButton.door: expected a Door, found none";
        return false;
    }
    // Stops at the first faulty child, and within it at the first missing part. It uses the same
    // two finders as Init, so a plate that passes here gets a volume and a renderer there. A
    // parent without children passes.
    for (const Platform::Transform* child : keyParent->Children()) {
        const KeyChild* key = child->GetComponent<KeyChild>();
        const std::string name = "'" + child->GetSceneObject()->Name() + "'";
        if (key == nullptr)
            problem = "MultiKeyButton.keyParent: expected a KeyChild on every child, found " + name +
                      " without one";
        else if (!key->spikeModel)
            problem = "KeyChild.spikeModel: expected the plate's node, found none on " + name;
        else if (key->FindVolume() == nullptr)
            problem = "KeyChild: expected a box trigger volume (BoxCollider, isTrigger) on " + name +
                      ", found none";
        else if (key->FindRenderer() == nullptr)
            problem = "KeyChild: expected a MeshRenderer on the first child of " + name + ", found none";
        else
            continue;
        // Reached only when a branch above has filled in `problem`; a sound plate has already gone
        // on to the next child.
        return false;
    }
    return true;
}

void MultiKeyButton::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("keyParent", keyParent);
    v.Field("door", door);
}

}  // namespace Trailblade
