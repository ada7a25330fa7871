#pragma once
// Readable JSON of declared fields, for the inspector and for logs. The shape follows the template format:
// references show as {"ref": "<object name>#<instance id>"} (a component target adds "type"), or
// {"asset": name} when they name a loaded template; assets by name, enums by name when names exist, rotations
// as Euler degrees, records as objects of their fields. Dumping only reads.

#include <string>

#include "platform/scene/scene_object.h"

namespace Platform {

class FieldDump {
public:
    // {"field": value, ...} in declaration order.
    static std::string DumpFields(Component& component);
    // Name, instance id, tag, layer, active flag, transform and components; children in full when
    // `recursive`, else as references.
    static std::string DumpObject(SceneObject& object, bool recursive);
    // One field's value, as the loader reads it back (records as objects of their fields).
    static std::string DumpValue(const FieldRef& field);
};

}  // namespace Platform
