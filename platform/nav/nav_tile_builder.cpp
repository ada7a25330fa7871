/*
 * Turns static triangles into tile cache layers and supplies the helpers the cache calls back.
 * TileGrid::Make validates the settings and fixes the voxel sizes. ClassifyTriangles then marks
 * triangles by slope, and BuildTileLayers voxelises one tile at a time from both results. The area
 * list is indexed by triangle number, so it must come from the same unchanged geometry.
 * InstallAllocators has to come first, or a block from a library's default heap could end up in
 * operator delete.
 */
#include "platform/nav/nav_tile_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Platform::NavInternal {

namespace {

// Recast's own messages are not needed: every failure is reported by its return value.
class QuietContext final : public rcContext {
public:
    QuietContext() : rcContext(false) {}
};

// Nothrow, so running out of memory gives null and the library reports failure through its return
// value instead of an exception crossing its code. The hint is ignored because temporary and
// permanent blocks share one heap.
void* DetourAllocate(size_t size, dtAllocHint) {
    return ::operator new(size, std::nothrow);
}
void* RecastAllocate(size_t size, rcAllocHint) {
    return ::operator new(size, std::nothrow);
}
void Release(void* ptr) {
    ::operator delete(ptr);
}

}  // namespace

void InstallAllocators() {
    // The initialiser of a local static runs once, even when several threads arrive together.
    static const bool installed = [] {
        dtAllocSetCustom(&DetourAllocate, &Release);
        rcAllocSetCustom(&RecastAllocate, &Release);
        return true;
    }();
    (void)installed;
}

// Grid
// ---------------------------------------------------------------------------------------------------------

bool TileGrid::Make(const NavMeshSettings& s, const NavMeshBuilder& geometry, TileGrid& g,
                    const char*& problem) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) {
        problem = "cell size and cell height must be positive";
        return false;
    }
    // BuildTileLayers narrows a layer's width and height to unsigned char, and both equal the tile
    // size once the border is taken off, so the upper limit must stay below 256.
    if (s.tileSize < 8 || s.tileSize > 200) {
        problem = "tile size must be 8..200 voxels";
        return false;
    }
    // A radius or climb of zero passes; only the height has to be above zero.
    if (!(s.agentRadius >= 0.0f) || !(s.agentHeight > 0.0f) || !(s.agentMaxClimb >= 0.0f)) {
        problem = "agent radius, height and climb must be positive";
        return false;
    }
    if (s.maxLayersPerTile < 1 || s.maxLayersPerTile > 255 || s.maxAgents < 1 || s.maxObstacles < 1) {
        problem = "layer, agent and obstacle counts must be positive";
        return false;
    }
    g.cs = s.cellSize;
    g.ch = s.cellHeight;
    // Rounding goes against the agent: height and radius up, climb down. With cells 0.25 high and
    // 0.3 wide, a height of 1.8 gives 8 voxels, a climb of 0.4 gives 1 and a radius of 0.4 gives
    // 2, which makes the border 5.
    g.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    g.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    g.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    g.borderSize = g.walkableRadius + 3;
    g.tileSize = s.tileSize;
    g.slopeCos = std::cos(std::clamp(s.agentMaxSlope, 0.0f, 90.0f) * 0.017453292f);
    if (g.walkableHeight < 3) {
        problem = "agent height must be at least 3 cell heights";
        return false;
    }
    const Vector3 lo = geometry.BoundsMin();
    const Vector3 hi = geometry.BoundsMax();
    // A little headroom above the highest floor so agents standing on it are inside the volume.
    const float lift = s.agentHeight;
    g.bmin[0] = lo.x;
    g.bmin[1] = lo.y;
    g.bmin[2] = lo.z;
    g.bmax[0] = hi.x;
    g.bmax[1] = hi.y + lift;
    g.bmax[2] = hi.z;
    int gw = 0, gh = 0;
    rcCalcGridSize(g.bmin, g.bmax, g.cs, &gw, &gh);
    // Rounds up so that a partly filled last tile still counts: 100 cells in tiles of 48 give 147
    // / 48 = 3. The minimum of 1 covers geometry with no extent on an axis.
    g.tilesX = std::max(1, (gw + g.tileSize - 1) / g.tileSize);
    g.tilesZ = std::max(1, (gh + g.tileSize - 1) / g.tileSize);
    // Each layer is a tile of its own in the cache: 64 by 64 tiles with 4 layers make exactly
    // 16384 and pass, 65 by 64 make 16640 and fail.
    if (static_cast<long>(g.tilesX) * g.tilesZ * s.maxLayersPerTile > (1L << 14)) {
        problem = "the level is too large for its cell size (over 16384 tile layers)";
        return false;
    }
    if ((g.bmax[1] - g.bmin[1]) / g.ch > 65000.0f) {
        problem = "the level is too tall for its cell height";
        return false;
    }
    return true;
}

