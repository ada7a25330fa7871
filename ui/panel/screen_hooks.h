#pragma once
// How the screens reach the running game without including the flow above them: the flow fills these once
// at start-up (lazily evaluated, so wake order does not matter) and tests set them to their fixtures. Empty
// hooks read as "no game": the screens log a warning and fall back to safe values.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/math/math.h"

namespace Trailblade {

class GameConfig;
class PlayerProfile;

struct ScreenHooks {
    std::function<const GameConfig*()> gameConfig;  // GameManager's gameData.gameConfig
    std::function<PlayerProfile*()> profile;        // GameManager's PlayerProfile
    std::function<void()> nextLevel;                // GameController.NextLevel (the win screen's button)
    std::function<void()> retry;                    // GameController.LoadLevel (the lose screen's button)

    static ScreenHooks& Get();
    // Reads the hooks: null when unset or when they give null.
    static const GameConfig* Config();
    static PlayerProfile* Profile();

    // The values the screens read; nullopt without a game to read them from.
    static std::optional<std::int32_t> BossHp();
    static std::optional<std::int32_t> BoosterCount();    // bossterCount
    static std::optional<Platform::Color> BoosterGrey();  // boosterColourGrey
    static std::optional<std::int32_t> GameLevel();
    static std::optional<std::int32_t> Gold();
};

}  // namespace Trailblade
