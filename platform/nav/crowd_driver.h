#pragma once
// Private to platform/nav: the agents' side of a navigation step. Each agent keeps its own corridor (planned
// in full, slid when its destination moves a little, checked when tiles were rebuilt) and steers along it as
// DetourCrowd would; the crowd is handed velocities, not targets, so it only avoids, separates and moves the
// agents on the mesh. Afterwards agents write their objects' poses and those that arrived are notified.

#include <DetourNavMesh.h>

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/path_agent.h"
#include "platform/scene/ref.h"

namespace Platform::NavInternal {

class CrowdDriver {
public:
    explicit CrowdDriver(NavMesh::Impl& mesh) : nav(mesh) {}
    CrowdDriver(const CrowdDriver&) = delete;
    CrowdDriver& operator=(const CrowdDriver&) = delete;

    // Registration, from the agents' enable and disable hooks (through NavMesh).
    void AddAgent(PathAgent* agent);
    void RemoveAgent(PathAgent* agent);
    // Sizes the per-agent lists for a crowd of `maxAgents` (at each build).
    void Reserve(int maxAgents);
    void LeaveAll();  // before the crowd goes (Clear, Build)

    // Steps 2 to 4 of NavMesh::Update on a built mesh: join, plan and steer; the crowd's move; poses and
    // arrivals (game code last: a handler may enable, disable or destroy agents).
    void Update(float deltaTime);

    // PathAgent's side.
    void Warp(PathAgent& agent, const Vector3& position);
    bool OnMesh(const PathAgent& agent) const;
    Vector3 SteeringTarget(const PathAgent& agent) const;

private:
    // Each steered agent's corridor over the crowd step, which cuts the corridors of agents it is given
    // velocities to down to their first polygon (by crowd index; sized at the build).
    struct HeldCorridor {
        int count = 0;
        float start[3]{};  // world
        float target[3]{};
    };

    void Join(PathAgent& agent);
    void Leave(PathAgent& agent);
    void Plan(PathAgent& agent);
    void Plan(PathAgent& agent, Vector3 goal);
    bool Retarget(PathAgent& agent, unsigned polygon, const float* target);
    bool SetCorridor(PathAgent& agent, unsigned polygon, const float* target);
    void Steer(PathAgent& agent);
    void HoldCorridor(PathAgent& agent);
    void RestoreCorridor(PathAgent& agent);
    void TidyOneCorridor();
    void Teleport(PathAgent& agent, const Vector3& position);
    void Follow(PathAgent& agent, const Vector3& foot);
    static Quaternion Facing(const PathAgent& agent, const Quaternion& current, float deltaTime);
    void PrepareAgent(PathAgent& agent, float deltaTime);
    void FinishAgent(PathAgent& agent, float deltaTime);
    bool Stalled(PathAgent& agent, float toEnd, float deltaTime);

    NavMesh::Impl& nav;
    std::vector<PathAgent*> agents;        // enabled, in enable order
    std::vector<Ref<PathAgent>> arrivals;  // this step's, notified after the crowd is done
    std::vector<HeldCorridor> heldCorridors;
    std::vector<dtPolyRef> heldPaths;  // kMaxPathPolys per agent
    bool crowdFullLogged = false;
};

}  // namespace Platform::NavInternal