// Neighbouring tiles overlap by two borders, so filtering and erosion at a tile's edge see the
// geometry beyond it. With 48 cells of 0.25 and a border of 5, tile 1 spans 12 to 24 from the
// grid's minimum and is widened to 10.75 to 25.25. Height is not tiled.
void TileGrid::TileBounds(int tx, int tz, float* tileMin, float* tileMax) const {
    const float tileWorld = static_cast<float>(tileSize) * cs;
    const float border = static_cast<float>(borderSize) * cs;
    tileMin[0] = bmin[0] + static_cast<float>(tx) * tileWorld - border;
    tileMin[1] = bmin[1];
    tileMin[2] = bmin[2] + static_cast<float>(tz) * tileWorld - border;
    tileMax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    tileMax[1] = bmax[1];
    tileMax[2] = bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;
}

// Triangles
// ---------------------------------------------------------------------------------------------------------

void ClassifyTriangles(const NavMeshBuilder& geometry, const TileGrid& grid,
                       std::vector<unsigned char>& areas) {
    const std::vector<Vector3>& v = geometry.Vertices();
    const std::vector<int>& idx = geometry.Indices();
    const std::size_t count = geometry.TriangleCount();
    areas.assign(count, RC_NULL_AREA);
    for (std::size_t t = 0; t < count; ++t) {
        if (!geometry.Walkable()[t]) continue;
        const Vector3& a = v[idx[3 * t]];
        const Vector3 n = glm::cross(v[idx[3 * t + 1]] - a, v[idx[3 * t + 2]] - a);
        const float length = glm::length(n);
        // Compares cosines, so a steeper face gives a smaller value: at a 45 degree limit (0.707)
        // a 30 degree slope (0.866) passes and a 60 degree one (0.5) does not. A degenerate
        // triangle has no normal and stays unwalkable.
        if (length > 0.0f && std::fabs(n.y) / length >= grid.slopeCos) areas[t] = RC_WALKABLE_AREA;
    }
}

