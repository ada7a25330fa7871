/*
 * Turns static triangles into compressed tile layers held by a Detour tile cache, and those layers
 * into mesh tiles that can be redone cheaply when an obstacle box changes. Queries, the crowd and
 * the obstacles share that one mesh through Impl, and a crowd that exists is the sign of a
 * finished build. Each step first brings the obstacle cuts up to date and then runs the agents on
 * the result. Rebuilt tiles get new polygon references, which meshVersion signals. Agents must
 * leave the crowd before Impl frees it.
 */
#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/nav/nav_mesh_internal.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/time/time.h"

namespace Platform {

using namespace NavInternal;

namespace {

// Search nodes of the path query. A search that uses them up ends at the best polygon found so
// far, which FindPath reports as Partial.
constexpr int kQueryNodes = 2048;
constexpr int kMaxTileUpdatesPerStep = 64;  // tile rebuilds; a door touches two to four

// Smaller angle between two headings in degrees, whichever way round: for 359 and 1 the remainder
// is 358, over 180, so the result is 2.
float YawDifference(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

// Impl is constructed from settings, so settings has to stay declared before impl in the class.
NavMesh::NavMesh(Engine& owner) : engine(owner), impl(std::make_unique<Impl>(settings)) {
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
    // Build allocates the crowd last and frees everything on failure, so a crowd implies a mesh, a
    // cache and a query as well.
    return impl->crowd != nullptr;
}

int NavMesh::TileCount() const {
    if (impl->mesh == nullptr) return 0;
    // The const pointer selects Detour's public getTile; the non-const overload is private. Slots
    // run up to the mesh's capacity, and one without a header holds no tile.
    const dtNavMesh* mesh = impl->mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile != nullptr && tile->header != nullptr) ++count;
    return count;
}

// Obstacles stay registered but forget their handles, which belong to the cache being freed. With
// carved false, the first step after the next build cuts them into the new mesh. Pending removals
// are dropped for the same reason: in a new cache the old references would mean nothing.
void NavMesh::Clear() {
    impl->driver.LeaveAll();
    for (NavObstacle* o : impl->obstacles) {
        o->obstacle = 0;
        o->carved = false;
    }
    impl->pendingRemovals.clear();
    impl->Free();
}

bool NavMesh::Build(const SceneObject& root, const NavMeshSettings& buildSettings) {
    NavMeshBuilder geometry;
    geometry.Gather(root);
    // Tested here as well as in the other overload so that the message can name the root object.
    if (geometry.Empty()) {
        Clear();
        Log::Error("NavMesh: no static geometry under '" + root.Name() +
                   "' (add static colliders or NavMeshSource components)");
        return false;
    }
    return Build(geometry, buildSettings);
}

// The old mesh goes first, so a failed build leaves none at all rather than the previous one.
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
    // A 32-bit polygon reference shares its bits between tile, polygon and a salt for which Detour
    // demands at least 10, leaving 22. A grid of 10 by 10 tiles with 4 layers has 400 tiles,
    // rounded up to 512: 9 bits for tiles and 13 for polygons, or 8192 polygons per tile.
    const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(maxTiles)))), 14);
    dtNavMeshParams meshParams{};
    dtVcopy(meshParams.orig, g.bmin);
    meshParams.tileWidth = static_cast<float>(g.tileSize) * g.cs;
    meshParams.tileHeight = meshParams.tileWidth;
    meshParams.maxTiles = maxTiles;
    meshParams.maxPolys = 1 << (22 - tileBits);

    // The cache measures its tiles in cells, where the mesh parameters above use world units; both
    // start at the same origin so their tile coordinates agree.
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
    // Every later stage is guarded by ok, so nothing is called on a null or uninitialised mesh or
    // cache.
    bool ok = im.mesh && im.cache && dtStatusSucceed(im.mesh->init(&meshParams)) &&
              dtStatusSucceed(im.cache->init(&cacheParams, &im.allocator, &im.compressor, &im.flags));
    for (int tz = 0; ok && tz < g.tilesZ; ++tz)
        for (int tx = 0; ok && tx < g.tilesX; ++tx)
            ok = im.AddTile(geometry, tx, tz, settings.maxLayersPerTile);
    // With all layers in the cache, this pass makes polygons of them; Detour links each tile to
    // the neighbours already added.
    for (int tz = 0; ok && tz < g.tilesZ; ++tz)
        for (int tx = 0; ok && tx < g.tilesX; ++tx)
            ok = dtStatusSucceed(im.cache->buildNavMeshTilesAt(tx, tz, im.mesh));
    im.driver.Reserve(settings.maxAgents);
    if (ok) {
        im.query = dtAllocNavMeshQuery();
        im.crowd = dtAllocCrowd();
        ok = im.query && im.crowd && dtStatusSucceed(im.query->init(im.mesh, kQueryNodes)) &&
             im.crowd->init(settings.maxAgents, settings.maxAgentRadius, im.mesh);
    }
    // The crowd may already be allocated here, and IsBuilt would take it for a finished mesh if it
    // were not freed.
    if (!ok) {
        im.Free();
        Log::Error("NavMesh: building the mesh ran out of memory");
        return false;
    }

    // The crowd has a filter of its own. It needs the same flags as impl->filter, or agents and
    // FindPath would disagree on what can be walked.
    im.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Avoidance presets by AvoidanceQuality (divisions, rings, passes): 11 velocity samples (Low), 2 passes
    // of 15 (Medium), 3 passes of 22 (High). None never samples.
    dtObstacleAvoidanceParams avoid = *im.crowd->getObstacleAvoidanceParams(0);
    // Starting from preset 0 keeps the defaults that init gave the fields not set here. A bias of
    // 0.5 centres the sampling pattern on half the desired velocity.
    avoid.velBias = 0.5f;
    // One pass takes divisions times rings samples plus one at the centre: 7 * 3 + 1 = 22 for the
    // last row.
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 1}, {7, 2, 2}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        avoid.adaptiveDivs = presets[i][0];
        avoid.adaptiveRings = presets[i][1];
        avoid.adaptiveDepth = presets[i][2];
        im.crowd->setObstacleAvoidanceParams(i, &avoid);
    }
    return true;
}

