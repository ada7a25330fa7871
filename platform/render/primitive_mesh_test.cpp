/*
 * Checks each generated primitive for geometry and for sharing. Both parameterised tests fetch the
 * mesh through PrimitiveMesh::Get: one walks its triangles for winding and normals, the other
 * compares its bounds with the size listed for the shape and looks the mesh up again. A new shape
 * needs its own ShapeCase in the list at the end to be covered.
 */
#include <gtest/gtest.h>

#include "platform/render/primitive_mesh.h"

namespace Platform {
namespace {

struct ShapeCase {
    PrimitiveShape shape;
    Vector3 size;  // expected bounds, world units
};

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

// Every primitive is convex around the origin, so a triangle faces outward when its winding normal points
// away from the centre; vertex normals are unit, and lean the way of their triangles.
TEST_P(PrimitiveMeshTest, EveryTriangleFacesOutwardWithMatchingNormals) {
    const Mesh& mesh = PrimitiveMesh::Get(GetParam().shape);
    ASSERT_GT(mesh.TriangleCount(), 0u);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        SCOPED_TRACE("triangle " + std::to_string(t / 3));
        ASSERT_LT(mesh.indices[t + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        Vector3 cross = glm::cross(b.position - a.position, c.position - a.position);
        // The same limit as in AddTriangle, whose 1e-14 is this length squared.
        ASSERT_GT(glm::length(cross), 1e-7f) << "degenerate";
        Vector3 face = glm::normalize(cross);
        // Serves as the outward direction for solids. The plane passes through the origin, so
        // there the centroid is at right angles to the normal and the dot product would be 0.
        Vector3 centroid = (a.position + b.position + c.position) / 3.0f;
        // The plane faces up; solids face away from their centre.
        Vector3 outward = GetParam().shape == PrimitiveShape::Plane ? Vector3(0, 1, 0) : centroid;
        EXPECT_GT(glm::dot(face, outward), 0.0f);
        for (const MeshVertex* v : {&a, &b, &c}) {
            EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-4f);
            // Only the same side is asked for, not equality, because smooth shapes have normals
            // that differ from the flat face.
            EXPECT_GT(glm::dot(v->normal, face), 0.0f);
        }
    }
}

TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndIsSharedOnce) {
    const Mesh& mesh = PrimitiveMesh::Get(GetParam().shape);
    // Round shapes reach their full width because 32 segments put vertices exactly at 0°, 90°,
    // 180° and 270°.
    Vector3 size = mesh.bounds.max - mesh.bounds.min;
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-3f);
    EXPECT_NEAR(glm::length(mesh.bounds.Center()), 0.0f, 1e-3f);
    // Compares addresses: a second Get must return the same object, not an equal copy.
    EXPECT_EQ(&PrimitiveMesh::Get(GetParam().shape), &mesh);
    EXPECT_EQ(Mesh::Find(mesh.Id()), &mesh);
}

INSTANTIATE_TEST_SUITE_P(AllShapes, PrimitiveMeshTest,
                         ::testing::Values(ShapeCase{PrimitiveShape::Box, {1, 1, 1}},
                                           ShapeCase{PrimitiveShape::Sphere, {1, 1, 1}},
                                           ShapeCase{PrimitiveShape::Capsule, {1, 2, 1}},
                                           ShapeCase{PrimitiveShape::Cylinder, {1, 2, 1}},
                                           ShapeCase{PrimitiveShape::Cone, {1, 1, 1}},
                                           ShapeCase{PrimitiveShape::Plane, {1, 0, 1}},
                                           ShapeCase{PrimitiveShape::RoundedBox, {1, 1, 1}}),
                         [](const ::testing::TestParamInfo<ShapeCase>& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes, which the shape names satisfy.
                             return std::string(PrimitiveMesh::Name(p.param.shape));
                         });

}  // namespace
}  // namespace Platform