bool BuildTileLayers(const NavMeshBuilder& geometry, const std::vector<unsigned char>& areas,
                     const TileGrid& g, int tx, int tz, int maxLayers, dtTileCacheCompressor& compressor,
                     std::vector<LayerData>& out) {
    QuietContext ctx;
    float tmin[3], tmax[3];
    g.TileBounds(tx, tz, tmin, tmax);
    // Cells per side, matching the widened span TileBounds returns.
    const int side = g.tileSize + 2 * g.borderSize;

    // From here failures only clear ok, so control always reaches the frees at the end; the free
    // functions accept null.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
    bool ok =
        solid && compact && layers && rcCreateHeightfield(&ctx, *solid, side, side, tmin, tmax, g.cs, g.ch);

    const std::vector<Vector3>& v = geometry.Vertices();
    const std::vector<int>& idx = geometry.Indices();
    for (std::size_t t = 0; ok && t < geometry.TriangleCount(); ++t) {
        const Vector3& a = v[idx[3 * t]];
        const Vector3& b = v[idx[3 * t + 1]];
        const Vector3& c = v[idx[3 * t + 2]];
        // Compares bounding rectangles in x and z only, since a tile covers the full height.
        // Triangles that just touch the edge are kept.
        if (std::max({a.x, b.x, c.x}) < tmin[0] || std::min({a.x, b.x, c.x}) > tmax[0] ||
            std::max({a.z, b.z, c.z}) < tmin[2] || std::min({a.z, b.z, c.z}) > tmax[2])
            continue;
        // Unwalkable triangles are rasterised as well, because they still block space and
        // headroom. Vertices are passed as three consecutive floats.
        ok = rcRasterizeTriangle(&ctx, &a.x, &b.x, &c.x, areas[t], *solid, g.walkableClimb);
    }
    if (ok) {
        // This filter can make spans walkable again, so it runs before the ledge filter, whose
        // result it would otherwise override. Erosion needs the compact field, and layers come
        // last so that they carry the eroded areas.
        rcFilterLowHangingWalkableObstacles(&ctx, g.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, g.walkableHeight, g.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, g.walkableHeight, *solid);
        ok = rcBuildCompactHeightfield(&ctx, g.walkableHeight, g.walkableClimb, *solid, *compact) &&
             rcErodeWalkableArea(&ctx, g.walkableRadius, *compact) &&
             rcBuildHeightfieldLayers(&ctx, *compact, g.borderSize, g.walkableHeight, *layers);
    }
    // Layers past maxLayers are dropped without an error: with 6 found and a limit of 4, layers 0
    // to 3 are kept.
    for (int i = 0; ok && i < std::min(layers->nlayers, maxLayers); ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header;
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // The cache's second tile axis is world z.
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        // Recast gives a flat triangle one voxel of thickness, so floors come out a cell height above the
        // surface; lowering the layer puts agents' feet on it.
        header.bmin[1] -= g.ch;
        // Both bounds move together, which keeps the layer's height range unchanged.
        header.bmax[1] -= g.ch;
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        ok = dtStatusSucceed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                   layer.cons, &data, &size));
        // If a later layer fails, the ones already pushed stay in out, and their data still has to
        // be freed by whoever holds the list.
        if (ok) out.push_back({data, size});
    }
    rcFreeHeightfieldLayerSet(layers);
    rcFreeCompactHeightfield(compact);
    rcFreeHeightField(solid);
    return ok;
}

// Tile cache pieces
// ---------------------------------------------------------------------------------------------------------

LinearAllocator::~LinearAllocator() {
    for (void* p : overflow) ::operator delete(p);
}

// Invalidates every block handed out since the last reset. The buffer may move only here, as
// growing it in alloc would leave earlier blocks dangling. A rebuild that needed 100000 bytes in a
// smaller buffer leaves it at 150000, with half as much again to spare.
void LinearAllocator::reset() {
    for (void* p : overflow) ::operator delete(p);
    overflow.clear();
    if (needed > buffer.size()) buffer.resize(needed + needed / 2);
    top = 0;
    needed = 0;
}

void* LinearAllocator::alloc(const size_t size) {
    // Rounds up to a multiple of 16 so that offsets keep that spacing: 20 becomes 32, and 16 stays
    // 16.
    const std::size_t rounded = (size + 15) & ~static_cast<std::size_t>(15);
    // Counted before the fit is tested, so requests that overflow also enlarge the next buffer.
    needed += rounded;
    if (top + rounded <= buffer.size()) {
        void* p = buffer.data() + top;
        top += rounded;
        return p;
    }
    void* p =
        ::operator new(size, std::nothrow);  // this rebuild did not fit; the buffer grows at the next reset
    if (p != nullptr) overflow.push_back(p);
    return p;
}

void LinearAllocator::free(void* ptr) {
    (void)ptr;  // released all at once by reset()
}

dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                         unsigned char* compressed, const int maxCompressedSize,
                                         int* compressedSize) {
    // Tested before anything is written, so a failure leaves the output and its size untouched. A
    // buffer sized by maxCompressedSize fits exactly.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus PassThroughCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                           unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

void WalkableFlags::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                            unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Polygons with another area keep the area and flags they came with.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) {
            polyAreas[i] = 0;
            polyFlags[i] = kWalkFlag;
        }
    }
}

}  // namespace Platform::NavInternal