// The tiles' old layers are thrown away, so geometry must hold everything that touches those
// tiles, not just what changed. The grid is still the one from Build and does not grow to fit.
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
    // Tile index along one axis. With tiles 10 wide from -50, -23 gives 2.7 and so tile 2; -70
    // gives -2, clamped to 0. A box outside the grid therefore still rebuilds the edge tiles.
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
            // The mesh's own tiles are removed too: if the new geometry has fewer layers, the old
            // upper ones would otherwise stay walkable.
            const int tiles =
                im.mesh->getTilesAt(tx, tz, meshTiles.data(), static_cast<int>(meshTiles.size()));
            for (int i = 0; i < tiles; ++i)
                im.mesh->removeTile(im.mesh->getTileRef(meshTiles[i]), nullptr, nullptr);
            // The earlier result comes last in the condition, so one failed tile is remembered
            // without stopping the others from being rebuilt.
            ok = im.AddTile(geometry, tx, tz, settings.maxLayersPerTile) &&
                 dtStatusSucceed(im.cache->buildNavMeshTilesAt(tx, tz, im.mesh)) && ok;
        }
    }
    // The new layers know no obstacles yet: cut them all again at the next step.
    for (NavObstacle* o : im.obstacles) im.Uncarve(*o);
    // References that corridors hold into the removed tiles are stale from here on.
    ++im.meshVersion;
    if (!ok) Log::Error("NavMesh: rebuilding tiles ran out of memory");
    return ok;
}

// Queries
// ---------------------------------------------------------------------------------------------------------

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, NavHit& hit) const {
    // Written as a negation so that NaN is refused along with negative distances. On false, hit
    // keeps its old contents.
    if (!IsBuilt() || !(maxDistance >= 0.0f)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl->Nearest(&position.x, extents, ref, nearest)) return false;
    const float distance = glm::length(ToVector(nearest) - position);
    // The search box reaches further at its corners than maxDistance: with 2, a point 1.5 away on
    // two axes is found but lies 2.12 away.
    if (distance > maxDistance) return false;
    hit.position = ToVector(nearest);
    hit.distance = distance;
    return true;
}

// Finds a chain of polygons first, then pulls it tight into corners. Although const, it overwrites
// the shared polygon and corner buffers and the query's nodes, so two calls must not overlap.
NavPathStatus NavMesh::FindPath(const Vector3& from, const Vector3& to, NavPath& path) const {
    // Reset before any test, so each early return leaves an empty, Invalid path instead of the
    // last result.
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!IsBuilt()) return path.status;
    Impl& im = *impl;
    // The start has to be close to the mesh: with a maximum radius of 0.5 and a height of 2, the
    // box reaches 1 sideways and 2 up and down.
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
    // The second test also catches a path cut off at kMaxPathPolys, which Detour still reports as
    // a success.
    bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || im.polys[count - 1] != endRef;
    // Moves the end onto the last polygon reached, so the distance test below measures from where
    // the path really stops.
    if (im.polys[count - 1] != endRef) im.query->closestPointOnPoly(im.polys[count - 1], end, end, nullptr);
    int cornerCount = 0;
    im.query->findStraightPath(start, end, im.polys.data(), count, im.corners.data(), nullptr, nullptr,
                               &cornerCount, kMaxCorners);
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&im.corners[3 * i]));
    // An end off the mesh is not reached, though the path gets as near as it can.
    if (glm::length(ToVector(end) - to) > settings.agentRadius + 2.0f * settings.cellSize) partial = true;
    // With an agentRadius of 0.4 and a cellSize of 0.2, an end up to 0.8 from the goal still
    // counts as Complete.
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path.status;
}

