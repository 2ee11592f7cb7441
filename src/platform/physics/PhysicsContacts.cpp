// Contacts: gathered from Bullet after each step, buffered, and delivered to components once the step
// is over.
#include "platform/physics/internal/PhysicsWorldImpl.h"

#include <array>

namespace podium {

void PhysicsWorld::Impl::GatherContacts() {
    // Scratch lists kept between steps: a race allocates nothing per step here.
    std::vector<PairKey>& touching = TouchingScratch;
    std::vector<ContactEvent>& began = BeganScratch;
    touching.clear();
    began.clear();
    const int count = Dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = Dispatcher->getManifoldByIndexInternal(i);
        const btManifoldPoint* deepest = nullptr;
        double impulse = 0.0;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > k_TouchDistance) continue;
            impulse += point.getAppliedImpulse();
            if (!deepest || point.getDistance() < deepest->getDistance()) deepest = &point;
        }
        if (!deepest) continue;
        Collider* a = ColliderOf(manifold->getBody0(), deepest->m_index0);
        Collider* b = ColliderOf(manifold->getBody1(), deepest->m_index1);
        if (!a || !b || a == b) continue;
        if (a->IsTrigger && b->IsTrigger) continue;
        PairKey key = a->InstanceId() < b->InstanceId() ? PairKey{a->InstanceId(), b->InstanceId()}
                                                        : PairKey{b->InstanceId(), a->InstanceId()};
        touching.push_back(key);
        if (std::binary_search(Touching.begin(), Touching.end(), key)) continue;
        ContactEvent e;
        e.A = a;
        e.B = b;
        Rigidbody* bodyA = BodyOfCollider(a);
        Rigidbody* bodyB = BodyOfCollider(b);
        e.ObjectA = ReceiverOf(*a, bodyA);
        e.ObjectB = ReceiverOf(*b, bodyB);
        e.Trigger = a->IsTrigger || b->IsTrigger;
        e.Point = FromBt((deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * 0.5);
        e.NormalOnB = FromBt(deepest->m_normalWorldOnB);
        Vector3 velocityA(0.0f), velocityB(0.0f);
        if (bodyA) velocityA = bodyA->PointVelocity(e.Point);
        if (bodyB) velocityB = bodyB->PointVelocity(e.Point);
        e.RelativeVelocity = velocityA - velocityB;
        e.Impulse = static_cast<float>(impulse);
        e.Sequence = static_cast<uint32_t>(began.size());
        began.push_back(std::move(e));
    }
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    Touching.swap(touching);
    // Manifold order depends on the broadphase; deliver in creation order of the colliders, and
    // in gathering order within a pair (a plain sort with that tie-break: a stable sort takes a
    // heap buffer every time).
    std::sort(began.begin(), began.end(), [](const ContactEvent& x, const ContactEvent& y) {
        // By value: minmax of temporaries would hand back references to dead values.
        const auto key = [](const ContactEvent& e) {
            const uint64_t a = e.A->InstanceId();
            const uint64_t b = e.B->InstanceId();
            return a < b ? PairKey{a, b} : PairKey{b, a};
        };
        const PairKey kx = key(x), ky = key(y);
        return kx != ky ? kx < ky : x.Sequence < y.Sequence;
    });
    for (auto& e : began) Pending.push_back(std::move(e));
    began.clear();
}

namespace {
template <class Call>
void DeliverTo(GameObject* receiver, const Call& call) {
    if (!receiver) return;
    // Receivers may add or destroy components while hearing of a contact: call a snapshot, kept
    // on the stack for an object of ordinary size (a contact delivered allocates nothing).
    constexpr size_t k_InlineTargets = 24;
    const size_t count = receiver->Components().size();
    std::array<Ref<Component>, k_InlineTargets> inlineTargets;
    std::vector<Ref<Component>> moreTargets;
    if (count > k_InlineTargets) moreTargets.resize(count);
    Ref<Component>* targets = count > k_InlineTargets ? moreTargets.data() : inlineTargets.data();
    for (size_t i = 0; i < count; ++i) targets[i] = receiver->Components()[i].get();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = targets[i].Get(); c && c->IsActiveAndEnabled()) call(*c);
}

void DeliverCollision(GameObject* receiver, Collider& own, Collider& other, GameObject* otherReceiver,
                      bool otherHasBody, const Vector3& point, const Vector3& normal, const Vector3& relativeVelocity,
                      float impulse) {
    Collision collision;
    collision.Other = otherReceiver;
    collision.OtherCollider = &other;
    collision.OtherHasBody = otherHasBody;
    collision.Point = point;
    collision.Normal = normal;
    collision.RelativeVelocity = relativeVelocity;
    collision.Impulse = impulse;
    DeliverTo(receiver, [&](Component& c) { c.OnCollision(collision); });
    // A collider on a child of the body hears about its own contacts too.
    if (own.GetGameObject() != receiver) DeliverTo(own.GetGameObject(), [&](Component& c) { c.OnCollision(collision); });
}
} // namespace

void PhysicsWorld::DeliverContacts() {
    std::vector<ContactEvent>& events = m_Impl->Delivering;
    events.clear();
    events.swap(m_Impl->Pending);
    for (ContactEvent& e : events) {
        if (!e.A || !e.B) continue;
        if (e.Trigger) {
            Collider& trigger = e.A->IsTrigger ? *e.A : *e.B;
            Collider& other = e.A->IsTrigger ? *e.B : *e.A;
            Ref<Collider> otherRef = &other;
            Ref<Collider> triggerRef = &trigger;
            DeliverTo(trigger.GetGameObject(), [&](Component& c) {
                if (otherRef) c.OnTrigger(*otherRef);
            });
            GameObject* otherReceiver = e.A->IsTrigger ? e.ObjectB.Get() : e.ObjectA.Get();
            DeliverTo(otherReceiver, [&](Component& c) {
                if (triggerRef) c.OnTrigger(*triggerRef);
            });
            continue;
        }
        const bool aHasBody = BodyOf(*e.A) != nullptr;
        const bool bHasBody = BodyOf(*e.B) != nullptr;
        DeliverCollision(e.ObjectA.Get(), *e.A, *e.B, e.ObjectB.Get(), bHasBody, e.Point, e.NormalOnB, e.RelativeVelocity,
                         e.Impulse);
        if (!e.A || !e.B) continue;
        DeliverCollision(e.ObjectB.Get(), *e.B, *e.A, e.ObjectA.Get(), aHasBody, e.Point, -e.NormalOnB,
                         -e.RelativeVelocity, e.Impulse);
    }
}


} // namespace podium
