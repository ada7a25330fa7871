/*
 * Answers questions about the game by calling optional hooks kept in one shared object. Boss and
 * booster values go through Config, the others through a hook of their own, and nothing is cached
 * between calls. For the optional results, an unset hook or a null config gives no value, which
 * callers must tell apart from zero.
 */
#include "ui/panel/screen_hooks.h"

#include "game/data/game_config.h"

namespace Trailblade {

ScreenHooks& ScreenHooks::Get() {
    static ScreenHooks hooks;
    return hooks;
}

const GameConfig* ScreenHooks::Config() {
    const ScreenHooks& hooks = Get();
    return hooks.gameConfig ? hooks.gameConfig() : nullptr;
}

std::optional<std::int32_t> ScreenHooks::BossHp() {
    if (const GameConfig* config = Config()) return config->BossHp;
    return std::nullopt;
}

std::optional<std::int32_t> ScreenHooks::BoosterCount() {
    if (const GameConfig* config = Config()) return config->bossterCount;
    return std::nullopt;
}

std::optional<Platform::Color> ScreenHooks::BoosterGrey() {
    if (const GameConfig* config = Config()) return config->boosterColourGrey;
    return std::nullopt;
}

std::optional<std::int32_t> ScreenHooks::GameLevel() {
    const ScreenHooks& hooks = Get();
    if (hooks.gameLevel) return hooks.gameLevel();
    return std::nullopt;
}

std::optional<std::int32_t> ScreenHooks::Gold() {
    const ScreenHooks& hooks = Get();
    if (hooks.gold) return hooks.gold();
    return std::nullopt;
}

bool ScreenHooks::LevelPlaying() {
    const ScreenHooks& hooks = Get();
    // An unset hook counts as a level in play.
    return !hooks.levelPlaying || hooks.levelPlaying();
}

}  // namespace Trailblade
