#pragma once
// Reads JSON values into declared fields (fields.h), one FieldRef kind at a time, and reports the first value
// that does not fit as a JSON pointer with what was expected and what was found.
//
// Reference fields are only checked for shape here ("null", {"ref": id} or {"asset": name}): their targets
// exist once the whole file is built, so the reader queues them in `references` for the caller to resolve.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace Platform {

class FieldReader {
public:
    struct Problem {
        std::string pointer;  // JSON pointer of the offending value ("/" for the whole document)
        std::string expected;
        std::string found;
        // "<file>: <pointer>: expected <expected>, found <found>"
        std::string Line(std::string_view file) const;
    };

    // A reference field waiting for its target: the field by name (and list positions), the value to resolve.
    struct PendingReference {
        Ref<Component> component;
        std::string field;
        std::vector<std::size_t> indices;  // positions in nested lists, outermost first
        const nlohmann::json* value;  // null, {"ref": id} or {"asset": name}; lives as long as the document
        std::string pointer;
    };

    // Writes the members of `fields` (a JSON object) into the component's declared fields. Every key must
    // name a field. False (with `problem` set) at the first key or value that does not fit.
    bool ReadFields(Component& component, const nlohmann::json& fields, const std::string& pointer);
    // Writes one value into one field.
    bool Read(const FieldRef& field, const nlohmann::json& value, const std::string& pointer);

    // Records a problem; only the first one is kept. Always returns false.
    bool Fail(std::string pointer, std::string expected, std::string found);
    bool Failed() const { return failed; }
    const Problem& GetProblem() const { return problem; }

    std::vector<PendingReference> references;

    // Message helpers shared with the loaders.

private:
    class Writer;
    bool ReadNumbers(const nlohmann::json& value, const std::string& pointer, float* out, std::size_t count);
    bool ReadFloat(const nlohmann::json& value, const std::string& pointer, float& out);

    Problem problem;
    bool failed = false;
    Component* component = nullptr;  // the one ReadFields is writing
    std::string fieldName;
    std::vector<std::size_t> indices;
};

}  // namespace Platform
