/*
 * Turns debug shapes into coloured line segments collected in one list. Every shape ends in Line,
 * so the list is the only output and its reader needs to know nothing about shapes. The engine's
 * input step empties the list; after that, direct calls and Collect both append to it until it is
 * read.
 */
#include "platform/render/debug_draw.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr int kCircleSegments = 24;
constexpr float kTau = 6.28318530718f;

// Two unit vectors perpendicular to n and to each other; n must be unit length. The helper axis
// switches to X when n is close to Y, because a cross product of nearly parallel vectors is too
// short to normalize reliably.
void Basis(const Vector3& n, Vector3& a, Vector3& b) {
    a = glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
    b = glm::cross(n, a);
}
}  // namespace

DebugDraw::DebugDraw(Engine& owner) : engine(owner) {
    engine.AddSystem(FrameStage::Input, this);
}

DebugDraw::~DebugDraw() {
    engine.RemoveSystem(this);
}

void DebugDraw::Step(FrameStage stage) {
    if (stage == FrameStage::Input) lines.clear();
}

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color) {
    lines.push_back({from, to, color});
}

void DebugDraw::Box(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                    const Color& color) {
    Vector3 corners[8];
    // Bits 0, 1 and 2 of the index choose the sign on x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 local{i & 1 ? halfExtents.x : -halfExtents.x, i & 2 ? halfExtents.y : -halfExtents.y,
                      i & 4 ? halfExtents.z : -halfExtents.z};
        corners[i] = center + rotation * local;
    }
    // An edge joins corners that differ in one bit. Starting only where that bit is clear draws
    // each of the 12 edges once.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if ((i & bit) == 0) Line(corners[i], corners[i | bit], color);
}

// The normal may have any length except zero. The last step reaches a full turn and closes the
// loop.
void DebugDraw::Circle(const Vector3& center, const Vector3& normal, float radius, const Color& color) {
    Vector3 a;
    Vector3 b;
    Basis(glm::normalize(normal), a, b);
    Vector3 previous = center + a * radius;
    for (int i = 1; i <= kCircleSegments; ++i) {
        float t = kTau * static_cast<float>(i) / kCircleSegments;
        Vector3 next = center + (a * std::cos(t) + b * std::sin(t)) * radius;
        Line(previous, next, color);
        previous = next;
    }
}

void DebugDraw::Sphere(const Vector3& center, float radius, const Color& color) {
    Circle(center, {1, 0, 0}, radius, color);
    Circle(center, {0, 1, 0}, radius, color);
    Circle(center, {0, 0, 1}, radius, color);
}

void DebugDraw::Capsule(const Vector3& center, const Vector3& up, float radius, float height,
                        const Color& color) {
    Vector3 n = glm::normalize(up);
    // Distance from the centre to each cap's centre: height 2 and radius 0.5 give 0.5. A height
    // below twice the radius gives 0, leaving a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    Vector3 top = center + n * half;
    Vector3 bottom = center - n * half;
    Vector3 a;
    Vector3 b;
    Basis(n, a, b);
    Circle(top, n, radius, color);
    Circle(bottom, n, radius, color);
    for (const Vector3& side : {a, -a, b, -b}) Line(top + side * radius, bottom + side * radius, color);
    // Half arcs over each end, in the two planes through the axis.
    for (const Vector3& side : {a, b}) {
        for (int end = 0; end < 2; ++end) {
            Vector3 c = end == 0 ? top : bottom;
            Vector3 along = end == 0 ? n : -n;
            Vector3 previous = c + side * radius;
            for (int i = 1; i <= kCircleSegments / 2; ++i) {
                // Runs from 0 to half a turn, so the arc goes from side over the tip to the
                // opposite side.
                float t = 0.5f * kTau * static_cast<float>(i) / (kCircleSegments / 2);
                Vector3 next = c + (side * std::cos(t) + along * std::sin(t)) * radius;
                Line(previous, next, color);
                previous = next;
            }
        }
    }
}

// A source listed twice would draw its lines twice, so repeats are ignored.
void DebugDraw::AddSource(DebugShapeSource* source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void DebugDraw::RemoveSource(DebugShapeSource* source) {
    std::erase(sources, source);
}

// Appends without clearing, so a second call in the same frame repeats the source lines. A source
// must not add or remove sources while drawing, as that would disturb this loop.
void DebugDraw::Collect() {
    for (DebugShapeSource* source : sources) source->DrawDebugShapes(*this);
}

}  // namespace Platform
