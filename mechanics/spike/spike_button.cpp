/*
 * Turns a hero's contact into a flip of IsOn and one run of IeOn or IeOff, which change the
 * plate's material and move the plate and the spikes. Start has to come first, as it fills the
 * spike list and the renderer those routines use. The routine handles act as the lock: set when a
 * routine starts, cleared by its last line or by OnDisable. Moves are relative, so raising and
 * lowering must alternate for everything to return to its place. CheckSetup reads only the wired
 * nodes, so it can run before Start.
 */
#include "mechanics/spike/spike_button.h"

#include "game/data/game_data.h"
#include "game/vocabulary/game_tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Trailblade {

void SpikeButton::Start() {
    // Without this a second Start would list each spike twice, and a press would then shift its
    // volume by 6 units instead of 3.
    skipes.clear();
    if (const Platform::Transform* parent = spikeParent.Get())
        for (const Platform::Transform* child : parent->Children())
            if (Spike* spike = child->GetComponent<Spike>()) skipes.emplace_back(spike);
    // Nothing is moved here, so the spikes must be placed raised for the first press to lower
    // them.
    IsOn = true;
    meshRender = spikeModel ? spikeModel->GetComponent<Platform::MeshRenderer>() : nullptr;
}

void SpikeButton::OnDisable() {
    // The engine has stopped the routines; their tweens end where they were going.
    FinishTweens();
    // A stopped routine never reaches the line that clears its handle, so it is done here.
    crtOn = {};
    crtOff = {};
}

void SpikeButton::FinishTweens() {
    Platform::Tweens::Kill(spikeModel.Get(), true);
    for (const Platform::Ref<Spike>& spike : skipes)
        if (const Spike* s = spike.Get()) Platform::Tweens::Kill(s->spikeTrans.Get(), true);
}

void SpikeButton::OnTriggerEnter(Platform::Collider* other) {
    // The lock is tested before IsOn flips; otherwise a dropped contact would leave IsOn at odds
    // with the spikes.
    if (other == nullptr || !other->GetSceneObject()->CompareTag(GameTags::Player) || IsLocked()) return;
    const bool wasOn = IsOn;
    IsOn = !IsOn;
    if (wasOn)
        Off();
    else
        On();
}

void SpikeButton::On() {
    if (!crtOn && IsActiveAndEnabled()) crtOn = StartRoutine(IeOn());
}

void SpikeButton::Off() {
    if (!crtOff && IsActiveAndEnabled()) crtOff = StartRoutine(IeOff());
}

void SpikeButton::SetMaterial(const Platform::AssetRef<Platform::Material>& mat) {
    if (meshRender) meshRender->SetMaterial(mat);
}

void SpikeButton::MovePlate(float by) const {
    if (Platform::Transform* plate = spikeModel.Get())
        Platform::Tweens::MoveY(plate, plate->Position().y + by, PlateTime);
}

namespace {
void MoveVolumes(const std::vector<Platform::Ref<Spike>>& spikes, bool raise) {
    for (const Platform::Ref<Spike>& ref : spikes) {
        Spike* spike = ref.Get();
        if (spike == nullptr) continue;
        if (raise)
            spike->On();
        else
            spike->Off();
        // The volume jumps at once while the blade takes its tween time: a centre at 0.3 goes to
        // -2.7 and back. No tween has to be finished for it on disable.
        if (Platform::BoxCollider* volume = spike->Volume())
            volume->SetCenter(volume->Center() +
                              Platform::Vector3(0.0f, raise ? Spike::VolumeDrop : -Spike::VolumeDrop, 0.0f));
    }
}
}  // namespace

Platform::Routine SpikeButton::IeOn() {
    if (GameData* data = GameData::Current()) SetMaterial(data->gameConfig.On);
    MovePlate(PlateTravel);
    MoveVolumes(skipes, true);
    // The wait outlasts the plate and blade tweens, so the next press measures its moves from
    // settled heights.
    co_await Platform::WaitForSeconds{LockSeconds};
    crtOn = {};
}

Platform::Routine SpikeButton::IeOff() {
    if (GameData* data = GameData::Current()) SetMaterial(data->gameConfig.Off);
    MovePlate(-PlateTravel);
    MoveVolumes(skipes, false);
    co_await Platform::WaitForSeconds{LockSeconds};
    crtOff = {};
}

bool SpikeButton::CheckButton(std::string& problem) const {
    const std::string kind = KindName();
    bool trigger = false;
    std::vector<Platform::Collider*> colliders;
    GetSceneObject()->GetComponents(colliders);
    // One trigger of whatever shape is enough, and solid colliders beside it do no harm.
    for (const Platform::Collider* c : colliders) trigger = trigger || c->IsTrigger();
    if (!spikeModel) {
        problem = kind + ".spikeModel: expected the plate's node, found none";
    } else if (!spikeParent) {
        problem = kind + ".spikeParent: expected a node (it may have no children), found none";
    } else if (!trigger) {
        problem =
            kind + ": expected a trigger collider on its object for the heroes to step into, found none";
    } else {
        return true;
    }
    return false;
}

bool SpikeButton::CheckSetup(std::string& problem) const {
    if (!CheckButton(problem)) return false;
    if (spikeModel->GetComponent<Platform::MeshRenderer>() == nullptr) {
        problem = "SpikeButton.spikeModel: expected a node with a MeshRenderer, found '" +
                  spikeModel->GetSceneObject()->Name() + "' without one";
        return false;
    }
    // Start skips a child without a Spike silently, so this loop is what reports it; the first
    // faulty child ends the check.
    for (const Platform::Transform* child : spikeParent->Children()) {
        const Spike* spike = child->GetComponent<Spike>();
        const std::string name = "'" + child->GetSceneObject()->Name() + "'";
        if (spike == nullptr)
            problem =
                "SpikeButton.spikeParent: expected a Spike on every child, found " + name + " without one";
        else if (!spike->spikeTrans)
            problem = "Spike.spikeTrans: expected the blade's node, found none on " + name;
        else if (spike->Volume() == nullptr)
            problem =
                "Spike: expected a box trigger volume (BoxCollider, isTrigger) on " + name + ", found none";
        else
            continue;
        return false;
    }
    return true;
}

void SpikeButton::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("spikeModel", spikeModel);
    v.Field("spikeParent", spikeParent);
}

}  // namespace Trailblade
