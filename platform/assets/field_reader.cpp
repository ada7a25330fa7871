/*
 * Writes JSON values into declared fields and reports the first mismatch with its place in the
 * document. ReadFields checks the names, then a Writer visits the declared fields and passes each
 * value present to Read, which recurses through lists and records. Object references are only
 * queued, with the field path that leads to them; Locate follows such a path to the slot again,
 * and Fit picks what of a target suits it. The members `component` and `path` describe the current
 * position during ReadFields, while `failed` stays set and stops later writes.
 */
#include "platform/assets/field_reader.h"
#include "platform/assets/json_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/scene/asset_ref.h"
#include "platform/scene/scene_object.h"

namespace Platform {
namespace {

using Json = nlohmann::json;

// Returns -1 for a character that is no hex digit, which the caller tests before combining two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& text, Color& out) {
    // The size is tested first, so reading text[0] is valid even for an empty string, and the
    // accepted odd lengths guarantee a full pair of digits at every step below.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha keeps this 1 when only six digits are given.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // `i` moves by digit pairs and `c` by channels: "#ff8000" gives 255/255, 128/255 and 0/255, so
    // about (1, 0.502, 0, 1).
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The integer a JSON number holds, when it holds one that fits an int64.
bool IntegerOf(const Json& value, std::int64_t& out) {
    // Tested first because is_number_integer is also true for unsigned values, and a number above
    // the int64 maximum would otherwise wrap to a negative one.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    // Numbers stored as floating point are refused even when whole, so 3.0 is not taken as 3.
    if (!value.is_number_integer()) return false;
    out = value.get<std::int64_t>();
    return true;
}

// Tells whether `v` fits the enum's underlying type. One signed byte gives 8 bits and a limit of
// 128, so -128 to 127 passes; one unsigned byte accepts 0 to 255.
bool EnumFits(const EnumInfo& info, std::int64_t v) {
    // Eight bytes are handled apart because shifting an int64 by 64 is undefined; here only a
    // negative value for an unsigned enum can fail to fit.
    if (info.size >= 8) return info.isSigned || v >= 0;
    const int bits = static_cast<int>(info.size * 8);
    if (info.isSigned) {
        const std::int64_t limit = std::int64_t{1} << (bits - 1);
        return v >= -limit && v < limit;
    }
    return v >= 0 && v < (std::int64_t{1} << bits);
}

}  // namespace

namespace {
// Leaves `out` untouched when no entry has the name.
bool Named(const FieldList& fields, std::string_view name, FieldRef& out) {
    for (const FieldList::Entry& entry : fields.entries)
        if (name == entry.name) {
            out = entry.field;
            return true;
        }
    return false;
}
}  // namespace

// Finds a queued reference's slot by walking names and indexes from the root fields, so no address
// has to survive between reading and resolving. For field "waves" and path "0", "spawns", "1",
// "unit" it goes through list, record, list and record to the reference.
bool FieldReader::Locate(const FieldList& root, const PendingReference& pending, FieldRef& out) {
    FieldRef at{FieldKind::Reference, nullptr};
    if (!Named(root, pending.field, at)) return false;
    for (const std::string& step : pending.path) {
        if (at.kind == FieldKind::List) {
            std::size_t index = 0;
            const bool digits =
                std::from_chars(step.data(), step.data() + step.size(), index).ec == std::errc();
            // The list may be shorter than when the path was recorded, so the index is checked
            // against its present size.
            if (!digits || index >= at.List().size(at.data)) return false;
            at = at.List().element(at.data, index);
        } else if (at.kind == FieldKind::Record) {
            FieldList record;
            at.VisitRecord(record);
            if (!Named(record, step, at)) return false;
        } else {
            return false;
        }
    }
    // Set even when the slot turns out not to be a reference, so callers must go by the return
    // value.
    out = at;
    return at.kind == FieldKind::Reference;
}

// Prefers the target itself; failing that, for a scene object, it returns the first live component
// of the accepted type in component order. The result is a borrowed pointer, null when nothing
// fits.
Object* FieldReader::Fit(const FieldRef& field, Object* target) {
    if (field.RefType().accepts(target)) return target;
    if (auto* object = dynamic_cast<SceneObject*>(target))
        for (const auto& c : object->Components())
            if (!c->IsDestroyed() && field.RefType().accepts(c.get())) return c.get();
    return nullptr;
}

// An empty pointer means the document root and is shown as "/".
std::string FieldReader::Problem::Line(std::string_view file) const {
    return std::string(file) + ": " + (pointer.empty() ? std::string("/") : pointer) + ": expected " +
           expected + ", found " + found;
}

// Returns false in every case so that callers can report and leave in one statement. Only the
// first problem is kept; later calls do not overwrite it.
bool FieldReader::Fail(std::string pointer, std::string expected, std::string found) {
    if (!failed) {
        failed = true;
        problem = {std::move(pointer), std::move(expected), std::move(found)};
    }
    return false;
}

// Writes the fields present in the JSON object while a component or a record lists its fields.
class FieldReader::Writer final : public FieldVisitor {
public:
    // Keeps references to all three arguments, so they must outlive the visit.
    Writer(FieldReader& fieldReader, const Json& fieldValues, const std::string& fieldsPointer)
        : reader(fieldReader), values(fieldValues), pointer(fieldsPointer) {}

