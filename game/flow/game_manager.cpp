/*
 * Builds the running game's shared state and ties it to the manager's lifetime. Start-up code
 * leaves data and an optional level in two statics; Init takes the data or reads the default file,
 * makes it current, creates the process manager, loads the profile and then fills the screen
 * hooks. Pause and quit both end in SaveData, which hides a level override from the store.
 * OnDestroy and the destructor both withdraw the current data.
 */
#include "game/flow/game_manager.h"

#include <utility>

#include "game/data/game_data_file.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

namespace {
std::optional<GameData>& ProvidedData() {
    static std::optional<GameData> data;
    return data;
}
// Unlike the provided data, this value is not consumed: later managers in the process see it until
// it is cleared.
std::optional<int>& LevelForThisRun() {
    static std::optional<int> level;
    return level;
}
}  // namespace

void GameManager::ProvideGameData(GameData data) {
    ProvidedData() = std::move(data);
}

void GameManager::SetLevelForThisRun(std::optional<int> level) {
    LevelForThisRun() = level;
}

void GameManager::Init() {
    if (Platform::Engine* engine = GetSceneObject()->GetEngine()) engine->SetTargetFrameRate(TargetFrameRate);
    if (ProvidedData()) {
        gameData = std::move(*ProvidedData());
        // A moved-from optional still holds a value, so without the reset the next manager would
        // take the emptied data instead of loading the file.
        ProvidedData().reset();
    } else {
        // One error line on a broken file; the game then runs on empty data.
        GameDataFile::Load(GameDataFile::DefaultAsset, gameData);
    }
    GameData::SetCurrent(&gameData);
    processManager = std::make_unique<Nimbra::Core::Runtime::Process::ProcessManager>();
    LoadData();
    // The screens read the data and the profile through their hooks (they sit below the flow).
    ScreenHooks& hooks = ScreenHooks::Get();
    // The hooks capture nothing and look the manager up on each call, so they can outlive it and
    // then answer null or 0.
    hooks.gameConfig = []() -> const GameConfig* {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr ? &manager->gameData.gameConfig : nullptr;
    };
    hooks.gameLevel = []() -> std::int32_t {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->playerProfile != nullptr ? manager->playerProfile->GameLevel()
                                                                       : 0;
    };
    hooks.gold = []() -> std::int32_t {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->playerProfile != nullptr ? manager->playerProfile->Gold() : 0;
    };
}

GameManager::~GameManager() {
    // The address check keeps a dying manager from clearing data that another one has since made
    // current.
    if (GameData::Current() == &gameData) GameData::SetCurrent(nullptr);
}

void GameManager::OnDestroy() {
    if (GameData::Current() == &gameData) GameData::SetCurrent(nullptr);
}

void GameManager::LoadData() {
    playerProfile = std::make_unique<Trailblade::PlayerProfile>();
    storedLevel.reset();
    if (const std::optional<int> level = LevelForThisRun()) {
        storedLevel = playerProfile->GameLevel();
        playerProfile->SetLevel(*level);
    }
}

void GameManager::SaveData() {
    if (playerProfile == nullptr) return;
    if (!storedLevel) {
        playerProfile->Save();
        return;
    }
    // A --level run leaves the stored level number as it was.
    const int playing = playerProfile->GameLevel();
    // With 1 stored and 2 being played, 1 is written along with the rest of the profile, then 2 is
    // put back so play continues unchanged.
    playerProfile->SetLevel(*storedLevel);
    playerProfile->Save();
    playerProfile->SetLevel(playing);
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveData();
    if (processManager != nullptr) processManager->PauseProcesses(paused);
}

void GameManager::OnApplicationQuit() {
    Platform::Log::Info("---------------OnApplicationQuit");
    SaveData();
}

}  // namespace Trailblade
