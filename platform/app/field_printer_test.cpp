/*
 * Compares the printer's output for one sample component with the expected text, line by line in
 * declaration order. The sample mixes plain values, an enum with names, references to an object
 * and a component, and a list. After the referenced object is destroyed, its line is read again to
 * check that it has become "none".
 */
#include <gtest/gtest.h>

#include "platform/app/field_printer.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

enum class Mood : std::int32_t { Calm, Angry };

}  // namespace

template <>
struct EnumNames<Mood> {
    // The array is static because the span only points at it and is used after the call.
    static std::span<const EnumName> Get() {
        static const EnumName names[] = {{"Calm", 0}, {"Angry", 1}};
        return names;
    }
};

namespace {

class Sample : public Behaviour {
public:
    void VisitFields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("mood", mood);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("steps", steps);
    }
    float speed = 2.5f;
    std::string label = "hero";
    Vector3 offset{0.0f, 6.5f, -3.0f};
    Mood mood = Mood::Angry;
    Ref<SceneObject> target;
    Ref<Sample> peer;
    std::vector<std::int32_t> steps{1, 2, 3};
};

TEST(FieldPrinter, PrintsEachDeclaredFieldReadably) {
    ComponentRegistry::Register<Sample>("PrinterSample");
    Engine engine;
    SceneObject* a = engine.CreateObject("a");
    SceneObject* b = engine.CreateObject("b");
    Sample* s = a->AddComponent<Sample>();
    s->target = b;
    s->peer = b->AddComponent<Sample>();
    std::vector<std::string> lines;
    for (const auto& line : FieldPrinter::Print(*s)) lines.push_back(line.name + ": " + line.value);
    EXPECT_EQ(lines, (std::vector<std::string>{"speed: 2.5", "label: \"hero\"", "offset: (0, 6.5, -3)",
                                               "mood: Angry", "target: object b", "peer: PrinterSample of b",
                                               "steps: [3] 1, 2, 3"}));
    // Index 4 below is the target line: speed is 0, label 1, offset 2 and mood 3, so reordering
    // VisitFields breaks this check.
    engine.DestroyImmediate(b);
    EXPECT_EQ(FieldPrinter::Print(*s)[4].value, "none");
}

}  // namespace
}  // namespace Platform
