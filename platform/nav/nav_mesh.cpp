#include "platform/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/nav_tile_builder.h"
#include "platform/nav/path_agent.h"
#include "platform/time/time.h"

namespace Platform {

using namespace NavInternal;

namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 2048;
constexpr int kMaxTileUpdatesPerStep = 64;  // tile rebuilds; a door touches two to four
constexpr float kMovedEpsilon = 1e-3f;      // world units an object moves before the agent notices
constexpr float kRetargetDistance = 1.0f;   // world units a destination may move without a new search
constexpr float kTidyInterval = 0.5f;       // seconds between tidyings of one agent's corridor
constexpr float kCornersRefresh = 0.5f;     // world units an agent walks before its corners are found again

Vector3 ToVector(const float* p) {
    return {p[0], p[1], p[2]};
}

float DistanceXZ(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Moved(const Vector3& a, const Vector3& b) {
    return DistanceXZ(a, b) > kMovedEpsilon || std::fabs(a.y - b.y) > 0.5f;
}

float YawDifference(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

struct NavMesh::Impl {
    ~Impl() { Free(); }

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

    // Builds the tile cache layers of one tile and adds them; false when Recast or the cache failed.
    bool AddTile(const NavMeshBuilder& geometry, int tx, int tz, int maxLayers) {
        layers.clear();
        const bool built = BuildTileLayers(geometry, areas, grid, tx, tz, maxLayers, compressor, layers);
        bool ok = built;
        for (const LayerData& layer : layers) {
            if (ok &&
                dtStatusSucceed(cache->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                continue;
            dtFree(layer.data);
            ok = false;
        }
        layers.clear();
        return ok;
    }

    TileGrid grid;
    LinearAllocator allocator{64 * 1024};
    PassThroughCompressor compressor;
    WalkableFlags flags;
    dtQueryFilter filter;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    bool upToDate = true;

    // Each steered agent's corridor over the crowd step, which cuts the corridors of agents it is given
    // velocities to down to their first polygon (by crowd index; sized at the build).
    struct HeldCorridor {
        int count = 0;
        float start[3]{};  // world
        float target[3]{};
    };
    std::vector<HeldCorridor> heldCorridors;
    std::vector<dtPolyRef> heldPaths;  // kMaxPathPolys per agent

    // Scratch.
    std::vector<unsigned char> areas;
    std::vector<LayerData> layers;
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    std::array<float, kMaxCorners * 3> corners{};
};

NavMesh::NavMesh(Engine& owner) : engine(owner), impl(std::make_unique<Impl>()) {
    InstallAllocators();  // before anything of Detour or Recast allocates
    impl->filter.setIncludeFlags(kWalkFlag);
    engine.AddSystem(FrameStage::Navigation, this);
}

NavMesh::~NavMesh() {
    engine.RemoveSystem(this);
}

// Building
// ---------------------------------------------------------------------------------------------------------

bool NavMesh::IsBuilt() const {
    return impl->crowd != nullptr;
}

int NavMesh::TileCount() const {
    if (impl->mesh == nullptr) return 0;
    const dtNavMesh* mesh = impl->mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile != nullptr && tile->header != nullptr) ++count;
    return count;
}

void NavMesh::Clear() {
    LeaveAll();
    for (NavObstacle* o : obstacles) {
        o->obstacle = 0;
        o->carved = false;
    }
    pendingRemovals.clear();
    impl->Free();
}

bool NavMesh::Build(const SceneObject& root, const NavMeshSettings& buildSettings) {
    NavMeshBuilder geometry;
    geometry.Gather(root);
    if (geometry.Empty()) {
        Clear();
        Log::Error("NavMesh: no static geometry under '" + root.Name() +
                   "' (add static colliders or NavMeshSource components)");
        return false;
    }
    return Build(geometry, buildSettings);
}

bool NavMesh::Build(const NavMeshBuilder& geometry, const NavMeshSettings& buildSettings) {
    Clear();
    settings = buildSettings;
    if (geometry.Empty()) {
        Log::Error("NavMesh: no static geometry to build from");
        return false;
    }
    Impl& im = *impl;
    const char* problem = "";
    if (!TileGrid::Make(settings, geometry, im.grid, problem)) {
        Log::Error(std::string("NavMesh: ") + problem);
        return false;
    }
    const TileGrid& g = im.grid;
    ClassifyTriangles(geometry, g, im.areas);

    const int maxTiles = g.tilesX * g.tilesZ * settings.maxLayersPerTile;
    const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(maxTiles)))), 14);
    dtNavMeshParams meshParams{};
    dtVcopy(meshParams.orig, g.bmin);
    meshParams.tileWidth = static_cast<float>(g.tileSize) * g.cs;
    meshParams.tileHeight = meshParams.tileWidth;
    meshParams.maxTiles = maxTiles;
    meshParams.maxPolys = 1 << (22 - tileBits);

