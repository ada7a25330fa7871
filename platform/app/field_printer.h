#pragma once
// The declared fields of a component as text lines ("speed: 2.5"), for the debug overlay's inspector.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"

namespace Platform {

class FieldPrinter final : public FieldVisitor {
public:
    struct Line {
        std::string name;
        std::string value;
    };

    static std::vector<Line> Print(Component& component);
    static std::string Format(const FieldRef& field);

    void Visit(const char* name, const FieldRef& field) override { lines.push_back({name, Format(field)}); }
    std::vector<Line> lines;
};

}  // namespace Platform
