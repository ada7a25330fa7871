#pragma once
// A material: how a surface looks. Shared and read-only once made; renderers hold them through
// AssetRef<Material>, by name. Files: `assets/materials/<name>.json`:
//
//   { "color": [0.8, 0.3, 0.2, 1.0],     // or "#cc4d33", "#cc4d33ff"; default white
//     "emission": [0.0, 0.0, 0.0],       // added after lighting; default black
//     "texture": "sprites/grass.png",    // optional image under assets/, multiplied by the colour
//     "tiling": [15, 15],                // texture repeats across the mesh's 0..1 coordinates; default 1
//     "transparent": false,              // alpha blended after opaque surfaces; default: colour alpha < 1
//     "unlit": false,                    // colour and texture only, no light or shadow
//     "additive": false }                // particles and strips: added to what is behind (glows, sparks)
//
// Unknown keys are refused, so a typo never passes silently.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/asset_ref.h"

namespace Platform {

class Material {
public:
    std::string name;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  // rgb used
    std::string texture;                     // image path under assets/; empty: none
    Vector2 tiling{1.0f, 1.0f};              // texture repeats over the mesh
    bool transparent = false;
    bool unlit = false;
    bool additive = false;

    std::uint32_t TextureId() const { return textureId; }

    // Made in code (run-time tints, tests).
    static std::shared_ptr<const Material> Make(std::string name, Color color, Color emission = {0, 0, 0, 1},
                                                std::string texture = {}, bool transparent = false);
    // From the JSON text of a material file; null with `error` set ("/color: expected ..., found ...").
    static std::shared_ptr<const Material> Parse(std::string name, std::string_view json, std::string& error);

private:
    void Finish();
    std::uint32_t textureId = 0;
};

// Loads `materials/<name>.json` once per run and shares it. Null without a message when there is no such
// file (the caller words it, naming where the name came from); a refused name or a broken file logs one error
// line (file, JSON pointer, what was expected, what was found).
template <>
struct AssetLoader<Material> {
    static std::shared_ptr<const Material> Load(std::string_view name);
    static void ClearCache();  // tests
};

}  // namespace Platform