// Appends to out without clearing it.
void NavMesh::CollectTriangles(std::vector<Vector3>& out) const {
    if (impl->mesh == nullptr) return;
    const dtNavMesh* mesh = impl->mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile == nullptr || tile->header == nullptr) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Such a link is a two-point segment with no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            // Fans out from vertex 0: five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4.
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

// Answers for the last step; an obstacle moved since then is noticed only by the next Update.
bool NavMesh::ObstaclesUpToDate() const {
    return impl->upToDate && impl->pendingRemovals.empty();
}

void NavMesh::Update(float deltaTime) {
    if (!IsBuilt()) return;
    // Before the agents, so they plan on the mesh as cut in this step and not on polygons about to
    // be replaced.
    impl->UpdateObstacles();
    impl->driver.Update(deltaTime);
}

// Agents (crowd_driver.cpp)
// ---------------------------------------------------------------------------------------------------------

void NavMesh::AddAgent(PathAgent* agent) {
    impl->driver.AddAgent(agent);
}

void NavMesh::RemoveAgent(PathAgent* agent) {
    impl->driver.RemoveAgent(agent);
}

void NavMesh::WarpAgent(PathAgent& agent, const Vector3& position) {
    impl->driver.Warp(agent, position);
}

bool NavMesh::AgentOnMesh(const PathAgent& agent) const {
    return impl->driver.OnMesh(agent);
}

Vector3 NavMesh::AgentSteeringTarget(const PathAgent& agent) const {
    return impl->driver.SteeringTarget(agent);
}

// Obstacles
// ---------------------------------------------------------------------------------------------------------

void NavMesh::AddObstacle(NavObstacle* obstacle) {
    // A repeat must return before the resets below: clearing the handle of a carved obstacle would
    // leave its box in the cache with nothing able to remove it.
    if (std::find(impl->obstacles.begin(), impl->obstacles.end(), obstacle) != impl->obstacles.end()) return;
    obstacle->obstacle = 0;
    obstacle->carved = false;
    impl->obstacles.push_back(obstacle);
}

void NavMesh::RemoveObstacle(NavObstacle* obstacle) {
    // A removal that has to wait is kept by reference number alone, so the obstacle may be
    // destroyed right after this call.
    impl->Uncarve(*obstacle);
    impl->obstacles.erase(std::remove(impl->obstacles.begin(), impl->obstacles.end(), obstacle),
                          impl->obstacles.end());
}

// Asks the cache to take the box out; the tiles change only in a later cache update. The handle is
// cleared even if the request was refused, so the obstacle can take a new box at once while the
// old one waits in pendingRemovals.
void NavMesh::Impl::Uncarve(NavObstacle& o) {
    if (o.obstacle != 0 && cache != nullptr && dtStatusFailed(cache->removeObstacle(o.obstacle)))
        pendingRemovals.push_back(o.obstacle);  // the cache's request queue is full this step
    o.obstacle = 0;
    o.carved = false;
}

