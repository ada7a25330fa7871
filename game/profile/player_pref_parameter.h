#pragma once
// Store keys of the player's switches.

#include <string_view>

namespace Trailblade {

class PlayerPrefParameter {
public:
    static constexpr std::string_view VIBRATION = "vibration";
    static constexpr std::string_view SOUND = "sound";
};

}  // namespace Trailblade
