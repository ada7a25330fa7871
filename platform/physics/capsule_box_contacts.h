#pragma once
// Private to platform/physics: contacts between a capsule and a box, worked out exactly instead of by
// Bullet's general convex test. A ragdoll's limbs lie on the ground and lean on walls for most of their
// fall, and the general test converged slowly on a capsule lying flat on a face: it was a sixth of a
// falling ragdoll's step. Registered with the dispatcher for both orders of the pair.

#include <btBulletCollisionCommon.h>

namespace Platform {

class CapsuleBoxContacts final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxContacts(const btCollisionAlgorithmConstructionInfo& info,
                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                       bool swapped);
    ~CapsuleBoxContacts() override;
    CapsuleBoxContacts(const CapsuleBoxContacts&) = delete;
    CapsuleBoxContacts& operator=(const CapsuleBoxContacts&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;  // no continuous collision for these pairs
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold = nullptr;
    bool ownManifold = false;
    bool swapped;  // body0 is the box
};

}  // namespace Platform
