/*
 * Turns finger strokes into movement orders for the squad. A finger down clears the old dots and
 * places the first, updates add spaced dots, and finger up sends the heroes to them through
 * SendSquad. Dots holds the current stroke in order, while pool and spare let its marker objects
 * be reused by later strokes. The squad list is filled by SetHeroInit, lent to Squad while the
 * component is enabled, and shrunk by hero deaths until the last one loses the level.
 */
#include "game/input/input_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/event/event_manager.h"
#include "game/camera/camera_controller.h"
#include "game/flow/game_controller.h"
#include "game/vocabulary/ai_state.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/scene/engine.h"
#include "units/ai/ai_behaviour.h"
#include "units/hero/hero.h"
#include "units/squad/squad.h"

namespace Trailblade {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

bool Usable(const Hero* hero) {
    return hero != nullptr && hero->GetSceneObject()->ActiveInHierarchy();
}

}  // namespace

// Squad was given the address of a member vector, so it is withdrawn here too, for the case where
// OnDisable has not run before destruction.
InputController::~InputController() {
    Squad::Withdraw(&heros);
}

void InputController::Start() {
    mainCamera = Platform::Camera::Main();
    // The flag keeps a repeated Start from adding the listeners twice, which would handle one
    // event twice.
    if (!subscribed) {
        subscribed = true;
        EventManager::Instance().AddListener(this, &InputController::UsedBoosterCallback);
        EventManager::Instance().AddListener(this, &InputController::HeroDieCallback);
    }
    Dots.reserve(64);
    pool.reserve(64);
    spare.reserve(64);
}

void InputController::OnEnable() {
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    if (engine == nullptr) return;
    auto& touch = engine->Service<Platform::TouchInput>();
    fingerDown = touch.OnFingerDown([this](const Platform::Finger& f) { OnFingerDown(f); });
    fingerUpdate = touch.OnFingerUpdate([this](const Platform::Finger& f) { OnFingerUpdate(f); });
    fingerUp = touch.OnFingerUp([this](const Platform::Finger& f) { OnFingerUp(f); });
    Squad::Offer(&heros);
}

void InputController::OnDisable() {
    fingerDown.Reset();
    fingerUpdate.Reset();
    fingerUp.Reset();
    Squad::Withdraw(&heros);
}

void InputController::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("Dot", Dot);
    v.Field("targetPlace", targetPlace);
}

void InputController::SetHeroInit(const std::vector<Ref<Hero>>& _heros) {
    // The level's list dies with the level, a frame before the next one is handed over, so the squad is kept
    // here as references of its own; every reader of the living squad reads this one.
    heros = _heros;
    if (heros.size() > MaxHeroes)
        Platform::Log::Warning("InputController: a squad of " + std::to_string(heros.size()) +
                               " heroes; only the first five get an order");
    for (const Ref<Hero>& hero : heros)
        if (Hero* h = hero.Get()) h->SetInfo();
}

// Without a GameController input is accepted, so the squad can be steered in a scene that has no
// game flow.
bool InputController::Ignoring() const {
    const GameController* game = GameController::Instance();
    return game != nullptr && game->gameState == GameState::PreGame;
}

// The camera is looked up again whenever the kept reference is empty, which covers a camera that
// was destroyed or appeared late. False means no camera or no hit, and hit should then not be
// read. The missing camera is logged once per controller, since updates could repeat the line
// constantly.
bool InputController::Cast(const Platform::Finger& finger, Platform::RaycastHit& hit) {
    Platform::Camera* camera = mainCamera.Get();
    if (camera == nullptr) {
        camera = Platform::Camera::Main();
        mainCamera = camera;
        if (camera == nullptr) {
            if (!warnedNoCamera) Platform::Log::Warning("InputController: no main camera, fingers ignored");
            warnedNoCamera = true;
            return false;
        }
    }
    // Trigger volumes (the dragon's breath area, sensors) are invisible: a stroke lands on what is seen.
    return Platform::Physics::Raycast(camera->ScreenPointToRay(finger.screenPosition),
                                      Platform::Physics::Infinity, Platform::Physics::DefaultRaycastLayers,
                                      hit, Platform::QueryTriggers::Ignore);
}

