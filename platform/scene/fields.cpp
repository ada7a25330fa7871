/*
 * Describes field kinds as phrases for the value form each accepts, and moves enum values between
 * raw storage and a 64-bit integer. EnumInfo::Read and EnumInfo::Write choose the storage width
 * from the same size member, so a value that fits that width and signedness survives a round trip.
 */
#include "platform/scene/fields.h"

#include <cstring>

namespace Platform {

// Returns string literals, so callers never free the result. Float and Double share a phrase, so
// the text does not identify the kind.
const char* ToString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a boolean";
        case FieldKind::Int32:
            return "a 32-bit integer";
        case FieldKind::Int64:
            return "a 64-bit integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Double:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec2:
            return "an array of 2 numbers";
        case FieldKind::Vec3:
            return "an array of 3 numbers";
        case FieldKind::Vec4:
            return "an array of 4 numbers";
        case FieldKind::Quat:
            return "an array of 3 Euler angles or 4 quaternion numbers";
        case FieldKind::Rgba:
            return "an array of 3 or 4 numbers or a \"#rrggbb[aa]\" string";
        case FieldKind::Enum:
            return "an enum name or integer";
        case FieldKind::Reference:
            return "null, {\"ref\": id} or {\"asset\": name}";
        case FieldKind::Asset:
            return "null or {\"asset\": name}";
        case FieldKind::List:
            return "an array";
        case FieldKind::Record:
            return "an object of field values";
    }
    // Reached only when kind holds none of the values listed above.
    return "?";
}

// Copies with memcpy, so data needs no particular alignment or static type.
std::int64_t EnumInfo::Read(const void* data) const {
    switch (size) {
        case 1: {
            std::uint8_t v;
            std::memcpy(&v, data, 1);
            // The byte 0xFF gives -1 when isSigned is set and 255 otherwise.
            return isSigned ? static_cast<std::int8_t>(v) : v;
        }
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, data, 2);
            return isSigned ? static_cast<std::int16_t>(v) : v;
        }
        case 4: {
            std::uint32_t v;
            std::memcpy(&v, data, 4);
            // The 64-bit cast matters: with a plain uint32_t here, both branches would convert to
            // unsigned and a stored -1 would come back as 4294967295.
            return isSigned ? static_cast<std::int32_t>(v) : static_cast<std::int64_t>(v);
        }
        // Every size other than 1, 2 or 4 accesses 8 bytes, so data must have that many.
        default: {
            std::int64_t v;
            std::memcpy(&v, data, 8);
            return v;
        }
    }
}

void EnumInfo::Write(void* data, std::int64_t value) const {
    // Truncation to the enum's storage width is intended: the loader checks the range beforehand.
    const auto bits = static_cast<std::uint64_t>(value);
    // Signedness plays no part here: -1 at size 1 stores 0xFF, and Read interprets it. Narrowing
    // into a variable of the exact width before copying keeps the low bits on any byte order.
    switch (size) {
        case 1: {
            const auto v = static_cast<std::uint8_t>(bits);
            std::memcpy(data, &v, 1);
            break;
        }
        case 2: {
            const auto v = static_cast<std::uint16_t>(bits);
            std::memcpy(data, &v, 2);
            break;
        }
        case 4: {
            const auto v = static_cast<std::uint32_t>(bits);
            std::memcpy(data, &v, 4);
            break;
        }
        default:
            std::memcpy(data, &bits, 8);
            break;
    }
}

}  // namespace Platform
