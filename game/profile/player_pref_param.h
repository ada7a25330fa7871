#pragma once
// Store keys of the player's progress. The store holds only the keys the profile reads and writes.

#include <string_view>

namespace Trailblade {

class PlayerPrefParam {
public:
    static constexpr std::string_view GAME_LEVEL = "g_l";
    static constexpr std::string_view GAME_LEVEL_REWARD = "g_l_r";
    static constexpr std::string_view GOLD = "gold";
    static constexpr std::string_view GEM = "gem";
};

}  // namespace Trailblade
