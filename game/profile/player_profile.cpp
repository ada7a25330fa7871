/*
 * Copies six integers between the preference store and the profile's fields, using the same key in
 * both directions, so a value comes back to the field it was saved from.
 */
#include "game/profile/player_profile.h"

#include "game/profile/player_pref_param.h"
#include "game/profile/player_pref_parameter.h"
#include "platform/prefs/player_prefs.h"

namespace Trailblade {

PlayerProfile::PlayerProfile() {
    Load();
}

const std::array<std::string_view, 6>& PlayerProfile::Keys() {
    static constexpr std::array<std::string_view, 6> keys = {
        PlayerPrefParam::GAME_LEVEL, PlayerPrefParam::GAME_LEVEL_REWARD, PlayerPrefParam::GOLD,
        PlayerPrefParam::GEM,        PlayerPrefParameter::VIBRATION,     PlayerPrefParameter::SOUND};
    return keys;
}

void PlayerProfile::Load() {
    using Platform::PlayerPrefs;
    gameLevel = PlayerPrefs::GetInt(PlayerPrefParam::GAME_LEVEL, 0);
    gameLevelReward = PlayerPrefs::GetInt(PlayerPrefParam::GAME_LEVEL_REWARD, 0);
    gold = PlayerPrefs::GetInt(PlayerPrefParam::GOLD, 0);
    gem = PlayerPrefs::GetInt(PlayerPrefParam::GEM, 0);
    Vibrate = PlayerPrefs::GetInt(PlayerPrefParameter::VIBRATION, 0);
    Sound = PlayerPrefs::GetInt(PlayerPrefParameter::SOUND, 0);
}

void PlayerProfile::Save() {
    // Paired with Keys() by index, so both lists must keep one order: values[2] is gold and goes
    // under Keys()[2], "gold". Swapping two entries in one list alone would bring them back in
    // each other's fields.
    const std::array<std::int32_t, 6> values = {gameLevel, gameLevelReward, gold, gem, Vibrate, Sound};
    for (std::size_t i = 0; i < values.size(); ++i) Platform::PlayerPrefs::SetInt(Keys()[i], values[i]);
    Platform::PlayerPrefs::Save();
}

}  // namespace Trailblade
