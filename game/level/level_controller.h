#pragma once
// The root component of a level template (assets/levels/*.json). The battle controller creates a copy and
// calls SetInfo(): the heroes under `heroParent` become the squad, in the order of its children (the first
// is the lead the camera follows), and the level's mechanisms, inactive in the template, are switched on.
// Setup() is the authoring step that fills the mechanism lists from the template's children and leaves
// every mechanism inactive.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class Hero;
class KeyButton;
class KeyHorizontalButton;
class MultiKeyButton;
class SpikeButton;

class LevelController : public Platform::Behaviour {
public:
    void VisitFields(Platform::FieldVisitor& v) override;

    void SetInfo();
    void GetAllHeroInit();
    void Setup();

    // How many direct children of `heroParent` carry a Hero; `everyChildIsAHero` tells whether all do. Works
    // on a dormant template too, so a level can be checked before it is created.
    static int CountHeroes(const LevelController& level, bool& everyChildIsAHero);
    // Every unit and mechanism of the level checks its own set-up (their CheckSetup), template or copy; the
    // first fault is `problem`, as "<object path>: <what is wrong>".
    static bool CheckParts(const LevelController& level, std::string& problem);

    Platform::Ref<Platform::SceneObject> heroParent;
    // The squad, filled by SetInfo(); the input controller keeps this very list and removes the dead.
    std::vector<Platform::Ref<Hero>> heros;
    std::vector<Platform::Ref<KeyButton>> keys;
    std::vector<Platform::Ref<KeyHorizontalButton>> keyHorizol;
    std::vector<Platform::Ref<SpikeButton>> spikes;
    std::vector<Platform::Ref<MultiKeyButton>> multiKeys;
};

}  // namespace Trailblade
