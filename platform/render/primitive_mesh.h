#pragma once
// The shared primitive meshes every renderer draws, generated once on first use and never freed. Sizes (world
// units, centred on the origin, Y up):
//   Box         1 × 1 × 1
//   Sphere      diameter 1
//   Capsule     diameter 1, height 2 (hemispheres included)
//   Cylinder    diameter 1, height 2
//   Cone        base diameter 1 at y = −0.5, apex at y = +0.5
//   Plane       1 × 1 in XZ, facing +Y (scale it to size)
//   RoundedBox  1 × 1 × 1 with edges rounded to a radius of 0.1

#include <array>
#include <string_view>

#include "platform/render/mesh.h"
#include "platform/scene/fields.h"

namespace Platform {

enum class PrimitiveShape : std::int32_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, RoundedBox };

inline constexpr std::array<PrimitiveShape, 7> AllPrimitiveShapes{
    PrimitiveShape::Box,  PrimitiveShape::Sphere, PrimitiveShape::Capsule,   PrimitiveShape::Cylinder,
    PrimitiveShape::Cone, PrimitiveShape::Plane,  PrimitiveShape::RoundedBox};

template <>
struct EnumNames<PrimitiveShape> {
    static std::span<const EnumName> Get() {
        static const EnumName names[] = {{"Box", 0},  {"Sphere", 1}, {"Capsule", 2},   {"Cylinder", 3},
                                         {"Cone", 4}, {"Plane", 5},  {"RoundedBox", 6}};
        return names;
    }
};

class PrimitiveMesh {
public:
    static const Mesh& Get(PrimitiveShape shape);
    static const char* Name(PrimitiveShape shape);
};

}  // namespace Platform