    dtTileCacheParams cacheParams{};
    dtVcopy(cacheParams.orig, g.bmin);
    cacheParams.cs = g.cs;
    cacheParams.ch = g.ch;
    cacheParams.width = g.tileSize;
    cacheParams.height = g.tileSize;
    cacheParams.walkableHeight = settings.agentHeight;
    cacheParams.walkableRadius = settings.agentRadius;
    cacheParams.walkableClimb = settings.agentMaxClimb;
    cacheParams.maxSimplificationError = settings.maxEdgeError;
    cacheParams.maxTiles = maxTiles;
    cacheParams.maxObstacles = settings.maxObstacles;

    im.mesh = dtAllocNavMesh();
    im.cache = dtAllocTileCache();
    bool ok = im.mesh && im.cache && dtStatusSucceed(im.mesh->init(&meshParams)) &&
              dtStatusSucceed(im.cache->init(&cacheParams, &im.allocator, &im.compressor, &im.flags));
    for (int tz = 0; ok && tz < g.tilesZ; ++tz)
        for (int tx = 0; ok && tx < g.tilesX; ++tx)
            ok = im.AddTile(geometry, tx, tz, settings.maxLayersPerTile);
    for (int tz = 0; ok && tz < g.tilesZ; ++tz)
        for (int tx = 0; ok && tx < g.tilesX; ++tx)
            ok = dtStatusSucceed(im.cache->buildNavMeshTilesAt(tx, tz, im.mesh));
    arrivals.reserve(static_cast<std::size_t>(settings.maxAgents));
    im.heldCorridors.assign(static_cast<std::size_t>(settings.maxAgents), {});
    im.heldPaths.assign(static_cast<std::size_t>(settings.maxAgents) * kMaxPathPolys, 0);
    if (ok) {
        im.query = dtAllocNavMeshQuery();
        im.crowd = dtAllocCrowd();
        ok = im.query && im.crowd && dtStatusSucceed(im.query->init(im.mesh, kQueryNodes)) &&
             im.crowd->init(settings.maxAgents, settings.maxAgentRadius, im.mesh);
    }
    if (!ok) {
        im.Free();
        Log::Error("NavMesh: building the mesh ran out of memory");
        return false;
    }

    im.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Avoidance presets by AvoidanceQuality (divisions, rings, passes): 11 velocity samples (Low), 2 passes
    // of 15 (Medium), 3 passes of 22 (High). None never samples.
    dtObstacleAvoidanceParams avoid = *im.crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 1}, {7, 2, 2}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        avoid.adaptiveDivs = presets[i][0];
        avoid.adaptiveRings = presets[i][1];
        avoid.adaptiveDepth = presets[i][2];
        im.crowd->setObstacleAvoidanceParams(i, &avoid);
    }
    return true;
}

bool NavMesh::RebuildTiles(const NavMeshBuilder& geometry, const Vector3& boundsMin,
                           const Vector3& boundsMax) {
    if (!IsBuilt()) {
        Log::Error("NavMesh: RebuildTiles before Build");
        return false;
    }
    Impl& im = *impl;
    const TileGrid& g = im.grid;
    ClassifyTriangles(geometry, g, im.areas);
    const float tileWorld = static_cast<float>(g.tileSize) * g.cs;
    auto tileOf = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, count - 1);
    };
    const int x0 = tileOf(boundsMin.x, g.bmin[0], g.tilesX), x1 = tileOf(boundsMax.x, g.bmin[0], g.tilesX);
    const int z0 = tileOf(boundsMin.z, g.bmin[2], g.tilesZ), z1 = tileOf(boundsMax.z, g.bmin[2], g.tilesZ);
    std::array<dtCompressedTileRef, 256> layerRefs{};
    std::array<const dtMeshTile*, 256> meshTiles{};
    bool ok = true;
    for (int tz = z0; tz <= z1; ++tz) {
        for (int tx = x0; tx <= x1; ++tx) {
            const int layers =
                im.cache->getTilesAt(tx, tz, layerRefs.data(), static_cast<int>(layerRefs.size()));
            for (int i = 0; i < layers; ++i) im.cache->removeTile(layerRefs[i], nullptr, nullptr);
            const int tiles =
                im.mesh->getTilesAt(tx, tz, meshTiles.data(), static_cast<int>(meshTiles.size()));
            for (int i = 0; i < tiles; ++i)
                im.mesh->removeTile(im.mesh->getTileRef(meshTiles[i]), nullptr, nullptr);
            ok = im.AddTile(geometry, tx, tz, settings.maxLayersPerTile) &&
                 dtStatusSucceed(im.cache->buildNavMeshTilesAt(tx, tz, im.mesh)) && ok;
        }
    }
    // The new layers know no obstacles yet: cut them all again at the next step.
    for (NavObstacle* o : obstacles) Uncarve(*o);
    ++meshVersion;
    if (!ok) Log::Error("NavMesh: rebuilding tiles ran out of memory");
    return ok;
}

