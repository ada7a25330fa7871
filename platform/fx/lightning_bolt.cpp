/*
 * Makes a bolt as world points plus, for each point, its offset from the straight line between the
 * ends. Step ages the bolt, regenerates it when the automatic mode is due, then has Follow rebuild
 * the points from the stored offsets, so the shape moves with its objects without new random
 * draws. BuildStrip widens the points into vertex pairs tinted by Alpha. A pointCount of zero
 * means there is no bolt, and that is what a missing end leaves behind.
 */
#include "platform/fx/lightning_bolt.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/fx/fx_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Platform {
namespace {

// A unit vector perpendicular to the unit vector `axis`, in a random direction around it.
Vector3 RandomPerpendicular(const Vector3& axis, RandomGenerator& random) {
    // Takes a random direction and removes its part along the axis. A draw almost parallel to the
    // axis leaves too little to normalise, so it is drawn again, up to four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const float z = random.Range(-1.0f, 1.0f);
        const float phi = random.Range(0.0f, 2.0f * glm::pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vector3 v(r * std::cos(phi), r * std::sin(phi), z);
        const Vector3 side = v - axis * glm::dot(v, axis);
        if (glm::dot(side, side) > 1e-4f) return glm::normalize(side);
    }
    // The helper must not be near parallel to the axis, or the cross product would vanish; y
    // serves unless the axis itself is mostly y.
    const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(axis, helper));
}

}  // namespace

void LightningBolt::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("source", source);
    v.Field("destination", destination);
    v.Field("camera", camera);
    v.Field("generations", generations);
    v.Field("jaggedness", jaggedness);
    v.Field("regenerateInterval", regenerateInterval);
    v.Field("lifetime", lifetime);
    v.Field("manualMode", manualMode);
    v.Field("color", color);
    v.Field("width", width);
    v.Field("randomSeed", randomSeed);
    v.Field("autoRandomSeed", autoRandomSeed);
}

// The seed stream needs an engine; without one, randomSeed is used even when autoRandomSeed is
// set.
void LightningBolt::Awake() {
    std::uint32_t seed = static_cast<std::uint32_t>(randomSeed);
    if (autoRandomSeed)
        if (Engine* engine = GetSceneObject()->GetEngine()) seed = engine->Service<FxSystem>().NextSeed();
    random.InitState(seed);
}

void LightningBolt::OnEnable() {
    if (Engine* engine = GetSceneObject()->GetEngine()) engine->Service<FxSystem>().Add(this);
}

void LightningBolt::OnDisable() {
    pointCount = 0;  // an inactive bolt shows nothing when it comes back
    // Makes the first automatic Step after enabling strike at once instead of waiting out the
    // interval.
    wasManual = true;
    Engine* engine = GetSceneObject()->GetEngine();
    if (FxSystem* fx = engine != nullptr ? engine->FindService<FxSystem>() : nullptr) fx->Remove(this);
}

// Leaves both outputs untouched when it returns false.
bool LightningBolt::Ends(Vector3& from, Vector3& to) const {
    const SceneObject* a = source.Get();
    const SceneObject* b = destination.Get();
    if (a == nullptr || b == nullptr) return false;
    from = a->GetTransform()->Position();
    to = b->GetTransform()->Position();
    return true;
}

void LightningBolt::Trigger() {
    Regenerate();
}

void LightningBolt::Step(float deltaTime) {
    const float dt = std::max(0.0f, deltaTime);
    age += dt;
    if (!manualMode) {
        timer += dt;
        // The timer restarts from zero and drops any excess, so a step makes at most one bolt.
        // With an interval of 0.05 s and steps of 0.02 s, a new bolt comes every third step.
        if (wasManual || timer >= regenerateInterval) {
            timer = 0.0f;
            Regenerate();
        }
    }
    wasManual = manualMode;
    Follow();
}

void LightningBolt::Regenerate() {
    Vector3 from;
    Vector3 to;
    if (!Ends(from, to)) {
        pointCount = 0;
        return;
    }
    // The clamp keeps n within the fixed arrays: 5 generations give 33 points, 8 give 257, which
    // is MaxPoints. It also gives at least 3 points, so the divisions by n - 1 are sound.
    const int g = std::clamp(generations, 1, MaxGenerations);
    const int n = (1 << g) + 1;
    // Midpoint displacement in place: halve every segment, pushing its midpoint sideways by up to
    // `jaggedness` of the segment's length, coarse to fine.
    points[0] = from;
    points[static_cast<std::size_t>(n - 1)] = to;
    // With n = 5, step 2 sets point 2 from points 0 and 4, then step 1 sets points 1 and 3 from
    // neighbours that are already final.
    for (int step = (n - 1) / 2; step >= 1; step /= 2) {
        for (int i = step; i < n - 1; i += 2 * step) {
            const Vector3& a = points[static_cast<std::size_t>(i - step)];
            const Vector3& b = points[static_cast<std::size_t>(i + step)];
            const Vector3 span = b - a;
            const float length = glm::length(span);
            Vector3 mid = (a + b) * 0.5f;
            // Coincident ends give no direction to displace across, so the midpoint stays where it
            // is.
            if (length > 1e-6f)
                mid += RandomPerpendicular(span / length, random) *
                       (random.Range(-1.0f, 1.0f) * jaggedness * length);
            points[static_cast<std::size_t>(i)] = mid;
        }
    }
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        offsets[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i)] - glm::mix(from, to, t);
    }
    pointCount = n;
    age = 0.0f;
    ++bolts;
}

void LightningBolt::Follow() {
    if (pointCount == 0) return;
    Vector3 from;
    Vector3 to;
    if (!Ends(from, to)) {
        pointCount = 0;  // an end was destroyed: the bolt goes with it
        return;
    }
    for (int i = 0; i < pointCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pointCount - 1);
        points[static_cast<std::size_t>(i)] = glm::mix(from, to, t) + offsets[static_cast<std::size_t>(i)];
    }
}

// Falls linearly with age: 0.025 s into a lifetime of 0.1 s it is 0.75.
float LightningBolt::Alpha() const {
    if (!IsVisible()) return 0.0f;
    return lifetime > 0.0f ? 1.0f - age / lifetime : 1.0f;
}

bool LightningBolt::BuildStrip(const Vector3& cameraPosition, std::vector<StripVertex>& out) const {
    out.clear();
    if (!IsVisible()) return false;
    const auto n = static_cast<std::size_t>(pointCount);
    out.resize(2 * n);
    Color tint = color;
    tint.a *= Alpha();
    const float half = width * 0.5f;
    Vector3 lastSide(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = points[i];
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // corners; the end points use their single segment.
        const Vector3 along = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        // Across the bolt and across the line of sight: the strip's face looks at the camera.
        Vector3 side = glm::cross(along, cameraPosition - p);
        const float length = glm::length(side);
        // A stretch that points straight at the camera has no sideways direction, so the previous
        // point's is reused, or world up at the first point.
        side = length > 1e-6f ? side / length : lastSide;
        lastSide = side;
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        out[2 * i] = {p - side * half, {u, 0.0f}, tint};
        out[2 * i + 1] = {p + side * half, {u, 1.0f}, tint};
    }
    return true;
}

bool LightningBolt::BuildStrip(std::vector<StripVertex>& out) const {
    const Component* eye = camera.Get();
    if (eye == nullptr) {
        out.clear();
        return false;
    }
    return BuildStrip(eye->GetTransform()->Position(), out);
}

}  // namespace Platform
