/*
 * Resolves which mesh and materials a renderer uses, falling back to defaults, and keeps it listed
 * in RenderWorld while enabled.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_world.h"
#include "platform/scene/engine.h"

namespace Platform {

void MeshRenderer::SetShape(PrimitiveShape value) {
    shape = value;
    // A custom mesh takes precedence in GetMesh, so it must be cleared for the new shape to show.
    custom = nullptr;
}

const Mesh* MeshRenderer::GetMesh() const {
    return custom != nullptr ? custom : &PrimitiveMesh::Get(shape);
}

void MeshRenderer::SetMesh(const Mesh* registered) {
    custom = registered;
}

// Later slots are left as they are.
void MeshRenderer::SetMaterial(const AssetRef<Material>& material) {
    if (materials.empty())
        materials.push_back(material);
    else
        materials[0] = material;
}

const Material& MeshRenderer::DefaultMaterial() {
    // Built once and kept for the whole run, so the references and pointers handed out stay valid.
    static const std::shared_ptr<const Material> white = Material::Make("Default", {1, 1, 1, 1});
    return *white;
}

const Material* MeshRenderer::GetMaterial(std::size_t slot) const {
    // Tests the range before the reference; a slot past the end and an unset one both fall through
    // to the default, so the result is not null for either.
    if (slot < materials.size() && materials[slot]) return materials[slot].Get();
    return &DefaultMaterial();
}

void MeshRenderer::OnEnable() {
    GetSceneObject()->GetEngine()->Service<RenderWorld>().Add(this);
}

void MeshRenderer::OnDisable() {
    if (Engine* engine = GetSceneObject()->GetEngine())
        if (RenderWorld* world = engine->FindService<RenderWorld>()) world->Remove(this);
}

void MeshRenderer::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("shape", shape);
    visitor.Field("materials", materials);
    visitor.Field("castShadows", castShadows);
    visitor.Field("receiveShadows", receiveShadows);
}

}  // namespace Platform
