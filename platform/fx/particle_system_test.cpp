/*
 * Drives particle systems through whole engine frames and compares the counts, positions and
 * playing state they report with values worked out by hand. Every test builds its own Scene,
 * creates systems through Make and advances them with Frames, so emission happens inside a frame
 * and not at creation. The frame length is a power-of-two fraction of a second, which lets counts
 * be compared exactly. Shape emission has one parameterized body that runs once per ShapeCase,
 * with the pass rule carried in the case itself.
 */
#include "platform/fx/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/components/engine_components.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

// Sixteen frames make 0.25 s and 64 make 1 s, so bursts and lifetimes set to such times fall on a
// frame boundary. With 1/60 s, rounding could shift an event by one frame.
constexpr float Frame = 1.0f / 64.0f;  // seconds; exact in binary, so counts come out exact

struct Scene {
    Engine engine;
    Scene() { RegisterEngineComponents(); }

    // A system configured before it wakes (as a template's would be); it plays on awake unless told not to.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure, Transform* parent = nullptr,
                         const char* name = "fx") {
        SceneObject* object = engine.CreateObject(name, parent);
        // The object is switched off before the component is added, so Awake waits for
        // SetActive(true) below. Otherwise the system would wake with default fields, and
        // maxParticles or playOnAwake set by `configure` would come too late.
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        // These defaults come before `configure` so that a test can override them. Zero speed
        // keeps particles where they were emitted, zero rate leaves bursts as the source, and 100
        // s outlasts the longest run here (128 frames, 2 s), so counts do not fall unless a test
        // shortens the lifetime.
        system->autoRandomSeed = false;
        system->startSpeed = {0.0f, 0.0f};
        system->rateOverTime = 0.0f;
        system->startLifetime = {100.0f, 100.0f};
        configure(*system);
        object->SetActive(true);
        return system;
    }
    void Frames(int count, float dt = Frame) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
};

TEST(ParticleSystem, BurstsAndRateEmitTheirCounts) {
    Scene scene;
    ParticleSystem* once = scene.Make([](ParticleSystem& s) {
        s.looping = false;
        s.duration = 1.0f;
        s.bursts = {{0.0f, 30.0f}, {0.5f, 5.0f}};
    });
    // A cycle is 16 frames: 64 frames fire four bursts of 4, giving 16, and 128 frames fire eight,
    // giving 32.
    ParticleSystem* looped = scene.Make([](ParticleSystem& s) {
        s.duration = 0.25f;
        s.bursts = {{0.0f, 4.0f}};
    });
    // 10 per second over cycles of 0.3 s: the count follows rate x time, fractions carried across cycles.
    ParticleSystem* rate = scene.Make([](ParticleSystem& s) {
        // A cycle lasts 19.2 frames and so ends inside a frame, while a frame owes 10/64 = 0.156
        // particles. Dropping the remainder at a cycle's end could leave the total short of 10
        // after one second.
        s.duration = 0.3f;
        s.rateOverTime = 10.0f;
    });
    scene.Frames(1);
    EXPECT_EQ(once->ParticleCount(), 30u);
    EXPECT_EQ(looped->ParticleCount(), 4u);
    scene.Frames(63);  // one second in all
    EXPECT_EQ(once->ParticleCount(), 35u) << "each burst once; a non-looping system does not repeat them";
    EXPECT_EQ(looped->ParticleCount(), 16u) << "bursts at 0, 0.25, 0.5, 0.75; the one at 1.0 is next frame's";
    EXPECT_EQ(rate->ParticleCount(), 10u);
    scene.Frames(64);
    EXPECT_EQ(once->ParticleCount(), 35u);
    EXPECT_EQ(looped->ParticleCount(), 32u);
    EXPECT_EQ(rate->ParticleCount(), 20u);
    EXPECT_TRUE(once->IsPlaying()) << "its particles still live";
    EXPECT_FALSE(once->IsEmitting());
}

