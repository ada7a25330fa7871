#pragma once
// Texture image names interned to small ids, so batching compares integers. Id 0 is "no texture". A name is
// an image path under assets/ ("sprites/grass.png"), found through the resource store; the GL back end loads
// each id's image on first draw.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

class TextureNames {
public:
    static std::uint32_t Intern(std::string_view name);  // 0 for an empty name
    static std::string Name(std::uint32_t id);           // empty for 0 or unknown ids
};

}  // namespace Platform
