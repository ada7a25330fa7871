#pragma once
// PathAgent: walks its object over the level's navmesh to `destination`, steering around other agents.
//
// Planning. While `canSearch` is true, a changed `destination` is planned in the next navigation step, and a
// path that ends short of its destination is looked at again every `repathRate` seconds (a door may have
// opened); with `canSearch` false the agent plans only when told to (SearchPath). A destination off the mesh
// is replaced by the nearest point of the mesh, an unreachable one by the nearest point the agent can reach:
// the path ends there.
//
// Moving. The agent owns its object's world position while `canMove` is true: each navigation step it
// writes where the crowd moved it (its foot on the mesh, raised by `baseOffset`) and, with `updateRotation`,
// turns it towards its velocity at up to `angularSpeed`. With `canMove` false the object stays where it is
// and the agent follows it instead, keeping its destination but steering nowhere; released, it plans again
// from where it stands. Moving the object while the agent drives it teleports the agent.
//
// Arriving. OnTargetReached() runs once per planned destination, in the navigation step the agent comes
// within `stoppingDistance` of the end of its path (also when that end is only the nearest reachable point);
// the agent then stops. An agent the crowd keeps from its end (the end lies within another agent, or agents
// that stopped first stand between, as when a squad gathers at one point or queues at a shut door) arrives
// where it stands once its way left along the path has not shrunk for half a second, if it is within two
// radii of its end or an agent that is not walking stands nearer that end. A partial path looked at again
// while the agent stands arrived sets it walking only when its end has changed. Subclasses replace
// OnTargetReached.
//
// The agent joins the navmesh of its engine when enabled (or when that mesh is built) and leaves it when
// disabled. Its other fields are read every step, so they can change at any time.

#include <cstdint>
#include <limits>

#include "platform/scene/behaviour.h"

namespace Platform {

namespace NavInternal {
class CrowdDriver;
}

// How hard agents try to keep out of each other's way (cost grows with it).
enum class AvoidanceQuality : std::uint8_t { None, Low, Medium, High };

template <>
struct EnumNames<AvoidanceQuality> {
    static std::span<const EnumName> Get();
};

class PathAgent : public Behaviour {
public:
    PathAgent() = default;
    ~PathAgent() override = default;

    // Destination and planning
    // -------------------------------------------------------------------------------------------------------
    Vector3 destination = NoDestination();  // world; planned when changed (see above)
    bool canSearch = true;                  // false: plans only on SearchPath()
    float repathRate = 0.5f;                // seconds between second looks at a path that falls short
    // Plans a path to `destination` in this frame's navigation step (the next frame's when called after
    // it, as from OnTargetReached). Arms the arrival notification again.
    void SearchPath();
    static Vector3 NoDestination() { return Vector3(std::numeric_limits<float>::infinity()); }
    bool HasDestination() const;  // `destination` is a finite point

    // Motion
    // -------------------------------------------------------------------------------------------------------
    bool canMove = true;            // false: the agent leaves its object where it is
    float maxSpeed = 3.5f;          // world units per second
    float acceleration = 20.0f;     // world units per second squared
    float stoppingDistance = 0.2f;  // world units from the end of the path that count as arrived
    bool updateRotation = true;     // face the velocity
    float angularSpeed = 720.0f;    // degrees per second; 0 turns at once
    float baseOffset = 0.0f;        // world units from the mesh up to the object's position

    // Body and avoidance
    // -------------------------------------------------------------------------------------------------------
    float radius = 0.4f;  // world units
    float height = 1.8f;  // world units
    AvoidanceQuality avoidance = AvoidanceQuality::Low;

    // State
    // -------------------------------------------------------------------------------------------------------
    bool IsOnNavMesh() const;  // joined a built mesh at a point on it
    bool HasPath() const;      // has a planned path it has not finished (held ones included)
    bool PathPending() const;  // a plan was asked for and is not ready yet
    bool ReachedEndOfPath() const { return arrived; }
    bool PathIsPartial() const { return pathPartial; }  // the last path ends short of the destination
    Vector3 Velocity() const { return velocity; }       // world units per second
    Vector3 SteeringTarget() const;  // world point the agent walks to next; its position when idle
    // Puts the agent (and its object) at `position` at once, keeping its destination.
    void Warp(const Vector3& position);

    // The end-of-path notification; does nothing unless replaced.
    virtual void OnTargetReached() {}

    // Hooks and fields.
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

private:
    friend class NavInternal::CrowdDriver;
    // Navmesh side.
    int crowdIndex = -1;                           // -1: not in the crowd
    Vector3 plannedDestination = NoDestination();  // what the current request aims at
    bool planRequested = false;                    // plan at the next step
    bool notifyArmed = false;                      // OnTargetReached may still run for this destination
    bool arrived = false;
    bool requestActive = false;  // the crowd holds a move target
    bool pathPartial = false;
    bool held = false;         // canMove is false: the crowd has no target for it meanwhile
    float repathTimer = 0.0f;  // seconds since the last plan
    Vector3 velocity{0.0f};
    Vector3 writtenPosition{0.0f};  // where the agent last put its object
    bool hasWritten = false;
    // Steering: the path's next corners are kept from step to step and found again only when they may
    // have changed (see CrowdDriver::Steer).
    bool cornersStale = true;
    unsigned cornersPolygon = 0;  // the corridor's first polygon when they were found
    Vector3 cornersFrom{0.0f};    // the foot then (world)
    float cornerSide = 0.0f;      // which side of the first turn's line the foot was on then
    float tidyTimer = 0.0f;       // seconds since the corridor's topology was last tidied
    bool corridorBent = false;    // pushed off its corridor since: the path may take a detour now
    unsigned meshVersion = 0;     // the mesh's version when the path was last known valid
    bool corridorHeld = false;    // its corridor is kept aside over this crowd step
    // Stalling: the shortest way left to the end of the path in the current window, and the window's time.
    float stallBest = std::numeric_limits<float>::infinity();
    float stallTimer = 0.0f;
    Vector3 endReached = NoDestination();  // the end of the path it last arrived at (world)
};

}  // namespace Platform
