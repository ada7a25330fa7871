#pragma once
// A lightning bolt between a source object and a destination object: a jagged polyline made by midpoint
// displacement, drawn as a strip that faces the camera and fades out over the bolt's lifetime.
//
// While manual mode is off, a new bolt is made every `regenerateInterval` seconds (and at once when manual
// mode is switched off); while it is on, none is made except by Trigger(), and the last one fades away.
// The bolt's points follow the two objects between regenerations. Stepped once per frame at
// FrameStage::Animation by the FxSystem while active and enabled.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/random/random_generator.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Platform {

class SceneObject;

// A vertex of a camera-facing strip, in triangle-strip order: two per polyline point, the left one first.
struct StripVertex {
    Vector3 position{0.0f};  // world space
    Vector2 uv{0.0f};        // u along the bolt (0..1), v across it (0 left, 1 right)
    Color color;
};

class LightningBolt : public Behaviour {
public:
    static constexpr int MaxGenerations = 8;
    static constexpr int MaxPoints = (1 << MaxGenerations) + 1;

    // Fields
    // -----------------------------------------------------------------------------------------------------
    Ref<SceneObject> source;
    Ref<SceneObject> destination;
    Ref<Component> camera;         // the strip faces this component's object (BuildStrip without a position)
    std::int32_t generations = 5;  // subdivisions, 1..8: 2^generations segments
    float jaggedness = 0.15f;      // largest sideways offset of a midpoint, as a fraction of its segment
    float regenerateInterval = 0.05f;  // seconds between bolts while manual mode is off
    float lifetime = 0.1f;             // seconds a bolt stays visible, fading out
    bool manualMode = false;
    Color color{0.65f, 0.8f, 1.0f, 1.0f};
    float width = 0.08f;  // units across the strip
    std::int32_t randomSeed = 0;
    bool autoRandomSeed = true;  // a seed from the engine's effect seed stream on Awake

    // Control
    // ----------------------------------------------------------------------------------------------------
    void Trigger();  // a new bolt now, whatever the mode

    // Renderer side
    // ----------------------------------------------------------------------------------------------
    bool IsVisible() const { return pointCount > 0 && age < lifetime; }
    float Alpha() const;                     // 1 for a new bolt, down to 0 at the end of its lifetime
    std::span<const Vector3> Points() const  // world positions, source first; empty without both ends
    {
        return {points.data(), static_cast<std::size_t>(pointCount)};
    }
    std::uint32_t BoltCount() const { return bolts; }  // bolts made since Awake
    // Fills `out` (cleared first; its capacity is reused) with the strip facing a camera at `cameraPosition`.
    // False, and `out` empty, when the bolt is not visible.
    bool BuildStrip(const Vector3& cameraPosition, std::vector<StripVertex>& out) const;
    bool BuildStrip(std::vector<StripVertex>& out) const;  // facing `camera`; false without one

    // Behaviour
    // --------------------------------------------------------------------------------------------------
    void VisitFields(FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine side: one step of `deltaTime` scaled seconds.
    void Step(float deltaTime);

private:
    friend class FxSystem;
    bool Ends(Vector3& from, Vector3& to) const;
    void Regenerate();
    void Follow();

    std::array<Vector3, MaxPoints> offsets{};  // from the straight line between the ends, per point
    std::array<Vector3, MaxPoints> points{};
    int pointCount = 0;
    float age = 0.0f;    // seconds since the bolt was made
    float timer = 0.0f;  // seconds since the last automatic bolt
    bool wasManual = true;
    std::uint32_t bolts = 0;
    RandomGenerator random;
    std::int32_t fxSlot = -1;  // index in the FxSystem's list
};

}  // namespace Platform
