/*
 * Turns component fields into short display text. Print hands a fresh printer to the component's
 * VisitFields and returns the lines it holds afterwards. Format picks the text for one field by
 * its kind, reading the value in place through the FieldRef, and calls itself for list elements.
 */
#include "platform/app/field_printer.h"

#include <cstdio>

#include "platform/scene/scene_object.h"

namespace Platform {

namespace {

// Six significant digits without trailing zeros: 0.5 stays 0.5 and 1234567 becomes 1.23457e+06.
// Even the longest result fits the buffer.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Appends parts in order (GCC 12 misreads `"literal" + std::string` under -O3 as an overlapping copy).
template <class... Parts>
std::string Cat(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

// Reads n floats in a row from v. Callers pass the address of a first member, so those types must
// keep their components contiguous and in order.
std::string Floats(const float* v, int n) {
    std::string text = "(";
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += Number(v[i]);
    }
    text += ")";
    return text;
}

}  // namespace

std::string FieldPrinter::Format(const FieldRef& f) {
    switch (f.kind) {
        case FieldKind::Bool:
            return f.As<bool>() ? "true" : "false";
        case FieldKind::Int32:
            return std::to_string(f.As<std::int32_t>());
        case FieldKind::Int64:
            return std::to_string(f.As<std::int64_t>());
        case FieldKind::Float:
            return Number(f.As<float>());
        case FieldKind::Double:
            return Number(f.As<double>());
        case FieldKind::String:
            return Cat("\"", f.As<std::string>(), "\"");
        case FieldKind::Vec2:
            return Floats(&f.As<Vector2>().x, 2);
        case FieldKind::Vec3:
            return Floats(&f.As<Vector3>().x, 3);
        case FieldKind::Vec4:
            return Floats(&f.As<Vector4>().x, 4);
        case FieldKind::Quat: {
            Vector3 euler = Math::EulerAngles(f.As<Quaternion>());
            return Cat("euler ", Floats(&euler.x, 3));
        }
        case FieldKind::Rgba:
            return Cat("rgba ", Floats(&f.As<Color>().r, 4));
        case FieldKind::Enum: {
            // The descriptor reads the value as 64 bits whatever the enum's own size. If two names
            // share a value the first listed wins, and a value without a name prints as a number.
            std::int64_t value = f.Enum().Read(f.data);
            for (const EnumName& n : f.Enum().names())
                if (n.value == value) return n.name;
            return std::to_string(value);
        }
        case FieldKind::Reference: {
            const Object* target = f.As<RefBase>().GetObject();
            if (target == nullptr) return "none";
            // The reference holds a plain Object, so the casts find out what it is: an object
            // shows its name, a component its type and its owner's name.
            if (const auto* o = dynamic_cast<const SceneObject*>(target)) return Cat("object ", o->Name());
            if (const auto* c = dynamic_cast<const Component*>(target))
                return Cat(c->TypeName(), " of ", c->GetSceneObject()->Name());
            return "object";
        }
        case FieldKind::Asset: {
            const auto& asset = f.As<AssetRefBase>();
            // Decided by name, not by load state, so an asset that is named but not loaded still
            // shows which one is meant.
            if (asset.Name().empty()) return "none";
            return Cat(asset.Name(), asset.IsLoaded() ? "" : " (not loaded)");
        }
        case FieldKind::List: {
            // The count comes first, then at most eight elements. Ten integers from 0 print as
            // "[10] 0, 1, 2, 3, 4, 5, 6, 7, ..." and an empty list as "[0]".
            std::size_t n = f.List().size(f.data);
            std::string text = Cat("[", std::to_string(n), "]");
            for (std::size_t i = 0; i < n && i < 8; ++i) {
                text += i ? ", " : " ";
                text += Format(f.List().element(f.data, i));
            }
            if (n > 8) text += ", ...";
            return text;
        }
    }
    // Reached only by a kind that has no case above.
    return "?";
}

std::vector<FieldPrinter::Line> FieldPrinter::Print(Component& component) {
    FieldPrinter printer;
    component.VisitFields(printer);
    // A member of a local is not moved implicitly on return, so without std::move the lines would
    // be copied.
    return std::move(printer.lines);
}

}  // namespace Platform