// Queries
// ---------------------------------------------------------------------------------------------------------

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, NavHit& hit) const {
    if (!IsBuilt() || !(maxDistance >= 0.0f)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl->Nearest(&position.x, extents, ref, nearest)) return false;
    const float distance = glm::length(ToVector(nearest) - position);
    if (distance > maxDistance) return false;
    hit.position = ToVector(nearest);
    hit.distance = distance;
    return true;
}

NavPathStatus NavMesh::FindPath(const Vector3& from, const Vector3& to, NavPath& path) const {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!IsBuilt()) return path.status;
    Impl& im = *impl;
    const float startExtents[3] = {settings.maxAgentRadius * 2.0f, settings.agentHeight,
                                   settings.maxAgentRadius * 2.0f};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!im.Nearest(&from.x, startExtents, startRef, start)) return path.status;
    if (!im.NearestAnywhere(&to.x, settings, endRef, end)) return path.status;
    int count = 0;
    const dtStatus found =
        im.query->findPath(startRef, endRef, start, end, &im.filter, im.polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return path.status;
    bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || im.polys[count - 1] != endRef;
    if (im.polys[count - 1] != endRef) im.query->closestPointOnPoly(im.polys[count - 1], end, end, nullptr);
    int cornerCount = 0;
    im.query->findStraightPath(start, end, im.polys.data(), count, im.corners.data(), nullptr, nullptr,
                               &cornerCount, kMaxCorners);
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&im.corners[3 * i]));
    // An end off the mesh is not reached, though the path gets as near as it can.
    if (glm::length(ToVector(end) - to) > settings.agentRadius + 2.0f * settings.cellSize) partial = true;
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path.status;
}

void NavMesh::CollectTriangles(std::vector<Vector3>& out) const {
    if (impl->mesh == nullptr) return;
    const dtNavMesh* mesh = impl->mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile == nullptr || tile->header == nullptr) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int k = 2; k < poly.vertCount; ++k) {
                out.push_back(ToVector(&tile->verts[poly.verts[0] * 3]));
                out.push_back(ToVector(&tile->verts[poly.verts[k - 1] * 3]));
                out.push_back(ToVector(&tile->verts[poly.verts[k] * 3]));
            }
        }
    }
}

// The frame
// ---------------------------------------------------------------------------------------------------------

void NavMesh::Step(FrameStage stage) {
    if (stage == FrameStage::Navigation) Update(Time::DeltaTime());
}

bool NavMesh::ObstaclesUpToDate() const {
    return impl->upToDate && pendingRemovals.empty();
}

void NavMesh::Update(float deltaTime) {
    if (!IsBuilt()) return;
    UpdateObstacles();
    TidyOneCorridor();
    for (PathAgent* agent : agents) {
        if (agent->crowdIndex < 0) Join(*agent);
        if (agent->crowdIndex >= 0) PrepareAgent(*agent, deltaTime);
    }
    if (deltaTime > 0.0f) impl->crowd->update(deltaTime, nullptr);
    arrivals.clear();
    for (PathAgent* agent : agents)
        if (agent->crowdIndex >= 0) FinishAgent(*agent, deltaTime);
    // Game code last: a handler may enable, disable or destroy agents.
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        if (PathAgent* agent = arrivals[i].Get(); agent != nullptr && agent->IsActiveAndEnabled())
            agent->OnTargetReached();
    arrivals.clear();
}

// Agents
// ---------------------------------------------------------------------------------------------------------

namespace {

dtCrowdAgentParams ParamsOf(const PathAgent& a, bool walking) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = a.canMove ? std::max(0.0f, a.maxSpeed) : 0.0f;
    p.collisionQueryRange = p.radius * 5.0f;  // neighbours and walls considered; the main cost driver
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Standing agents need no avoidance of their own (walkers still avoid them).
    if (a.avoidance != AvoidanceQuality::None && walking) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::min<int>(static_cast<int>(a.avoidance), 3));
    p.queryFilterType = 0;
    return p;
}

}  // namespace

