/*
 * Builds JSON from declared fields and prints it as indented text. A FieldList gathers the entries
 * that a component or record reports, and Value converts each one by its kind, recursing through
 * lists directly and through Fields for records. References and assets become short tagged objects
 * and are not followed, so fields that point at each other cannot loop. Only ObjectJson descends
 * further, along the transform tree, and the public functions pass the finished tree to Text.
 */
#include "platform/assets/field_dump.h"

#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/assets/template_store.h"
#include "platform/scene/asset_ref.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so 0.1f prints as 0.1.
double Readable(float value) {
    // to_chars writes no terminator, so one byte is held back for the zero that strtod needs.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    // Widening 0.1f directly would print 0.10000000149011612; going through the text "0.1" gives
    // the double nearest to 0.1.
    return std::strtod(text, nullptr);
}

Json Numbers(std::initializer_list<float> values) {
    Json out = Json::array();
    for (float v : values) out.push_back(Readable(v));
    return out;
}

std::string Label(const SceneObject& object, int instanceId) {
    return object.Name() + "#" + std::to_string(instanceId);
}

// A template is tested before the plain object form, so it shows its asset name; without an
// engine, a store or a stored name the object falls back to a "ref".
Json Reference(const Object* target) {
    if (target == nullptr) return nullptr;
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) {
        if (Engine* engine = object->GetEngine())
            if (const TemplateStore* store = engine->FindService<TemplateStore>())
                if (const std::string* name = store->NameOf(object)) return Json{{"asset", *name}};
        return Json{{"ref", Label(*object, object->InstanceId())}};
    }
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        const SceneObject* owner = component->GetSceneObject();
        // The label joins the owner's name with the component's own id, not the owner's id, and
        // "type" tells the two uses apart.
        return Json{{"ref", Label(*owner, component->InstanceId())}, {"type", component->TypeName()}};
    }
    return nullptr;
}

// Declared ahead because Fields and Value call each other for nested records.
Json Value(const FieldRef& field);

Json Fields(const FieldList& fields) {
    Json out = Json::object();
    for (const FieldList::Entry& entry : fields.entries) out[entry.name] = Value(entry.field);
    return out;
}

Json Value(const FieldRef& field) {
    switch (field.kind) {
        case FieldKind::Bool:
            return field.As<bool>();
        case FieldKind::Int32:
            return field.As<std::int32_t>();
        case FieldKind::Int64:
            return field.As<std::int64_t>();
        case FieldKind::Float:
            return Readable(field.As<float>());
        case FieldKind::Double:
            // Not passed through Readable, whose float parameter would narrow the value.
            return field.As<double>();
        case FieldKind::String:
            return field.As<std::string>();
        case FieldKind::Vec2: {
            const auto& v = field.As<Vector2>();
            return Numbers({v.x, v.y});
        }
        case FieldKind::Vec3: {
            const auto& v = field.As<Vector3>();
            return Numbers({v.x, v.y, v.z});
        }
        case FieldKind::Vec4: {
            const auto& v = field.As<Vector4>();
            return Numbers({v.x, v.y, v.z, v.w});
        }
        case FieldKind::Quat: {
            const Vector3 e = Math::EulerAngles(field.As<Quaternion>());
            return Numbers({e.x, e.y, e.z});
        }
        case FieldKind::Rgba: {
            const auto& c = field.As<Color>();
            return Numbers({c.r, c.g, c.b, c.a});
        }
        case FieldKind::Enum: {
            const std::int64_t v = field.Enum().Read(field.data);
            // The first name with a matching value wins when several share it; a value without a
            // name is written as its number.
            for (const EnumName& name : field.Enum().names())
                if (name.value == v) return name.name;
            return v;
        }
        case FieldKind::Reference:
            return Reference(field.As<RefBase>().GetObject());
        case FieldKind::Asset: {
            const auto& asset = field.As<AssetRefBase>();
            if (!asset.IsLoaded()) return nullptr;
            return Json{{"asset", asset.Name()}};
        }
        case FieldKind::List: {
            Json out = Json::array();
            const std::size_t n = field.List().size(field.data);
            for (std::size_t i = 0; i < n; ++i) out.push_back(Value(field.List().element(field.data, i)));
            return out;
        }
        case FieldKind::Record: {
            FieldList fields;
            field.VisitRecord(fields);
            return Fields(fields);
        }
    }
    return nullptr;
}

Json Fields(Component& component) {
    FieldList fields;
    component.VisitFields(fields);
    return Fields(fields);
}

Json ObjectJson(SceneObject& object, bool recursive) {
    Json out = Json::object();
    out["name"] = object.Name();
    out["instanceId"] = object.InstanceId();
    if (object.IsTemplate()) out["template"] = true;
    out["tag"] = object.Tag();
    const std::string& layer = Layers::LayerToName(object.Layer());
    if (layer.empty()) {
        out["layer"] = object.Layer();
    } else {
        out["layer"] = layer;
    }
    out["active"] = object.ActiveSelf();
    out["transform"] = Fields(*object.GetTransform());
    Json components = Json::array();
    // Slot 0 is skipped because the transform is already written under its own key.
    for (std::size_t i = 1; i < object.Components().size(); ++i) {
        Component& c = *object.Components()[i];
        // A destroyed component can still be in the list, so it is filtered out here.
        if (c.IsDestroyed()) continue;
        components.push_back(
            Json{{"type", c.TypeName()}, {"instanceId", c.InstanceId()}, {"fields", Fields(c)}});
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : object.GetTransform()->Children()) {
        SceneObject& o = *child->GetSceneObject();
        // Without `recursive` the descent stops at a label for each direct child; with it, the
        // whole subtree is nested.
        children.push_back(recursive ? ObjectJson(o, true) : Json{{"ref", Label(o, o.InstanceId())}});
    }
    out["children"] = std::move(children);
    return out;
}

std::string Text(const Json& json) {
    // The replace handler substitutes invalid UTF-8 in names or strings, where the default handler
    // would throw.
    return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string FieldDump::DumpFields(Component& component) {
    return Text(Fields(component));
}

std::string FieldDump::DumpValue(const FieldRef& field) {
    return Text(Value(field));
}

std::string FieldDump::DumpObject(SceneObject& object, bool recursive) {
    return Text(ObjectJson(object, recursive));
}

}  // namespace Platform
