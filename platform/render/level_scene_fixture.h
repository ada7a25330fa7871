/*
 * Builds a repeatable scene inside the caller's Engine, entirely from the constructor. Eight
 * materials are made first, because the character and prop loops assign them by index. The camera,
 * sun and ground follow, then the grids of characters and props, the effects, and the canvas with
 * its elements. Placement comes from constants and loop counters, so each construction lays
 * objects out the same way. The fixture itself keeps nothing but a pointer to the camera
 * component; everything else is reached through the engine.
 */
#pragma once
// A level-sized scene for the draw-call budget test and the render benchmark: 60 rigged characters of eight
// parts in eight looks, 50 props, a ground and a sun, 20 particle systems of 200 particles in four looks and
// two lightning bolts, and a canvas of 60 images and labels, seen from the game's tilted camera. Run two
// frames before drawing so the effects fill.

#include <array>
#include <string>

#include "platform/camera/camera.h"
#include "platform/fx/lightning_bolt.h"
#include "platform/fx/particle_system.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_part_renderer.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace Platform {

struct LevelSceneFixture {
    static constexpr int Characters = 60;
    static constexpr int PartsPerCharacter = 8;
    static constexpr int Props = 50;
    // Multiplied by ParticlesEach this asks for 20 * 200 = 4000 particles, and cycling through
    // EffectLooks gives each look to five systems.
    static constexpr int ParticleSystems = 20;
    static constexpr int ParticlesEach = 200;
    static constexpr int EffectLooks = 4;
    static constexpr int CanvasElements = 60;  // half images, half labels

