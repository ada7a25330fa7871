#pragma once
// Private to platform/physics: the index that ray casts and overlap queries run on. Overlap queries (sensors
// every frame, OverlapSphere) ask for a few layers at a time, so the world keeps, per layer, the bodies'
// bounds in an array sorted along x: a query binary-searches the x range and tests the few entries in it,
// never touching another layer. Bounds change only when a body is placed or written back; the order barely
// changes from one step to the next, so an insertion sort restores it. Against walking Bullet's tree for the
// same queries it halved the sensor cost of the level benchmark.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/sphere_hit.h"

namespace Platform {

class Collider;
class SceneObject;
struct PhysicsBody;

class QueryIndex {
public:
    // Entries follow the world's bodies: added when a body enters, updated when it was placed or wrote its
    // pose back (or changed layer), removed when it leaves. Each keeps its list and slot in the body.
    void Add(PhysicsBody& body);
    void Remove(PhysicsBody& body);
    void Update(PhysicsBody& body);

    // The queries of PhysicsWorld, with the trigger switch resolved.
    bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool triggers, RaycastHit& out);
    void Overlap(const ShapePose& shape, std::uint32_t layerMask, bool triggers, std::vector<Collider*>& out);
    void OverlapHits(const ShapePose& shape, std::uint32_t layerMask, bool triggers,
                     std::vector<SphereHit>& out);
    void OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask, bool triggers,
                       std::vector<SphereHit>& out);

private:
    // Bounds and, for spheres and capsules, the core segment, so that sphere queries (every sensor) test them
    // without touching the body.
    struct Entry {
        Vector3 min;
        Vector3 max;
        Vector3 coreA;          // round shapes: one end of the core segment
        Vector3 coreAxis;       // from coreA to the other end
        float coreAxisInverse;  // AxisInverse(coreAxis): spares each query a division
        float coreRadius;
        PhysicsBody* body;
        Collider* collider;
        SceneObject* object;
        Vector3 objectPosition;
        int objectId;
        bool box;
        bool trigger;
    };
    // What a scan reads of every entry it passes, beside `entries`: a query strides over a third of this
    // size and reaches the full entry only for bounds that meet it.
    struct Bounds {
        Vector3 min;
        Vector3 max;
        std::uint32_t trigger;  // 1: a trigger
    };
    struct Layer {
        std::vector<Entry> entries;  // sorted by min.x when !unsorted
        std::vector<Bounds> bounds;  // of `entries`, in the same order
        std::vector<Entry> wide;     // wider than kWideBody: few, always scanned
        float maxWidth = 0.0f;       // of `entries` along x, as of the last sort
        bool unsorted = false;
        // As of the last sort: where along the list an x falls if the entries' starts were spread evenly
        // between the first and the last, the guess a scan starts from.
        float firstX = 0.0f;
        float guessScale = 0.0f;  // entries per world unit
    };

    static Entry EntryOf(PhysicsBody& body);  // also refreshes the body's bounds
    static Bounds BoundsOf(const Entry& entry);
    // The first of the bounds in [first, last) starting at `from` or after.
    static const Bounds* LowerBound(const Bounds* first, const Bounds* last, float from);
    // Calls `test` with every entry of the masked layers whose bounds meet [min, max].
    template <class Test>
    void Scan(const Vector3& min, const Vector3& max, std::uint32_t layerMask, bool triggers, Test&& test);
    static void Sort(Layer& layer);

    std::array<Layer, 32> layers;
    std::uint32_t indexedLayers = 0;  // layers with bodies
    std::vector<SphereHit> sphereScratch;
};

}  // namespace Platform
