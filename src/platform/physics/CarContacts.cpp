/*
 * Adjusts Bullet's contact points before they are solved, so that cars push each other and walls
 * level instead of tipping. Chassis bodies carry a tag in a user index, and the solver levels the
 * contacts of tagged bodies in each group before handing it to Bullet. Separately, a global
 * callback corrects contact normals at the inner edges of triangle meshes as the points are added.
 */
#include "platform/physics/internal/CarContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace podium::physics_internal {

// Tag rigid bodies only: LevelCarContacts upcasts a tagged object and uses the result without a
// null check.
void MarkCarChassis(btCollisionObject& body) { body.setUserIndex3(k_CarChassisTag); }

namespace {
bool IsCar(const btCollisionObject* object) { return object && object->getUserIndex3() == k_CarChassisTag; }
// Static scenery, or a body moved by the game rather than pushed.
bool IsFixed(const btCollisionObject* object) { return object && (object->isStaticOrKinematicObject()); }
} // namespace

void LevelCarContacts(btPersistentManifold& manifold) {
    const btCollisionObject* a = manifold.getBody0();
    const btCollisionObject* b = manifold.getBody1();
    const bool carA = IsCar(a), carB = IsCar(b);
    // Car against car or fixed body goes on, whichever side the car is on; a car against a loose
    // dynamic body keeps its contacts as they are.
    if (!(carA && (carB || IsFixed(b))) && !(carB && IsFixed(a))) return;
    // Each car is pushed at the height of its own centre of mass: a low nose into a high tail
    // shoves it along instead of levering it up.
    const double heightA = carA ? btRigidBody::upcast(a)->getCenterOfMassPosition().y() : 0.0;
    const double heightB = carB ? btRigidBody::upcast(b)->getCenterOfMassPosition().y() : 0.0;
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        btManifoldPoint& point = manifold.getContactPoint(i);
        btVector3 normal = point.m_normalWorldOnB;
        // Steeper normals, such as those of the road holding a car up, must keep their vertical
        // part.
        if (std::fabs(normal.y()) >= k_LevelledNormalRise) continue;
        normal.setY(0.0);
        // A normal with no horizontal part left cannot be normalised without dividing by zero.
        if (normal.length2() < 1e-12) continue;
        point.m_normalWorldOnB = normal.normalized();
        // With a level normal at the height of the centre of mass, the push has no lever arm to
        // pitch or roll the car; it can still turn it about the vertical.
        if (carA) point.m_positionWorldOnA.setY(heightA);
        if (carB) point.m_positionWorldOnB.setY(heightB);
    }
}

bool SmoothsInternalEdges(const btCollisionShape& shape) {
    if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    return static_cast<const btBvhTriangleMeshShape&>(shape).getTriangleInfoMap() != nullptr;
}

namespace {
// Bullet hands convex-against-mesh contacts over with the mesh's triangle second.
bool SmoothEdges(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b,
                 int partB, int indexB) {
    // Bullet's helper takes the triangle's side first, so b goes ahead of a, with b's part and
    // index.
    btAdjustInternalEdgeContacts(point, b, a, partB, indexB);
    return false;
}
} // namespace

void InstallEdgeSmoothing() { gContactAddedCallback = SmoothEdges; }

btScalar CarContactSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
    // Must come before the base call, which builds its constraints from these normals and
    // positions.
    for (int i = 0; i < numManifolds; ++i) LevelCarContacts(*manifolds[i]);
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                          numConstraints, info, debugDrawer, dispatcher);
}

} // namespace podium::physics_internal
