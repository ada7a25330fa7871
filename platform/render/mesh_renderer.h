#pragma once
// Draws one mesh (a shared primitive, or a registered mesh) at its object's transform with its material
// slots.
//
// Slots: slot i draws the mesh's triangles with material i. Primitives are one piece, so a second slot draws
// the mesh again over the first with that material (an overlay, e.g. a transparent tint). An empty slot list,
// or an empty slot, draws with the default white material. `Materials()` returns a copy: change it and give
// it back with `SetMaterials`, or replace the first slot with `SetMaterial`.

#include <cstdint>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/primitive_mesh.h"
#include "platform/scene/asset_ref.h"
#include "platform/scene/behaviour.h"

namespace Platform {

class MeshRenderer : public Behaviour {
public:
    // Mesh.
    PrimitiveShape Shape() const { return shape; }
    void SetShape(PrimitiveShape value);
    const Mesh* GetMesh() const;
    void SetMesh(const Mesh* registered);  // a registered mesh in place of the primitive; null goes back

    // Materials.
    std::vector<AssetRef<Material>> Materials() const { return materials; }
    void SetMaterials(std::vector<AssetRef<Material>> slots) { materials = std::move(slots); }
    void SetMaterial(const AssetRef<Material>& material);  // the first slot; an empty renderer gets one
    std::size_t MaterialCount() const { return materials.size(); }
    const Material* GetMaterial(
        std::size_t slot = 0) const;  // the default material for empty or missing slots
    static const Material& DefaultMaterial();

    // Shadows.
    bool castShadows = true;
    bool receiveShadows = true;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    friend class RenderWorld;
    std::int32_t worldSlot = -1;  // index in the render world's list while enabled

    PrimitiveShape shape = PrimitiveShape::Box;
    const Mesh* custom = nullptr;
    std::vector<AssetRef<Material>> materials;
};

}  // namespace Platform
