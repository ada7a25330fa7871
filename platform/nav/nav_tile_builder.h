#pragma once
// Internal to platform/nav: voxelising static geometry into the tile cache's layers with Recast, and the
// small pieces the tile cache needs (allocator, pass-through compressor, polygon flags).

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <vector>

#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_settings.h"

namespace Platform::NavInternal {

// Routes Recast's and Detour's heap through operator new, like the rest of the engine (so allocation
// counters see it). Called before the first use of either library; later calls do nothing.
void InstallAllocators();

// Voxel sizes derived from the settings, and the grid of tiles over the geometry's bounds.
struct TileGrid {
    float cs = 0.0f, ch = 0.0f;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;  // voxels
    int borderSize = 0;                                             // voxels
    int tileSize = 0;                                               // voxels
    float slopeCos = 0.0f;
    float bmin[3]{}, bmax[3]{};
    int tilesX = 0, tilesZ = 0;

    // False (and a message) when the settings cannot make a mesh.
    static bool Make(const NavMeshSettings& settings, const NavMeshBuilder& geometry, TileGrid& out,
                     const char*& problem);
    void TileBounds(int tx, int tz, float* tileMin, float* tileMax) const;  // with the border
};

// Walkable triangles per the slope limit, both faces counting (winding does not matter).
void ClassifyTriangles(const NavMeshBuilder& geometry, const TileGrid& grid,
                       std::vector<unsigned char>& areas);

struct LayerData {
    unsigned char* data;  // dtAlloc'ed; the tile cache frees it once added
    int size;
};

// The compressed layers of one tile; false when Recast failed (out of memory).
bool BuildTileLayers(const NavMeshBuilder& geometry, const std::vector<unsigned char>& areas,
                     const TileGrid& grid, int tx, int tz, int maxLayers, dtTileCacheCompressor& compressor,
                     std::vector<LayerData>& out);

// Scratch memory for tile rebuilds, reused so obstacle updates do not go to the heap; grows after a rebuild
// that did not fit.
struct LinearAllocator final : dtTileCacheAlloc {
    explicit LinearAllocator(std::size_t bytes) : buffer(bytes) {}
    ~LinearAllocator() override;
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;
    void reset() override;
    void* alloc(const size_t size) override;
    void free(void* ptr) override;

    std::vector<unsigned char> buffer;
    std::size_t top = 0;
    std::size_t needed = 0;  // largest top seen, overflow included
    std::vector<void*> overflow;
};

// Layers are small; they are kept as they are.
struct PassThroughCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Every walkable polygon gets area 0 and flag 1 (walk).
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

constexpr unsigned short kWalkFlag = 1;

}  // namespace Platform::NavInternal
