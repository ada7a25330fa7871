#pragma once
// The level run: loads the level of the profile's level number, keeps the game state and runs the timed win
// and lose sequences. A scene singleton placed in the main scene, beside its BattleController.
//
//   GameController::Instance()->NextLevel();    // the win screen's button
//   GameController::Instance()->LoadLevel();    // the lose screen's button: the same level again
//   GameController::Instance()->SetLose();      // the input controller, when the last hero died
//   GameController::Instance()->gameState       // PreGame from a win or lose until the next load
//
// One play ends once: the first sequence (win or lose) to start holds, and while the state is PreGame a
// later boss death or loss of the last hero starts nothing. A load request for a level the battle controller
// refuses (missing template, no hero, more than five) changes nothing: the level number, the state and the
// running level stay as they were.

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/singleton/singleton.h"
#include "game/vocabulary/boss_die_event.h"
#include "game/vocabulary/game_state.h"
#include "platform/routine/routine.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class BattleController;
class CameraController;
class EffectController;
class InputController;
struct LevelData;

class GameController : public Nimbra::Core::Runtime::Singleton::Singleton<GameController> {
public:
    static constexpr std::string_view FullName = "GameController";

    // Seconds from the start of a sequence to asking its screen to show (each screen waits 3 s more).
    static constexpr float WinScreenDelay = 2.0f;
    static constexpr float LoseScreenDelay = 1.0f;

    // How a play ended, for the program's log: the profile's level number, won or lost, and the frames from
    // the level becoming playable to the start of the sequence.
    struct LevelOutcome {
        int levelNumber = 0;
        bool won = false;
        std::int64_t frames = 0;
    };

    void Init() override;  // subscribes to boss deaths (never removed)
    void Start() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Each starts loading and returns true, or returns false when the level is refused (one error line).
    bool LoadLevel();      // same level number
    bool NextLevel();      // level number + 1
    bool PreviousLevel();  // level number - 1
    void SetInit();        // the battle controller, once the new level is set up
    void SetCameraInit();
    void SetLose();
    void SetWin();  // the win sequence without confetti
    void BossDieCallback(const BossDieEvent& e);
    void SetGameState(GameState state) { gameState = state; }

    // The level description taken from the game data at each load (none before the first).
    const LevelData* levelData = nullptr;
    Platform::RoutineHandle crtLoadLevel;
    GameState gameState = GameState::InGame;

    Platform::Ref<BattleController> battleController;
    Platform::Ref<CameraController> cameraController;
    Platform::Ref<InputController> inputController;
    Platform::Ref<EffectController> effectController;

    // True from SetInit() to the start of the next load: a level is in the scene and can be won or lost.
    bool LevelPlayable() const { return levelPlayable; }
    // Called once per play when its win or lose sequence starts (after the outcome line is logged).
    std::function<void(const LevelOutcome&)> onLevelOutcome;

private:
    void StartLoad();
    bool TryEnd(bool won);  // false when the play has already ended or no level is playable
    Platform::Routine IeLoadLevel();
    Platform::Routine IeWin();
    Platform::Routine IeLose();

    Platform::RoutineHandle crtWin;
    Platform::RoutineHandle crtLose;
    bool levelPlayable = false;
    std::int64_t playableFrame = 0;
};

}  // namespace Trailblade
