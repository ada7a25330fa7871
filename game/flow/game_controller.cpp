/*
 * Runs the play cycle: load a level, mark it playable, end it, show a result screen. A load
 * request starts IeLoadLevel, which has the battle controller create the level; that in turn calls
 * SetInit, which hands the heroes to input and camera and makes the level playable. A boss death,
 * SetWin or SetLose then passes through TryEnd, which admits the first result and starts its timed
 * sequence. gameState and levelPlayable together decide whether a result counts, and the screen
 * hooks lead back to a new load.
 */
#include "game/flow/game_controller.h"

#include <string>

#include "core/event/event_manager.h"
#include "game/camera/camera_controller.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/input_controller.h"
#include "game/level/level_controller.h"
#include "game/vocabulary/game_over_event.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "ui/effects/effect_controller.h"
#include "ui/panel/screen_hooks.h"
#include "ui/screens/lose_ui.h"
#include "ui/screens/ui_main_manager.h"
#include "ui/screens/win_ui.h"
#include "units/hero/hero.h"

namespace Trailblade {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Log;

namespace {
const Platform::WaitForEndOfFrame endOfFrame{};
const Platform::WaitForSeconds winScreenWait{GameController::WinScreenDelay};
const Platform::WaitForSeconds loseScreenWait{GameController::LoseScreenDelay};

// Falls back to 0 without a manager, as BattleController does, so both judge the same level.
int CurrentLevelNumber() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->PlayerProfile().GameLevel() : 0;
}
}  // namespace

// Each use of these references below tests for null, so one that is not set only skips its own
// part of the work.
void GameController::VisitFields(Platform::FieldVisitor& v) {
    Singleton<GameController>::VisitFields(v);
    v.Field("battleController", battleController);
    v.Field("cameraController", cameraController);
    v.Field("inputController", inputController);
    v.Field("effectController", effectController);
}

void GameController::Init() {
    EventManager::Instance().AddListener(this, &GameController::BossDieCallback);
    // The screens' buttons reach the flow through their hooks (the screens sit below the flow).
    ScreenHooks& hooks = ScreenHooks::Get();
    // The hooks look the controller up at each call instead of capturing this, so a button pressed
    // when there is none gets false and not a dangling pointer.
    hooks.nextLevel = [] {
        GameController* game = GameController::Instance();
        return game != nullptr && game->NextLevel();
    };
    hooks.retry = [] {
        GameController* game = GameController::Instance();
        return game != nullptr && game->LoadLevel();
    };
    // Without a controller the answer is true: a screen running on its own counts as being in
    // play.
    hooks.levelPlaying = [] {
        const GameController* game = GameController::Instance();
        return game == nullptr || game->gameState == GameState::InGame;
    };
}

// Unlike LoadLevel it does not check first; a refused level is logged by CreateLevel later and
// never becomes playable.
void GameController::Start() {
    gameState = GameState::InGame;
    StartLoad();
}

bool GameController::LoadLevel() {
    BattleController* battle = battleController.Get();
    if (battle == nullptr || !battle->CheckLevel(CurrentLevelNumber())) return false;
    gameState = GameState::InGame;
    StartLoad();
    return true;
}

// Checks number + 1 before raising the profile's number, so a refusal leaves the profile alone.
// AddLevel must precede StartLoad, whose routine reads the number from the profile.
bool GameController::NextLevel() {
    BattleController* battle = battleController.Get();
    GameManager* manager = GameManager::Instance();
    if (battle == nullptr || manager == nullptr) return false;
    if (!battle->CheckLevel(manager->PlayerProfile().GameLevel() + 1)) return false;
    manager->PlayerProfile().AddLevel(1);
    gameState = GameState::InGame;
    StartLoad();
    return true;
}

// From level number 0 this asks for -1, which the template index wraps to the last template.
bool GameController::PreviousLevel() {
    BattleController* battle = battleController.Get();
    GameManager* manager = GameManager::Instance();
    if (battle == nullptr || manager == nullptr) return false;
    if (!battle->CheckLevel(manager->PlayerProfile().GameLevel() - 1)) return false;
    manager->PlayerProfile().AddLevel(-1);
    gameState = GameState::InGame;
    StartLoad();
    return true;
}

