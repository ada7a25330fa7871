/*
 * Builds a fixed little scene in code and works out where a screenshot of it should show which
 * colours. Build creates the cameras, sun, solids, effects, title and two figures; Probes then
 * projects points of the crate and the title's rectangle into picture pixels, and ProbesJson
 * writes them out. Build and Probes share the crate, title and colour constants, so moving the
 * crate through them moves its probes along. Probes looks up the live camera and title, so Build
 * has to run first.
 */
#include "app/demo_diorama.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/lightning_bolt.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sensors/range_sensor.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace Trailblade {

using namespace Platform;

namespace {

// The height is half of kCrateSize, 0.8 of 1.6, which stands the crate on the ground at y = 0;
// change the two together.
const Vector3 kCratePosition{-2.2f, 0.8f, 1.2f};
const float kCrateSize = 1.6f;                 // world units
const float kCrateYaw = 45.0f;                 // degrees
const Vector3 kSunEuler{50.0f, -70.0f, 0.0f};  // travels down and towards −X: faces towards +X are lit
const Color kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
const char* const kTitleName = "Title";

// The demo's looks are files under assets/materials/demo/ (a missing one logs and draws white).
AssetRef<Material> Look(const char* name) {
    AssetRef<Material> ref;
    ref.Load(std::string("demo/") + name);
    return ref;
}

// Creates one object with a shape and a material. `position` is local when a parent is given and a
// world position otherwise; `scale` is local in both cases. Returns the renderer, from which
// callers reach the object to turn it or add a collider.
MeshRenderer* Solid(Engine& engine, const char* name, PrimitiveShape shape, const Vector3& position,
                    const Vector3& scale, const AssetRef<Material>& look, Transform* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    if (parent != nullptr)
        o->GetTransform()->SetLocalPosition(position);
    else
        o->GetTransform()->SetPosition(position);
    o->GetTransform()->SetLocalScale(scale);
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->SetShape(shape);
    r->SetMaterial(look);
    return r;
}

// A figure that walks round a square, to show the shadows move.
class DemoWalk : public Behaviour {
public:
    void Update() override {
        // Scaled by the frame time, so the speed does not depend on the frame rate: at 0.6 radians
        // a second one round takes 2π / 0.6, about 10.5 s.
        angle += Time::DeltaTime() * 0.6f;
        // The path is a circle of radius 1.4 around `center`.
        GetTransform()->SetPosition(center + Vector3(std::cos(angle) * 1.4f, 0.0f, std::sin(angle) * 1.4f));
        // The minus turns the figure along its path: at angle 0 it is on the +X side, heads for +Z
        // and has yaw 0; a quarter round later it heads for −X with yaw −90.
        GetTransform()->SetEulerAngles({0.0f, -angle * Math::Rad2Deg, 0.0f});
    }
    // The same point Build passes to Figure for the walker. Update sets the position outright, so
    // the one passed there lasts only until the first update.
    Vector3 center{1.8f, 0.0f, -2.6f};
    float angle = 0.0f;  // radians
};

void Figure(Engine& engine, const Vector3& at, const AssetRef<Material>& body, const AssetRef<Material>& skin,
            bool walks) {
    SceneObject* root = engine.CreateObject("Figure");
    root->GetTransform()->SetPosition(at);
    if (walks) {
        root->AddComponent<DemoWalk>();
        root->AddComponent<RangeSensor>()->SetRange(1.5f);
    }
    // Body and head are children with offsets from the root, whose origin is at the feet, so
    // moving the root carries both. The collider sits on the body, not on the root.
    Solid(engine, "Body", PrimitiveShape::Capsule, {0.0f, 0.75f, 0.0f}, {0.55f, 0.45f, 0.45f}, body,
          root->GetTransform())
        ->GetSceneObject()
        ->AddComponent<CapsuleCollider>();
    Solid(engine, "Head", PrimitiveShape::Sphere, {0.0f, 1.45f, 0.0f}, {0.45f, 0.45f, 0.45f}, skin,
          root->GetTransform());
}

}  // namespace

