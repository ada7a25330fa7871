#include "platform/nav/crowd_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/log/log.h"
#include "platform/nav/nav_mesh_internal.h"

namespace Platform::NavInternal {

namespace {

constexpr float kMovedEpsilon = 1e-3f;     // world units an object moves before the agent notices
constexpr float kRetargetDistance = 1.0f;  // world units a destination may move without a new search
constexpr float kTidyInterval = 0.5f;      // seconds between tidyings of one agent's corridor
constexpr float kCornersRefresh = 0.5f;    // world units an agent walks before its corners are found again
constexpr float kStallTime = 0.5f;         // seconds in which a walker must gain ground on its end
constexpr float kStallDistance = 0.1f;     // world units of its way left it must gain

bool Moved(const Vector3& a, const Vector3& b) {
    return DistanceXZ(a, b) > kMovedEpsilon || std::fabs(a.y - b.y) > 0.5f;
}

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

void CrowdDriver::Reserve(int maxAgents) {
    arrivals.reserve(static_cast<std::size_t>(maxAgents));
    heldCorridors.assign(static_cast<std::size_t>(maxAgents), {});
    heldPaths.assign(static_cast<std::size_t>(maxAgents) * kMaxPathPolys, 0);
}

void CrowdDriver::Update(float deltaTime) {
    TidyOneCorridor();
    for (PathAgent* agent : agents) {
        if (agent->crowdIndex < 0) Join(*agent);
        if (agent->crowdIndex >= 0) PrepareAgent(*agent, deltaTime);
    }
    if (deltaTime > 0.0f) nav.crowd->update(deltaTime, nullptr);
    arrivals.clear();
    for (PathAgent* agent : agents)
        if (agent->crowdIndex >= 0) FinishAgent(*agent, deltaTime);
    // Game code last: a handler may enable, disable or destroy agents.
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        if (PathAgent* agent = arrivals[i].Get(); agent != nullptr && agent->IsActiveAndEnabled())
            agent->OnTargetReached();
    arrivals.clear();
}

void CrowdDriver::AddAgent(PathAgent* agent) {
    if (std::find(agents.begin(), agents.end(), agent) == agents.end()) agents.push_back(agent);
}

void CrowdDriver::RemoveAgent(PathAgent* agent) {
    Leave(*agent);
    agents.erase(std::remove(agents.begin(), agents.end(), agent), agents.end());
}

void CrowdDriver::Join(PathAgent& a) {
    Transform* t = a.GetTransform();
    const Vector3 foot = t->Position() - Vector3(0.0f, a.baseOffset, 0.0f);
    const dtCrowdAgentParams params = ParamsOf(a, false);
    const int index = nav.crowd->addAgent(&foot.x, &params);
    if (index < 0) {
        if (!crowdFullLogged)
            Log::Error("NavMesh: the crowd is full (" + std::to_string(nav.settings.maxAgents) +
                       " agents); '" + a.GetSceneObject()->Name() + "' stands still");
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

void CrowdDriver::Leave(PathAgent& a) {
    if (a.crowdIndex >= 0 && nav.crowd != nullptr) nav.crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
}

void CrowdDriver::LeaveAll() {
    for (PathAgent* a : agents) Leave(*a);
}

void CrowdDriver::Teleport(PathAgent& a, const Vector3& position) {
    const bool hadRequest = a.requestActive;
    Leave(a);
    a.GetTransform()->SetPosition(position);
    Join(a);
    if (hadRequest) a.planRequested = true;
}

void CrowdDriver::Follow(PathAgent& a, const Vector3& foot) {
    dtCrowdAgent* ag = nav.crowd->getEditableAgent(a.crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || DistanceXZ(foot, ToVector(ag->npos)) > 1.0f) {
        Teleport(a, a.GetTransform()->Position());
        return;
    }
    // A short move: slide the crowd's agent along the mesh, keeping its path.
    ag->corridor.movePosition(&foot.x, nav.query, &nav.filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
    dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
    a.cornersStale = true;
    a.corridorBent = true;
}

void CrowdDriver::Plan(PathAgent& a) {
    Plan(a, a.destination);
}

void CrowdDriver::Plan(PathAgent& a, Vector3 goal) {
    a.planRequested = false;
    a.repathTimer = 0.0f;
    a.held = false;
    if (!a.requestActive || !(DistanceXZ(goal, a.plannedDestination) <= kMovedEpsilon))
        a.stallBest = std::numeric_limits<float>::infinity();  // a new end: its way left counts afresh
    a.plannedDestination = goal;
    dtPolyRef ref = 0;
    float target[3];
    if (!std::isfinite(goal.x) || !nav.NearestAnywhere(&goal.x, nav.settings, ref, target)) {
        nav.crowd->resetMoveTarget(a.crowdIndex);
        a.requestActive = false;
        return;
    }
    a.requestActive = Retarget(a, ref, target) || SetCorridor(a, ref, target);
    a.cornersStale = true;
    if (a.requestActive) {
        a.arrived = false;
        a.meshVersion = nav.meshVersion;
    } else {
        nav.crowd->resetMoveTarget(a.crowdIndex);
    }
}

// The whole search at once: the mesh is small enough that a path costs a few microseconds, and the agent
// then steers along its own corridor (the crowd only avoids and moves; see Steer).
bool CrowdDriver::SetCorridor(PathAgent& a, unsigned ref, const float* target) {
    NavMesh::Impl& im = nav;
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
bool CrowdDriver::Retarget(PathAgent& a, unsigned ref, const float* target) {
    dtCrowdAgent* ag = nav.crowd->getEditableAgent(a.crowdIndex);
    if (!a.requestActive || a.pathPartial || ag->corridor.getPathCount() == 0 ||
        dtVdist(ag->corridor.getTarget(), target) > kRetargetDistance)
        return false;
    float previous[3];
    dtVcopy(previous, ag->corridor.getTarget());
    if (!ag->corridor.moveTargetPosition(target, nav.query, &nav.filter)) return false;
    if (ag->corridor.getLastPoly() != ref || dtVdist2D(ag->corridor.getTarget(), target) > 0.01f) {
        ag->corridor.moveTargetPosition(previous, nav.query, &nav.filter);  // blocked: plan instead
        return false;
    }
    a.corridorBent = true;
    return true;
}

void CrowdDriver::Warp(PathAgent& a, const Vector3& position) {
    if (nav.crowd != nullptr && a.crowdIndex >= 0) Teleport(a, position);
}

void CrowdDriver::PrepareAgent(PathAgent& a, float deltaTime) {
    dtCrowdAgentParams params = ParamsOf(a, a.canMove && a.requestActive);
    // The crowd's avoidance also keeps a radius away from the mesh's edges, which are a radius from the
    // walls already; on the last stretch it would stop the agent short of an end that lies on an edge.
    const dtCrowdAgent* ag = nav.crowd->getAgent(a.crowdIndex);
    if (a.requestActive && DistanceXZ(ToVector(ag->npos), ToVector(ag->corridor.getTarget())) <=
                               2.0f * params.radius + a.stoppingDistance)
        params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    nav.crowd->updateAgentParameters(a.crowdIndex, &params);

    // Someone else moved the object: a teleport while the agent drives it, or the agent follows it.
    const Vector3 at = a.GetTransform()->Position();
    if (a.canMove) {
        if (a.hasWritten && Moved(at, a.writtenPosition)) Teleport(a, at);
    } else {
        const Vector3 foot = at - Vector3(0.0f, a.baseOffset, 0.0f);
        if (Moved(foot, ToVector(nav.crowd->getAgent(a.crowdIndex)->npos))) Follow(a, foot);
    }
    if (a.crowdIndex < 0) return;

    // Held still, the agent keeps its destination but gives the crowd no target, so it costs no steering;
    // released, it plans again from where it stands.
    if (!a.canMove && a.requestActive && !a.held) {
        nav.crowd->resetMoveTarget(a.crowdIndex);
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
    bool recheck = false;
    if (a.canSearch && a.pathPartial && (a.requestActive || a.arrived) && a.repathTimer >= a.repathRate &&
        !a.planRequested) {
        a.planRequested = true;
        recheck = a.arrived && !a.requestActive;
    }
    // Tiles the path ran through were rebuilt (a door moved): its polygons are gone, so plan it again.
    if (a.requestActive && !a.planRequested && a.meshVersion != nav.meshVersion) {
        dtCrowdAgent* edit = nav.crowd->getEditableAgent(a.crowdIndex);
        a.meshVersion = nav.meshVersion;
        a.cornersStale = true;
        if (!edit->corridor.isValid(edit->corridor.getPathCount(), nav.query, &nav.filter))
            Plan(a, a.plannedDestination);
    }
    if (a.planRequested) {
        Plan(a);
        // Still the end it stands at (or was stopped short of, in a crowd): it stays where it arrived.
        if (recheck && a.requestActive && a.destination == a.plannedDestination &&
            DistanceXZ(ToVector(nav.crowd->getAgent(a.crowdIndex)->corridor.getTarget()), a.endReached) <=
                kMovedEpsilon) {
            a.requestActive = false;
            a.arrived = true;
            nav.crowd->resetMoveTarget(a.crowdIndex);
        }
    }
    if (a.requestActive && a.canMove && !a.held) Steer(a);
    if (a.requestActive) a.tidyTimer += deltaTime;
}

// The crowd is given each walking agent's velocity instead of its target, so it avoids, separates and moves
// agents but leaves their paths to us. The straight path's next corners then need not be found every step:
// they hold while the agent walks towards the first, and are found again when it has walked a few
// centimetres, entered another polygon, crossed the line through its first two corners (it can see past
// the first now) or its corridor changed. The steering is the crowd's own: towards the first corner bent
// towards the second, slowing within two radii of the end.
void CrowdDriver::Steer(PathAgent& a) {
    NavMesh::Impl& im = nav;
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

void CrowdDriver::HoldCorridor(PathAgent& a) {
    NavMesh::Impl& im = nav;
    const dtPathCorridor& corridor = im.crowd->getAgent(a.crowdIndex)->corridor;
    HeldCorridor& held = heldCorridors[static_cast<std::size_t>(a.crowdIndex)];
    held.count = corridor.getPathCount();
    dtVcopy(held.start, corridor.getPos());
    dtVcopy(held.target, corridor.getTarget());
    std::copy_n(corridor.getPath(), held.count,
                heldPaths.begin() + static_cast<std::ptrdiff_t>(a.crowdIndex) * kMaxPathPolys);
    a.corridorHeld = true;
}

// The crowd moved the agent along the mesh from the corridor's first polygon. Where it ended in a polygon
// of the corridor, the path goes on from there; elsewhere (pushed aside) the move is done again on the
// whole corridor, which takes in the polygons it crossed.
void CrowdDriver::RestoreCorridor(PathAgent& a) {
    NavMesh::Impl& im = nav;
    a.corridorHeld = false;
    dtCrowdAgent* ag = im.crowd->getEditableAgent(a.crowdIndex);
    const HeldCorridor& held = heldCorridors[static_cast<std::size_t>(a.crowdIndex)];
    const dtPolyRef* path = heldPaths.data() + static_cast<std::ptrdiff_t>(a.crowdIndex) * kMaxPathPolys;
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
    if (!ag->corridor.movePosition(position, im.query, &im.filter)) {
        // The corridor no longer leads from where the crowd put the agent (a door's tiles were rebuilt
        // under it): search in full, since sliding its end would keep the broken corridor for good.
        a.planRequested = true;
        a.requestActive = false;
    }
    a.corridorBent = true;
    dtVcopy(ag->npos, ag->corridor.getPos());
}

// The crowd's tidying of corridors, one agent a step, the one waiting longest; only corridors that took in
// polygons off the searched path (the agent was pushed aside, followed, or its end slid) can hold a detour.
void CrowdDriver::TidyOneCorridor() {
    PathAgent* due = nullptr;
    for (PathAgent* a : agents)
        if (a->crowdIndex >= 0 && a->requestActive && a->corridorBent && a->tidyTimer >= kTidyInterval &&
            (due == nullptr || a->tidyTimer > due->tidyTimer))
            due = a;
    if (due == nullptr) return;
    due->tidyTimer = 0.0f;
    due->corridorBent = false;
    dtCrowdAgent* ag = nav.crowd->getEditableAgent(due->crowdIndex);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->corridor.optimizePathTopology(nav.query, &nav.filter))
        due->cornersStale = true;
}

void CrowdDriver::FinishAgent(PathAgent& a, float deltaTime) {
    if (a.corridorHeld) RestoreCorridor(a);
    const dtCrowdAgent* ag = nav.crowd->getAgent(a.crowdIndex);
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
    if (!a.requestActive || a.held || !a.canMove) {
        a.stallTimer = 0.0f;
        a.stallBest = std::numeric_limits<float>::infinity();
        return;
    }
    const Vector3 end = ToVector(ag->corridor.getTarget());
    const float toEnd = DistanceXZ(ToVector(ag->npos), end);
    if (toEnd > std::max(a.stoppingDistance, 0.01f) && !Stalled(a, toEnd, deltaTime)) return;
    a.arrived = true;
    a.endReached = end;
    a.stallTimer = 0.0f;
    a.requestActive = false;
    nav.crowd->resetMoveTarget(a.crowdIndex);
    if (a.notifyArmed) {
        a.notifyArmed = false;
        arrivals.emplace_back(&a);
    }
}

// A walker the crowd keeps from its end walks on the spot or round the others for ever: its end lies within
// another agent, or agents that stopped first stand between (a squad gathering at one point, queueing at a
// shut door). Its way left (along its next corners, so walking round a wall is progress) must shrink within
// each half second; when it has not, it counts as arrived if it is within two radii of its end (where the
// crowd's separation decides) or an agent that is not walking stands nearer that end. Others (held up by
// walkers, which move on) keep trying.
bool CrowdDriver::Stalled(PathAgent& a, float toEnd, float deltaTime) {
    const dtCrowdAgent* ag = nav.crowd->getAgent(a.crowdIndex);
    float left = toEnd;
    if (ag->ncorners > 0) {
        left = dtVdist2D(ag->npos, ag->cornerVerts);
        for (int i = 1; i < ag->ncorners; ++i)
            left += dtVdist2D(ag->cornerVerts + 3 * (i - 1), ag->cornerVerts + 3 * i);
    }
    if (left < a.stallBest - kStallDistance) {
        a.stallBest = left;
        a.stallTimer = 0.0f;
        return false;
    }
    a.stallTimer += deltaTime;
    if (a.stallTimer < kStallTime) return false;
    a.stallTimer = 0.0f;
    a.stallBest = left;
    if (toEnd <= 2.0f * ag->params.radius + a.stoppingDistance) return true;
    const float* end = ag->corridor.getTarget();
    for (int i = 0; i < ag->nneis; ++i) {
        const dtCrowdAgent* other = nav.crowd->getAgent(ag->neis[i].idx);
        if (other->targetState == DT_CROWDAGENT_TARGET_NONE && dtVdist2D(other->npos, end) < toEnd)
            return true;
    }
    return false;
}

// The turn about the vertical axis towards the velocity. The goal comes from half-angle identities (no
// atan2, no matrix) and a walker mostly faces its way already, so trigonometry beyond one cosine runs only
// while it turns further than a step allows.
Quaternion CrowdDriver::Facing(const PathAgent& a, const Quaternion& current, float deltaTime) {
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

bool CrowdDriver::OnMesh(const PathAgent& a) const {
    return nav.crowd != nullptr && a.crowdIndex >= 0 &&
           nav.crowd->getAgent(a.crowdIndex)->state != DT_CROWDAGENT_STATE_INVALID;
}

Vector3 CrowdDriver::SteeringTarget(const PathAgent& a) const {
    if (nav.crowd != nullptr && a.crowdIndex >= 0 && a.requestActive && !a.held) {
        const dtCrowdAgent* ag = nav.crowd->getAgent(a.crowdIndex);
        if (ag->ncorners > 0) return ToVector(ag->cornerVerts);
    }
    return a.GetTransform()->Position();
}

}  // namespace Platform::NavInternal
