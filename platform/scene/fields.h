#pragma once
// Fields declared once. A component lists its editor fields in one place:
//
//   void VisitFields(FieldVisitor& v) override {
//       Behaviour::VisitFields(v);
//       v.Field("speed", speed);         // world units per second
//       v.Field("target", target);       // Ref<SceneObject>
//   }
//
// and that one list serves the template loader, cloning and the debug dump. Each field reaches a visitor as a
// type-erased `FieldRef`: its kind, the member's address and, for enums, references, assets, lists and
// records, a small static descriptor.
//
// Visiting only lists the fields: it never changes the component, so the dump is free of side effects. State
// derived from the fields is refreshed in `Component::OnFieldsWritten`, which the loader and cloning call
// once they have written them.
//
// A record is a plain struct (not a component) with the same kind of member,
//
//   struct Wave {
//       void VisitFields(FieldVisitor& v) { v.Field("count", count); v.Field("delay", delay); }
//       ...
//   };
//
// and is a field of its own (a JSON object in files), as a member or as the element of a std::vector.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/ref.h"

namespace Platform {

enum class FieldKind : std::uint8_t {
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Rgba,
    Enum,
    Reference,
    Asset,
    List,
    Record
};

const char* ToString(FieldKind kind);

struct FieldRef;
class FieldVisitor;

struct EnumName {
    const char* name;
    std::int64_t value;
};

// Specialise to give an enum's value names to the loader and the dump (values may then be written by name).
template <class E>
struct EnumNames {
    static std::span<const EnumName> Get() { return {}; }
};

struct EnumInfo {
    std::size_t size;  // bytes of the underlying type
    bool isSigned;
    std::span<const EnumName> (*names)();
    std::int64_t Read(const void* data) const;
    void Write(void* data, std::int64_t value) const;
};

struct RefInfo {
    bool (*accepts)(const Object* target);  // the target's type fits the reference
};

struct ListInfo {
    std::size_t (*size)(const void* list);
    void (*resize)(void* list, std::size_t count);
    FieldRef (*element)(void* list, std::size_t index);
};

struct RecordInfo {
    void (*visit)(void* record, FieldVisitor& visitor);
};

// Base of asset references (templates are plain `Ref<SceneObject>` to a dormant template; materials, sprites
// and clips are `AssetRef<T>`): a name and, once loaded, the shared asset.
class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    const std::string& Name() const { return name; }
    // Loads the named asset; false (and the reference left empty) when it cannot be found or read.
    virtual bool Load(std::string_view assetName) = 0;
    virtual void CopyFrom(const AssetRefBase& other) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Reset() = 0;  // no asset

protected:
    std::string name;
};

struct FieldRef {
    FieldKind kind;
    void* data;
    const void* info = nullptr;  // EnumInfo, RefInfo, ListInfo or RecordInfo

    const EnumInfo& Enum() const { return *static_cast<const EnumInfo*>(info); }
    const RefInfo& RefType() const { return *static_cast<const RefInfo*>(info); }
    const ListInfo& List() const { return *static_cast<const ListInfo*>(info); }
    const RecordInfo& Record() const { return *static_cast<const RecordInfo*>(info); }
    // Lists a record's fields to `visitor`.
    void VisitRecord(FieldVisitor& visitor) const { Record().visit(data, visitor); }
    template <class T>
    T& As() const {
        return *static_cast<T*>(data);
    }
};

// Building FieldRefs
// ---------------------------------------------------------------------------------------------

inline FieldRef MakeFieldRef(bool& v) {
    return {FieldKind::Bool, &v};
}
inline FieldRef MakeFieldRef(std::int32_t& v) {
    return {FieldKind::Int32, &v};
}
inline FieldRef MakeFieldRef(std::int64_t& v) {
    return {FieldKind::Int64, &v};
}
inline FieldRef MakeFieldRef(float& v) {
    return {FieldKind::Float, &v};
}
inline FieldRef MakeFieldRef(double& v) {
    return {FieldKind::Double, &v};
}
inline FieldRef MakeFieldRef(std::string& v) {
    return {FieldKind::String, &v};
}
inline FieldRef MakeFieldRef(Vector2& v) {
    return {FieldKind::Vec2, &v};
}
inline FieldRef MakeFieldRef(Vector3& v) {
    return {FieldKind::Vec3, &v};
}
inline FieldRef MakeFieldRef(Vector4& v) {
    return {FieldKind::Vec4, &v};
}
inline FieldRef MakeFieldRef(Quaternion& v) {
    return {FieldKind::Quat, &v};
}
inline FieldRef MakeFieldRef(Color& v) {
    return {FieldKind::Rgba, &v};
}
inline FieldRef MakeFieldRef(AssetRefBase& v) {
    return {FieldKind::Asset, &v};
}

template <class E>
requires std::is_enum_v<E> FieldRef MakeFieldRef(E& v) {
    using U = std::underlying_type_t<E>;
    static const EnumInfo info{sizeof(U), std::is_signed_v<U>, &EnumNames<E>::Get};
    return {FieldKind::Enum, &v, &info};
}

template <class T>
FieldRef MakeFieldRef(Ref<T>& v) {
    static const RefInfo info{
        [](const Object* target) { return target == nullptr || dynamic_cast<const T*>(target) != nullptr; }};
    return {FieldKind::Reference, static_cast<RefBase*>(&v), &info};
}

// A plain struct with `void VisitFields(FieldVisitor&)`; scene objects and components are referenced, never
// held as records.
template <class T>
concept FieldRecord = !std::is_base_of_v<Object, T> && requires(T & record, FieldVisitor& visitor) {
    record.VisitFields(visitor);
};

template <FieldRecord T>
FieldRef MakeFieldRef(T& v) {
    static const RecordInfo info{
        [](void* record, FieldVisitor& visitor) { static_cast<T*>(record)->VisitFields(visitor); }};
    return {FieldKind::Record, &v, &info};
}

template <class T>
FieldRef MakeFieldRef(std::vector<T>& v);

template <class T>
struct ListOps {
    static std::size_t Size(const void* list) { return static_cast<const std::vector<T>*>(list)->size(); }
    static void Resize(void* list, std::size_t n) { static_cast<std::vector<T>*>(list)->resize(n); }
    static FieldRef Element(void* list, std::size_t i) {
        return MakeFieldRef((*static_cast<std::vector<T>*>(list))[i]);
    }
    static inline const ListInfo info{&Size, &Resize, &Element};
};

template <class T>
FieldRef MakeFieldRef(std::vector<T>& v) {
    static_assert(!std::is_same_v<T, bool>,
                  "std::vector<bool> has no addressable elements; use std::vector<char>");
    return {FieldKind::List, &v, &ListOps<T>::info};
}

// Visitors
// -------------------------------------------------------------------------------------------------------

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, const FieldRef& field) = 0;

    template <class T>
    void Field(const char* name, T& member) {
        Visit(name, MakeFieldRef(member));
    }
};

// Collects the fields of a component in declaration order.
class FieldList : public FieldVisitor {
public:
    struct Entry {
        const char* name;
        FieldRef field;
    };
    void Visit(const char* name, const FieldRef& field) override { entries.push_back({name, field}); }
    std::vector<Entry> entries;
};

}  // namespace Platform
