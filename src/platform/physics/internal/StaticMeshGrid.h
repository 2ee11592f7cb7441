#pragma once
// The triangles of the static triangle-mesh scenery sorted into square cells over the ground
// plane, for the short rays that wheels cast every step. A circuit's road, kerbs, barriers and
// grass each span the whole circuit: Bullet walks every one of their trees for every ray, while
// a cell holds only the few triangles near the wheel. A ray here finds the same triangles with
// Bullet's own ray-triangle test and reports them to the callback as Bullet's ray test would.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>
#include <vector>

namespace podium {

class StaticMeshGrid {
public:
    // True for the objects the grid can hold: static, solid, a triangle-mesh shape.
    static bool Accepts(const btCollisionObject& object);

    // Takes the triangles of these objects as they stand now; objects it cannot hold are left out.
    void Build(const std::vector<const btCollisionObject*>& objects);
    void Clear();

    bool Contains(const btCollisionObject* object) const;

    // A segment cast through `world` for a closest-hit callback: the grid's triangles first (as
    // the callback's needsCollision allows), then the world's other objects whose broadphase
    // boxes the ray's box meets. Long rays and rays off the grid go to Bullet whole. The other
    // objects' boxes are copied on the first cast after ForgetOthers and kept until the next:
    // between the two the world must neither gain nor lose objects nor move their boxes.
    void RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& callback) const;
    void ForgetOthers();

private:
    struct Box {
        float Min[3];
        float Max[3];
    };
    // The sides of a triangle seen from above: a point (x, z) is inside side i when
    // Nx[i] x + Nz[i] z >= C[i]. A triangle standing on edge has no sides to judge by.
    struct Outline {
        double Nx[3], Nz[3], C[3];
        bool HasSides = false;
    };
    struct Triangle {
        btVector3 Corners[3];   // in the object's own space, as its shape holds them
        uint32_t Object;
        int Part;
        int Index;
        Outline Above;          // in world space
    };

    // A triangle as a cell lists it: its box beside its index, so that a ray's scan of a cell
    // reads one array from front to back.
    struct CellItem {
        Box Bounds;
        uint32_t Triangle;
    };

    struct Other {
        btVector3 Min, Max;
        btCollisionObject* Object;
    };

    std::vector<const btCollisionObject*> m_Objects;   // in the order given
    std::vector<const btCollisionObject*> m_Sorted;    // the same, by address
    std::vector<Triangle> m_Triangles;
    std::vector<uint32_t> m_CellStart;                 // cell c holds m_CellItems[start[c], start[c + 1])
    std::vector<CellItem> m_CellItems;
    double m_OriginX = 0.0, m_OriginZ = 0.0;
    double m_CellSize = 1.0;
    int m_CellsX = 0, m_CellsZ = 0;
    void TakeOthers(const btCollisionWorld& world) const;
    // True when the box (low, high) seen from above lies wholly outside the outline.
    static bool OutsideOutline(const Outline& outline, const btVector3& low, const btVector3& high);

    mutable std::vector<Other> m_Others;               // by the left side of their boxes
    mutable std::vector<Other> m_WideOthers;
    mutable double m_Widest = 0.0;
    mutable bool m_OthersTaken = false;
};

} // namespace podium