    void Visit(const char* name, const FieldRef& field) override {
        // A visit cannot be cut short from here, so after a failure the remaining fields are
        // passed over one by one.
        if (reader.failed) return;
        const auto it = values.find(name);
        // A field missing from the JSON keeps the value it already has.
        if (it == values.end()) return;
        // The path holds the raw name, which Locate compares with declared names; the pointer gets
        // its token form for messages. The pop below runs after a failure too, keeping the path
        // balanced.
        reader.path.emplace_back(name);
        reader.Read(field, *it, pointer + "/" + JsonText::Token(name));
        reader.path.pop_back();
    }

private:
    FieldReader& reader;
    const Json& values;
    const std::string& pointer;
};

// Returns the key with British spellings replaced, such as "backgroundColour" to
// "backgroundColor", or an empty string when nothing changed.
std::string FieldReader::HouseSpelling(std::string_view key) {
    struct Respelling {
        std::string_view from, to;
    };
    static constexpr Respelling respellings[] = {
        {"centre", "center"}, {"Centre", "Center"}, {"colour", "color"}, {"Colour", "Color"}};
    std::string out(key);
    bool changed = false;
    for (const Respelling& r : respellings)
        for (std::size_t at = out.find(r.from); at != std::string::npos; at = out.find(r.from, at)) {
            out.replace(at, r.from.size(), r.to);
            changed = true;
        }
    return changed ? out : std::string();
}

// Reports the first JSON key that is not declared, and suggests another spelling only if that one
// is declared.
bool FieldReader::CheckNames(const FieldList& declared, const Json& values, const std::string& pointer,
                             const std::string& what) {
    const auto declares = [&](std::string_view name) {
        for (const FieldList::Entry& entry : declared.entries)
            if (name == entry.name) return true;
        return false;
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (declares(it.key())) continue;
        std::string found = JsonText::Quote(it.key());
        if (const std::string respelt = HouseSpelling(it.key()); !respelt.empty() && declares(respelt))
            found += " (did you mean " + JsonText::Quote(respelt) + "?)";
        return Fail(pointer + "/" + JsonText::Token(it.key()), what, found);
    }
    return true;
}

// Visits the target twice, first to collect names and then to write. Values written before a
// failure stay in place, so a false result can leave the component partly changed.
bool FieldReader::ReadFields(Component& target, const Json& fields, const std::string& pointer) {
    if (!fields.is_object()) return Fail(pointer, "an object of field values", JsonText::Describe(fields));
    // Unknown names first, so that a typo is reported before any value is written.
    FieldList declared;
    target.VisitFields(declared);
    if (!CheckNames(declared, fields, pointer, "a field of " + target.TypeName())) return false;
    // Read copies these into each queued reference, so they must be set before the Writer runs.
    component = &target;
    path.clear();
    Writer writer(*this, fields, pointer);
    target.VisitFields(writer);
    component = nullptr;
    // Only components whose fields were all read without a problem are recorded.
    if (!failed) written.emplace_back(&target);
    return !failed;
}

// Names are checked when reading reaches the record, so an unknown one can be found after earlier
// fields of the component were written.
bool FieldReader::ReadRecord(const FieldRef& field, const Json& value, const std::string& pointer) {
    if (!value.is_object()) return Fail(pointer, ToString(FieldKind::Record), JsonText::Describe(value));
    FieldList declared;
    field.VisitRecord(declared);
    // Lists the valid names in the message, for example "a field of this record (delay, color,
    // spawns)".
    std::string names;
    for (const FieldList::Entry& entry : declared.entries)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    if (!CheckNames(declared, value, pointer, "a field of this record (" + names + ")")) return false;
    Writer writer(*this, value, pointer);
    field.VisitRecord(writer);
    return !failed;
}

// Separates a value that is no number from a number outside the float range, so each gets its own
// message.
bool FieldReader::ReadFloat(const Json& value, const std::string& pointer, float& out) {
    if (!value.is_number()) return Fail(pointer, ToString(FieldKind::Float), JsonText::Describe(value));
    if (!JsonText::FloatOf(value, out)) return Fail(pointer, JsonText::floatRange, JsonText::Describe(value));
    return true;
}

// The caller must have checked that `value` is an array of at least `count` elements. Numbers
// before a bad one are already in `out`, which is why callers pass a local buffer.
bool FieldReader::ReadNumbers(const Json& value, const std::string& pointer, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!ReadFloat(value[i], pointer + "/" + std::to_string(i), out[i])) return false;
    return true;
}

