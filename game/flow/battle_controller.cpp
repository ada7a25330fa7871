/*
 * Reads the level templates once and makes a live copy of one for each accepted level request.
 * Awake fills levels in step with levelNames; CreateLevel has CheckLevel judge the template,
 * schedules the old level's destruction and starts IeCreateLevel. That routine waits for the end
 * of the frame, copies the template, builds the navigation mesh, sets the level up and reports to
 * GameController::SetInit. levelController is the link between the two controllers, so it must be
 * set before that report.
 */
#include "game/flow/battle_controller.h"

#include <cstdint>
#include <string>

#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/level/level_controller.h"
#include "platform/assets/resources.h"
#include "platform/assets/template_loader.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "units/hero/hero.h"

namespace Trailblade {

using Platform::Log;

namespace {
const Platform::WaitForEndOfFrame endOfFrame{};

// The result is relative to the resource root: "forest" gives "levels/forest.json".
std::string LevelFile(const std::string& name) {
    return "levels/" + name + ".json";
}
}  // namespace

// Only the names are stored as data; levels and levelController are filled at run time.
void BattleController::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("levelNames", levelNames);
}

// Adds exactly one entry per name, null when a file fails, so an index means the same level in
// both lists and a bad file does not shift the ones after it.
void BattleController::Awake() {
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    levels.clear();
    levels.reserve(levelNames.size());
    for (const std::string& name : levelNames) {
        LevelController* level = nullptr;
        std::string text;
        const std::string file = LevelFile(name);
        if (!Platform::Resources::ReadText(file, text)) {
            Log::Error(Platform::Resources::Label(file) + ": the level template '" + name + "' is missing");
        } else if (Platform::SceneObject* root = Platform::TemplateLoader::LoadTemplate(
                       *engine, text, Platform::Resources::Label(file), name)) {
            // Recorded before the component check, so that OnDestroy also removes a root that
            // turns out to have no LevelController.
            readTemplates.emplace_back(root);
            level = root->GetComponent<LevelController>();
            if (level == nullptr)
                Log::Error(Platform::Resources::Label(file) +
                           ": /components: expected a LevelController on the root, found none");
        }
        levels.emplace_back(level);
    }
}

void BattleController::OnDestroy() {
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    // An empty reference is passed over, and without an engine there is nothing to ask for the
    // destruction.
    for (const Platform::Ref<Platform::SceneObject>& root : readTemplates)
        if (engine != nullptr && root) engine->Destroy(root.Get());
    readTemplates.clear();
}

// C++ gives a remainder the sign of the dividend, hence the correction: with three templates 7
// gives 1, and -4 gives -1, then 2. An empty list gives -1, which callers must test before
// indexing.
int BattleController::TemplateIndex(int levelNumber, int templateCount) {
    if (templateCount <= 0) return -1;
    const int r = levelNumber % templateCount;
    return r < 0 ? r + templateCount : r;  // floored: -1 is the last template
}

// Returns an index into levels, not the level number itself. Without a game manager it uses level
// number 0.
int BattleController::GetCurrentLeveL() const {
    GameManager* manager = GameManager::Instance();
    const int levelNumber = manager != nullptr ? manager->PlayerProfile().GameLevel() : 0;
    return TemplateIndex(levelNumber, static_cast<int>(levels.size()));
}

// Changes nothing, so it can be asked about a level that is not yet current. The tests run from
// cheap to detailed, and the first failure gives the only line.
bool BattleController::CheckLevel(int levelNumber, bool log) const {
    const int index = TemplateIndex(levelNumber, static_cast<int>(levels.size()));
    // The file name is added only when levelNames covers the index, as levels is public and may be
    // filled without names.
    const std::string label =
        "Level " + std::to_string(levelNumber) +
        (index >= 0 && index < static_cast<int>(levelNames.size()) ? " (levels/" + levelNames[index] + ")"
                                                                   : "");
    const LevelController* level = index >= 0 ? levels[index].Get() : nullptr;
    if (level == nullptr) {
        if (log)
            Log::Error(label + " cannot be created: " +
                       (index < 0 ? "the battle controller lists no level" : "its template is missing"));
        return false;
    }
    bool everyChildIsAHero = true;
    const int heroes = LevelController::CountHeroes(*level, everyChildIsAHero);
    if (heroes < 1 || heroes > MaxHeroes || !everyChildIsAHero) {
        if (log)
            Log::Error(label + " cannot be created: it holds " + std::to_string(heroes) + " heroes" +
                       (everyChildIsAHero ? "" : " and a child of its hero parent that is no hero") +
                       ", a level needs 1 to " + std::to_string(MaxHeroes));
        return false;
    }
    // Every unit and mechanism checks its own set-up. Two heroes of one kind may share a level: they share
    // the row, and a death event for the kind counts for both.
    if (std::string problem; !LevelController::CheckParts(*level, problem)) {
        if (log) Log::Error(label + " cannot be created: " + problem);
        return false;
    }
    return true;
}

// The check comes before anything is touched, so a refused request leaves the present level
// standing.
bool BattleController::CreateLevel() {
    GameManager* manager = GameManager::Instance();
    if (!CheckLevel(manager != nullptr ? manager->PlayerProfile().GameLevel() : 0)) return false;
    Log::Info("Create Level!");
    if (LevelController* present = levelController.Get())
        GetSceneObject()->GetEngine()->Destroy(present->GetSceneObject());
    // The latest request makes the level: two requests before a copy is made make one copy, not two.
    StopRoutine(crtCreateLevel);
    crtCreateLevel = StartRoutine(IeCreateLevel());
    return true;
}

// The index is worked out after the wait, so it follows the level number as it is then, not as it
// was at the request.
Platform::Routine BattleController::IeCreateLevel() {
    co_await endOfFrame;
    const int index = GetCurrentLeveL();
    LevelController* source = index >= 0 ? levels[index].Get() : nullptr;
    if (source == nullptr) co_return;  // checked in CreateLevel; the list may not change in between
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    LevelController* level = engine->Instantiate(source);
    // Stored before the set-up below, because SetInit reads the new level from here; a failed copy
    // leaves it null.
    levelController = level;
    if (level == nullptr) co_return;
    // Built from the copy, not from the dormant template, and before SetInfo, so the level's
    // set-up finds the mesh ready. SetInit comes last, as it opens the level to a win or loss.
    engine->Service<Platform::NavMesh>().Build(*level->GetSceneObject());
    level->SetInfo();
    if (GameController* game = GameController::Instance()) game->SetInit();
}

}  // namespace Trailblade
