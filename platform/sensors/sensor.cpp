#include "platform/sensors/sensor.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_hit.h"
#include "platform/scene/engine.h"

namespace Platform {

namespace {
// Scratch shared by every sensor (queries run on the main thread, one at a time). Constant-initialised, so
// reaching them costs no guard.
constinit std::vector<SphereHit> hitScratch;
std::uint64_t OrderKey(const SphereHit& hit) {
    const auto distance = std::bit_cast<std::uint32_t>(hit.objectDistanceSquared);
    const auto id = static_cast<std::uint32_t>(hit.objectId) ^ 0x80000000u;  // signed order as unsigned
    return (std::uint64_t{distance} << 32) | id;
}
// Lists here hold a handful of entries, mostly in order already: an insertion sort beats std::sort's set-up,
// and two (the commonest count after one) need a single comparison.
template <class T, class Key>
void SortSmall(std::vector<T>& list, Key key) {
    const std::size_t count = list.size();
    if (count < 2) return;
    if (count == 2) {
        if (key(list[1]) < key(list[0])) std::swap(list[0], list[1]);
        return;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const auto moving = key(list[i]);
        if (!(moving < key(list[i - 1]))) continue;
        const T held = list[i];
        std::size_t j = i;
        for (; j > 0 && moving < key(list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = held;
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

const std::vector<SceneObject*>& Sensor::Cleared() {
    detected.clear();
    cachedEpoch = 0;
    return detected;
}

bool Sensor::QueryVolume(ShapePose& /*shape*/) {
    return false;
}

// The engine's enabled sensors. The first read of a range sensor after physics changed refreshes every range
// sensor that was read in the last step, in one pass: the query index and the next sensors stay in the cache,
// where reads in game code's order find each sensor cold after the frame's other work.
class Sensor::Refresher final : public EngineService {
public:
    explicit Refresher(Engine& /*engine*/) {}
    std::vector<Sensor*> sensors;  // enabled ones, each knowing its slot
    std::uint64_t epoch = 0;       // the query epoch refreshed last
};

void Sensor::OnEnable() {
    Engine& engine = *GetSceneObject()->GetEngine();
    world = &engine.Service<PhysicsWorld>();
    transform = GetTransform();
    refresher = &engine.Service<Refresher>();
    refresherSlot = refresher->sensors.size();
    refresher->sensors.push_back(this);
    // Room for a typical crowd once, at set-up, so steady play does not grow the lists.
    // A unit's detection range in a dense fight meets a few dozen: a list that outgrows this later allocates
    // in the middle of play.
    constexpr std::size_t kTypical = 32;
    detected.reserve(kTypical);
    proofs.reserve(kTypical);
    // Link with the enabled sensors beside it, both ways, so queries find them without searching.
    for (const auto& component : GetSceneObject()->Components()) {
        auto* other = dynamic_cast<Sensor*>(component.get());
        if (other == nullptr || other == this || other->world == nullptr) continue;
        if (siblingCount == kMaxSiblings || other->siblingCount == kMaxSiblings) continue;
        siblings[siblingCount++] = other;
        other->siblings[other->siblingCount++] = this;
    }
}

// Leaves the siblings and the refresher: what disabling does, and destroying without disabling first.
void Sensor::Detach() {
    for (std::uint8_t i = 0; i < siblingCount; ++i) {
        Sensor& other = *siblings[i];
        const auto end = other.siblings.begin() + other.siblingCount;
        const auto at = std::find(other.siblings.begin(), end, this);
        if (at == end) continue;
        *at = *(end - 1);
        --other.siblingCount;
    }
    siblingCount = 0;
    if (refresher != nullptr) {
        std::vector<Sensor*>& list = refresher->sensors;
        list[refresherSlot] = list.back();
        list[refresherSlot]->refresherSlot = refresherSlot;
        list.pop_back();
        refresher = nullptr;
    }
}

void Sensor::OnDisable() {
    Detach();
    Cleared();
    world = nullptr;
    transform = nullptr;
}

// The engine's teardown destroys components without disabling them first (its services go after them).
Sensor::~Sensor() {
    Detach();
}

// Every read but the inline one of a list that still holds.
const std::vector<SceneObject*>& Sensor::Requery() {
    if (world == nullptr) return Cleared();
    if (sphereRange >= 0.0f) {
        if (sphereRange == 0.0f) return Cleared();
        if (refresher->epoch != world->QueryEpoch()) RefreshAll();
        readStep = world->StepCount();
        if (!SphereListHolds()) QuerySphere(transform->Position());
        return detected;
    }
    ShapePose shape;
    if (!QueryVolume(shape)) return Cleared();
    readStep = world->StepCount();
    if (cachedEpoch != world->QueryEpoch() || shape != cachedShape || !ReleasesStand()) QueryShape(shape);
    return detected;
}

void Sensor::RefreshAll() {
    refresher->epoch = world->QueryEpoch();
    const std::int64_t step = world->StepCount();
    const std::vector<Sensor*>& list = refresher->sensors;
    // Reading the sensors in a row, each is fetched before its turn, in two hops: its own fields, then the
    // transform they point at.
    constexpr std::size_t kAhead = 3;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Sensor& ahead = *list[std::min(i + kAhead, count - 1)];  // the last ones fetch the last again
        __builtin_prefetch(&ahead.sphereRange);
        __builtin_prefetch(&ahead.siblings);
        __builtin_prefetch(list[std::min(i + kAhead - 1, count - 1)]->transform);
        Sensor& sensor = *list[i];
        if (sensor.sphereRange <= 0.0f || sensor.readStep < step - 1 ||
            sensor.cachedEpoch == refresher->epoch)
            continue;  // not a range sensor read every step, or filled already beside a sibling
        sensor.QuerySphere(sensor.transform->Position());
    }
}

// A sibling joins this sensor's query when it is a sphere sensor too (on the same object, so around the same
// point), filters the same way (its own SetFilter aside, which is applied to its list alone) and was read in
// this step or the last, as game code reads its sensors every frame; a sensor read now and then is not worth
// a larger query.
bool Sensor::SharesQueriesWith(const Sensor& other) const {
    return other.sphereRange > 0.0f && other.layerMask == layerMask &&
           other.detectTriggers == detectTriggers && other.requirement == requirement &&
           other.readStep >= world->StepCount() - 1;
}

void Sensor::QuerySphere(const Vector3& origin) {
    std::array<Sensor*, kMaxSiblings> members;
    std::size_t memberCount = 0;
    float radius = sphereRange;
    for (std::uint8_t i = 0; i < siblingCount; ++i) {
        Sensor* other = siblings[i];
        if (!SharesQueriesWith(*other)) continue;
        members[memberCount++] = other;
        radius = std::max(radius, other->sphereRange);
    }
    hitScratch.clear();
    world->OverlapSphere(origin, radius, LayerMask(),
                         detectTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore, hitScratch);
    Collect();
    Fill(sphereRange);
    cachedRange = sphereRange;
    for (std::size_t i = 0; i < memberCount; ++i) {
        members[i]->Fill(members[i]->sphereRange);
        members[i]->cachedRange = members[i]->sphereRange;
    }
}

void Sensor::QueryShape(const ShapePose& shape) {
    hitScratch.clear();
    world->OverlapHits(shape, LayerMask(), detectTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore,
                       hitScratch);
    Collect();
    Fill(-1.0f);
    cachedShape = shape;
}

namespace {
int LastComponentId(const SceneObject& object) {
    const auto& components = object.Components();
    return components.empty() ? 0 : components.back()->InstanceId();
}
}  // namespace

// Keeps this query's hits that count, nearest first: each hit's object unless it is this sensor's own or
// lacks the required component. Mostly the last answers stand and every hit counts.
inline void Sensor::Collect() {
    if (requirement == nullptr || AnswersStand() != 0) Recount();
    // Nearest first, then the older object. A squared distance is never negative, so its bits order as the
    // number does: one integer comparison a pair, without branching on floats.
    SortSmall(hitScratch, [](const SphereHit& hit) { return OrderKey(hit); });
}

// Drops the hits that do not count, answering again where the last answers do not stand.
void Sensor::Recount() {
    std::vector<SphereHit>& hits = hitScratch;
    const SceneObject* self = GetSceneObject();
    std::size_t kept = 0;
    if (requirement == nullptr) {
        for (const SphereHit& hit : hits)
            if (hit.object != self) hits[kept++] = hit;
    } else if (AnswersStand() > 0) {
        std::size_t answer = 0;
        for (const SphereHit& hit : hits)
            if (hit.object != self && !proofs[answer++].proof.IsUnset()) hits[kept++] = hit;
    } else {
        const std::uint64_t releases = HandleTable::ReleaseCount();
        const bool proofsLive = releases == proofReleases;
        nextProofs.clear();
        // `cursor` walks the last query's answers in step with this query's hits: they come in the same order
        // unless objects entered, left or passed each other along x.
        std::size_t cursor = 0;
        for (const SphereHit& hit : hits) {
            if (hit.object == self) continue;
            const Proof* known = nullptr;
            if (cursor < proofs.size() && proofs[cursor].id == hit.objectId) {
                known = &proofs[cursor++];
            } else {
                for (std::size_t i = 0; i < proofs.size(); ++i)
                    if (proofs[i].id == hit.objectId) {
                        known = &proofs[i];
                        cursor = i + 1;
                        break;
                    }
            }
            if (known != nullptr && (proofsLive ? !known->proof.IsUnset() : static_cast<bool>(known->proof)))
                nextProofs.push_back(*known);  // still alive, so still on the object
            else if (!Answer(*hit.object, hit.objectId, known))
                continue;
            hits[kept++] = hit;
        }
        proofs.swap(nextProofs);  // both keep their capacity, passed from sensor to sensor
        proofReleases = releases;
    }
    hits.resize(kept);
}

// Whether the hits are the last query's objects in the same order, with every answer standing: a found
// component alive, a "none" on an unchanged component list. Mostly they are, and the answers are kept as
// they are. The number of hits to drop (this sensor's own object, objects without the component), or -1 when
// the answers do not stand.
inline int Sensor::AnswersStand() {
    const bool live = HandleTable::ReleaseCount() == proofReleases;
    const SceneObject* self = GetSceneObject();
    std::size_t answer = 0;
    int dropped = 0;
    for (const SphereHit& hit : hitScratch) {
        if (hit.object == self) {
            ++dropped;
            continue;
        }
        if (answer == proofs.size() || proofs[answer].id != hit.objectId) return -1;
        const Proof& known = proofs[answer++];
        if (known.proof.IsUnset()) {
            if (known.componentCount != hit.object->Components().size() ||
                known.lastComponentId != LastComponentId(*hit.object))
                return -1;
            ++dropped;
        } else if (!live && !known.proof) {
            return -1;
        }
    }
    if (answer != proofs.size()) return -1;
    proofReleases = HandleTable::ReleaseCount();  // every found component is alive
    return dropped;
}

// Finds the required component on an object whose last answer (if any) was "none" or has died, and
// remembers the answer. A remembered "none" holds while the object's component list is unchanged; a
// remembered component that died changed it.
bool Sensor::Answer(const SceneObject& object, int id, const Proof* known) {
    const auto count = static_cast<std::uint32_t>(object.Components().size());
    const int last = LastComponentId(object);
    Ref<Component> answer;
    if (known == nullptr || known->componentCount != count || known->lastComponentId != last)
        answer = Ref<Component>(requirement(object));
    nextProofs.push_back({id, count, last, answer});
    return !answer.IsUnset();
}

// This sensor's list from the query's hits, nearest first: those within `radius` (all when negative) that
// pass its filter.
inline void Sensor::Fill(float radius) {
    detected.clear();
    const SceneObject* last = nullptr;  // the last one listed: an object's colliders come one after another
    for (const SphereHit& hit : hitScratch) {
        if ((radius >= 0.0f && !hit.Within(radius)) || hit.object == last) continue;
        if (filter && !filter(*hit.object)) continue;
        detected.push_back(hit.object);
        last = hit.object;
    }
    cachedEpoch = world->QueryEpoch();
    cachedReleases = HandleTable::ReleaseCount();  // every required component found was alive then
    cachedMoves = transform->ChangeCount();        // read after the origin was: the transform is clean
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