void NavMesh::Impl::UpdateObstacles() {
    bool changed = false;
    std::size_t kept = 0;
    // Compacts in place, as kept never passes the element being read: of 7, 8 and 9 with only 8
    // refused, 8 remains. Running first gives old removals the queue's room before new requests.
    for (std::uint32_t ref : pendingRemovals)
        if (dtStatusFailed(cache->removeObstacle(ref))) pendingRemovals[kept++] = ref;
    pendingRemovals.resize(kept);

    for (NavObstacle* o : obstacles) {
        const Transform* t = o->GetTransform();
        const Matrix4& m = t->LocalToWorldMatrix();
        NavObstacle::Pose pose;
        pose.center = Vector3(m * Vector4(o->center, 1.0f));
        const Vector3 axisX(m[0]), axisY(m[1]), axisZ(m[2]);
        // A negative size still gives a proper box.
        const Vector3 half = glm::abs(o->size) * 0.5f;
        pose.halfExtents =
            Vector3(glm::length(axisX) * half.x, glm::length(axisY) * half.y, glm::length(axisZ) * half.z);
        // Within about 2.6 degrees of vertical, as cos 2.6 is roughly 0.999. The length test comes
        // first because a zero axis cannot be normalised.
        pose.upright = glm::length(axisY) > 0.0f && glm::normalize(axisY).y > 0.999f;
        // Heading of the object's Z axis: 0 along world Z, 90 along world X.
        pose.yaw = Math::Rad2Deg * std::atan2(axisZ.x, axisZ.z);
        if (!pose.upright) {
            // Tilted: the upright bounds of its corners.
            Vector3 lo(1e30f), hi(-1e30f);
            // The bits of i choose the signs: 5 is +x, -y, +z.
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
        // Covers new obstacles, those reset by Clear or RebuildTiles, and those the cache refused
        // last time. The pose is stored first because Carve reads it from there.
        if (!o->carved) {
            o->carvedPose = pose;
            Carve(*o);
        } else {
            const auto differs = [](const NavObstacle::Pose& a, const NavObstacle::Pose& b, float move,
                                    float turn) {
                return glm::length(a.center - b.center) > move || YawDifference(a.yaw, b.yaw) > turn ||
                       glm::length(a.halfExtents - b.halfExtents) > move || a.upright != b.upright;
            };
            // A moving obstacle is cut again only past its thresholds, and exactly once it rests.
            // With moveThreshold 0.3 and 0.2 per step, it is recut at 0.4 but not at 0.6; if it
            // stops there, the next step sees no motion and recuts it at 0.6.
            const bool moving = differs(pose, o->lastPose, 1e-4f, 1e-3f);
            const bool far = differs(pose, o->carvedPose, o->moveThreshold, o->turnThreshold);
            const bool settledElsewhere = !moving && differs(pose, o->carvedPose, 1e-4f, 1e-3f);
            if (far || settledElsewhere) {
                Uncarve(*o);
                o->carvedPose = pose;
                Carve(*o);
            }
        }
        // Stored whether or not the box was recut, since the next step's test for motion compares
        // against it.
        o->lastPose = pose;
    }

    // One tile per call; a tile that fails (gone since the obstacle touched it) does not hold up the rest.
    // Any call that found work rebuilt tiles, whose polygons then have new references.
    bool done = false;
    for (int i = 0; i < kMaxTileUpdatesPerStep && !done; ++i) {
        cache->update(0.0f, mesh, &done);
        if (i == 0 && done) break;
        changed = true;
    }
    if (changed) ++meshVersion;
    // False when the tile limit ran out with work left; the next step carries on from there.
    upToDate = done;
}

// The box goes in widened by the agent radius (the mesh keeps agents' centres that far from anything) and
// reaching down past the floor by the climb height.
void NavMesh::Impl::Carve(NavObstacle& o) {
    const NavObstacle::Pose& p = o.carvedPose;
    const float drop = settings.agentMaxClimb;
    // Lowering the centre by half the drop and growing by the other half keeps the top in place:
    // with a climb of 0.4, a box from 0 to 2 becomes -0.4 to 2.
    const Vector3 center = p.center - Vector3(0.0f, drop * 0.5f, 0.0f);
    const Vector3 half = p.halfExtents + Vector3(settings.agentRadius, drop * 0.5f, settings.agentRadius);
    dtObstacleRef ref = 0;
    dtStatus status;
    if (p.upright) {
        status = cache->addBoxObstacle(&center.x, &half.x, p.yaw * Math::Deg2Rad, &ref);
    } else {
        // This overload takes the lowest and highest corners, not a centre and half extents.
        const Vector3 lo = center - half, hi = center + half;
        status = cache->addBoxObstacle(&lo.x, &hi.x, &ref);
    }
    if (dtStatusFailed(status)) {
        // A full request queue clears by the next step; a full obstacle pool is the level's data.
        if (dtStatusDetail(status, DT_OUT_OF_MEMORY) && !obstaclesFullLogged) {
            Log::Error("NavMesh: more than " + std::to_string(settings.maxObstacles) + " obstacles; '" +
                       o.GetSceneObject()->Name() + "' does not cut the mesh");
            // A refused obstacle is tried again every step, so without this flag the message would
            // repeat each time.
            obstaclesFullLogged = true;
        }
        o.obstacle = 0;
        o.carved = false;
        return;
    }
    // The cache has accepted the box; the tiles it touches are rebuilt by the update calls that
    // end UpdateObstacles.
    o.obstacle = ref;
    o.carved = true;
}

}  // namespace Platform