void NavMesh::AddAgent(PathAgent* agent) {
    if (std::find(agents.begin(), agents.end(), agent) == agents.end()) agents.push_back(agent);
}

void NavMesh::RemoveAgent(PathAgent* agent) {
    Leave(*agent);
    agents.erase(std::remove(agents.begin(), agents.end(), agent), agents.end());
}

void NavMesh::Join(PathAgent& a) {
    Transform* t = a.GetTransform();
    const Vector3 foot = t->Position() - Vector3(0.0f, a.baseOffset, 0.0f);
    const dtCrowdAgentParams params = ParamsOf(a, false);
    const int index = impl->crowd->addAgent(&foot.x, &params);
    if (index < 0) {
        if (!crowdFullLogged)
            Log::Error("NavMesh: the crowd is full (" + std::to_string(settings.maxAgents) + " agents); '" +
                       a.GetSceneObject()->Name() + "' stands still");
        crowdFullLogged = true;
        return;
    }
    a.crowdIndex = index;
    a.writtenPosition = t->Position();
    a.hasWritten = true;
    a.velocity = Vector3(0.0f);
    a.cornersStale = true;
    if (a.requestActive) a.planRequested = true;  // carried over from a previous mesh
    a.requestActive = false;
}

void NavMesh::Leave(PathAgent& a) {
    if (a.crowdIndex >= 0 && impl->crowd != nullptr) impl->crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
}

void NavMesh::LeaveAll() {
    for (PathAgent* a : agents) Leave(*a);
}

void NavMesh::Teleport(PathAgent& a, const Vector3& position) {
    const bool hadRequest = a.requestActive;
    Leave(a);
    a.GetTransform()->SetPosition(position);
    Join(a);
    if (hadRequest) a.planRequested = true;
}

