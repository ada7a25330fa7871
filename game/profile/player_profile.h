#pragma once
// The player's progress, the only state kept between runs: six integer entries of the preference store. The
// constructor loads it; changes stay in memory until Save() (the game saves on pause and on quit). No value
// is clamped: AddLevel(-1) at level 0 gives -1, and the level selection decides what that plays.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/profile/i_profile.h"

namespace Trailblade {

class PlayerProfile : public IProfile {
public:
    PlayerProfile();

    void Load() override;  // an absent entry reads 0
    void Save() override;  // the six entries in the order of Keys(), then the store to disk

    // The store keys in the order Save writes them.
    static const std::array<std::string_view, 6>& Keys();

    std::int32_t GameLevel() const { return gameLevel; }
    void SetGameLevel(std::int32_t value) { gameLevel = value; }
    std::int32_t GameLevelReward() const { return gameLevelReward; }
    void SetGameLevelReward(std::int32_t value) { gameLevelReward = value; }
    std::int32_t Gold() const { return gold; }
    void SetGold(std::int32_t value) { gold = value; }
    std::int32_t Gem() const { return gem; }
    void SetGem(std::int32_t value) { gem = value; }

    void AddLevel(int value) { gameLevel += value; }
    void AddLevelReward(int value) { gameLevelReward += value; }
    void AddGold(int value) { gold += value; }
    void AddGem(int value) { gem += value; }
    void SetLevel(int value) { gameLevel = value; }

    std::int32_t Vibrate = 0;
    std::int32_t Sound = 0;

private:
    std::int32_t gameLevel = 0;
    std::int32_t gameLevelReward = 0;
    std::int32_t gold = 0;
    std::int32_t gem = 0;
};

}  // namespace Trailblade