void GameController::StartLoad() {
    // Cleared at once, though the old level stays in the scene until the load runs; a death in
    // between must not end the new play.
    levelPlayable = false;
    // A sequence still waiting would ask its screen to show over the next level.
    StopRoutine(crtWin);
    StopRoutine(crtLose);
    crtLoadLevel = StartRoutine(IeLoadLevel());
}

// levelData is null during the wait and then points into the manager's game data, so it is valid
// only as long as the manager is. Running effects are stopped before the new level is requested.
Platform::Routine GameController::IeLoadLevel() {
    levelData = nullptr;
    co_await endOfFrame;
    if (GameManager* manager = GameManager::Instance()) levelData = &manager->gameData.levelData;
    if (EffectController* effects = effectController.Get()) effects->Stop();
    if (UIMainManager* ui = UIMainManager::Instance()) ui->SetInfo();
    if (BattleController* battle = battleController.Get()) battle->CreateLevel();
}

// The order counts: SetCameraInit reads the hero list that SetHeroInit receives. An early return
// leaves the level unplayable, so it can be neither won nor lost.
void GameController::SetInit() {
    BattleController* battle = battleController.Get();
    LevelController* level = battle != nullptr ? battle->levelController.Get() : nullptr;
    if (level == nullptr) return;
    if (InputController* input = inputController.Get()) input->SetHeroInit(level->heros);
    if (CameraController* camera = cameraController.Get())
        if (Platform::VirtualCamera* preBattle = camera->virtualCameraPreBattle.Get())
            preBattle->SetPriority(CameraController::PriorityLive);
    SetCameraInit();
    levelPlayable = true;
    playableFrame = Platform::Time::FrameCount();
}

void GameController::SetCameraInit() {
    InputController* input = inputController.Get();
    CameraController* camera = cameraController.Get();
    // The empty test must come before front(), which is undefined on an empty list.
    if (input == nullptr || camera == nullptr || input->heros.empty()) return;
    Platform::VirtualCamera* preBattle = camera->virtualCameraPreBattle.Get();
    Hero* lead = input->heros.front().Get();
    if (preBattle != nullptr && lead != nullptr) preBattle->SetFollow(lead->GetSceneObject()->GetTransform());
}

bool GameController::TryEnd(bool won) {
    // The first sequence holds; a level still loading cannot be won or lost.
    if (gameState == GameState::PreGame || !levelPlayable) return false;
    // Set before the callback below, so a SetWin or SetLose called from inside it is refused.
    gameState = GameState::PreGame;
    // Playable at frame 120 and ended at frame 420 gives 300 frames.
    const LevelOutcome outcome{CurrentLevelNumber(), won, Platform::Time::FrameCount() - playableFrame};
    Log::Info("Level " + std::to_string(outcome.levelNumber) + (won ? " won" : " lost") + " after " +
              std::to_string(outcome.frames) + " frames");
    // Calling an empty std::function throws, hence the test.
    if (onLevelOutcome) onLevelOutcome(outcome);
    return true;
}

void GameController::SetLose() {
    if (!TryEnd(false)) return;
    // The handle is kept so that StartLoad can stop the sequence while it still waits for its
    // screen.
    crtLose = StartRoutine(IeLose());
}

void GameController::SetWin() {
    if (!TryEnd(true)) return;
    crtWin = StartRoutine(IeWin());
}

void GameController::BossDieCallback(const BossDieEvent&) {
    // Repeats TryEnd's condition because the confetti plays before SetWin is reached; without it a
    // boss dying after a loss would still set it off.
    if (gameState == GameState::PreGame || !levelPlayable) return;
    if (CameraController* camera = cameraController.Get()) camera->PlayConfestiFx();
    SetWin();
}

// Effects start at once and the screen follows after WinScreenDelay. The UI is looked up after the
// wait, so no pointer is held across it.
Platform::Routine GameController::IeWin() {
    if (EffectController* effects = effectController.Get()) effects->Play();
    co_await winScreenWait;
    if (UIMainManager* ui = UIMainManager::Instance())
        if (WinUI* win = ui->winUI.Get()) win->SetInfo();
}

Platform::Routine GameController::IeLose() {
    // TryEnd has already run, so listeners to this event find the state at PreGame.
    EventManager::Instance().Raise(GameOverEvent{});
    co_await loseScreenWait;
    if (UIMainManager* ui = UIMainManager::Instance())
        if (LoseUI* lose = ui->loseUI.Get()) lose->SetInfo();
}

}  // namespace Trailblade