void NavMesh::Follow(PathAgent& a, const Vector3& foot) {
    dtCrowdAgent* ag = impl->crowd->getEditableAgent(a.crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || DistanceXZ(foot, ToVector(ag->npos)) > 1.0f) {
        Teleport(a, a.GetTransform()->Position());
        return;
    }
    // A short move: slide the crowd's agent along the mesh, keeping its path.
    ag->corridor.movePosition(&foot.x, impl->query, &impl->filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
    dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
    a.cornersStale = true;
    a.corridorBent = true;
}

void NavMesh::Plan(PathAgent& a) {
    Plan(a, a.destination);
}

void NavMesh::Plan(PathAgent& a, Vector3 goal) {
    a.planRequested = false;
    a.repathTimer = 0.0f;
    a.held = false;
    a.plannedDestination = goal;
    dtPolyRef ref = 0;
    float target[3];
    if (!std::isfinite(goal.x) || !impl->NearestAnywhere(&goal.x, settings, ref, target)) {
        impl->crowd->resetMoveTarget(a.crowdIndex);
        a.requestActive = false;
        return;
    }
    a.requestActive = Retarget(a, ref, target) || SetCorridor(a, ref, target);
    a.cornersStale = true;
    if (a.requestActive) {
        a.arrived = false;
        a.meshVersion = meshVersion;
    } else {
        impl->crowd->resetMoveTarget(a.crowdIndex);
    }
}

// The whole search at once: the mesh is small enough that a path costs a few microseconds, and the agent
// then steers along its own corridor (the crowd only avoids and moves; see Steer).
bool NavMesh::SetCorridor(PathAgent& a, unsigned ref, const float* target) {
    Impl& im = *impl;
    dtCrowdAgent* ag = im.crowd->getEditableAgent(a.crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    dtPolyRef start = ag->corridor.getFirstPoly();
    if (!im.query->isValidPolyRef(start, &im.filter)) {
        // Its polygon went with a rebuilt tile: stand it on what is there now.
        float nearest[3];
        if (!im.Nearest(ag->npos, im.crowd->getQueryExtents(), start, nearest)) return false;
        ag->corridor.reset(start, nearest);
        dtVcopy(ag->npos, nearest);
    }
    int count = 0;
    const dtStatus found =
        im.query->findPath(start, ref, ag->npos, target, &im.filter, im.polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return false;
    float end[3];
    dtVcopy(end, target);
    a.pathPartial = im.polys[static_cast<std::size_t>(count - 1)] != ref;
    if (a.pathPartial)
        im.query->closestPointOnPoly(im.polys[static_cast<std::size_t>(count - 1)], target, end, nullptr);
    ag->corridor.setCorridor(end, im.polys.data(), count);
    a.tidyTimer = 0.0f;
    a.corridorBent = false;
    return true;
}

// A destination that moved a little (a chased unit) slides the end of the current path there instead of
// planning from scratch, which would cost a path search per chaser per frame.
bool NavMesh::Retarget(PathAgent& a, unsigned ref, const float* target) {
    dtCrowdAgent* ag = impl->crowd->getEditableAgent(a.crowdIndex);
    if (!a.requestActive || a.pathPartial || ag->corridor.getPathCount() == 0 ||
        dtVdist(ag->corridor.getTarget(), target) > kRetargetDistance)
        return false;
    float previous[3];
    dtVcopy(previous, ag->corridor.getTarget());
    if (!ag->corridor.moveTargetPosition(target, impl->query, &impl->filter)) return false;
    if (ag->corridor.getLastPoly() != ref || dtVdist2D(ag->corridor.getTarget(), target) > 0.01f) {
        ag->corridor.moveTargetPosition(previous, impl->query, &impl->filter);  // blocked: plan instead
        return false;
    }
    a.corridorBent = true;
    return true;
}

void NavMesh::WarpAgent(PathAgent& a, const Vector3& position) {
    if (IsBuilt() && a.crowdIndex >= 0) Teleport(a, position);
}

void NavMesh::PrepareAgent(PathAgent& a, float deltaTime) {
    dtCrowdAgentParams params = ParamsOf(a, a.canMove && a.requestActive);
    // The crowd's avoidance also keeps a radius away from the mesh's edges, which are a radius from the
    // walls already; on the last stretch it would stop the agent short of an end that lies on an edge.
    const dtCrowdAgent* ag = impl->crowd->getAgent(a.crowdIndex);
    if (a.requestActive && DistanceXZ(ToVector(ag->npos), ToVector(ag->corridor.getTarget())) <=
                               2.0f * params.radius + a.stoppingDistance)
        params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    impl->crowd->updateAgentParameters(a.crowdIndex, &params);

    // Someone else moved the object: a teleport while the agent drives it, or the agent follows it.
    const Vector3 at = a.GetTransform()->Position();
    if (a.canMove) {
        if (a.hasWritten && Moved(at, a.writtenPosition)) Teleport(a, at);
    } else {
        const Vector3 foot = at - Vector3(0.0f, a.baseOffset, 0.0f);
        if (Moved(foot, ToVector(impl->crowd->getAgent(a.crowdIndex)->npos))) Follow(a, foot);
    }
    if (a.crowdIndex < 0) return;

    // Held still, the agent keeps its destination but gives the crowd no target, so it costs no steering;
    // released, it plans again from where it stands.
    if (!a.canMove && a.requestActive && !a.held) {
        impl->crowd->resetMoveTarget(a.crowdIndex);
        a.held = true;
    } else if (a.canMove && a.held) {
        a.held = false;
        if (a.requestActive && !a.planRequested) Plan(a, a.plannedDestination);
    }

    if (a.canSearch && a.destination != a.plannedDestination) {
        a.planRequested = true;
        a.notifyArmed = true;
    }
    // A partial path is looked at again now and then: a door may have opened.
    a.repathTimer += deltaTime;
    if (a.canSearch && a.pathPartial && (a.requestActive || a.arrived) && a.repathTimer >= a.repathRate)
        a.planRequested = true;
    // Tiles the path ran through were rebuilt (a door moved): its polygons are gone, so plan it again.
    if (a.requestActive && !a.planRequested && a.meshVersion != meshVersion) {
        dtCrowdAgent* edit = impl->crowd->getEditableAgent(a.crowdIndex);
        a.meshVersion = meshVersion;
        a.cornersStale = true;
        if (!edit->corridor.isValid(edit->corridor.getPathCount(), impl->query, &impl->filter))
            Plan(a, a.plannedDestination);
    }
    if (a.planRequested) Plan(a);
    if (a.requestActive && a.canMove && !a.held) Steer(a);
    if (a.requestActive) a.tidyTimer += deltaTime;
}

// The crowd is given each walking agent's velocity instead of its target, so it avoids, separates and moves
// agents but leaves their paths to us. The straight path's next corners then need not be found every step:
// they hold while the agent walks towards the first, and are found again when it has walked a few
// centimetres, entered another polygon, crossed the line through its first two corners (it can see past
// the first now) or its corridor changed. The steering is the crowd's own: towards the first corner bent
// towards the second, slowing within two radii of the end.
void NavMesh::Steer(PathAgent& a) {
    Impl& im = *impl;
    dtCrowdAgent* ag = im.crowd->getEditableAgent(a.crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    const float* pos = ag->npos;
    const auto sideOfTurn = [ag, pos] {
        if (ag->ncorners < 2) return 0.0f;
        const float* c0 = ag->cornerVerts;
        const float* c1 = ag->cornerVerts + 3;
        return (c1[0] - c0[0]) * (pos[2] - c0[2]) - (c1[2] - c0[2]) * (pos[0] - c0[0]);
    };
    const float side = sideOfTurn();
    if (a.cornersStale || ag->corridor.getFirstPoly() != a.cornersPolygon ||
        DistanceXZ(ToVector(pos), a.cornersFrom) > kCornersRefresh || side * a.cornerSide < 0.0f) {
        ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                                DT_CROWDAGENT_MAX_CORNERS, im.query, &im.filter);
        a.cornersStale = false;
        a.cornersPolygon = ag->corridor.getFirstPoly();
        a.cornersFrom = ToVector(pos);
        a.cornerSide = sideOfTurn();
    }
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    if (ag->ncorners > 0) {
        // Towards the first corner, bent towards the second by half the first's distance.
        const float* c0 = ag->cornerVerts;
        const float* c1 = ag->cornerVerts + 3 * std::min(1, ag->ncorners - 1);
        const float d0[2] = {c0[0] - pos[0], c0[2] - pos[2]};
        float d1[2] = {c1[0] - pos[0], c1[2] - pos[2]};
        const float len0 = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1]);
        const float len1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1]);
        if (len1 > 0.001f) {
            d1[0] /= len1;
            d1[1] /= len1;
        }
        float dx = d0[0] - d1[0] * len0 * 0.5f;
        float dz = d0[1] - d1[1] * len0 * 0.5f;
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len > 1e-6f) {
            dx /= len;
            dz /= len;
        }
        const float slowDown = ag->params.radius * 2.0f;  // world units
        float toGoal = slowDown;
        if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)
            toGoal = std::min(dtVdist2D(pos, ag->cornerVerts + 3 * (ag->ncorners - 1)), slowDown);
        const float speed = ag->params.maxSpeed * toGoal / slowDown;
        velocity[0] = dx * speed;
        velocity[2] = dz * speed;
    }
    im.crowd->requestMoveVelocity(a.crowdIndex, velocity);
    HoldCorridor(a);
}