// Reuses a hidden dot if one is left, otherwise makes a new one. A new dot joins pool but not
// spare, so it cannot be handed out again until ClearDot ends the stroke.
SceneObject* InputController::PlaceDot(const Vector3& point) {
    SceneObject* dot = nullptr;
    while (dot == nullptr && !spare.empty()) {
        dot = spare.back().Get();  // a dot destroyed by hand has left the pool by itself
        spare.pop_back();
    }
    if (dot != nullptr) {
        dot->GetTransform()->SetPosition(point);
        dot->SetActive(true);
        return dot;
    }
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    if (const SceneObject* original = Dot.Get()) {
        dot = engine->Instantiate(original, point, original->GetTransform()->Rotation(), GetTransform());
    } else {
        // Orders still work without the marker's look.
        if (!warnedNoDot) Platform::Log::Warning("InputController: no Dot template, strokes leave no marks");
        warnedNoDot = true;
        dot = engine->CreateObject("Dot", GetTransform());
    }
    dot->GetTransform()->SetPosition(point);
    pool.emplace_back(dot);
    return dot;
}

// Hides the pooled dots and makes them all available again. The pool is compacted in place: live
// never passes the index being read, so no unread entry is overwritten. With five entries of which
// two are destroyed, three move to the front and the resize drops the rest.
void InputController::ClearDot() {
    Dots.clear();
    spare.clear();
    std::size_t live = 0;
    for (const Ref<SceneObject>& ref : pool) {
        SceneObject* dot = ref.Get();
        if (dot == nullptr) continue;
        if (dot->ActiveSelf()) dot->SetActive(false);
        pool[live++] = ref;
        spare.push_back(ref);
    }
    pool.resize(live);
    // Anything else placed under the controller goes too.
    const auto& children = GetTransform()->Children();
    // Equal counts are taken to mean that the children are just the pooled dots, which spares the
    // search below on an ordinary stroke.
    if (children.size() == live) return;
    for (Platform::Transform* child : children) {
        SceneObject* object = child->GetSceneObject();
        const bool ours = std::any_of(pool.begin(), pool.end(),
                                      [object](const Ref<SceneObject>& ref) { return ref == object; });
        if (!ours) Platform::Destroy(object);
    }
}

void InputController::OnFingerDown(const Platform::Finger& finger) {
    // Clearing comes before the PreGame check, so old marks vanish even when input is ignored. It
    // also leaves Dots empty, so a stroke begun in PreGame stays without effect if play starts
    // before the finger lifts.
    ClearDot();
    if (Ignoring()) return;
    Platform::RaycastHit hit;
    if (!Cast(finger, hit)) return;
    Dots.emplace_back(PlaceDot(hit.point));
}

void InputController::OnFingerUpdate(const Platform::Finger& finger) {
    if (Ignoring()) return;
    // A stroke that began where the ray met nothing has no first dot and orders nobody: it leaves no marks.
    if (Dots.empty()) return;
    Platform::RaycastHit hit;
    if (!Cast(finger, hit)) return;
    // Each axis on its own, height ignored; exactly the spacing is far enough.
    if (const SceneObject* last = Dots.back().Get()) {
        const Vector3 previous = last->GetTransform()->Position();
        // Both axes must be under the spacing to skip the point, so a diagonal move of nearly 1.41
        // times DotSpacing can still add no dot.
        if (std::abs(hit.point.x - previous.x) < DotSpacing &&
            std::abs(hit.point.z - previous.z) < DotSpacing)
            return;
    }
    Dots.emplace_back(PlaceDot(hit.point));
}

void InputController::OnFingerUp(const Platform::Finger& finger) {
    if (Ignoring()) return;
    if (Dots.empty()) return;  // nothing to order from
    Platform::RaycastHit hit;
    // The hit serves only as a condition: destinations come from the dots, not from where the
    // finger lifted.
    if (!Cast(finger, hit)) return;  // nobody moves and the dots stay
    SendSquad();
}

// The points are fixed, not drawn: the first dot, then one GatherSpread along plus x, minus x,
// plus z and minus z, in the order SendSquad uses for short strokes. The list is empty when there
// is no first dot.
std::vector<Vector3> InputController::RandomListVectorPos() const {
    std::vector<Vector3> points;
    const SceneObject* first = Dots.empty() ? nullptr : Dots.front().Get();
    if (first == nullptr) return points;
    const Vector3 p = first->GetTransform()->Position();
    points = {p, p + Vector3(GatherSpread, 0, 0), p + Vector3(-GatherSpread, 0, 0),
              p + Vector3(0, 0, GatherSpread), p + Vector3(0, 0, -GatherSpread)};
    return points;
}

