#pragma once
// A CPU particle system: a fixed-capacity array of particles emitted from a shape at a rate and in bursts,
// moved by their velocity and gravity, coloured and sized over their lifetime. Simulated once per frame at
// FrameStage::Animation by the FxSystem while active and enabled; drawn by the renderer from `Particles()`.
//
// Shapes point along the object's +Z: rotate the object (-90, 0, 0) to emit upwards. Deterministic: the same
// seed and the same frames give the same particles. No heap allocation after the particle array is made
// (on Awake, and again on Play only when `maxParticles` changed).
//
// Deactivating the object stops the system and clears its particles; with `playOnAwake` it plays again each
// time it is activated (pooled effects replay on reuse).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/random/random_generator.h"
#include "platform/scene/behaviour.h"

namespace Platform {

enum class ParticleShape : std::uint8_t { Sphere, Hemisphere, Cone, Box, Circle };
enum class ParticleSimulationSpace : std::uint8_t { Local, World };
enum class ParticleStopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };
enum class ParticleRenderMode : std::uint8_t { Billboard, HorizontalBillboard };

template <>
struct EnumNames<ParticleShape> {
    static std::span<const EnumName> Get();
};
template <>
struct EnumNames<ParticleSimulationSpace> {
    static std::span<const EnumName> Get();
};
template <>
struct EnumNames<ParticleRenderMode> {
    static std::span<const EnumName> Get();
};

struct Particle {
    Vector3 position{0.0f};  // simulation space (see SimulationToWorld)
    Vector3 velocity{0.0f};  // units per second
    Color color;             // start colour x colour over lifetime
    Color startColor;
    float size = 1.0f;  // diameter; start size x size over lifetime
    float startSize = 1.0f;
    float rotation = 0.0f;           // degrees about the view direction
    float angularVelocity = 0.0f;    // degrees per second
    float remainingLifetime = 0.0f;  // seconds
    float startLifetime = 1.0f;      // seconds
};

class ParticleSystem : public Behaviour {
public:
    // Main
    // -------------------------------------------------------------------------------------------------------
    float duration = 5.0f;  // seconds of one cycle of emission
    bool looping = true;
    bool playOnAwake = true;
    Vector2 startLifetime{5.0f, 5.0f};  // seconds, random between the two
    Vector2 startSpeed{5.0f, 5.0f};     // units per second, random between the two
    Vector2 startSize{1.0f, 1.0f};      // units, random between the two
    Vector2 startRotation{0.0f, 0.0f};  // degrees, random between the two
    Vector2 rotationSpeed{0.0f, 0.0f};  // degrees per second, random between the two
    Color startColor;
    Color startColorMax;  // with randomStartColor: each particle's colour lies between the two
    bool randomStartColor = false;
    float gravityModifier = 0.0f;  // x 9.81 units per second squared, downwards in world space
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    std::int32_t maxParticles = 1000;

    // Emission
    // ---------------------------------------------------------------------------------------------------
    float rateOverTime = 10.0f;   // particles per second
    std::vector<Vector2> bursts;  // (seconds into each cycle, count)

    // Shape
    // ------------------------------------------------------------------------------------------------------
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;  // sphere, hemisphere, circle, and the cone's base
    float shapeAngle = 25.0f;  // cone's opening half-angle, degrees
    Vector3 shapeBoxSize{1.0f, 1.0f, 1.0f};

    // Over lifetime: keys spread evenly over the lifetime unless their times (0..1) are given, one per key.
    std::vector<Color> colorKeys;  // multiplies the start colour; empty: white
    std::vector<float> colorKeyTimes;
    std::vector<float> sizeKeys;  // multiplies the start size; empty: 1
    std::vector<float> sizeKeyTimes;

    // Randomness: a fixed seed, or (autoRandomSeed) one drawn from the engine's effect seed stream at each
    // Play.
    std::int32_t randomSeed = 0;
    bool autoRandomSeed = true;

    // Renderer
    // ---------------------------------------------------------------------------------------------------
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    std::string material;  // material or texture name, resolved by the renderer

    // Control
    // ----------------------------------------------------------------------------------------------------
    // "withChildren" covers the particle systems on this object's descendants. Play starts a stopped system
    // from the beginning of its cycle (a playing one goes on); systems on inactive objects do not play.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);  // removes live particles; playing systems go on emitting
    void Emit(int count);                  // emits at once, playing or not

    bool IsPlaying() const { return playing; }  // from Play until Stop, or a finished cycle's last particle
    bool IsEmitting() const { return playing && emitting; }
    bool IsAlive(bool withChildren = true) const;  // emitting or holding live particles
    float PlaybackTime() const { return static_cast<float>(cycleTime); }  // seconds into the current cycle

    // Renderer side: the live particles, in no particular order, and how to place them in the world.
    std::span<const Particle> Particles() const { return {particles.data(), count}; }
    std::size_t ParticleCount() const { return count; }
    Matrix4 SimulationToWorld() const;  // identity for world space, the object's matrix for local space
    float SimulationScale() const;      // multiply sizes by this (the object's scale for local space)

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
    template <class F>
    void ForEach(bool withChildren, F&& action);
    template <class F>
    bool AnyOf(bool withChildren, F&& test) const;
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    void EnsureCapacity();
    void Age(float deltaTime);
    void EmitOverTime(float deltaTime);
    void EmitOne();
    Color ColorAt(float life) const;
    float SizeAt(float life) const;

    std::vector<Particle> particles;  // capacity = maxParticles; the first `count` are live
    std::size_t count = 0;
    RandomGenerator random;
    double cycleTime = 0.0;    // seconds into the current cycle
    double emissionDue = 0.0;  // particles owed by the rate, carried across steps and cycles
    bool cycleStart = true;    // bursts at time 0 of the cycle are still due
    bool playing = false;
    bool emitting = false;
    std::int32_t fxSlot = -1;  // index in the FxSystem's list
};

}  // namespace Platform