void NavMesh::HoldCorridor(PathAgent& a) {
    Impl& im = *impl;
    const dtPathCorridor& corridor = im.crowd->getAgent(a.crowdIndex)->corridor;
    Impl::HeldCorridor& held = im.heldCorridors[static_cast<std::size_t>(a.crowdIndex)];
    held.count = corridor.getPathCount();
    dtVcopy(held.start, corridor.getPos());
    dtVcopy(held.target, corridor.getTarget());
    std::copy_n(corridor.getPath(), held.count,
                im.heldPaths.begin() + static_cast<std::ptrdiff_t>(a.crowdIndex) * kMaxPathPolys);
    a.corridorHeld = true;
}

// The crowd moved the agent along the mesh from the corridor's first polygon. Where it ended in a polygon
// of the corridor, the path goes on from there; elsewhere (pushed aside) the move is done again on the
// whole corridor, which takes in the polygons it crossed.
void NavMesh::RestoreCorridor(PathAgent& a) {
    Impl& im = *impl;
    a.corridorHeld = false;
    dtCrowdAgent* ag = im.crowd->getEditableAgent(a.crowdIndex);
    const Impl::HeldCorridor& held = im.heldCorridors[static_cast<std::size_t>(a.crowdIndex)];
    const dtPolyRef* path = im.heldPaths.data() + static_cast<std::ptrdiff_t>(a.crowdIndex) * kMaxPathPolys;
    const dtPolyRef now = ag->corridor.getFirstPoly();
    const int lookAhead = std::min(held.count, 4);
    for (int k = 0; k < lookAhead; ++k) {
        if (path[k] != now) continue;
        ag->corridor.setCorridor(held.target, path + k, held.count - k);  // keeps the crowd's position
        return;
    }
    float position[3];
    dtVcopy(position, ag->npos);
    ag->corridor.reset(path[0], held.start);
    ag->corridor.setCorridor(held.target, path, held.count);
    if (!ag->corridor.movePosition(position, im.query, &im.filter)) a.planRequested = true;
    a.corridorBent = true;
    dtVcopy(ag->npos, ag->corridor.getPos());
}

