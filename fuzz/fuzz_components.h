#pragma once
// The component types template and scene files can name: every one the engine and the studio library offer,
// and a probe with a field of every kind that counts its live instances.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/asset_ref.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Fuzz {

enum class ProbeKind : std::int32_t { Low, Mid, High };

// A row of data held by value, alone and in a list.
struct ProbeRecord {
    std::string label;
    float weight = 0.0f;
    std::vector<Platform::Vector3> path;
    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("label", label);
        v.Field("weight", weight);
        v.Field("path", path);
    }
};

class FuzzProbe : public Platform::Behaviour {
public:
    FuzzProbe() { ++alive; }
    ~FuzzProbe() override { --alive; }
    FuzzProbe(const FuzzProbe&) = delete;
    FuzzProbe& operator=(const FuzzProbe&) = delete;
    void VisitFields(Platform::FieldVisitor& v) override;

    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Platform::Vector2 v2{0.0f};
    Platform::Vector3 v3{0.0f};
    Platform::Vector4 v4{0.0f};
    Platform::Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    Platform::Color tint;
    ProbeKind kind = ProbeKind::Low;
    Platform::Ref<Platform::SceneObject> target;
    Platform::Ref<FuzzProbe> peer;
    Platform::Ref<Platform::Transform> anchor;
    std::vector<float> weights;
    std::vector<Platform::Ref<Platform::SceneObject>> targets;
    std::vector<std::vector<std::int32_t>> grid;
    std::vector<Platform::Vector3> points;
    ProbeRecord record;
    std::vector<ProbeRecord> records;

    static inline int alive = 0;  // probes not yet freed
};

void RegisterAllComponents();

}  // namespace Fuzz