// Needs at least one entry in Dots, which OnFingerUp checks beforehand. A first dot that has been
// destroyed cancels the whole order, including the camera and the target marker.
void InputController::SendSquad() {
    const SceneObject* first = Dots.front().Get();
    if (first == nullptr) return;
    const Vector3 p = first->GetTransform()->Position();
    const std::size_t count = std::min(heros.size(), MaxHeroes);
    for (std::size_t i = 0; i < count; ++i) {
        Hero* hero = heros[i].Get();
        // An inactive hero is skipped and nobody takes its place.
        if (!Usable(hero)) continue;
        Vector3 destination = p;
        // A short stroke gathers the squad around the first dot: three heroes go to p, p plus
        // GatherSpread on x, and p minus GatherSpread on x. A longer stroke gives hero i the dot
        // i, so dots past the squad's size are unused. Indexing Dots by i relies on ShortStroke
        // being no smaller than MaxHeroes.
        if (Dots.size() < ShortStroke) {
            static constexpr float offsets[MaxHeroes][2] = {
                {0, 0}, {GatherSpread, 0}, {-GatherSpread, 0}, {0, GatherSpread}, {0, -GatherSpread}};
            destination += Vector3(offsets[i][0], 0, offsets[i][1]);
        } else if (const SceneObject* dot = Dots[i].Get()) {
            destination = dot->GetTransform()->Position();
        }
        if (Platform::Transform* place = targetPlace.Get()) hero->targetPlace = place->GetSceneObject();
        hero->MoveTo(destination);
        if (AIBehaviour* ai = hero->AiBehaviour()) ai->ChangeState(AiState::Move);
    }
    if (!heros.empty()) {
        const GameController* game = GameController::Instance();
        CameraController* camera = game != nullptr ? game->cameraController.Get() : nullptr;
        // The camera follows the first hero in the list, even one skipped above as inactive; after
        // that hero is removed, the next order picks the new first.
        if (Hero* lead = heros.front().Get(); lead != nullptr && camera != nullptr)
            camera->SetTarget(lead->GetTransform());
    }
    if (Platform::Transform* place = targetPlace.Get()) {
        // Height is dropped so the marker lies at y 0 whatever surface the stroke hit.
        place->SetPosition({p.x, 0.0f, p.z});
        // Shown again for each order; the hero that arrives hides it.
        if (!place->GetSceneObject()->ActiveSelf()) place->GetSceneObject()->SetActive(true);
    }
}

void InputController::HeroDieCallback(const HeroDieEvent& e) {
    const std::size_t before = heros.size();
    // Removal goes by hero kind, and references whose hero is already gone leave in the same pass.
    // The size is therefore read beforehand, to tell a squad that has just emptied from one that
    // was empty already.
    std::erase_if(heros, [&e](const Ref<Hero>& hero) {
        const Hero* h = hero.Get();
        return h == nullptr || h->heroType == e.HeroType;
    });
    // Only the death that empties the squad loses the level; a later event finds nobody to remove.
    if (heros.empty() && before > 0) {
        Platform::Log::Info("Game Over!");
        if (GameController* game = GameController::Instance())
            game->SetLose();
        else
            Platform::Log::Error("InputController: no GameController to lose the level");
    }
}

void InputController::UsedBoosterCallback(const UsedBoosterEvent& e) {
    if (e.BoosterType != BoosterType::PowerUp) return;
    for (const Ref<Hero>& hero : heros)
        if (Hero* h = hero.Get()) h->SetPowerUp();
}

// True for an empty squad as well. A hero that is merely inactive still counts as present here,
// unlike in SendSquad.
bool InputController::CheckAllDieHero() const {
    return std::none_of(heros.begin(), heros.end(), [](const Ref<Hero>& h) { return static_cast<bool>(h); });
}

Vector3 InputController::PositionHero() const {
    return Squad::PositionHero(heros);
}

Hero* InputController::GetRandomHero() const {
    return Squad::GetRandomHero(heros);
}

}  // namespace Trailblade
