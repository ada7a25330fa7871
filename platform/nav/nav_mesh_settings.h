#pragma once
// How a level's navmesh is built and how many agents and obstacles it serves. Sized once per build.

namespace Platform {

struct NavMeshSettings {
    // Voxels
    float cellSize = 0.2f;     // world units across a voxel
    float cellHeight = 0.1f;   // world units
    int tileSize = 32;         // voxels along a tile's side (6.4 world units at the default cell size)
    int maxLayersPerTile = 4;  // floors stacked over one tile

    // The agent the mesh is made for: clearance and what it can step over
    float agentRadius = 0.4f;     // world units; the mesh keeps this far from walls and obstacles
    float agentHeight = 1.8f;     // world units
    float agentMaxClimb = 0.4f;   // world units
    float agentMaxSlope = 45.0f;  // degrees
    float maxEdgeError = 1.3f;    // voxels an outline may stray from the walls

    // Run-time capacity
    int maxAgents = 64;           // path agents at once
    float maxAgentRadius = 1.0f;  // world units, the widest agent
    int maxObstacles = 128;       // carving obstacles at once
};

}  // namespace Platform
