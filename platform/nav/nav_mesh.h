#pragma once
// The navmesh of an engine: built from a level's static geometry when asked, carved by obstacles, walked by
// path agents. `engine.Service<NavMesh>()`; it steps at FrameStage::Navigation (after animators, before
// physics) on scaled time:
//   1. obstacles that moved, appeared or went away are cut again (tiles rebuilt in this step);
//   2. agents join, follow their objects where they do not drive them, plan, and steer along their own
//      corridors (the crowd is given velocities, not targets: see crowd_driver.h);
//   3. the crowd moves every agent, avoiding the others;
//   4. agents write their objects' positions and facings, and those that arrived are notified.
//
// The mesh is tiled, so obstacles only rebuild the few tiles they touch. Queries never throw: they return
// status values. Building replaces the previous mesh; agents and obstacles carry over to the new one. The
// agents' side of the step is the crowd driver's (crowd_driver.h).

#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/nav/nav_hit.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_settings.h"
#include "platform/nav/nav_path.h"
#include "platform/scene/engine.h"

namespace Platform {

class NavObstacle;
class PathAgent;
namespace NavInternal {
class CrowdDriver;
}

class NavMesh final : public EngineService, public FrameSystem {
public:
    explicit NavMesh(Engine& engine);
    ~NavMesh() override;

    // Building
    // -------------------------------------------------------------------------------------------------------
    // Gathers the static geometry under `root` (NavMeshBuilder::Gather) and builds from it. On bad settings
    // or no geometry it logs one error, leaves no mesh and returns false.
    bool Build(const SceneObject& root, const NavMeshSettings& settings = {});
    bool Build(const NavMeshBuilder& geometry, const NavMeshSettings& settings = {});
    // Voxelises again, from `geometry`, the tiles that overlap the box (world): for static geometry that
    // changed for good. Doors that swing use NavObstacle, which costs a fraction of this
    // (docs/architecture.md).
    bool RebuildTiles(const NavMeshBuilder& geometry, const Vector3& boundsMin, const Vector3& boundsMax);
    void Clear();
    bool IsBuilt() const;
    const NavMeshSettings& Settings() const { return settings; }
    int TileCount() const;  // tiles with a mesh

    // Queries
    // -------------------------------------------------------------------------------------------------------
    // The point of the mesh nearest to `position` within `maxDistance` world units; false when there is none.
    bool SamplePosition(const Vector3& position, float maxDistance, NavHit& hit) const;
    // The path from the mesh under `from` to `to`, or to the point nearest `to` that can be reached. Reuses
    // `path`'s storage.
    NavPathStatus FindPath(const Vector3& from, const Vector3& to, NavPath& path) const;
    // Debug view: the mesh's polygons as triangles, three world points each.
    void CollectTriangles(std::vector<Vector3>& out) const;

    // The frame
    // -------------------------------------------------------------------------------------------------------
    void Step(FrameStage stage) override;
    void Update(float deltaTime);    // what FrameStage::Navigation runs, with scaled delta time
    bool ObstaclesUpToDate() const;  // every obstacle change is in the mesh

    // Registration, from the components' enable and disable hooks.
    void AddAgent(PathAgent* agent);
    void RemoveAgent(PathAgent* agent);
    void AddObstacle(NavObstacle* obstacle);
    void RemoveObstacle(NavObstacle* obstacle);

private:
    friend class PathAgent;
    friend class NavInternal::CrowdDriver;
    // The Detour and Recast side, the obstacles and the crowd driver (nav_mesh_internal.h).
    struct Impl;

    // PathAgent's side.
    void WarpAgent(PathAgent& agent, const Vector3& position);
    bool AgentOnMesh(const PathAgent& agent) const;
    Vector3 AgentSteeringTarget(const PathAgent& agent) const;

    Engine& engine;
    NavMeshSettings settings;
    std::unique_ptr<Impl> impl;
};

}  // namespace Platform