// The crowd's tidying of corridors, one agent a step, the one waiting longest; only corridors that took in
// polygons off the searched path (the agent was pushed aside, followed, or its end slid) can hold a detour.
void NavMesh::TidyOneCorridor() {
    PathAgent* due = nullptr;
    for (PathAgent* a : agents)
        if (a->crowdIndex >= 0 && a->requestActive && a->corridorBent && a->tidyTimer >= kTidyInterval &&
            (due == nullptr || a->tidyTimer > due->tidyTimer))
            due = a;
    if (due == nullptr) return;
    due->tidyTimer = 0.0f;
    due->corridorBent = false;
    dtCrowdAgent* ag = impl->crowd->getEditableAgent(due->crowdIndex);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING &&
        ag->corridor.optimizePathTopology(impl->query, &impl->filter))
        due->cornersStale = true;
}

void NavMesh::FinishAgent(PathAgent& a, float deltaTime) {
    if (a.corridorHeld) RestoreCorridor(a);
    const dtCrowdAgent* ag = impl->crowd->getAgent(a.crowdIndex);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        a.velocity = Vector3(0.0f);
        return;
    }
    if (a.canMove) {
        Transform* t = a.GetTransform();
        a.velocity = ToVector(ag->vel);
        const Vector3 position = ToVector(ag->npos) + Vector3(0.0f, a.baseOffset, 0.0f);
        if (a.updateRotation) {
            t->SetPositionAndRotation(position, Facing(a, t->Rotation(), deltaTime));
        } else {
            t->SetPosition(position);
        }
        a.writtenPosition = t->Position();
        a.hasWritten = true;
    } else {
        a.velocity = Vector3(0.0f);
    }
    if (!a.requestActive || a.held || !a.canMove) return;
    const Vector3 end = ToVector(ag->corridor.getTarget());
    if (DistanceXZ(ToVector(ag->npos), end) > std::max(a.stoppingDistance, 0.01f)) return;
    a.arrived = true;
    a.requestActive = false;
    impl->crowd->resetMoveTarget(a.crowdIndex);
    if (a.notifyArmed) {
        a.notifyArmed = false;
        arrivals.emplace_back(&a);
    }
}

// The turn about the vertical axis towards the velocity. The goal comes from half-angle identities (no
// atan2, no matrix) and a walker mostly faces its way already, so trigonometry beyond one cosine runs only
// while it turns further than a step allows.
Quaternion NavMesh::Facing(const PathAgent& a, const Quaternion& current, float deltaTime) {
    const float speedSquared = a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z;
    if (speedSquared < 0.05f * 0.05f) return current;  // standing: keep the facing it had
    const float inverse = 1.0f / std::sqrt(speedSquared);
    const float x = a.velocity.x * inverse;  // sine of the yaw
    const float z = a.velocity.z * inverse;  // cosine of the yaw
    const Quaternion goal(std::sqrt(std::max(0.0f, 0.5f * (1.0f + z))), 0.0f,
                          std::copysign(std::sqrt(std::max(0.0f, 0.5f * (1.0f - z))), x), 0.0f);
    if (a.angularSpeed <= 0.0f) return goal;
    const float turn = a.angularSpeed * deltaTime * Math::Deg2Rad;             // radians this step
    const float cosHalf = std::min(std::fabs(glm::dot(current, goal)), 1.0f);  // of half the angle between
    if (cosHalf >= std::cos(0.5f * turn)) return goal;
    const float angle = 2.0f * std::acos(cosHalf);
    return glm::normalize(glm::slerp(current, goal, turn / angle));
}

bool NavMesh::AgentOnMesh(const PathAgent& a) const {
    return IsBuilt() && a.crowdIndex >= 0 &&
           impl->crowd->getAgent(a.crowdIndex)->state != DT_CROWDAGENT_STATE_INVALID;
}

Vector3 NavMesh::AgentSteeringTarget(const PathAgent& a) const {
    if (IsBuilt() && a.crowdIndex >= 0 && a.requestActive && !a.held) {
        const dtCrowdAgent* ag = impl->crowd->getAgent(a.crowdIndex);
        if (ag->ncorners > 0) return ToVector(ag->cornerVerts);
    }
    return a.GetTransform()->Position();
}

// Obstacles
// ---------------------------------------------------------------------------------------------------------

void NavMesh::AddObstacle(NavObstacle* obstacle) {
    if (std::find(obstacles.begin(), obstacles.end(), obstacle) != obstacles.end()) return;
    obstacle->obstacle = 0;
    obstacle->carved = false;
    obstacles.push_back(obstacle);
}

void NavMesh::RemoveObstacle(NavObstacle* obstacle) {
    Uncarve(*obstacle);
    obstacles.erase(std::remove(obstacles.begin(), obstacles.end(), obstacle), obstacles.end());
}

void NavMesh::Uncarve(NavObstacle& o) {
    if (o.obstacle != 0 && impl->cache != nullptr && dtStatusFailed(impl->cache->removeObstacle(o.obstacle)))
        pendingRemovals.push_back(o.obstacle);  // the cache's request queue is full this step
    o.obstacle = 0;
    o.carved = false;
}