TEST(ParticleSystem, ParticlesExpireAndFadeOverTheirLifetime) {
    Scene scene;
    ParticleSystem* system = scene.Make([](ParticleSystem& s) {
        s.looping = false;
        s.duration = 0.1f;
        s.bursts = {{0.0f, 10.0f}};
        s.startLifetime = {0.25f, 0.5f};
        s.colorKeys = {Color{1, 1, 1, 1}, Color{0, 0, 0, 0}};
        s.sizeKeys = {1.0f, 3.0f};
    });
    // Ageing starts in the frame after birth. Fifteen more frames give an age of 15/64 = 0.234 s,
    // just under the shortest lifetime; the 17 further on bring it to 32/64 = 0.5 s, the longest.
    scene.Frames(1);  // born this frame
    scene.Frames(15);
    ASSERT_EQ(system->ParticleCount(), 10u) << "none dies before its shortest lifetime";
    for (const Particle& p : system->Particles()) {
        // Runs from 0 at birth to 1 at death. Two evenly spread keys give a straight line, so at
        // 0.5 the alpha is 0.5 and the size is 2.
        const float life = 1.0f - p.remainingLifetime / p.startLifetime;
        EXPECT_NEAR(p.color.a, 1.0f - life, 1e-5f);
        EXPECT_NEAR(p.size, 1.0f + 2.0f * life, 1e-5f);
    }
    scene.Frames(17);
    EXPECT_EQ(system->ParticleCount(), 0u) << "all gone at their longest lifetime";
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsAlive());
}

TEST(ParticleSystem, StopEmittingKeepsParticlesStopAndClearRemovesThem) {
    Scene scene;
    auto make = [&] {
        return scene.Make([](ParticleSystem& s) {
            // One particle per frame, each living 16 frames: at frame 16 the first is aged 15/64 s
            // and all 16 are alive. Eight frames after Stop the first eight have reached 0.25 s,
            // leaving 8, and eight more frames remove the rest.
            s.rateOverTime = 64.0f;
            s.startLifetime = {0.25f, 0.25f};
        });
    };
    ParticleSystem* fading = make();
    ParticleSystem* cleared = make();
    scene.Frames(16);
    ASSERT_EQ(fading->ParticleCount(), 16u);

    fading->Stop();
    cleared->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(fading->IsPlaying());
    EXPECT_TRUE(fading->IsAlive()) << "its particles play out";
    EXPECT_EQ(cleared->ParticleCount(), 0u);
    EXPECT_FALSE(cleared->IsAlive());

    scene.Frames(8);
    EXPECT_EQ(fading->ParticleCount(), 8u) << "no new ones; the oldest die at 0.25 s";
    EXPECT_EQ(cleared->ParticleCount(), 0u);
    scene.Frames(8);
    EXPECT_FALSE(fading->IsAlive());

    fading->Play();
    scene.Frames(1);
    EXPECT_TRUE(fading->IsPlaying());
    EXPECT_EQ(fading->ParticleCount(), 1u) << "Play after Stop starts a new cycle";
}

TEST(ParticleSystem, WithChildrenReachesTheWholeHierarchy) {
    Scene scene;
    auto quiet = [](ParticleSystem& s) {
        s.playOnAwake = false;
        s.rateOverTime = 64.0f;
    };
    ParticleSystem* root = scene.Make(quiet);
    ParticleSystem* child = scene.Make(quiet, root->GetTransform(), "child");
    SceneObject* plain = scene.engine.CreateObject("plain", child->GetTransform());
    ParticleSystem* grandchild = scene.Make(quiet, plain->GetTransform(), "grandchild");

    // With false the descendants must stay stopped. The later Play() starts them while the root,
    // already playing, goes on; the grandchild's 2 particles come from the two frames after that
    // call.
    root->Play(false);
    scene.Frames(2);
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());

    root->Play();
    scene.Frames(2);
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying()) << "through an object without a system";
    EXPECT_EQ(grandchild->ParticleCount(), 2u);

    root->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_TRUE(root->IsAlive()) << "alive through its children";

    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_FALSE(grandchild->IsPlaying());
    EXPECT_FALSE(root->IsAlive());

    // The root is stopped here, yet its Clear must still reach the grandchild: passing a call down
    // does not depend on the root's own state.
    grandchild->Play();
    scene.Frames(1);
    root->Clear();
    EXPECT_EQ(grandchild->ParticleCount(), 0u);
    EXPECT_TRUE(grandchild->IsPlaying()) << "Clear removes particles, not the playing state";
}

