#pragma once
// Texture image names interned to small ids, so batching compares integers. Id 0 is "no texture". A name is
// an image path under assets/ ("sprites/grass.png"); the GL back end loads each id's image on first draw.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

class TextureNames {
public:
    static std::uint32_t Intern(std::string_view name);  // 0 for an empty name
    static std::string Name(std::uint32_t id);           // empty for 0 or unknown ids

    // Where asset files are read from: TRAILBLADE_ASSETS when set, else the source tree's assets/ folder.
    static std::filesystem::path AssetRoot();
};

}  // namespace Platform
