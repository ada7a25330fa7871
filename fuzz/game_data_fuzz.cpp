// The game data file (`data/game_data.json`, game/data/game_data_file.h) against the shipped assets. A
// refused file logs one error line naming it and a JSON pointer (or the parser's place), and the data it was
// read into is exactly as before; an accepted one logs no error, holds finite numbers and resolves every
// template and material it names.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/scene/engine.h"

namespace {

constexpr const char* harness = "game_data";

bool Finite(const Trailblade::GameData& d) {
    const auto& c = d.gameConfig;
    bool ok = std::isfinite(c.arrowSpeed) && std::isfinite(c.heroPowerUpTime) &&
              std::isfinite(c.boosterColourGrey.r) && std::isfinite(c.boosterColourGrey.g) &&
              std::isfinite(c.boosterColourGrey.b) && std::isfinite(c.boosterColourGrey.a);
    for (const auto& row : d.heroDatas.heroDatas)
        ok = ok && std::isfinite(row.MoveSpeed) && std::isfinite(row.RangeAtk);
    for (const auto& row : d.enemyDatas.enemyDatas)
        ok = ok && std::isfinite(row.MoveSpeed) && std::isfinite(row.RangeAtk) &&
             std::isfinite(row.RangeDetect);
    return ok;
}

// A value no file sets by chance: a refused file must leave it.
Trailblade::GameData Sentinel() {
    Trailblade::GameData d;
    d.gameConfig.BossHp = -271828;
    d.heroDatas.heroDatas.resize(3);
    d.heroDatas.heroDatas[2].ATK = 31415;
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Platform::Engine* engine = [] {
        Platform::Resources::SetRoot(Fuzz::ScratchFolder::Of(harness).CopyShippedAssets());
        Trailblade::RegisterGameComponents();
        Platform::ProjectSettings::Load();  // the layer names templates use
        return new Platform::Engine();      // lives for the process: it holds the templates the files name
    }();
    (void)engine;
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::ScratchFolder::Of(harness).Write("assets/data/game_data.json", text);

    Trailblade::GameData target = Sentinel();
    Platform::LogCapture capture;
    if (!Trailblade::GameDataFile::Load("data/game_data.json", target)) {
        // A broken material or template the file names may word the line itself; the shipped ones are whole.
        Fuzz::ExpectOneError(harness, capture, "assets/data/game_data.json: ");
        FUZZ_CHECK(harness,
                   target.gameConfig.BossHp == -271828 && target.heroDatas.heroDatas.size() == 3 &&
                       target.heroDatas.heroDatas[2].ATK == 31415 && target.enemyDatas.enemyDatas.empty(),
                   "a refused file changed the data it was read into");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    FUZZ_CHECK(harness, Finite(target), "an accepted file holds a number that is not finite");
    FUZZ_CHECK(harness, target.heroDatas.heroDatas.size() == 5 && target.enemyDatas.enemyDatas.size() == 2,
               "an accepted file lacks a row for some kind");
    FUZZ_CHECK(harness, !target.gameConfig.heroDieMats.empty() && target.gameConfig.heroDieMats[0].IsLoaded(),
               "an accepted file has no death material");
    for (const auto& mat : target.gameConfig.heroDieMats)
        FUZZ_CHECK(harness, mat.IsLoaded() || mat.Name().empty(), "an accepted material name did not load");
    return 0;
}
