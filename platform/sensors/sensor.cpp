#include "platform/sensors/sensor.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"

namespace Platform {

namespace {
struct Candidate {
    float distanceSquared;
    int id;
    SceneObject* object;
    Component* proof;
};
// Scratch shared by every sensor (queries run on the main thread, one at a time).
std::vector<Collider*>& ColliderScratch() {
    static std::vector<Collider*> scratch;
    return scratch;
}
std::vector<Candidate>& CandidateScratch() {
    static std::vector<Candidate> scratch;
    return scratch;
}
}  // namespace

void Sensor::SetLayerMask(std::uint32_t mask) {
    layerMask = static_cast<std::int32_t>(mask);
    Refresh();
}

void Sensor::SetDetectsTriggers(bool value) {
    detectTriggers = value;
    Refresh();
}

void Sensor::SetRequirement(Requirement test) {
    requirement = test;
    proofs.clear();
    Refresh();
}

void Sensor::SetFilter(std::function<bool(const SceneObject&)> test) {
    filter = std::move(test);
    Refresh();
}

void Sensor::Clear() {
    detected.clear();
    held.clear();
    cachedEpoch = 0;
}

void Sensor::OnEnable() {
    world = &GetSceneObject()->GetEngine()->Service<PhysicsWorld>();
    // Room for a typical crowd once, at set-up, so steady play does not grow the lists.
    constexpr std::size_t kTypical = 16;
    detected.reserve(kTypical);
    held.reserve(kTypical);
    proofs.reserve(kTypical);
    nextProofs.reserve(kTypical);
}

void Sensor::OnDisable() {
    Clear();
    world = nullptr;
}

const std::vector<SceneObject*>& Sensor::Detected() {
    ShapePose shape;
    Vector3 origin;
    if (world == nullptr || !QueryVolume(shape, origin)) {
        Clear();
        return detected;
    }
    if (cachedEpoch == world->QueryEpoch() && shape == cachedShape && origin == cachedOrigin &&
        CacheStillHolds())
        return detected;
    Query(shape, origin);
    cachedEpoch = world->QueryEpoch();
    cachedShape = shape;
    cachedOrigin = origin;
    return detected;
}

// Objects leave the world's queries the moment they are destroyed or deactivated, which changes the epoch;
// this also guards against a required component destroyed under a cached list.
bool Sensor::CacheStillHolds() const {
    for (const Held& h : held) {
        const SceneObject* object = h.object.Get();
        if (object == nullptr || !object->ActiveInHierarchy()) return false;
        if (requirement != nullptr && !h.proof) return false;
    }
    return true;
}

namespace {
int LastComponentId(const SceneObject& object) {
    const auto& components = object.Components();
    return components.empty() ? 0 : components.back()->InstanceId();
}
}  // namespace

Component* Sensor::Recall(const SceneObject& object) {
    const int id = object.InstanceId();
    const auto it = std::lower_bound(proofs.begin(), proofs.end(), id,
                                     [](const Proof& p, int value) { return p.id < value; });
    const bool known = it != proofs.end() && it->id == id;
    if (known) {
        if (Component* found = it->proof.Get()) {         // still alive, so still on the object
            nextProofs.push_back({id, it->proof, 0, 0});  // a live component needs no fingerprint
            return found;
        }
    }
    const auto count = static_cast<std::uint32_t>(object.Components().size());
    const int last = LastComponentId(object);
    Component* answer = nullptr;
    // A remembered "none" holds while the list is unchanged; a remembered component that died changed it.
    if (!known || it->componentCount != count || it->lastComponentId != last) answer = requirement(object);
    nextProofs.push_back({id, Ref<Component>(answer), count, last});
    return answer;
}

void Sensor::Query(const ShapePose& shape, const Vector3& origin) {
    std::vector<Collider*>& colliders = ColliderScratch();
    std::vector<Candidate>& candidates = CandidateScratch();
    colliders.clear();
    world->Overlap(shape, LayerMask(), detectTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore,
                   colliders);
    candidates.clear();
    nextProofs.clear();
    const SceneObject* self = GetSceneObject();
    for (Collider* collider : colliders) {
        SceneObject* object = collider->GetSceneObject();
        if (object == self) continue;
        Component* proof = nullptr;
        if (requirement != nullptr && (proof = Recall(*object)) == nullptr) continue;
        if (filter && !filter(*object)) continue;
        const Vector3 d = object->GetTransform()->Position() - origin;
        candidates.push_back({glm::dot(d, d), object->InstanceId(), object, proof});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distanceSquared != b.distanceSquared ? a.distanceSquared < b.distanceSquared : a.id < b.id;
    });
    detected.clear();
    held.clear();
    for (const Candidate& c : candidates) {
        if (!detected.empty() && detected.back() == c.object) continue;  // several colliders of one object
        detected.push_back(c.object);
        held.push_back({Ref<SceneObject>(c.object), Ref<Component>(c.proof)});
    }
    std::sort(nextProofs.begin(), nextProofs.end(),
              [](const Proof& a, const Proof& b) { return a.id < b.id; });
    proofs.swap(nextProofs);
}

bool Sensor::IsDetected(const SceneObject* object) {
    const auto& list = Detected();
    return object != nullptr && std::find(list.begin(), list.end(), object) != list.end();
}

SceneObject* Sensor::Nearest() {
    const auto& list = Detected();
    return list.empty() ? nullptr : list.front();
}

void Sensor::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("layerMask", layerMask);
    visitor.Field("detectTriggers", detectTriggers);
}

}  // namespace Platform
