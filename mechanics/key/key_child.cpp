/*
 * Reports a hero's first contact to the plate's group, and later sinks or raises the plate when
 * the group says so. Init must come first, as it supplies the group, the volume and the renderer.
 * The contact that completes the group comes back to its plates as Off, which moves the model and
 * the trigger volume and holds the routine's handle for LockSeconds.
 */
#include "mechanics/key/key_child.h"

#include "game/data/game_data.h"
#include "game/vocabulary/game_tags.h"
#include "mechanics/key/multi_key_button.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Trailblade {

void KeyChild::Init(MultiKeyButton* key) {
    multiKey = key;
    col = FindVolume();
    IsColliderHero = false;
    meshRender = FindRenderer();
}

Platform::BoxCollider* KeyChild::FindVolume() const {
    Platform::BoxCollider* box = GetComponent<Platform::BoxCollider>();
    // A solid box counts as none, since it would never raise OnTriggerEnter.
    return box != nullptr && box->IsTrigger() ? box : nullptr;
}

Platform::MeshRenderer* KeyChild::FindRenderer() const {
    const auto& children = GetTransform()->Children();
    return children.empty() ? nullptr : children.front()->GetComponent<Platform::MeshRenderer>();
}

void KeyChild::OnDisable() {
    Platform::Tweens::Kill(spikeModel.Get(), true);
    // A routine stopped before its last line would leave its handle set, and On or Off would then
    // do nothing once the plate is enabled again.
    crtOn = {};
    crtOff = {};
}

void KeyChild::OnTriggerEnter(Platform::Collider* other) {
    if (IsColliderHero || other == nullptr || !other->GetSceneObject()->CompareTag(GameTags::Player)) return;
    MultiKeyButton* group = multiKey.Get();
    if (group == nullptr) return;  // not set up, or its group is gone
    // Set before the group is told, because the last plate's report sinks this same plate before
    // the call returns.
    IsColliderHero = true;
    group->OnTriggerKey();
}

void KeyChild::On() {
    if (!crtOn && IsActiveAndEnabled()) crtOn = StartRoutine(IeOn());
}

void KeyChild::Off() {
    if (!crtOff && IsActiveAndEnabled()) crtOff = StartRoutine(IeOff());
}

void KeyChild::SetMaterial(const Platform::AssetRef<Platform::Material>& mat) {
    if (meshRender) meshRender->SetMaterial(mat);
}

void KeyChild::Move(bool raise) {
    if (GameData* data = GameData::Current()) SetMaterial(raise ? data->gameConfig.On : data->gameConfig.Off);
    if (Platform::Transform* plate = spikeModel.Get())
        Platform::Tweens::MoveY(plate, plate->Position().y + (raise ? PlateTravel : -PlateTravel), PlateTime);
    // The volume jumps at once while the plate glides for a quarter of a second, so contact is cut
    // off as soon as the sinking starts.
    if (Platform::BoxCollider* volume = col.Get())
        volume->SetCenter(volume->Center() + Platform::Vector3(0.0f, raise ? VolumeDrop : -VolumeDrop, 0.0f));
}

Platform::Routine KeyChild::IeOn() {
    Move(true);
    co_await Platform::WaitForSeconds{LockSeconds};
    crtOn = {};
}

Platform::Routine KeyChild::IeOff() {
    Move(false);
    co_await Platform::WaitForSeconds{LockSeconds};
    crtOff = {};
}

void KeyChild::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("spikeModel", spikeModel);
}

}  // namespace Trailblade
