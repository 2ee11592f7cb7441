#pragma once
// Bullet's heap (BulletHeap.cpp): free lists that Bullet's blocks come from and go back to.

namespace podium::physics_internal {

// Lays in spare blocks of the smaller sizes up to a fixed reserve, so that the contacts of a race
// find them waiting; called when bodies or colliders join, which allocates anyway.
void TopUpBulletHeap();

} // namespace podium::physics_internal
