#include "units/boss/boss.h"

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/vocabulary/boss_die_event.h"
#include "game/vocabulary/effect_type.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "ui/screens/dragon_hp.h"
#include "ui/screens/top_panel.h"
#include "ui/screens/ui_main_manager.h"

namespace Trailblade {

void Boss::SetInfo() {
    IsFireballComplete = false;
    IsFireSpreadComplete = false;
    if (GameData* data = GameData::Current()) Hp = data->gameConfig.BossHp;
}

void Boss::SetDie() {
    if (crtAtk) StopRoutine(crtAtk);
    StopAllRoutines();
    if (centerTrans)
        if (Platform::Transform* fx =
                SpawnEffect(static_cast<std::uint8_t>(EffectType::BossDie), centerTrans->Position())) {
            fx->SetLocalEulerAngles(Platform::Vector3(-90.0f, 0.0f, 0.0f));
            fx->SetLocalScale(Platform::Vector3(1.0f));
        }
    Nimbra::Core::Runtime::EventManager::EventManager::Instance().Raise(BossDieEvent());
    Platform::Destroy(GetSceneObject());
}

void Boss::OnHpChanged() {
    const UIMainManager* ui = UIMainManager::Instance();
    if (ui == nullptr || !ui->topPanel) return;
    if (DragonHp* bar = ui->topPanel->dragonHp.Get()) bar->SetHp(Hp);
}

void Boss::VisitFields(Platform::FieldVisitor& v) {
    Enemy::VisitFields(v);
    v.Field("FOVSensorTrigger", FOVSensorTrigger);
    v.Field("rangeSensor", rangeSensor);
    v.Field("posFire", posFire);
}

}  // namespace Trailblade
