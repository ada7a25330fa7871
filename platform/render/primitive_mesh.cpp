/*
 * Generates the vertices and indices of the primitive shapes and hands out one shared mesh for
 * each. The Make functions describe a shape through small callbacks; the Add helpers sample those
 * into lattices, discs or cube faces and append to whatever the mesh already holds, so a cylinder
 * can be a side plus two discs. Build then names the mesh, computes its bounds and gives it to
 * Mesh::Register. PrimitiveMesh::Get runs Build for the whole set on its first call and afterwards
 * only looks up a pointer.
 */
#include "platform/render/primitive_mesh.h"

#include <cmath>
#include <functional>

namespace Platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// Indices are 16 bits wide, so one mesh can address at most 65536 vertices; the largest here, the
// rounded box, has 6 × 10 × 10 = 600. The normal may have any length except zero, which
// normalizing would turn into NaN.
std::uint16_t AddVertex(Mesh& mesh, const Vector3& position, const Vector3& normal, const Vector2& uv) {
    mesh.vertices.push_back({position, glm::normalize(normal), uv});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

// The three vertices must already be in the mesh. The front is the side that cross(b − a, c − a)
// points to, so swapping two arguments flips the triangle.
void AddTriangle(Mesh& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const Vector3& pa = mesh.vertices[a].position;
    Vector3 cross = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    // The squared length is compared, so 1e-14 stands for a cross product of length 1e-7, an area
    // of 5e-8. Only the indices are skipped; the vertices stay in the mesh unused by this
    // triangle.
    if (glm::dot(cross, cross) < 1e-14f) return;  // collapsed at a pole or an apex
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A (columns + 1) × (rows + 1) lattice from `at(u, v)`, u and v in [0, 1]. Triangles face the side that
// cross(∂v, ∂u) points to.
void AddGrid(Mesh& mesh, int columns, int rows, const std::function<MeshVertex(float, float)>& at) {
    // Taken before the first vertex is added, so the indices stay right when the mesh already
    // holds other pieces.
    auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            MeshVertex v = at(static_cast<float>(i) / static_cast<float>(columns),
                              static_cast<float>(j) / static_cast<float>(rows));
            AddVertex(mesh, v.position, v.normal, v.uv);
        }
    // Vertices lie row by row with columns + 1 in each row: with 32 columns, index(1, 2) is base +
    // 2 × 33 + 1 = base + 67.
    auto index = [&](int i, int j) { return static_cast<std::uint16_t>(base + j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            AddTriangle(mesh, index(i, j), index(i, j + 1), index(i + 1, j + 1));
            AddTriangle(mesh, index(i, j), index(i + 1, j + 1), index(i + 1, j));
        }
}

// A disc of radius `r` at height `y`, facing +Y when `up`, else −Y.
void AddDisc(Mesh& mesh, float y, float r, bool up, int segments) {
    Vector3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
    std::uint16_t center = AddVertex(mesh, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    // The first rim point is repeated at the end, so triangle i can use first + i + 1 without
    // wrapping round.
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(mesh, {std::cos(a) * r, y, std::sin(a) * r}, normal,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        auto a = static_cast<std::uint16_t>(first + i);
        auto b = static_cast<std::uint16_t>(first + i + 1);
        // The rim turns from +X towards +Z, and cross(Z, X) = Y, so center, b, a faces up and the
        // reverse order faces down.
        if (up)
            AddTriangle(mesh, center, b, a);
        else
            AddTriangle(mesh, center, a, b);
    }
}

// The six faces of a cube of side 1; `shape` maps a point of the cube's surface and its face normal to the
// final vertex (identity for the box, the rounding for the rounded box).
void AddCubeFaces(Mesh& mesh, int cells, const std::vector<float>& coords,
                  const std::function<MeshVertex(const Vector3&, const Vector3&)>& shape) {
    struct Face {
        Vector3 n, u, v;  // cross(u, v) == n
    };
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const Face& f : faces) {
        // Rows run along u, columns along v, so cross(∂v, ∂u) = −n: swap the roles to face outward.
        AddGrid(mesh, cells, cells, [&](float a, float b) {
            // Turns the lattice fraction back into its integer index. Rounding matters: 4 / 9 × 9
            // may come out just below 4 in floats, and truncation would then pick coordinate 3.
            int ia = static_cast<int>(std::lround(a * static_cast<float>(cells)));
            int ib = static_cast<int>(std::lround(b * static_cast<float>(cells)));
            Vector3 p = f.n * 0.5f + f.u * coords[ib] + f.v * coords[ia];
            MeshVertex vertex = shape(p, f.n);
            // Overwrites whatever uv `shape` returned. Taking it from the coordinates rather than
            // from a and b keeps the texture even across cells of unequal width.
            vertex.uv = {coords[ia] + 0.5f, coords[ib] + 0.5f};
            return vertex;
        });
    }
}

// A surface of revolution around Y: `profile(t)` gives (radius, height) and the profile's outward normal in
// the (radial, up) plane for t in [0, 1] from bottom to top.
void AddRevolution(Mesh& mesh, int segments, int rows,
                   const std::function<void(float, float&, float&, Vector2&)>& profile) {
    // The first and last columns share positions but carry u = 0 and u = 1; with a shared column
    // the texture would run backwards across the last segment.
    AddGrid(mesh, segments, rows, [&](float u, float t) {
        float radius = 0.0f;
        float height = 0.0f;
        Vector2 n{1.0f, 0.0f};
        profile(t, radius, height, n);
        float a = 2.0f * kPi * u;
        Vector3 radial{std::cos(a), 0.0f, std::sin(a)};
        return MeshVertex{radial * radius + Vector3(0.0f, height, 0.0f),
                          glm::normalize(radial * n.x + Vector3(0.0f, n.y, 0.0f)),
                          {u, t}};
    });
}

std::unique_ptr<Mesh> MakeBox() {
    auto mesh = std::make_unique<Mesh>();
    // One cell per face gives 6 × 4 = 24 vertices. Corners are not shared between faces, which
    // keeps each face's normal flat and the edges sharp.
    AddCubeFaces(*mesh, 1, {-0.5f, 0.5f}, [](const Vector3& p, const Vector3& n) {
        return MeshVertex{p, n, {}};
    });
    return mesh;
}

std::unique_ptr<Mesh> MakeRoundedBox() {
    constexpr float r = 0.1f;
    constexpr int arc = 4;  // cells across each rounded edge
    // Ten ascending coordinates, nine cells: five from −0.5 to −0.4, then five from 0.4 to 0.5,
    // with one wide cell over the flat middle. The cosine spacing crowds them towards the outer
    // edge, the second being about −0.492.
    std::vector<float> coords;
    for (int i = 0; i <= arc; ++i)
        coords.push_back(-0.5f + r * (1.0f - std::cos(0.5f * kPi * static_cast<float>(i) / arc)));
    for (int i = arc; i >= 0; --i)
        coords.push_back(0.5f - r * (1.0f - std::cos(0.5f * kPi * static_cast<float>(i) / arc)));
    auto mesh = std::make_unique<Mesh>();
    AddCubeFaces(*mesh, static_cast<int>(coords.size()) - 1, coords, [&](const Vector3& p, const Vector3& n) {
        // Clamps to the inner box of half size 0.4 and pushes out by the radius. The point (0.5,
        // 0.5, 0) gives inner (0.4, 0.4, 0), normal (0.707, 0.707, 0) and vertex (0.471, 0.471,
        // 0); on a flat part the point stays where it was.
        Vector3 inner = glm::clamp(p, Vector3(-0.5f + r), Vector3(0.5f - r));
        Vector3 d = p - inner;
        Vector3 normal = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : n;
        return MeshVertex{inner + normal * r, normal, {}};
    });
    return mesh;
}

std::unique_ptr<Mesh> MakeSphere() {
    auto mesh = std::make_unique<Mesh>();
    AddRevolution(*mesh, 32, 16, [](float t, float& radius, float& height, Vector2& n) {
        // Latitude runs from −90° to +90°. At both ends the radius is practically zero, so
        // AddTriangle drops one triangle of each cell there.
        float lat = kPi * (t - 0.5f);
        radius = 0.5f * std::cos(lat);
        height = 0.5f * std::sin(lat);
        n = {std::cos(lat), std::sin(lat)};
    });
    return mesh;
}

std::unique_ptr<Mesh> MakeCapsule() {
    auto mesh = std::make_unique<Mesh>();
    constexpr int cap = 8;  // rows per hemisphere
    AddRevolution(*mesh, 32, 2 * cap + 1, [](float t, float& radius, float& height, Vector2& n) {
        // Rows 0 to 8 form the lower hemisphere and 9 to 17 the upper. Rows 8 and 9 are both at
        // latitude 0, at heights −0.5 and +0.5, so the single band of cells between them is the
        // straight side.
        int row = static_cast<int>(std::lround(t * (2 * cap + 1)));
        bool top = row > cap;
        float lat = top ? 0.5f * kPi * static_cast<float>(row - cap - 1) / cap
                        : 0.5f * kPi * (static_cast<float>(row) / cap - 1.0f);
        radius = 0.5f * std::cos(lat);
        height = 0.5f * std::sin(lat) + (top ? 0.5f : -0.5f);
        n = {std::cos(lat), std::sin(lat)};
    });
    return mesh;
}

std::unique_ptr<Mesh> MakeCylinder() {
    auto mesh = std::make_unique<Mesh>();
    AddRevolution(*mesh, 32, 1, [](float t, float& radius, float& height, Vector2& n) {
        radius = 0.5f;
        height = 2.0f * t - 1.0f;
        n = {1.0f, 0.0f};
    });
    // The discs bring their own rim vertices because their normals differ from the side's. Their
    // segment count must equal the side's 32 for the rims to meet.
    AddDisc(*mesh, 1.0f, 0.5f, true, 32);
    AddDisc(*mesh, -1.0f, 0.5f, false, 32);
    return mesh;
}

std::unique_ptr<Mesh> MakeCone() {
    auto mesh = std::make_unique<Mesh>();
    // Slope: radius 0.5 over height 1, so the side's normal leans up by (1, 0.5) in the (radial, up) plane.
    AddRevolution(*mesh, 32, 1, [](float t, float& radius, float& height, Vector2& n) {
        // The radius reaches 0 at t = 1, where the top row is 33 vertices at one point, each with
        // the normal of its own direction.
        radius = 0.5f * (1.0f - t);
        height = t - 0.5f;
        n = glm::normalize(Vector2(1.0f, 0.5f));
    });
    AddDisc(*mesh, -0.5f, 0.5f, false, 32);
    return mesh;
}

std::unique_ptr<Mesh> MakePlane() {
    auto mesh = std::make_unique<Mesh>();
    const Vector3 up{0.0f, 1.0f, 0.0f};
    auto a = AddVertex(*mesh, {-0.5f, 0.0f, -0.5f}, up, {0.0f, 0.0f});
    auto b = AddVertex(*mesh, {-0.5f, 0.0f, 0.5f}, up, {0.0f, 1.0f});
    auto c = AddVertex(*mesh, {0.5f, 0.0f, 0.5f}, up, {1.0f, 1.0f});
    auto d = AddVertex(*mesh, {0.5f, 0.0f, -0.5f}, up, {1.0f, 0.0f});
    AddTriangle(*mesh, a, b, c);
    AddTriangle(*mesh, a, c, d);
    return mesh;
}

// Each enumerator needs a case, since the mesh is dereferenced right after the switch. Name and
// bounds are set before Register, which takes ownership and leaves only a const pointer here.
const Mesh* Build(PrimitiveShape shape) {
    std::unique_ptr<Mesh> mesh;
    switch (shape) {
        case PrimitiveShape::Box:
            mesh = MakeBox();
            break;
        case PrimitiveShape::Sphere:
            mesh = MakeSphere();
            break;
        case PrimitiveShape::Capsule:
            mesh = MakeCapsule();
            break;
        case PrimitiveShape::Cylinder:
            mesh = MakeCylinder();
            break;
        case PrimitiveShape::Cone:
            mesh = MakeCone();
            break;
        case PrimitiveShape::Plane:
            mesh = MakePlane();
            break;
        case PrimitiveShape::RoundedBox:
            mesh = MakeRoundedBox();
            break;
    }
    mesh->name = PrimitiveMesh::Name(shape);
    mesh->RecalculateBounds();
    return Mesh::Register(std::move(mesh));
}

}  // namespace

const char* PrimitiveMesh::Name(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return "Box";
        case PrimitiveShape::Sphere:
            return "Sphere";
        case PrimitiveShape::Capsule:
            return "Capsule";
        case PrimitiveShape::Cylinder:
            return "Cylinder";
        case PrimitiveShape::Cone:
            return "Cone";
        case PrimitiveShape::Plane:
            return "Plane";
        case PrimitiveShape::RoundedBox:
            return "RoundedBox";
    }
    return "?";
}

const Mesh& PrimitiveMesh::Get(PrimitiveShape shape) {
    // Built together on first use, so primitive ids are 1..7 in enum order whoever asks first.
    static const std::array<const Mesh*, AllPrimitiveShapes.size()> meshes = [] {
        std::array<const Mesh*, AllPrimitiveShapes.size()> built{};
        // Stored by enum value, so the values must run from 0 without gaps.
        for (PrimitiveShape s : AllPrimitiveShapes) built[static_cast<std::size_t>(s)] = Build(s);
        return built;
    }();
    auto index = static_cast<std::size_t>(shape);
    // A value outside the enum falls back to entry 0, the box; a negative one becomes a huge index
    // in the cast and ends there too.
    return *meshes[index < meshes.size() ? index : 0];
}

}  // namespace Platform
