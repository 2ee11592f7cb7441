#pragma once
// Contacts between two cars, and between a car and a wall, push level and at the height of the
// centres of mass: a side swipe, a nudge from behind or a slide into a barrier turns and shoves a
// car but does not lever it over, lift one car onto another or climb the barrier's top edge. A
// contact that faces mostly up (a car resting on another, or on the ground) is kept as it is.
// The vehicle system marks the chassis of each car; the solver shapes their contact points
// just before it solves them, and the next step's collision pass finds them afresh.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

class btCollisionObject;
class btCollisionShape;
class btPersistentManifold;

namespace podium::physics_internal {

// Bullet's third user index of a body that is a car's chassis.
inline constexpr int k_CarChassisTag = 1;
// A contact whose normal rises less steeply than this (sine) is a side or end contact.
inline constexpr double k_LevelledNormalRise = 0.7;

void MarkCarChassis(btCollisionObject& body);
void LevelCarContacts(btPersistentManifold& manifold);

// Static triangle meshes (roads, kerbs, barriers) are smooth across the seams between their
// triangles: a convex body meeting a triangle near a shared edge is pushed along the surface's own
// normal, not the edge's, so a car sliding along a barrier or over a kerb is not stopped dead at a
// seam. True for a mesh shape whose edges were worked out when it was built.
bool SmoothsInternalEdges(const btCollisionShape& shape);
// Sets the world's contact callback that does it (once; Bullet keeps one for the process).
void InstallEdgeSmoothing();

class CarContactSolver final : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;
};

} // namespace podium::physics_internal
