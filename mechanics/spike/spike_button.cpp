#include "mechanics/spike/spike_button.h"

#include "game/data/game_data.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {

void SpikeButton::Start() {
    IsOn = true;
    meshRender = spikeModel ? spikeModel->GetComponent<Platform::MeshRenderer>() : nullptr;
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

Platform::Routine SpikeButton::IeOn() {
    if (GameData* data = GameData::Current()) SetMaterial(data->gameConfig.On);
    co_await Platform::WaitForSeconds{4.0f};
    crtOn = {};
}

Platform::Routine SpikeButton::IeOff() {
    if (GameData* data = GameData::Current()) SetMaterial(data->gameConfig.Off);
    co_await Platform::WaitForSeconds{4.0f};
    crtOff = {};
}

bool SpikeButton::CheckSetup(std::string& problem) const {
    (void)problem;
    return true;
}

void SpikeButton::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("spikeModel", spikeModel);
    v.Field("spikeParent", spikeParent);
}

}  // namespace Trailblade
