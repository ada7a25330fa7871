/*
 * Gathers the parts of a level and switches them on and off around play. Setup() fills four lists
 * from the active objects below the level root, settles which list an object of several kinds
 * belongs to, and hides the parts. SetInfo() later collects the heroes afresh and shows the listed
 * parts again. CheckParts() changes nothing: it asks the parts about their own setup and reports
 * the first problem together with its path.
 */
#include "game/level/level_controller.h"

#include <algorithm>

#include "mechanics/key/key_button.h"
#include "mechanics/key/key_horizontal_button.h"
#include "mechanics/key/multi_key_button.h"
#include "mechanics/spike/spike_button.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {

namespace {
template <class T>
void FindActive(const Platform::SceneObject& root, std::vector<Platform::Ref<T>>& out) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found, false);
    out.assign(found.begin(), found.end());
}

// "Heroes/Archer" for a hero of the level root: the path below the root, which the level file shows.
std::string PathBelow(const Platform::SceneObject& root, const Platform::SceneObject& object) {
    std::string path = object.Name();
    for (const Platform::Transform* at = object.GetTransform()->Parent();
         at != nullptr && at->GetSceneObject() != &root; at = at->Parent())
        path = at->GetSceneObject()->Name() + "/" + path;
    return path;
}

// Looks at inactive parts too, since Setup() leaves parts hidden. It stops at the first failure,
// and `problem` is untouched when everything passes.
template <class T>
bool CheckAll(const Platform::SceneObject& root, std::string& problem) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found, true);
    for (const T* part : found) {
        std::string what;
        if (part->CheckSetup(what)) continue;
        problem = PathBelow(root, *part->GetSceneObject()) + ": " + what;
        return false;
    }
    return true;
}

// A null key gives false, because dynamic_cast of null is null.
bool IsHorizontal(const KeyButton* key) {
    return dynamic_cast<const KeyHorizontalButton*>(key) != nullptr;
}

template <class T>
void Activate(const std::vector<Platform::Ref<T>>& list) {
    for (const Platform::Ref<T>& entry : list)
        if (T* t = entry.Get()) t->GetSceneObject()->SetActive(true);
}
}  // namespace

void LevelController::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("heroParent", heroParent);
    v.Field("keys", keys);
    v.Field("keyHorizol", keyHorizol);
    v.Field("spikes", spikes);
    v.Field("multiKeys", multiKeys);
}

// Only direct children count. Without a parent the result is 0 and the flag stays true, so the
// flag alone does not prove that there are heroes.
int LevelController::CountHeroes(const LevelController& level, bool& everyChildIsAHero) {
    everyChildIsAHero = true;
    const Platform::SceneObject* parent = level.heroParent.Get();
    if (parent == nullptr) return 0;
    int heroes = 0;
    for (const Platform::Transform* child : parent->GetTransform()->Children()) {
        if (child->GetSceneObject()->GetComponent<Hero>() != nullptr)
            ++heroes;
        else
            everyChildIsAHero = false;
    }
    return heroes;
}

bool LevelController::CheckParts(const LevelController& level, std::string& problem) {
    const Platform::SceneObject& root = *level.GetSceneObject();
    return CheckAll<Hero>(root, problem) && CheckAll<Enemy>(root, problem) &&
           CheckAll<SpikeButton>(root, problem) && CheckAll<MultiKeyButton>(root, problem);
}

// The order of the children becomes the order of the squad. Clearing first keeps a repeated call
// from listing a hero twice.
void LevelController::GetAllHeroInit() {
    heros.clear();
    const Platform::SceneObject* parent = heroParent.Get();
    if (parent == nullptr) return;
    for (const Platform::Transform* child : parent->GetTransform()->Children())
        if (Hero* hero = child->GetSceneObject()->GetComponent<Hero>()) heros.emplace_back(hero);
}

void LevelController::SetInfo() {
    GetAllHeroInit();
    for (const Platform::Ref<KeyButton>& key : keys) {
        if (KeyButton* k = key.Get()) {
            // Switched on before TestOff(), just as Setup() calls TestOff() before hiding, so in
            // both places the object itself is switched on when the call is made.
            k->GetSceneObject()->SetActive(true);
            k->TestOff();
        }
    }
    for (const Platform::Ref<KeyHorizontalButton>& key : keyHorizol) {
        if (KeyHorizontalButton* k = key.Get()) {
            k->GetSceneObject()->SetActive(true);
            k->TestOff();
        }
    }
    Activate(spikes);
    Activate(multiKeys);
}

// Has to run while the parts are still active: the searches skip inactive objects, so a second run
// on hidden parts would empty the lists.
void LevelController::Setup() {
    const Platform::SceneObject& root = *GetSceneObject();
    FindActive(root, keyHorizol);
    FindActive(root, keys);
    FindActive(root, spikes);
    FindActive(root, multiKeys);
    // A horizontal key button is a KeyButton in code, but a kind of its own in the level: it has its own
    // list and stays among the spike buttons; the swinging key buttons leave the spike list.
    std::erase_if(keys, [](const Platform::Ref<KeyButton>& key) { return IsHorizontal(key.Get()); });
    // An object with a spike button and a plain key button leaves this list. One whose key button
    // is horizontal stays, so it is in two lists and is hidden by both loops below.
    std::erase_if(spikes, [](const Platform::Ref<SpikeButton>& spike) {
        const SpikeButton* s = spike.Get();
        if (s == nullptr) return true;
        std::vector<KeyButton*> onObject;
        s->GetSceneObject()->GetComponents(onObject);
        return std::any_of(onObject.begin(), onObject.end(),
                           [](const KeyButton* k) { return !IsHorizontal(k); });
    });
    for (const Platform::Ref<KeyHorizontalButton>& key : keyHorizol) {
        if (KeyHorizontalButton* k = key.Get()) {
            k->TestOff();
            k->GetSceneObject()->SetActive(false);
        }
    }
    for (const Platform::Ref<KeyButton>& key : keys) {
        if (KeyButton* k = key.Get()) {
            k->TestOff();
            k->GetSceneObject()->SetActive(false);
        }
    }
    for (const Platform::Ref<MultiKeyButton>& multi : multiKeys)
        if (MultiKeyButton* m = multi.Get()) m->GetSceneObject()->SetActive(false);
    for (const Platform::Ref<SpikeButton>& spike : spikes)
        if (SpikeButton* s = spike.Get()) s->GetSceneObject()->SetActive(false);
    Platform::Log::Info("<color=cyan>Setup success!</color>");
}

}  // namespace Trailblade
