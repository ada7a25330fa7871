#pragma once
// Base of RangeSensor and TriggerSensor: the scene objects whose colliders overlap the sensor's volume now,
// filtered, nearest first.
//
// A query asks the physics query index for the colliders near the volume and tests their shapes exactly; it
// never walks the scene. The list is cached until physics changes (a step, a collider entering, leaving or
// reshaped) or the volume moves, so asking several times a frame costs one query; range sensors on one
// object with the same filters that are read every step share one query at the largest range, and the first
// read of a range sensor after physics changed refreshes every range sensor read in the last step. A detected
// object that is destroyed or deactivated drops out at once (its colliders leave the world when it does).
// Distances are measured from the volume's centre to each object's position; the sensor's own object is never
// detected.

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/physics/shape_overlap.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene_object.h"

namespace Platform {

class Collider;

// Aligned to cache lines: what every read checks then spans two of them, not three.
class alignas(64) Sensor : public Behaviour {
public:
    // Filters
    // ---------------------------------------------------------------------------------------------------
    std::uint32_t LayerMask() const { return static_cast<std::uint32_t>(layerMask); }
    void SetLayerMask(std::uint32_t mask);
    // Trigger colliders are volumes, not bodies: ignored unless this is on.
    bool DetectsTriggers() const { return detectTriggers; }
    void SetDetectsTriggers(bool value);
    // Only objects carrying a T (or a subclass of it) are detected.
    template <class T>
    void RequireComponent() {
        SetRequirement([](const SceneObject& o) -> Component* {
            if constexpr (std::is_base_of_v<Component, T>) {
                return o.GetComponent<T>();
            } else {
                return dynamic_cast<Component*>(o.GetComponent<T>());
            }
        });
    }
    void ClearRequiredComponent() { SetRequirement(nullptr); }
    // A further test of each candidate; call Refresh() when its answers change between physics steps.
    void SetFilter(std::function<bool(const SceneObject&)> test);

    // Results
    // ---------------------------------------------------------------------------------------------------
    // Nearest first (equal distances: the older object first), each object once; empty while the sensor is
    // disabled. The pointers are valid until the end of the frame.
    const std::vector<SceneObject*>& Detected() {
        // Inline, the read game code repeats every frame: a range sensor whose list still holds.
        if (world != nullptr && SphereListHolds()) {
            readStep = world->StepCount();
            return detected;
        }
        return Requery();
    }
    bool HasDetected() { return !Detected().empty(); }
    bool IsDetected(const SceneObject* object);
    SceneObject* Nearest();  // null when nothing is detected
    void Refresh() { cachedEpoch = 0; }

    ~Sensor() override;
    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // A sphere of this radius around the object's position (a range sensor) is read without building a shape:
    // the common case, read by every unit every frame. 0 sees nothing; negative: QueryVolume gives the
    // volume. A change is seen by the next read.
    float sphereRange = -1.0f;
    // Any other volume, in world space; false: the sensor sees nothing now. Asked only of sensors that set no
    // sphere range.
    virtual bool QueryVolume(ShapePose& shape);
    // The object's transform while enabled (a component never changes objects).
    Transform* OwnTransform() const { return transform; }

private:
    using Requirement = Component* (*)(const SceneObject&);  // the required component, or null
    struct Proof {
        int id;                        // object instance id
        std::uint32_t componentCount;  // the object's components when the answer was found: adding one
        int lastComponentId;           // appends a new last one, removing shortens the list
        Ref<Component> proof;          // null: the object had none
    };
    static constexpr int kMaxSiblings = 3;  // more sensors on one object query on their own
    class Refresher;
    void SetRequirement(Requirement test);
    const std::vector<SceneObject*>& Cleared();
    const std::vector<SceneObject*>& Requery();
    // While enabled. Only a range sensor's list is filled at a range, always above 0.
    bool SphereListHolds() const {
        return cachedEpoch == world->QueryEpoch() && sphereRange == cachedRange &&
               transform->ChangeCount() == cachedMoves && ReleasesStand();
    }
    bool ReleasesStand() const {
        return requirement == nullptr || cachedReleases == HandleTable::ReleaseCount();
    }
    void QuerySphere(const Vector3& origin);
    void QueryShape(const ShapePose& shape);
    void Collect();
    void Recount();
    int AnswersStand();
    bool Answer(const SceneObject& object, int id, const Proof* known);  // true: it has one
    void Fill(float radius);
    bool SharesQueriesWith(const Sensor& other) const;
    void Detach();
    void RefreshAll();

    // What every read checks, kept together after `sphereRange`: a unit's sensors are read after the frame's
    // other work has pushed them out of the cache, and each line they span costs a miss.
    PhysicsWorld* world = nullptr;   // while enabled (services outlive components)
    Transform* transform = nullptr;  // while enabled
    std::uint64_t cachedEpoch = 0;   // 0: nothing cached
    // With a required component, the list holds while no handle was released since it was filled: only
    // then can a required component have been destroyed on its own (a destroyed or deactivated object's
    // colliders leave the world, which moves the epoch).
    std::uint64_t cachedReleases = 0;
    std::int64_t readStep = -2;     // the physics step in which Detected() was last called
    float cachedRange = 0.0f;       // sphere sensors: the range the list was filled at
    std::uint32_t cachedMoves = 0;  // the transform's ChangeCount() then: unchanged, it has not moved
    std::int32_t layerMask = -1;    // layer bits; -1: every layer
    bool detectTriggers = false;
    std::uint8_t siblingCount = 0;
    Requirement requirement = nullptr;
    std::vector<SceneObject*> detected;
    // Sphere sensors on one object with the same filters (a unit's attack and detection ranges) share one
    // query at the largest range when game code reads them every step. Linked both ways while enabled, and
    // unlinked when disabled or destroyed.
    std::array<Sensor*, kMaxSiblings> siblings{};
    Refresher* refresher = nullptr;  // while enabled
    std::size_t refresherSlot = 0;

    ShapePose cachedShape;  // other volumes: the shape the list was filled for
    std::function<bool(const SceneObject&)> filter;
    // Requirement answers of the last query, in the order its hits came (the index's order, which barely
    // changes between steps): finding a component by type costs a dynamic_cast per component, and units
    // stay in range for many queries. A found component stays valid while it lives; a "none" stays valid
    // while the object's component list is unchanged.
    std::vector<Proof> proofs;
    std::uint64_t proofReleases = 0;              // HandleTable::ReleaseCount() when `proofs` were made
    static inline std::vector<Proof> nextProofs;  // a query's answers while it runs, then swapped in
};

}  // namespace Platform
