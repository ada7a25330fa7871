#pragma once
// How the screens reach the running game without including the flow above them: the flow fills these once
// at start-up (read when used, so wake order does not matter) and tests set them to their fixtures. An unset
// hook reads as "no game": the screens log a warning where it matters and fall back to safe values.
//
//   ScreenHooks& hooks = ScreenHooks::Get();
//   hooks.gameConfig = [] { return &GameManager::Instance()->gameData.gameConfig; };
//   hooks.gameLevel = [] { return GameManager::Instance()->PlayerProfile().GameLevel(); };
//   hooks.gold = [] { return GameManager::Instance()->PlayerProfile().Gold(); };
//   hooks.nextLevel = [] { GameController::Instance()->NextLevel(); };
//   hooks.retry = [] { GameController::Instance()->LoadLevel(); };
//   hooks.levelPlaying = [] { return GameController::Instance()->gameState == GameState::InGame; };

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/math/math.h"

namespace Trailblade {

struct GameConfig;

struct ScreenHooks {
    std::function<const GameConfig*()>
        gameConfig;                           // the game data's configuration (BossHp, bossterCount, grey)
    std::function<std::int32_t()> gameLevel;  // the profile's level number
    std::function<std::int32_t()> gold;       // the profile's gold
    // The screens' buttons; each returns whether the level started loading (a refused level keeps the
    // screen up, so the player is never left without one).
    std::function<bool()> nextLevel;  // the win screen's button: the next level
    std::function<bool()> retry;      // the lose screen's button: the same level again
    // False once a win or loss has begun (PreGame) until the next level loads: the booster bar fires nothing.
    std::function<bool()> levelPlaying;

    static ScreenHooks& Get();

    // The values the screens read; nullopt when the hook is unset (or gives no configuration).
    static const GameConfig* Config();
    static std::optional<std::int32_t> BossHp();
    static std::optional<std::int32_t> BoosterCount();    // bossterCount
    static std::optional<Platform::Color> BoosterGrey();  // boosterColourGrey
    static std::optional<std::int32_t> GameLevel();
    static std::optional<std::int32_t> Gold();
    static bool LevelPlaying();  // true when the hook is unset (no game: nothing to end)
};

}  // namespace Trailblade
