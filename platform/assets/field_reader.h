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
        // The asset the value names is broken and its own loader logged the one line: callers add none.
        bool logged = false;
        // "<file>: <pointer>: expected <expected>, found <found>"
        std::string Line(std::string_view file) const;
    };

    // A reference field waiting for its target: the field by name (and its place below that field), the value
    // to resolve.
    struct PendingReference {
        Ref<Component> component;
        std::string field;
        // Below `field`: list positions and record field names, outermost first.
        std::vector<std::string> path;
        const nlohmann::json* value;  // null, {"ref": id} or {"asset": name}; lives as long as the document
        std::string pointer;
    };

    // Writes the members of `fields` (a JSON object) into the component's declared fields. Every key must
    // name a field. False (with `problem` set) at the first key or value that does not fit. The component is
    // queued in `written` for the caller's OnFieldsWritten once the file is complete.
    bool ReadFields(Component& component, const nlohmann::json& fields, const std::string& pointer);
    // Writes one value into one field.
    bool Read(const FieldRef& field, const nlohmann::json& value, const std::string& pointer);

    // Records a problem; only the first one is kept. Always returns false.
    bool Fail(std::string pointer, std::string expected, std::string found);
    bool Failed() const { return failed; }
    const Problem& GetProblem() const { return problem; }

    std::vector<PendingReference> references;
    // The reference field a pending reference was read for, found again below `root` (the fields of the
    // component or record it was read into): lists may have been rewritten since. False when it is gone.
    static bool Locate(const FieldList& root, const PendingReference& pending, FieldRef& out);
    // The target a reference field takes from `target`: the object or component itself when the field accepts
    // it, else the first live component of that object the field accepts; null when none fits.
    static Object* Fit(const FieldRef& field, Object* target);
    // Components whose fields were read, in reading order (repeats kept).
    std::vector<Ref<Component>> written;

    // Message helpers shared with the loaders. Keys are spelt "center" and "color": `key` with "centre" or
    // "colour" (either capitalisation of the first letter) respelt that way, or empty when it has neither.
    static std::string HouseSpelling(std::string_view key);

private:
    class Writer;
    // Every key of `values` names one of `declared`'s fields (`what` names their owner in the message).
    bool CheckNames(const FieldList& declared, const nlohmann::json& values, const std::string& pointer,
                    const std::string& what);
    bool ReadRecord(const FieldRef& field, const nlohmann::json& value, const std::string& pointer);
    bool ReadNumbers(const nlohmann::json& value, const std::string& pointer, float* out, std::size_t count);
    bool ReadFloat(const nlohmann::json& value, const std::string& pointer, float& out);

    Problem problem;
    bool failed = false;
    Component* component = nullptr;  // the one ReadFields is writing
    std::vector<std::string> path;   // from the component's field down to the value being read
};

}  // namespace Platform