// Checks the value against the field's kind and stores it, returning false once a problem is
// reported. Lists and records may be partly written by then.
bool FieldReader::Read(const FieldRef& field, const Json& value, const std::string& pointer) {
    const char* expected = ToString(field.kind);
    switch (field.kind) {
        case FieldKind::Bool:
            if (!value.is_boolean()) return Fail(pointer, expected, JsonText::Describe(value));
            field.As<bool>() = value.get<bool>();
            return true;
        case FieldKind::Int32: {
            std::int64_t v = 0;
            // Read as 64 bits first, so 2147483648 is refused instead of wrapping to a negative
            // number.
            if (!IntegerOf(value, v) || v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return Fail(pointer, expected, JsonText::Describe(value));
            field.As<std::int32_t>() = static_cast<std::int32_t>(v);
            return true;
        }
        case FieldKind::Int64: {
            std::int64_t v = 0;
            if (!IntegerOf(value, v)) return Fail(pointer, expected, JsonText::Describe(value));
            field.As<std::int64_t>() = v;
            return true;
        }
        case FieldKind::Float:
            return ReadFloat(value, pointer, field.As<float>());
        case FieldKind::Double:
            if (!value.is_number()) return Fail(pointer, expected, JsonText::Describe(value));
            field.As<double>() = value.get<double>();
            return true;
        case FieldKind::String:
            if (!value.is_string()) return Fail(pointer, expected, JsonText::Describe(value));
            field.As<std::string>() = value.get<std::string>();
            return true;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4: {
            const std::size_t n = field.kind == FieldKind::Vec2 ? 2 : field.kind == FieldKind::Vec3 ? 3 : 4;
            if (!value.is_array() || value.size() != n)
                return Fail(pointer, expected, JsonText::Describe(value));
            // Filled completely before the field is assigned, so a bad component leaves the old
            // vector whole.
            float v[4] = {};
            if (!ReadNumbers(value, pointer, v, n)) return false;
            if (n == 2) field.As<Vector2>() = Vector2(v[0], v[1]);
            if (n == 3) field.As<Vector3>() = Vector3(v[0], v[1], v[2]);
            if (n == 4) field.As<Vector4>() = Vector4(v[0], v[1], v[2], v[3]);
            return true;
        }
        case FieldKind::Quat: {
            if (!value.is_array() || (value.size() != 3 && value.size() != 4))
                return Fail(pointer, expected, JsonText::Describe(value));
            float v[4] = {};
            if (!ReadNumbers(value, pointer, v, value.size())) return false;
            // Three numbers are Euler angles, as the dump writes them. Of four, the last goes
            // first to the constructor, so [0, 0, 0, 1] becomes Quaternion(1, 0, 0, 0).
            field.As<Quaternion>() = value.size() == 3 ? Math::Euler(Vector3(v[0], v[1], v[2]))
                                                       : Quaternion(v[3], v[0], v[1], v[2]);
            return true;
        }
        case FieldKind::Rgba: {
            Color c;
            if (value.is_string()) {
                if (!ParseHexColor(value.get_ref<const std::string&>(), c))
                    return Fail(pointer, expected, JsonText::Describe(value));
            } else {
                if (!value.is_array() || (value.size() != 3 && value.size() != 4))
                    return Fail(pointer, expected, JsonText::Describe(value));
                // An array of three leaves alpha at 1. Unlike hex digits, array values are not
                // limited to the range 0 to 1.
                float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                if (!ReadNumbers(value, pointer, v, value.size())) return false;
                c = {v[0], v[1], v[2], v[3]};
            }
            field.As<Color>() = c;
            return true;
        }
        case FieldKind::Enum: {
            const EnumInfo& info = field.Enum();
            const std::span<const EnumName> names = info.names();
            std::int64_t v = 0;
            if (value.is_string()) {
                const auto& text = value.get_ref<const std::string&>();
                bool found = false;
                // Names must match exactly, including case.
                for (const EnumName& n : names)
                    if (text == n.name) {
                        v = n.value;
                        found = true;
                        break;
                    }
                if (!found) {
                    if (names.empty())
                        return Fail(pointer, "an integer (this enum has no value names)",
                                    JsonText::Describe(value));
                    std::string list;
                    for (std::size_t i = 0; i < names.size(); ++i)
                        list += (i == 0 ? "" : ", ") + JsonText::Quote(names[i].name);
                    return Fail(pointer, "one of " + list + " or an integer", JsonText::Describe(value));
                }
            } else if (!IntegerOf(value, v) || !EnumFits(info, v)) {
                // An integer only has to fit the underlying type; it needs no name, so a number
                // dumped for an unnamed value can be read back.
                return Fail(pointer, expected, JsonText::Describe(value));
            }
            info.Write(field.data, v);
            return true;
        }
        case FieldKind::Reference: {
            // Only the shape is checked here, and the field itself is not written. Null is queued
            // like any other reference.
            if (!value.is_null()) {
                if (!value.is_object() || value.size() != 1 ||
                    (!value.contains("ref") && !value.contains("asset")))
                    return Fail(pointer, expected, JsonText::Describe(value));
                const auto entry = value.begin();
                const Json& inner = entry.value();
                if (!inner.is_string() || inner.get_ref<const std::string&>().empty())
                    return Fail(pointer + "/" + entry.key(),
                                entry.key() == "ref" ? "an id" : "a template name",
                                JsonText::Describe(inner));
            }
            // Stores the address of the JSON value, so the document must stay alive and unmoved
            // until the references are resolved.
            PendingReference pending{Ref<Component>(component), {}, {}, &value, pointer};
            if (!path.empty()) {
                // The first step is the component's own field; the rest lead inward through lists
                // and records.
                pending.field = path.front();
                pending.path.assign(path.begin() + 1, path.end());
            }
            references.push_back(std::move(pending));
            return true;
        }
        case FieldKind::Asset: {
            auto& asset = field.As<AssetRefBase>();
            if (value.is_null()) {
                // Null is accepted only as a statement that the asset is already unset.
                if (asset.IsLoaded())
                    return Fail(pointer, "{\"asset\": name} (a set asset cannot be cleared)", "null");
                return true;
            }
            if (!value.is_object() || value.size() != 1 || !value.contains("asset"))
                return Fail(pointer, expected, JsonText::Describe(value));
            const Json& name = *value.find("asset");
            if (!name.is_string() || name.get_ref<const std::string&>().empty())
                return Fail(pointer + "/asset", "an asset name", JsonText::Describe(name));
            // Taken before loading, so that a rise in the count shows the load logged an error
            // itself.
            const std::uint64_t errorsBefore = Log::ErrorCount();
            if (!asset.Load(name.get_ref<const std::string&>())) {
                // Must be read before Fail sets the flag; otherwise `logged` could be put on an
                // earlier, unrelated problem.
                const bool first = !failed;
                Fail(pointer + "/asset", "the name of an existing asset", JsonText::Describe(name));
                if (first && Log::ErrorCount() != errorsBefore) problem.logged = true;
                return false;
            }
            return true;
        }
        case FieldKind::List: {
            if (!value.is_array()) return Fail(pointer, expected, JsonText::Describe(value));
            const ListInfo& list = field.List();
            // The list takes the JSON array's length before any element is read, so an empty array
            // empties it and element addresses are taken after the resize.
            list.resize(field.data, value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                path.push_back(std::to_string(i));
                const bool ok =
                    Read(list.element(field.data, i), value[i], pointer + "/" + std::to_string(i));
                // Popped before the result is tested, so a failure does not leave the index on the
                // path.
                path.pop_back();
                if (!ok) return false;
            }
            return true;
        }
        case FieldKind::Record:
            return ReadRecord(field, value, pointer);
    }
    // Reached only by a kind that no case above handles.
    return Fail(pointer, "a known field kind", JsonText::Describe(value));
}

}  // namespace Platform
