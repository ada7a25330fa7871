#pragma once
// Holds the level templates in play order and creates the one for the profile's level number. The
// templates are files under assets/levels/ named by `levelNames` (read once, when the component wakes);
// `levels` holds their dormant roots, null for a file that is missing or malformed.
//
// Template index: the level number's floored remainder by the number of templates, so the number wraps
// around the list and a negative number (PreviousLevel() at 0) counts back from the last template.

#include <string>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class LevelController;

class BattleController : public Platform::Behaviour {
public:
    // A squad has at most five heroes: the gathering points and the long-stroke rule cover five.
    static constexpr int MaxHeroes = 5;

    void Awake() override;
    void OnDestroy() override;  // the templates it read go with it
    void VisitFields(Platform::FieldVisitor& v) override;

    // Logs "Create Level!", schedules the present level's destruction at the end of the frame and starts
    // the level-creation routine. False, with one error line naming the level and nothing changed, when the
    // template of the current level number is refused (see CheckLevel).
    bool CreateLevel();
    // The template index for the profile's level number.
    int GetCurrentLeveL() const;
    static int TemplateIndex(int levelNumber, int templateCount);
    // True when level number `levelNumber` can be created: its template is there and has one to five heroes.
    // Otherwise false, after one error line naming the level when `log` is set.
    bool CheckLevel(int levelNumber, bool log = true) const;

    std::vector<std::string> levelNames;                 // files under assets/levels/, without ".json"
    std::vector<Platform::Ref<LevelController>> levels;  // dormant templates, in play order
    Platform::Ref<LevelController> levelController;      // the level in the scene, or none

private:
    Platform::Routine IeCreateLevel();
    Platform::RoutineHandle crtCreateLevel;
    std::vector<Platform::Ref<Platform::SceneObject>> readTemplates;  // the dormant roots Awake made
};

}  // namespace Trailblade
