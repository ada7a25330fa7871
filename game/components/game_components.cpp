/*
 * Runs the registration functions of the core library and of the game's rooms in one fixed
 * sequence, once per process. The calls sit in the initialiser of a function-local static, so the
 * first caller does the work and later callers return at once.
 */
#include "game/components/game_components.h"

#include "core/components/core_components.h"
#include "game/camera/camera_components.h"
#include "game/flow/flow_components.h"
#include "game/input/input_components.h"
#include "game/level/level_components.h"
#include "game/vocabulary/vocabulary_components.h"
#include "mechanics/booster/booster_mechanics_components.h"
#include "mechanics/key/key_components.h"
#include "mechanics/spike/spike_components.h"
#include "ui/booster/booster_components.h"
#include "ui/effects/effects_components.h"
#include "ui/hand/hand_components.h"
#include "ui/panel/panel_components.h"
#include "ui/screens/screens_components.h"
#include "units/ai/ai_components.h"
#include "units/attack/attack_components.h"
#include "units/boss/boss_components.h"
#include "units/enemy/enemy_components.h"
#include "units/hero/hero_components.h"
#include "units/ragdoll/ragdoll_components.h"

namespace Trailblade {

void RegisterGameComponents() {
    // A second thread arriving during the first call waits here until the list is done. If a
    // registration throws, the static stays unset and the next call starts again from the top.
    // Nothing called in here may call RegisterGameComponents itself, since re-entering the
    // initialiser is undefined.
    static const bool registered = [] {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterVocabularyComponents();
        RegisterRagdollComponents();
        RegisterAiComponents();
        RegisterAttackComponents();
        RegisterEnemyComponents();
        RegisterBossComponents();
        RegisterHeroComponents();
        RegisterSpikeComponents();
        RegisterKeyComponents();
        RegisterBoosterMechanicsComponents();
        RegisterEffectsComponents();
        RegisterPanelComponents();
        RegisterBoosterComponents();
        RegisterScreensComponents();
        RegisterHandComponents();
        RegisterInputComponents();
        RegisterCameraComponents();
        RegisterLevelComponents();
        RegisterFlowComponents();
        return true;
    }();
    (void)registered;
}

}  // namespace Trailblade