TEST(ParticleSystem, DeactivationClearsAndPlayOnAwakeReplays) {
    Scene scene;
    ParticleSystem* system = scene.Make([](ParticleSystem& s) { s.rateOverTime = 64.0f; });
    scene.Frames(4);
    system->GetSceneObject()->SetActive(false);
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());
    system->Play();
    EXPECT_FALSE(system->IsPlaying()) << "an inactive system does not play";
    system->GetSceneObject()->SetActive(true);
    // No frame runs between activation and these checks, so SetActive itself must restart the
    // system and return the time from 4/64 s to 0.
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_FLOAT_EQ(system->PlaybackTime(), 0.0f);
}

// Pairs a shape with the rule its particles must meet. `holds` judges one newly emitted particle
// in simulation space; `name` labels the test and its printed parameter.
struct ShapeCase {
    const char* name;
    ParticleShape shape;
    std::function<bool(const Particle&)> holds;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in ShapeCase's
// namespace. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticleShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(ParticleShapes, EmitInsideTheShapeAlongItsDirections) {
    Scene scene;
    ParticleSystem* system = scene.Make([](ParticleSystem& s) {
        // GetParam is static, which is why a lambda without captures can call it.
        s.shape = GetParam().shape;
        s.shapeRadius = 2.0f;
        s.shapeAngle = 30.0f;
        s.shapeBoxSize = {1.0f, 2.0f, 4.0f};
        s.startSpeed = {1.0f, 1.0f};
        s.bursts = {{0.0f, 500.0f}};
    });
    // A zero-length frame still fires the burst at time 0 but moves nothing, so the positions
    // checked are the emission points. The burst of 500 fits the default capacity of 1000.
    scene.Frames(1, 0.0f);  // born, not yet moved
    ASSERT_EQ(system->ParticleCount(), 500u);
    // Counting failures gives one message for a broken shape instead of up to 500.
    int failures = 0;
    for (const Particle& p : system->Particles()) failures += GetParam().holds(p) ? 0 : 1;
    EXPECT_EQ(failures, 0);
}

