#pragma once
// Finger strokes turned into orders for the squad. While a finger touches, dot markers are dropped where it
// points in the scene, at least 0.25 world units apart on x or z; when it lifts, each hero walks to one of
// the first dots (after a very short stroke, to one of five gathering points around the first dot). It also
// keeps the running level's squad: dead heroes leave it, the last death loses the level, the power-up
// booster reaches every hero in it, and the boss asks it about the squad.
//
// Fingers come from the touch input service (subscribed while the component is enabled); only a finger's
// current screen position is used. Nothing reacts while the game state is PreGame, except that a finger-down
// still clears the previous stroke's dots.
//
// Dots are copies of `Dot` under this object. They are pooled: a cleared dot is deactivated and handed out
// again, so drawing allocates nothing once the pool has grown to the longest stroke.

#include <cstddef>
#include <vector>

#include "game/vocabulary/hero_die_event.h"
#include "game/vocabulary/used_booster_event.h"
#include "platform/camera/camera.h"
#include "platform/input/finger.h"
#include "platform/input/touch_subscription.h"
#include "platform/physics/raycast_hit.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "units/squad/squad.h"

namespace Trailblade {

class Hero;

class InputController : public Platform::Behaviour {
public:
    static constexpr float DotSpacing = 0.25f;     // world units, on x or on z alone
    static constexpr std::size_t ShortStroke = 5;  // fewer recorded dots than this gather the squad
    static constexpr float GatherSpread = 0.5f;    // world units from the first dot
    static constexpr std::size_t MaxHeroes = Squad::MaxHeroes;

    // An engine torn down destroys its components without disabling them: the squad is withdrawn here too.
    ~InputController() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Takes over the squad (in level order) and initialises each hero in that order.
    void SetHeroInit(const std::vector<Platform::Ref<Hero>>& _heros);

    // Touch input service.
    void OnFingerDown(const Platform::Finger& finger);
    void OnFingerUpdate(const Platform::Finger& finger);
    void OnFingerUp(const Platform::Finger& finger);

    void ClearDot();
    // The five gathering points around Dots[0]: itself, then ±0.5 on x, then ±0.5 on z. None without a dot.
    std::vector<Platform::Vector3> RandomListVectorPos() const;

    // Bus.
    void HeroDieCallback(const HeroDieEvent& e);
    void UsedBoosterCallback(const UsedBoosterEvent& e);

    // The boss's questions.
    bool CheckAllDieHero() const;
    Platform::Vector3 PositionHero() const;  // heros[0]'s position; (0, 0, 1000) with nobody left
    Hero* GetRandomHero() const;             // null with nobody left

    // Editor data.
    Platform::Ref<Platform::SceneObject> Dot;        // the marker template
    Platform::Ref<Platform::Transform> targetPlace;  // the destination marker

    // State.
    std::vector<Platform::Ref<Platform::SceneObject>> Dots;  // this stroke's recorded dots, Dots[0] first
    std::vector<Platform::Ref<Hero>> heros;                  // the living squad of the running level
    Platform::Ref<Platform::Camera> mainCamera;              // taken when the component starts

private:
    bool Cast(const Platform::Finger& finger, Platform::RaycastHit& hit);
    bool Ignoring() const;  // the game state is PreGame
    Platform::SceneObject* PlaceDot(const Platform::Vector3& point);
    void SendSquad();

    std::vector<Platform::Ref<Platform::SceneObject>> pool;   // every dot this controller made
    std::vector<Platform::Ref<Platform::SceneObject>> spare;  // pooled dots not in the scene now
    Platform::TouchSubscription fingerDown;
    Platform::TouchSubscription fingerUpdate;
    Platform::TouchSubscription fingerUp;
    bool subscribed = false;
    bool warnedNoCamera = false;
    bool warnedNoDot = false;
};

}  // namespace Trailblade