    explicit LevelSceneFixture(Engine& engine) {
        std::array<AssetRef<Material>, 8> looks;
        for (std::size_t i = 0; i < looks.size(); ++i) {
            // Dividing by the count keeps t below 1: it runs from 0 to 7/8. For i = 4, t is 0.5
            // and the colour is (0.6, 0.55, 0.4). Alpha stays 1, so Material::Make leaves all
            // eight opaque.
            float t = static_cast<float>(i) / static_cast<float>(looks.size());
            looks[i].Set("look" + std::to_string(i),
                         Material::Make("look", {0.3f + 0.6f * t, 0.8f - 0.5f * t, 0.4f, 1}));
        }
        SceneObject* cameraObject = engine.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform()->SetPosition({0.0f, 16.0f, -14.0f});
        cameraObject->GetTransform()->SetEulerAngles({50.0f, 0.0f, 0.0f});
        camera = cameraObject->AddComponent<Camera>();

        SceneObject* sun = engine.CreateObject("Sun");
        sun->GetTransform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun->AddComponent<Light>();

        SceneObject* ground = engine.CreateObject("Ground");
        ground->GetTransform()->SetLocalScale({40.0f, 1.0f, 40.0f});
        MeshRenderer* groundRenderer = ground->AddComponent<MeshRenderer>();
        groundRenderer->SetShape(PrimitiveShape::Plane);
        // Only casting is turned off; receiveShadows keeps its default of true.
        groundRenderer->castShadows = false;

        struct Part {
            PrimitiveShape shape;
            Vector3 position;
            Vector3 scale;
        };
        // Positions and scales are relative to the character's root. The array length is fixed by
        // PartsPerCharacter: an extra row would not compile, while a missing one would leave a
        // value-initialised entry that the loop below still turns into an object.
        static const Part parts[PartsPerCharacter] = {
            {PrimitiveShape::Capsule, {0.0f, 0.9f, 0.0f}, {0.5f, 0.4f, 0.4f}},
            {PrimitiveShape::Sphere, {0.0f, 1.55f, 0.0f}, {0.4f, 0.4f, 0.4f}},
            {PrimitiveShape::Capsule, {-0.35f, 0.9f, 0.0f}, {0.15f, 0.3f, 0.15f}},
            {PrimitiveShape::Capsule, {0.35f, 0.9f, 0.0f}, {0.15f, 0.3f, 0.15f}},
            {PrimitiveShape::Capsule, {-0.12f, 0.3f, 0.0f}, {0.18f, 0.3f, 0.18f}},
            {PrimitiveShape::Capsule, {0.12f, 0.3f, 0.0f}, {0.18f, 0.3f, 0.18f}},
            {PrimitiveShape::Box, {0.5f, 1.0f, 0.2f}, {0.08f, 0.9f, 0.08f}},
            {PrimitiveShape::Cone, {0.0f, 1.85f, 0.0f}, {0.35f, 0.3f, 0.35f}},
        };
        for (int c = 0; c < Characters; ++c) {
            SceneObject* root = engine.CreateObject("Character");
            // Six columns by ten rows, x from -5 to 5 and z from -6 to 7.5. Character 13 has
            // column 1 and row 2, so it stands at x = -3, z = -3.
            root->GetTransform()->SetPosition(
                {-5.0f + 2.0f * static_cast<float>(c % 6), 0.0f, -6.0f + 1.5f * static_cast<float>(c / 6)});
            for (const Part& p : parts) {
                SceneObject* node = engine.CreateObject("part", root->GetTransform());
                node->GetTransform()->SetLocalPosition(p.position);
                node->GetTransform()->SetLocalScale(p.scale);
                auto* r = node->AddComponent<SkinnedPartRenderer>();
                r->SetShape(p.shape);
                // The index depends on the character and not the part, so all eight parts of one
                // character share a look, and characters c and c + 8 share the same one.
                r->SetMaterial(looks[static_cast<std::size_t>(c) % looks.size()]);
            }
        }
        static const PrimitiveShape propShapes[] = {PrimitiveShape::Box, PrimitiveShape::RoundedBox,
                                                    PrimitiveShape::Cylinder, PrimitiveShape::Cone};
        for (int i = 0; i < Props; ++i) {
            SceneObject* prop = engine.CreateObject("Prop");
            // Ten columns by five rows. Prop 23 has column 3 and row 2, which puts it at x = -1.9,
            // z = 1.
            prop->GetTransform()->SetPosition(
                {-5.5f + 1.2f * static_cast<float>(i % 10), 0.5f, -7.0f + 4.0f * static_cast<float>(i / 10)});
            auto* r = prop->AddComponent<MeshRenderer>();
            r->SetShape(propShapes[i % 4]);
            // Shapes repeat every 4 props and looks every 3, so all 12 pairings occur before the
            // pattern starts again. Raising the 3 adds distinct shape and material pairs, which
            // changes what the draw-call budget measures.
            r->SetMaterial(looks[static_cast<std::size_t>(i) % 3]);
        }

        static const char* effectLooks[EffectLooks] = {"", "fx/spark.png", "fx/smoke.png", "fx/fire.png"};
        for (int i = 0; i < ParticleSystems; ++i) {
            SceneObject* o = engine.CreateObject("Effect");
            o->GetTransform()->SetPosition({-5.0f + 0.5f * static_cast<float>(i), 1.0f, 0.0f});
            o->GetTransform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
            auto* p = o->AddComponent<ParticleSystem>();
            p->maxParticles = ParticlesEach;
            // Continuous emission is off and one burst supplies the whole population. Its count
            // equals maxParticles, and the fixed lifetime of 10 keeps the particles from expiring
            // early, so the load stays steady while frames are measured.
            p->rateOverTime = 0.0f;
            p->bursts = {{0.0f, static_cast<float>(ParticlesEach)}};
            p->startLifetime = {10.0f, 10.0f};
            p->startSpeed = {0.5f, 1.0f};
            p->startSize = {0.1f, 0.3f};
            p->material = effectLooks[i % EffectLooks];
        }
        for (int i = 0; i < 2; ++i) {
            SceneObject* from = engine.CreateObject("BoltFrom");
            from->GetTransform()->SetPosition({-2.0f + 4.0f * static_cast<float>(i), 1.0f, 0.0f});
            SceneObject* to = engine.CreateObject("BoltTo");
            to->GetTransform()->SetPosition({-2.0f + 4.0f * static_cast<float>(i), 1.0f, 4.0f});
            auto* bolt = engine.CreateObject("Bolt")->AddComponent<LightningBolt>();
            bolt->source = from;
            bolt->destination = to;
            // Long enough for the bolts to outlast a short run of frames.
            bolt->lifetime = 100.0f;
        }
        SceneObject* canvasObject = engine.CreateObject("Canvas");
        RectTransform::Require(canvasObject);
        canvasObject->AddComponent<Canvas>();
        for (int i = 0; i < CanvasElements; ++i) {
            SceneObject* o = engine.CreateObject("Element", canvasObject->GetTransform());
            RectTransform* rect = RectTransform::Require(o);
            rect->SetAnchorMin({0.0f, 0.0f});
            rect->SetAnchorMax({0.0f, 0.0f});
            rect->SetSizeDelta({160.0f, 60.0f});
            // Steps of 170 by 70 around elements of 160 by 60 leave a gap of 10 both ways, so none
            // overlap. Element 59 has column 5 and row 9 and lands at (950, 730).
            rect->SetAnchoredPosition(
                {100.0f + 170.0f * static_cast<float>(i % 6), 100.0f + 70.0f * static_cast<float>(i / 6)});
            // With six columns, an even number, images fill the even columns and labels the odd
            // ones. Each label's text contains its own index, so no two labels are alike.
            if (i % 2 == 0) {
                o->AddComponent<Image>()->SetColor({0.2f, 0.3f, 0.5f, 0.8f});
            } else {
                Label* label = o->AddComponent<Label>();
                label->SetText("Level " + std::to_string(i));
                label->SetFontSize(40.0f);
            }
        }
    }

    // Set by the constructor and not owned here; use it only while the engine still holds the
    // camera object.
    Camera* camera = nullptr;
};

}  // namespace Platform
