#include "ui/panel/screen_hooks.h"

namespace Trailblade {

ScreenHooks& ScreenHooks::Get() {
    static ScreenHooks hooks;
    return hooks;
}

const GameConfig* ScreenHooks::Config() {
    const ScreenHooks& hooks = Get();
    return hooks.gameConfig ? hooks.gameConfig() : nullptr;
}

PlayerProfile* ScreenHooks::Profile() {
    const ScreenHooks& hooks = Get();
    return hooks.profile ? hooks.profile() : nullptr;
}

// The data rooms land after the screens; until then there is nothing to read.
std::optional<std::int32_t> ScreenHooks::BossHp() {
    return std::nullopt;
}
std::optional<std::int32_t> ScreenHooks::BoosterCount() {
    return std::nullopt;
}
std::optional<Platform::Color> ScreenHooks::BoosterGrey() {
    return std::nullopt;
}
std::optional<std::int32_t> ScreenHooks::GameLevel() {
    return std::nullopt;
}
std::optional<std::int32_t> ScreenHooks::Gold() {
    return std::nullopt;
}

}  // namespace Trailblade