bool Near(float a, float b) {
    return std::abs(a - b) < 1e-4f;
}
// Result in degrees. Rounding can push the dot product of two unit vectors slightly past 1, where
// acos returns NaN, hence the clamp. Neither vector may be zero, since it cannot be normalized.
float Angle(const Vector3& a, const Vector3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// The limits follow the test body's settings plus a little slack for rounding: radius 2 becomes
// 2.0001 and half-angle 30 becomes 30.01. The closing lambda supplies the test name suffix, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleShapes,
    testing::Values(ShapeCase{"Sphere", ParticleShape::Sphere,
                              [](const Particle& p) {
                                  // Near the centre the position has no reliable direction, so the
                                  // outward check is skipped there.
                                  return glm::length(p.position) <= 2.0001f &&
                                         Near(glm::length(p.velocity), 1.0f) &&
                                         (glm::length(p.position) < 1e-3f ||
                                          Angle(p.position, p.velocity) < 0.1f);  // outwards
                              }},
                    ShapeCase{"Hemisphere", ParticleShape::Hemisphere,
                              [](const Particle& p) {
                                  return glm::length(p.position) <= 2.0001f && p.position.z >= 0.0f &&
                                         p.velocity.z >= 0.0f;
                              }},
                    ShapeCase{"Cone", ParticleShape::Cone,
                              [](const Particle& p) {
                                  return Near(p.position.z, 0.0f) && glm::length(p.position) <= 2.0001f &&
                                         Angle(p.velocity, {0, 0, 1}) <= 30.01f;
                              }},
                    ShapeCase{"Box", ParticleShape::Box,
                              [](const Particle& p) {
                                  // The box is centred on the object, so sizes 1, 2 and 4 give
                                  // limits of 0.5, 1 and 2 either way.
                                  return std::abs(p.position.x) <= 0.5f && std::abs(p.position.y) <= 1.0f &&
                                         std::abs(p.position.z) <= 2.0f && p.velocity == Vector3(0, 0, 1);
                              }},
                    ShapeCase{"Circle", ParticleShape::Circle,
                              [](const Particle& p) {
                                  return p.position.z == 0.0f && glm::length(p.position) <= 2.0001f &&
                                         p.velocity.z == 0.0f && Near(glm::length(p.velocity), 1.0f) &&
                                         (glm::length(p.position) < 1e-3f ||
                                          Angle(p.position, p.velocity) < 0.1f);
                              }}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST(ParticleSystem, WorldSpaceParticlesStayBehindLocalOnesFollow) {
    Scene scene;
    auto burst = [](ParticleSimulationSpace space) {
        // `space` is captured by value because the outer call has returned by the time Make runs
        // this lambda.
        return [space](ParticleSystem& s) {
            s.simulationSpace = space;
            s.shape = ParticleShape::Box;
            // An empty box and zero speed put the particle exactly at the emitter's origin, so
            // exact comparison works.
            s.shapeBoxSize = {0.0f, 0.0f, 0.0f};
            s.bursts = {{0.0f, 1.0f}};
        };
    };
    ParticleSystem* world = scene.Make(burst(ParticleSimulationSpace::World));
    ParticleSystem* local = scene.Make(burst(ParticleSimulationSpace::Local));
    // Moved before the first frame, because that is when the burst fires. The world particle then
    // stores (1, 2, 3); the local one stores (0, 0, 0) and takes its place from the object's
    // matrix.
    world->GetTransform()->SetPosition({1, 2, 3});
    local->GetTransform()->SetPosition({1, 2, 3});
    scene.Frames(1);
    world->GetTransform()->SetPosition({10, 0, 0});
    local->GetTransform()->SetPosition({10, 0, 0});
    scene.Frames(1);
    EXPECT_EQ(world->Particles()[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(Vector3(world->SimulationToWorld() * Vector4(world->Particles()[0].position, 1)),
              Vector3(1, 2, 3));
    EXPECT_EQ(Vector3(local->SimulationToWorld() * Vector4(local->Particles()[0].position, 1)),
              Vector3(10, 0, 0));
}

TEST(ParticleSystem, SameSeedSameParticles) {
    Scene scene;
    auto seeded = [](std::int32_t seed) {
        return [seed](ParticleSystem& s) {
            s.randomSeed = seed;
            s.shape = ParticleShape::Sphere;
            s.startSpeed = {1.0f, 3.0f};
            // Ten particles per frame, 100 after ten frames. None dies in that time, so index i
            // means the same birth in all three systems.
            s.rateOverTime = 640.0f;
        };
    };
    ParticleSystem* a = scene.Make(seeded(7));
    ParticleSystem* b = scene.Make(seeded(7));
    ParticleSystem* c = scene.Make(seeded(8));
    scene.Frames(10);
    ASSERT_EQ(a->ParticleCount(), 100u);
    ASSERT_EQ(b->ParticleCount(), 100u);
    bool sameAsB = true;
    bool sameAsC = true;
    for (std::size_t i = 0; i < 100; ++i) {
        sameAsB = sameAsB && a->Particles()[i].position == b->Particles()[i].position;
        sameAsC = sameAsC && a->Particles()[i].position == c->Particles()[i].position;
    }
    EXPECT_TRUE(sameAsB);
    EXPECT_FALSE(sameAsC);
}

TEST(ParticleSystem, FixedCapacityNeverGrowsOrMoves) {
    Scene scene;
    ParticleSystem* system = scene.Make([](ParticleSystem& s) {
        s.maxParticles = 50;
        s.rateOverTime = 6400.0f;
        // Lifetimes of 3.2 to 12.8 frames keep freeing slots during the 64 frames, while 100
        // particles fall due per frame for 50 places. This tests slot reuse as well as the
        // overfull first burst.
        s.startLifetime = {0.05f, 0.2f};
        s.bursts = {{0.0f, 80.0f}};
    });
    scene.Frames(1);
    const Particle* storage = system->Particles().data();
    for (int i = 0; i < 64; ++i) {
        scene.Frames(1);
        ASSERT_LE(system->ParticleCount(), 50u);
        ASSERT_EQ(system->Particles().data(), storage) << "the particle array was reallocated";
    }
    EXPECT_EQ(system->ParticleCount(), 50u) << "full: emission beyond capacity is dropped";
}

}  // namespace
}  // namespace Platform
