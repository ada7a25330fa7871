#pragma once
// The program-wide owner of the game data, the player profile and the process manager. A scene singleton of
// the main scene: Init sets the frame-rate target (300), creates the process manager and loads the profile.
// The profile is saved when the application pauses and when it quits, never otherwise.
//
//   GameManager::Instance()->gameData.gameConfig.BossHp
//   GameManager::Instance()->PlayerProfile().GameLevel()
//
// The program reads the game data before the scene loads (it refuses to start when the file is broken) and
// hands it over with ProvideGameData; a scene loaded without that (tests) reads data/game_data.json in Init.

#include <memory>
#include <optional>
#include <string_view>

#include "core/process/process_manager.h"
#include "core/singleton/singleton.h"
#include "game/data/game_data.h"
#include "game/profile/player_profile.h"

namespace Trailblade {

class GameManager : public Nimbra::Core::Runtime::Singleton::Singleton<GameManager> {
public:
    static constexpr std::string_view FullName = "GameManager";
    static constexpr int TargetFrameRate = 300;

    // Its data stops being the current game data when it is destroyed, or torn down with its engine (no
    // hooks run then).
    ~GameManager() override;
    void Init() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void LoadData();  // a new profile, loaded from the preference store
    void SaveData();

    Nimbra::Core::Runtime::Process::ProcessManager& ProcessManager() { return *processManager; }
    Trailblade::PlayerProfile& PlayerProfile() { return *playerProfile; }

    GameData gameData;

    // Start-up data for the next GameManager to wake (moved into its gameData by Init).
    static void ProvideGameData(GameData data);
    // This run plays from level number `level`; saves keep the stored level number (other values save as
    // usual). Cleared with std::nullopt.
    static void SetLevelForThisRun(std::optional<int> level);

private:
    std::unique_ptr<Nimbra::Core::Runtime::Process::ProcessManager> processManager;
    std::unique_ptr<Trailblade::PlayerProfile> playerProfile;
    std::optional<int> storedLevel;  // the stored level number while a --level run overrides it
};

}  // namespace Trailblade