void DemoDiorama::Build(Engine& engine) {
    SceneObject* cameraObject = engine.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = {0.55f, 0.72f, 0.86f, 1.0f};

    SceneObject* vcam = engine.CreateObject("Diorama Camera");
    // From 11 up and 9 back, a 50° downward pitch meets the ground 11 / tan 50° ≈ 9.2 ahead, near
    // z = 0.2. That keeps bare ground in the middle of the picture, the point Probes reports as
    // `center`.
    vcam->GetTransform()->SetPosition({0.0f, 11.0f, -9.0f});
    vcam->GetTransform()->SetEulerAngles({50.0f, 0.0f, 0.0f});
    VirtualCamera* v = vcam->AddComponent<VirtualCamera>();
    v->SetPriority(11);
    v->fieldOfView = 50.0f;

    SceneObject* sun = engine.CreateObject("Sun");
    sun->GetTransform()->SetEulerAngles(kSunEuler);
    sun->AddComponent<Light>();

    MeshRenderer* ground = Solid(engine, "Ground", PrimitiveShape::Plane, {0.0f, 0.0f, 0.0f},
                                 {30.0f, 1.0f, 30.0f}, Look("ground"));
    // Nothing in the diorama lies below the ground for its shadow to fall on.
    ground->castShadows = false;

    const AssetRef<Material> wood = Look("crate");
    const AssetRef<Material> stone = Look("stone");
    const AssetRef<Material> bark = Look("bark");
    const AssetRef<Material> leaves = Look("leaves");

    MeshRenderer* crate =
        Solid(engine, "Probe Crate", PrimitiveShape::Box, kCratePosition, Vector3(kCrateSize), wood);
    // Solid sets no rotation, so it is done here. Probes turns its face offsets by the same
    // kCrateYaw.
    crate->GetTransform()->SetEulerAngles({0.0f, kCrateYaw, 0.0f});
    crate->GetSceneObject()->AddComponent<BoxCollider>();
    Solid(engine, "Crate", PrimitiveShape::RoundedBox, {-3.0f, 0.4f, 3.4f}, Vector3(0.8f), wood);
    Solid(engine, "Tower", PrimitiveShape::Cylinder, {2.8f, 1.5f, 4.8f}, {1.6f, 1.5f, 1.6f}, stone);
    Solid(engine, "Roof", PrimitiveShape::Cone, {2.8f, 3.6f, 4.8f}, {2.2f, 1.2f, 2.2f}, Look("roof"));
    // Each point is the foot of a tree on the ground; trunk and leaves are raised from it.
    for (const Vector3& at :
         {Vector3(-3.4f, 0.0f, 5.0f), Vector3(-0.6f, 0.0f, 6.5f), Vector3(3.0f, 0.0f, -3.5f)}) {
        Solid(engine, "Trunk", PrimitiveShape::Cylinder, at + Vector3(0.0f, 0.6f, 0.0f), {0.3f, 0.6f, 0.3f},
              bark);
        Solid(engine, "Leaves", PrimitiveShape::Cone, at + Vector3(0.0f, 1.9f, 0.0f), {1.3f, 1.8f, 1.3f},
              leaves);
    }
    // Sparks over the tower and a bolt from its roof to the ground.
    SceneObject* sparks = engine.CreateObject("Sparks");
    sparks->GetTransform()->SetPosition({2.8f, 4.3f, 4.8f});
    // Positive pitch looks down, as with the camera above, so −90 points the forward axis straight
    // up.
    sparks->GetTransform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
    ParticleSystem* p = sparks->AddComponent<ParticleSystem>();
    p->rateOverTime = 40.0f;
    p->startLifetime = {0.8f, 1.4f};
    p->startSpeed = {1.0f, 2.0f};
    p->startSize = {0.15f, 0.3f};
    p->startColor = {1.0f, 0.8f, 0.3f, 1.0f};
    p->gravityModifier = 0.2f;
    // The last key has alpha 0, so a spark fades out instead of vanishing at once.
    p->colorKeys = {{1, 1, 1, 1}, {1, 0.5f, 0.2f, 0}};
    p->material = "demo/sparks";
    SceneObject* boltFrom = engine.CreateObject("Bolt From");
    // Height 4.2 is the roof's 3.6 plus half its height scale of 1.2, at the same x and z; if the
    // tower moves, this point and the sparks have to follow.
    boltFrom->GetTransform()->SetPosition({2.8f, 4.2f, 4.8f});
    SceneObject* boltTo = engine.CreateObject("Bolt To");
    boltTo->GetTransform()->SetPosition({0.8f, 0.0f, 6.0f});
    LightningBolt* bolt = engine.CreateObject("Bolt")->AddComponent<LightningBolt>();
    bolt->source = boltFrom;
    bolt->destination = boltTo;
    bolt->width = 0.12f;

    // The canvas: a title on a dark band across the top.
    SceneObject* canvasObject = engine.CreateObject("Canvas");
    RectTransform::Require(canvasObject);
    canvasObject->AddComponent<Canvas>();
    // Anchors and pivot are at the top centre, so a negative y moves an element down from the top
    // edge. The band covers 40 to 240 below it and the title 60 to 220, a margin of 20 above and
    // below.
    auto element = [&](const char* name, Vector2 position, Vector2 size) {
        SceneObject* o = engine.CreateObject(name, canvasObject->GetTransform());
        RectTransform* rect = RectTransform::Require(o);
        rect->SetAnchorMin({0.5f, 1.0f});
        rect->SetAnchorMax({0.5f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return o;
    };
    element("Band", {0.0f, -40.0f}, {1000.0f, 200.0f})
        ->AddComponent<Image>()
        ->SetColor({0.1f, 0.12f, 0.2f, 0.75f});
    // Probes finds this object again by kTitleName, so no other object should have that name.
    Label* title = element(kTitleName, {0.0f, -60.0f}, {900.0f, 160.0f})->AddComponent<Label>();
    title->SetText("TRAILBLADE");
    title->SetFontSize(120.0f);
    title->SetAlignment(TextAlignment::MiddleCenter);
    title->SetColor(kTitleColor);

    Figure(engine, {1.8f, 0.0f, -2.6f}, Look("blue"), Look("skin"), true);
    Figure(engine, {-1.6f, 0.0f, -2.2f}, Look("red"), Look("skin"), false);
}

DemoProbes DemoDiorama::Probes(Engine& engine, int width, int height) {
    DemoProbes probes;
    const AssetRef<Material> ground = Look("ground");
    // If the material did not load, the default colour is reported.
    probes.groundColor = ground ? ground->color : Color{};
    probes.center = {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
    Camera* camera = Camera::Main();
    // Without a camera only the ground colour and the centre are filled in; the rest keeps its
    // defaults.
    if (camera == nullptr) return probes;
    const Quaternion yaw = Math::Euler({0.0f, kCrateYaw, 0.0f});
    // World point to picture pixel. Viewport y grows upwards and picture y downwards, hence the
    // flip: in a picture 720 high, 0.25 becomes row 540.
    auto toPicture = [&](const Vector3& world) {
        Vector3 v = camera->WorldToViewportPoint(world);
        return Vector2(v.x * static_cast<float>(width), (1.0f - v.y) * static_cast<float>(height));
    };
    // Face centres of the crate's two faces that look at the camera: +X (towards the sun) and −Z (away).
    probes.litFace = toPicture(kCratePosition + yaw * Vector3(0.5f * kCrateSize, 0.0f, 0.0f));
    // At a yaw of 45° both faces point half towards −Z, where the camera stands, so both are
    // visible, and the sun's direction lights only the +X one.
    probes.shadowedFace = toPicture(kCratePosition + yaw * Vector3(0.0f, 0.0f, -0.5f * kCrateSize));
    probes.titleColor = kTitleColor;
    if (SceneObject* title = engine.Find(kTitleName)) {
        Vector3 corners[4];
        title->GetComponent<RectTransform>()->GetWorldCorners(corners);  // screen pixels, bottom-left origin
        // Stored as left, top, right, bottom with y counted from the top: in a picture 1000 high,
        // a top corner at 940 gives 60 and a bottom corner at 780 gives 220.
        probes.title = {corners[0].x, static_cast<float>(height) - corners[1].y, corners[2].x,
                        static_cast<float>(height) - corners[0].y};
    }
    return probes;
}

std::string DemoDiorama::ProbesJson(const DemoProbes& p, int width, int height) {
    // nlohmann reads a list of pairs that each start with a string as an object, and a pair of
    // numbers as an array. Its keys come out in alphabetical order, not in the order here. Colours
    // are written without alpha.
    nlohmann::json j = {
        {"width", width},
        {"height", height},
        {"center", {p.center.x, p.center.y}},
        {"litFace", {p.litFace.x, p.litFace.y}},
        {"shadowedFace", {p.shadowedFace.x, p.shadowedFace.y}},
        {"groundColor", {p.groundColor.r, p.groundColor.g, p.groundColor.b}},
        {"title", {p.title.x, p.title.y, p.title.z, p.title.w}},
        {"titleColor", {p.titleColor.r, p.titleColor.g, p.titleColor.b}},
    };
    return j.dump(2) + "\n";
}

}  // namespace Trailblade
