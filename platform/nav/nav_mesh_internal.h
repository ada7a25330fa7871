#pragma once
// Private to platform/nav (nav_mesh.cpp and crowd_driver.cpp include it): what NavMesh keeps behind its
// header, the Detour and Recast side of the mesh, its obstacles and the crowd driver.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/nav/crowd_driver.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_tile_builder.h"

namespace Platform {

class NavObstacle;

namespace NavInternal {

constexpr int kMaxPathPolys = 256;  // polygons of a path, a corridor
constexpr int kMaxCorners = 256;    // corners of a straight path

inline Vector3 ToVector(const float* p) {
    return {p[0], p[1], p[2]};
}

inline float DistanceXZ(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace NavInternal

struct NavMesh::Impl {
    explicit Impl(const NavMeshSettings& meshSettings) : settings(meshSettings), driver(*this) {}
    ~Impl() { Free(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Free() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        cache = nullptr;
        mesh = nullptr;
        upToDate = true;
    }

    bool Nearest(const float* point, const float* halfExtents, dtPolyRef& ref, float* nearest) const {
        ref = 0;
        return dtStatusSucceed(query->findNearestPoly(point, halfExtents, &filter, &ref, nearest)) &&
               ref != 0;
    }

    // The nearest polygon however far away: the search box grows until it finds one.
    bool NearestAnywhere(const float* point, const NavMeshSettings& s, dtPolyRef& ref, float* nearest) const {
        float extents[3] = {std::max(1.0f, s.maxAgentRadius * 2.0f), s.agentHeight,
                            std::max(1.0f, s.maxAgentRadius * 2.0f)};
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (Nearest(point, extents, ref, nearest)) return true;
            extents[0] *= 4.0f;
            extents[1] *= 4.0f;
            extents[2] *= 4.0f;
        }
        return false;
    }

    // Obstacles (nav_mesh.cpp).
    void UpdateObstacles();
    void Carve(NavObstacle& obstacle);
    void Uncarve(NavObstacle& obstacle);

    // Builds the tile cache layers of one tile and adds them; false when Recast or the cache failed.
    bool AddTile(const NavMeshBuilder& geometry, int tx, int tz, int maxLayers) {
        layers.clear();
        const bool built =
            NavInternal::BuildTileLayers(geometry, areas, grid, tx, tz, maxLayers, compressor, layers);
        bool ok = built;
        for (const NavInternal::LayerData& layer : layers) {
            if (ok &&
                dtStatusSucceed(cache->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                continue;
            dtFree(layer.data);
            ok = false;
        }
        layers.clear();
        return ok;
    }

    const NavMeshSettings& settings;  // the mesh's, as of the last build
    NavInternal::TileGrid grid;
    NavInternal::LinearAllocator allocator{64 * 1024};
    NavInternal::PassThroughCompressor compressor;
    NavInternal::WalkableFlags flags;
    dtQueryFilter filter;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    bool upToDate = true;

    std::vector<NavObstacle*> obstacles;         // enabled
    std::vector<std::uint32_t> pendingRemovals;  // obstacles the tile cache could not take out yet
    unsigned meshVersion = 0;  // counts changes of the mesh's tiles, so agents check their paths after one
    bool obstaclesFullLogged = false;

    // Scratch.
    std::vector<unsigned char> areas;
    std::vector<NavInternal::LayerData> layers;
    std::array<dtPolyRef, NavInternal::kMaxPathPolys> polys{};
    std::array<float, NavInternal::kMaxCorners * 3> corners{};

    NavInternal::CrowdDriver driver;  // the agents
};

}  // namespace Platform