void NavMesh::UpdateObstacles() {
    Impl& im = *impl;
    bool changed = false;
    std::size_t kept = 0;
    for (std::uint32_t ref : pendingRemovals)
        if (dtStatusFailed(im.cache->removeObstacle(ref))) pendingRemovals[kept++] = ref;
    pendingRemovals.resize(kept);

    for (NavObstacle* o : obstacles) {
        const Transform* t = o->GetTransform();
        const Matrix4& m = t->LocalToWorldMatrix();
        NavObstacle::Pose pose;
        pose.center = Vector3(m * Vector4(o->center, 1.0f));
        const Vector3 axisX(m[0]), axisY(m[1]), axisZ(m[2]);
        const Vector3 half = glm::abs(o->size) * 0.5f;
        pose.halfExtents =
            Vector3(glm::length(axisX) * half.x, glm::length(axisY) * half.y, glm::length(axisZ) * half.z);
        pose.upright = glm::length(axisY) > 0.0f && glm::normalize(axisY).y > 0.999f;
        pose.yaw = Math::Rad2Deg * std::atan2(axisZ.x, axisZ.z);
        if (!pose.upright) {
            // Tilted: the upright bounds of its corners.
            Vector3 lo(1e30f), hi(-1e30f);
            for (int i = 0; i < 8; ++i) {
                const Vector3 corner =
                    o->center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                        (i & 4) ? half.z : -half.z);
                const Vector3 w(m * Vector4(corner, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            pose.center = (lo + hi) * 0.5f;
            pose.halfExtents = (hi - lo) * 0.5f;
            pose.yaw = 0.0f;
        }
        if (!o->carved) {
            o->carvedPose = pose;
            Carve(*o);
        } else {
            const auto differs = [](const NavObstacle::Pose& a, const NavObstacle::Pose& b, float move,
                                    float turn) {
                return glm::length(a.center - b.center) > move || YawDifference(a.yaw, b.yaw) > turn ||
                       glm::length(a.halfExtents - b.halfExtents) > move || a.upright != b.upright;
            };
            const bool moving = differs(pose, o->lastPose, 1e-4f, 1e-3f);
            const bool far = differs(pose, o->carvedPose, o->moveThreshold, o->turnThreshold);
            const bool settledElsewhere = !moving && differs(pose, o->carvedPose, 1e-4f, 1e-3f);
            if (far || settledElsewhere) {
                Uncarve(*o);
                o->carvedPose = pose;
                Carve(*o);
            }
        }
        o->lastPose = pose;
    }

    // One tile per call; a tile that fails (gone since the obstacle touched it) does not hold up the rest.
    // Any call that found work rebuilt tiles, whose polygons then have new references.
    bool upToDate = false;
    for (int i = 0; i < kMaxTileUpdatesPerStep && !upToDate; ++i) {
        im.cache->update(0.0f, im.mesh, &upToDate);
        if (i == 0 && upToDate) break;
        changed = true;
    }
    if (changed) ++meshVersion;
    im.upToDate = upToDate;
}

// The box goes in widened by the agent radius (the mesh keeps agents' centres that far from anything) and
// reaching down past the floor by the climb height.
void NavMesh::Carve(NavObstacle& o) {
    const NavObstacle::Pose& p = o.carvedPose;
    const float drop = settings.agentMaxClimb;
    const Vector3 center = p.center - Vector3(0.0f, drop * 0.5f, 0.0f);
    const Vector3 half = p.halfExtents + Vector3(settings.agentRadius, drop * 0.5f, settings.agentRadius);
    dtObstacleRef ref = 0;
    dtStatus status;
    if (p.upright) {
        status = impl->cache->addBoxObstacle(&center.x, &half.x, p.yaw * Math::Deg2Rad, &ref);
    } else {
        const Vector3 lo = center - half, hi = center + half;
        status = impl->cache->addBoxObstacle(&lo.x, &hi.x, &ref);
    }
    if (dtStatusFailed(status)) {
        // A full request queue clears by the next step; a full obstacle pool is the level's data.
        if (dtStatusDetail(status, DT_OUT_OF_MEMORY) && !obstaclesFullLogged) {
            Log::Error("NavMesh: more than " + std::to_string(settings.maxObstacles) + " obstacles; '" +
                       o.GetSceneObject()->Name() + "' does not cut the mesh");
            obstaclesFullLogged = true;
        }
        o.obstacle = 0;
        o.carved = false;
        return;
    }
    o.obstacle = ref;
    o.carved = true;
}

}  // namespace Platform
