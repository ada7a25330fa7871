#include "platform/sensors/sensor.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_hit.h"
#include "platform/scene/engine.h"

namespace Platform {

struct Sensor::Candidate {
    float distanceSquared;  // from the origin to the object's position
    int id;
    SceneObject* object;
    Ref<Component> proof;
    float coreDistanceSquared;  // of the sphere hit (SphereHit::Within)
    float coreRadius;

    bool Within(float radius) const {
        const float reach = radius + coreRadius;
        return coreDistanceSquared <= reach * reach;
    }
};

namespace {
// Scratch shared by every sensor (queries run on the main thread, one at a time).
template <class T>
std::vector<T>& Scratch() {
    static std::vector<T> scratch;
    return scratch;
}
struct Member {
    Sensor* sensor;
    ShapePose shape;
    Vector3 origin;
};
// Lists here hold a handful of entries, mostly in order already: an insertion sort beats std::sort's set-up.
template <class T, class Less>
void SortSmall(std::vector<T>& list, Less less) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!less(list[i], list[i - 1])) continue;
        T moving = list[i];
        std::size_t j = i;
        for (; j > 0 && less(moving, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = moving;
    }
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
    transform = GetTransform();
    // Room for a typical crowd once, at set-up, so steady play does not grow the lists.
    // A unit's detection range in a dense fight meets a few dozen: a list that outgrows this later allocates
    // in the middle of play.
    constexpr std::size_t kTypical = 32;
    detected.reserve(kTypical);
    held.reserve(kTypical);
    proofs.reserve(kTypical);
    // Link with the enabled sensors beside it, both ways, so queries find them without searching.
    siblings.clear();
    for (const auto& component : GetSceneObject()->Components()) {
        auto* other = dynamic_cast<Sensor*>(component.get());
        if (other == nullptr || other == this || other->world == nullptr) continue;
        siblings.emplace_back(other);
        other->siblings.emplace_back(this);
    }
}

void Sensor::OnDisable() {
    for (const Ref<Sensor>& ref : siblings)
        if (Sensor* other = ref.Get())
            std::erase_if(other->siblings, [this](const Ref<Sensor>& s) { return s == this; });
    siblings.clear();
    Clear();
    world = nullptr;
    transform = nullptr;
}

const std::vector<SceneObject*>& Sensor::Detected() {
    ShapePose shape;
    Vector3 origin;
    if (world == nullptr || !QueryVolume(shape, origin)) {
        Clear();
        return detected;
    }
    readStep = world->StepCount();
    if (cachedEpoch == world->QueryEpoch() && shape == cachedShape && origin == cachedOrigin &&
        CacheStillHolds())
        return detected;
    Query(shape, origin);
    return detected;
}

// Objects leave the world's queries the moment they are destroyed or deactivated (their colliders leave,
// which changes the epoch), so a list cached in this epoch holds them alive and active; only a required
// component destroyed on its own can have gone.
bool Sensor::CacheStillHolds() const {
    for (const Ref<Component>& proof : held)
        if (!proof) return false;
    return true;
}

namespace {
int LastComponentId(const SceneObject& object) {
    const auto& components = object.Components();
    return components.empty() ? 0 : components.back()->InstanceId();
}
}  // namespace

// `cursor` walks the last query's answers in step with this query's hits: they come in the same order
// unless objects entered, left or passed each other along x.
Ref<Component> Sensor::Recall(const SceneObject& object, int id, std::size_t& cursor,
                              std::vector<Proof>& next) {
    const Proof* known = nullptr;
    if (cursor < proofs.size() && proofs[cursor].id == id) {
        known = &proofs[cursor++];
    } else {
        for (std::size_t i = 0; i < proofs.size(); ++i)
            if (proofs[i].id == id) {
                known = &proofs[i];
                cursor = i + 1;
                break;
            }
    }
    if (known != nullptr && known->proof) {        // still alive, so still on the object
        next.push_back({id, known->proof, 0, 0});  // a live component needs no fingerprint
        return known->proof;
    }
    const auto count = static_cast<std::uint32_t>(object.Components().size());
    const int last = LastComponentId(object);
    Ref<Component> answer;
    // A remembered "none" holds while the list is unchanged; a remembered component that died changed it.
    if (known == nullptr || known->componentCount != count || known->lastComponentId != last)
        answer = Ref<Component>(requirement(object));
    next.push_back({id, answer, count, last});
    return answer;
}

// A sibling joins this sensor's query when it is enabled, filters the same way (its own SetFilter aside,
// which is applied to its list alone) and was read in this step or the last, as game code reads its sensors
// every frame; a sensor read now and then is not worth a larger query.
bool Sensor::SharesQueriesWith(const Sensor& other) const {
    return other.world == world && other.layerMask == layerMask && other.detectTriggers == detectTriggers &&
           other.requirement == requirement && other.readStep >= world->StepCount() - 1;
}

void Sensor::Query(const ShapePose& shape, const Vector3& origin) {
    std::vector<Candidate>& candidates = Scratch<Candidate>();
    std::vector<Member>& members = Scratch<Member>();
    std::vector<SphereHit>& hits = Scratch<SphereHit>();
    candidates.clear();
    members.clear();
    hits.clear();
    const QueryTriggers triggers = detectTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore;
    const bool sphere = shape.kind == ShapeKind::Sphere;
    if (sphere) {
        float radius = shape.radius;
        for (const Ref<Sensor>& ref : siblings) {
            Sensor* other = ref.Get();
            if (other == nullptr || !SharesQueriesWith(*other)) continue;
            Member& member = members.emplace_back();  // built in place: a shape is not small
            member.sensor = other;
            if (!other->QueryVolume(member.shape, member.origin) || member.shape.kind != ShapeKind::Sphere ||
                member.shape.centre != shape.centre || member.origin != origin) {
                members.pop_back();
                continue;
            }
            radius = std::max(radius, member.shape.radius);
        }
        world->OverlapSphere(shape.centre, radius, LayerMask(), triggers, hits);
    } else {
        world->OverlapHits(shape, LayerMask(), triggers, hits);
    }
    std::vector<Proof>& nextProofs = Scratch<Proof>();
    nextProofs.clear();
    std::size_t cursor = 0;
    const SceneObject* self = GetSceneObject();
    for (const SphereHit& hit : hits) {
        SceneObject* object = hit.object;
        if (object == self) continue;
        Ref<Component> proof;
        if (requirement != nullptr && !(proof = Recall(*object, hit.objectId, cursor, nextProofs))) continue;
        const Vector3 d = hit.objectPosition - origin;
        candidates.push_back(
            {glm::dot(d, d), hit.objectId, object, proof, hit.coreDistanceSquared, hit.coreRadius});
    }
    SortSmall(candidates, [](const Candidate& a, const Candidate& b) {
        return a.distanceSquared != b.distanceSquared ? a.distanceSquared < b.distanceSquared : a.id < b.id;
    });
    Fill(candidates, sphere ? shape.radius : -1.0f, shape, origin);
    for (const Member& m : members) m.sensor->Fill(candidates, m.shape.radius, m.shape, m.origin);
    if (requirement == nullptr) return;
    if (proofs.capacity() < nextProofs.size()) proofs.reserve(2 * nextProofs.size());
    proofs.assign(nextProofs.begin(), nextProofs.end());
}

// This sensor's list from a query's candidates, nearest first: those within `radius` (all when negative)
// that pass its filter.
void Sensor::Fill(const std::vector<Candidate>& candidates, float radius, const ShapePose& shape,
                  const Vector3& origin) {
    detected.clear();
    held.clear();
    for (const Candidate& c : candidates) {
        if (radius >= 0.0f && !c.Within(radius)) continue;
        if (!detected.empty() && detected.back() == c.object) continue;  // several colliders of one object
        if (filter && !filter(*c.object)) continue;
        detected.push_back(c.object);
        if (requirement != nullptr) held.push_back(c.proof);
    }
    cachedEpoch = world->QueryEpoch();
    cachedShape = shape;
    cachedOrigin = origin;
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
