/*
 * Simulates an emitter's particles in a preallocated pool whose first `count` entries are the live
 * ones. PlaySelf seeds the generator and rewinds the cycle; each Step then ages the live particles
 * before EmitOverTime works out how many are due and passes them through Emit to EmitOne.
 * Particles live in the object's space or in world space, and SimulationToWorld and
 * SimulationScale give the renderer the matching conversion. Play, Stop, Clear and IsAlive can
 * extend to descendant systems through ForEach.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/fx/fx_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Platform {
namespace {

constexpr float Gravity = 9.81f;          // units per second squared
constexpr float MinimumDuration = 0.01f;  // seconds; shorter cycles would spin the emission loop
constexpr int MaxCyclesPerStep = 100;     // a step never replays more cycles than this
constexpr std::int32_t CapacityLimit = 100000;

constexpr EnumName ShapeNames[] = {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Box", 3}, {"Circle", 4}};
constexpr EnumName SpaceNames[] = {{"Local", 0}, {"World", 1}};
constexpr EnumName RenderModeNames[] = {{"Billboard", 0}, {"HorizontalBillboard", 1}};

// A uniform height with a uniform angle spreads directions evenly over the sphere. The max() keeps
// rounding from passing a negative number to the square root.
Vector3 RandomDirection(RandomGenerator& random) {
    const float z = random.Range(-1.0f, 1.0f);
    const float phi = random.Range(0.0f, 2.0f * glm::pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Position of key i of n on the lifetime: its own time when every key has one, else spread evenly.
float KeyTime(const std::vector<float>& times, std::size_t keys, std::size_t i) {
    // Times whose number differs from that of the keys are ignored altogether; three keys then sit
    // at 0, 0.5 and 1.
    if (times.size() == keys) return times[i];
    return keys > 1 ? static_cast<float>(i) / static_cast<float>(keys - 1) : 0.0f;
}

// Mixes the two keys around `life` and holds the first and last key outside their range. There
// must be at least one key, and times must ascend. Size keys 1, 3, 0 without times, at life 0.25,
// lie halfway from the first key to the second and give 2.
template <class T, class MixFn>
T EvaluateKeys(const std::vector<T>& keys, const std::vector<float>& times, float life, MixFn mix) {
    if (life <= KeyTime(times, keys.size(), 0)) return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const float t1 = KeyTime(times, keys.size(), i);
        if (life <= t1) {
            const float t0 = KeyTime(times, keys.size(), i - 1);
            return mix(keys[i - 1], keys[i], t1 > t0 ? (life - t0) / (t1 - t0) : 1.0f);
        }
    }
    return keys.back();
}

// Averages the absolute axes, so mirroring does not turn sizes negative: (2, -2, 5) gives 3.
float UniformScale(const Vector3& scale) {
    return (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.0f;
}

}  // namespace

std::span<const EnumName> EnumNames<ParticleShape>::Get() {
    return ShapeNames;
}
std::span<const EnumName> EnumNames<ParticleSimulationSpace>::Get() {
    return SpaceNames;
}
std::span<const EnumName> EnumNames<ParticleRenderMode>::Get() {
    return RenderModeNames;
}

// Fields and hooks
// ----------------------------------------------------------------------------------------------

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startRotation", startRotation);
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("startColor", startColor);
    v.Field("startColorMax", startColorMax);
    v.Field("randomStartColor", randomStartColor);
    v.Field("gravityModifier", gravityModifier);
    v.Field("simulationSpace", simulationSpace);
    v.Field("maxParticles", maxParticles);
    v.Field("rateOverTime", rateOverTime);
    v.Field("bursts", bursts);
    v.Field("shape", shape);
    v.Field("shapeRadius", shapeRadius);
    v.Field("shapeAngle", shapeAngle);
    v.Field("shapeBoxSize", shapeBoxSize);
    v.Field("colorKeys", colorKeys);
    v.Field("colorKeyTimes", colorKeyTimes);
    v.Field("sizeKeys", sizeKeys);
    v.Field("sizeKeyTimes", sizeKeyTimes);
    v.Field("randomSeed", randomSeed);
    v.Field("autoRandomSeed", autoRandomSeed);
    v.Field("renderMode", renderMode);
    v.Field("material", material);
}

void ParticleSystem::Awake() {
    EnsureCapacity();
}

void ParticleSystem::OnEnable() {
    if (Engine* engine = GetSceneObject()->GetEngine()) engine->Service<FxSystem>().Add(this);
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    // Clears as well as stops, so no old particles show when the component is enabled again.
    StopSelf(ParticleStopBehavior::StopEmittingAndClear);
    Engine* engine = GetSceneObject()->GetEngine();
    if (FxSystem* fx = engine != nullptr ? engine->FindService<FxSystem>() : nullptr) fx->Remove(this);
}

// Runs in Awake and PlaySelf, so a new maxParticles takes effect at the next start and the pool
// does not grow during emission. A negative maximum gives an empty pool, and shrinking drops the
// live particles beyond the new end.
void ParticleSystem::EnsureCapacity() {
    const auto capacity = static_cast<std::size_t>(std::clamp(maxParticles, 0, CapacityLimit));
    if (particles.size() == capacity) return;
    particles.resize(capacity);
    count = std::min(count, capacity);
}

// Control
// -------------------------------------------------------------------------------------------------------

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& action) {
    action(*this);
    if (!withChildren) return;
    // Depth first over the descendants, without a list: nothing is allocated.
    auto visit = [&](auto&& self, Transform* at) -> void {
        for (Transform* child : at->Children()) {
            for (const auto& component : child->GetSceneObject()->Components())
                if (!component->IsDestroyed())
                    if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) action(*system);
            self(self, child);
        }
    };
    // A lambda cannot name itself inside its own body, so it receives itself as an argument in
    // order to recurse.
    visit(visit, GetTransform());
}

// The cast only lets a const caller share ForEach, so `test` must not change the system. Once one
// matches, the walk goes on but no further tests run.
template <class F>
bool ParticleSystem::AnyOf(bool withChildren, F&& test) const {
    bool found = false;
    const_cast<ParticleSystem*>(this)->ForEach(withChildren,
                                               [&](ParticleSystem& s) { found = found || test(s); });
    return found;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

// Only the live particles go; a playing system keeps its place in the cycle and goes on emitting.
void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.count = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    return AnyOf(withChildren, [](const ParticleSystem& s) { return s.IsEmitting() || s.count > 0; });
}

void ParticleSystem::PlaySelf() {
    // A finished cycle still counts as playing while its last particles live, so Play has no
    // effect until they die or the system is stopped.
    if (playing || !IsActiveAndEnabled()) return;
    EnsureCapacity();
    std::uint32_t seed = static_cast<std::uint32_t>(randomSeed);
    // Drawn at each start, so an auto-seeded system varies from one play to the next, while a
    // fixed randomSeed restarts the same sequence.
    if (autoRandomSeed)
        if (Engine* engine = GetSceneObject()->GetEngine()) seed = engine->Service<FxSystem>().NextSeed();
    random.InitState(seed);
    playing = true;
    emitting = true;
    cycleTime = 0.0;
    emissionDue = 0.0;
    cycleStart = true;
}

// Without clearing, `count` stays above zero, and Step goes on ageing the remaining particles
// although nothing is playing.
void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    playing = false;
    emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) count = 0;
}

// Simulation
// ----------------------------------------------------------------------------------------------------

void ParticleSystem::Step(float deltaTime) {
    if (!playing && count == 0) return;
    const float dt = std::max(0.0f, deltaTime);
    // Ageing comes before emission, so particles born in this step keep their full lifetime and
    // starting position until the next one.
    Age(dt);
    if (playing && emitting) EmitOverTime(dt);
    if (playing && !emitting && count == 0) playing = false;  // a finished cycle whose last particle died
}

void ParticleSystem::Age(float dt) {
    Vector3 gravity(0.0f, -Gravity * gravityModifier, 0.0f);
    // Local particles move along the object's axes, so world-down is turned into them; otherwise a
    // tilted emitter's particles would fall sideways.
    if (simulationSpace == ParticleSimulationSpace::Local)
        gravity = glm::inverse(GetTransform()->Rotation()) * gravity;
    const Vector3 dv = gravity * dt;
    // Live particles stay packed at the front, but their order changes. If the dying one is itself
    // the last, the smaller count simply ends the loop.
    for (std::size_t i = 0; i < count;) {
        Particle& p = particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            p = particles[--count];  // the last one takes this place and is aged in turn
            continue;
        }
        // Velocity is updated before position: from rest, with a modifier of 1 and a step of 0.1
        // s, the speed becomes 0.981 and the particle drops 0.0981 units at once.
        p.velocity += dv;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        // Runs from 0 at birth towards 1 at death. EmitOne keeps startLifetime above zero, which
        // makes this division sound.
        const float life = 1.0f - p.remainingLifetime / p.startLifetime;
        p.color = Multiply(p.startColor, ColorAt(life));
        p.size = p.startSize * SizeAt(life);
        ++i;
    }
}

void ParticleSystem::EmitOverTime(float dt) {
    const double cycle = std::max(duration, MinimumDuration);
    double remaining = dt;
    // Splits the step where cycles end. With a duration of 1 s, a cycle time of 0.9 and a step of
    // 0.3, the first pass covers 0.9 to 1.0 and the second, when looping, 0 to 0.2. Time left
    // after the last allowed cycle is dropped.
    for (int cycles = 0; cycles < MaxCyclesPerStep; ++cycles) {
        const double end = cycleTime + remaining;
        const double segmentEnd = std::min(end, cycle);
        for (const Vector2& burst : bursts) {
            const double at = burst.x;
            // The segment's start counts only at the beginning of a cycle, so a burst on a
            // boundary fires once: one at 0.5 belongs to the segment 0.4 to 0.5 and not to 0.5 to
            // 0.6. A burst set later than the cycle's end does not fire.
            const bool due = (cycleStart ? at >= cycleTime : at > cycleTime) && at <= segmentEnd;
            if (due) Emit(static_cast<int>(burst.y));
        }
        // The fraction left over carries on, so the count follows rate x time across steps and cycles; the
        // tiny allowance keeps sums such as 60 x (1/60) from falling just short of a whole particle.
        emissionDue += std::max(0.0, static_cast<double>(rateOverTime) * (segmentEnd - cycleTime));
        // At a rate of 10 and steps of 0.25 s, 2.5 are due and 2 are emitted; the next step brings
        // the total to 3.0 and emits 3.
        const double whole = std::floor(emissionDue + 1e-9);
        if (whole >= 1.0) {
            // The pool can take no more than its size, and the cap also keeps the conversion to
            // int in range.
            Emit(static_cast<int>(std::min(whole, static_cast<double>(particles.size()))));
            // The whole number is paid off even if the pool was full, so no backlog bursts out
            // when space returns. The max() absorbs the tiny allowance when it rounded up.
            emissionDue = std::max(0.0, emissionDue - whole);
        }
        cycleStart = false;
        cycleTime = segmentEnd;
        if (end < cycle) return;
        if (!looping) {
            emitting = false;  // the cycle is over; live particles play out
            return;
        }
        remaining = end - cycle;
        cycleTime = 0.0;
        cycleStart = true;
        if (remaining <= 0.0) return;  // time-0 bursts of the next cycle fire on the next step
    }
}

void ParticleSystem::Emit(int emitCount) {
    // Particles beyond the free space are dropped silently, and a zero or negative count emits
    // nothing.
    for (int i = 0; i < emitCount && count < particles.size(); ++i) EmitOne();
}

// Needs a free slot, which Emit checks. The random draws feed one sequence, so adding or
// reordering them changes what a fixed seed produces.
void ParticleSystem::EmitOne() {
    Vector3 position(0.0f);
    Vector3 direction(0.0f, 0.0f, 1.0f);
    switch (shape) {
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            direction = RandomDirection(random);
            if (shape == ParticleShape::Hemisphere) direction.z = std::abs(direction.z);
            // Volume grows with the cube of the radius, so the cube root evens out the density: a
            // draw of 0.125 lands at half the radius.
            position = direction * (shapeRadius * std::cbrt(random.Value()));  // uniform in the volume
            break;
        }
        case ParticleShape::Cone: {
            // From the base disc, leaning outwards with the distance from the axis up to the cone's angle.
            const float phi = random.Range(0.0f, 2.0f * glm::pi<float>());
            // The square root evens out the density over the disc's area. A draw of 0.25 gives rho
            // 0.5: half the radius out and, for a 30 degree cone, a lean of 15 degrees.
            const float rho = std::sqrt(random.Value());
            const float lean = shapeAngle * Math::Deg2Rad * rho;
            position = Vector3(std::cos(phi), std::sin(phi), 0.0f) * (shapeRadius * rho);
            direction = {std::cos(phi) * std::sin(lean), std::sin(phi) * std::sin(lean), std::cos(lean)};
            break;
        }
        case ParticleShape::Box:
            // Only the position is random; the direction keeps its default, the emitter's forward
            // z axis.
            position =
                Vector3(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)) *
                shapeBoxSize;
            break;
        case ParticleShape::Circle: {
            const float phi = random.Range(0.0f, 2.0f * glm::pi<float>());
            direction = {std::cos(phi), std::sin(phi), 0.0f};
            position = direction * (shapeRadius * std::sqrt(random.Value()));
            break;
        }
    }
    // The slot may still hold a dead particle's values, so a field added to the particle must be
    // assigned here too.
    Particle& p = particles[count++];
    float speed = random.Range(startSpeed.x, startSpeed.y);
    p.startSize = random.Range(startSize.x, startSize.y);
    if (simulationSpace == ParticleSimulationSpace::World) {
        // Born where the emitter is now; its scale scales the burst, then the particle is on its own.
        const Transform* transform = GetTransform();
        const float scale = UniformScale(transform->LossyScale());
        position = transform->TransformPoint(position);
        direction = transform->TransformDirection(direction);
        speed *= scale;
        p.startSize *= scale;
    }
    p.position = position;
    p.velocity = direction * speed;
    // The lower limit keeps Age from dividing by zero when the configured lifetime is zero or
    // negative.
    p.startLifetime = std::max(1e-3f, random.Range(startLifetime.x, startLifetime.y));
    p.remainingLifetime = p.startLifetime;
    p.startColor = randomStartColor ? Mix(startColor, startColorMax, random.Value()) : startColor;
    p.rotation = random.Range(startRotation.x, startRotation.y);
    p.angularVelocity = random.Range(rotationSpeed.x, rotationSpeed.y);
    p.color = Multiply(p.startColor, ColorAt(0.0f));
    p.size = p.startSize * SizeAt(0.0f);
}

Color ParticleSystem::ColorAt(float life) const {
    if (colorKeys.empty()) return Color{};
    return EvaluateKeys(colorKeys, colorKeyTimes, life, Mix);
}

float ParticleSystem::SizeAt(float life) const {
    // No keys means a factor of 1, so the start size holds for the whole life.
    if (sizeKeys.empty()) return 1.0f;
    return EvaluateKeys(sizeKeys, sizeKeyTimes, life,
                        [](float a, float b, float t) { return a + (b - a) * t; });
}

// Renderer side
// -------------------------------------------------------------------------------------------------

Matrix4 ParticleSystem::SimulationToWorld() const {
    // World particles were already transformed at birth, so applying the object's matrix again
    // would move them twice.
    return simulationSpace == ParticleSimulationSpace::Local ? GetTransform()->LocalToWorldMatrix()
                                                             : Matrix4(1.0f);
}

float ParticleSystem::SimulationScale() const {
    // Local particles are stored unscaled and take the object's scale here; for world particles
    // EmitOne has already multiplied it into size and speed.
    return simulationSpace == ParticleSimulationSpace::Local ? UniformScale(GetTransform()->LossyScale())
                                                             : 1.0f;
}

}  // namespace Platform
