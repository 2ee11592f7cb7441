#pragma once
// A particle effect: soft round sprites that face the camera (or streaks drawn out along their
// motion: sparks, rain), emitted from a point, a sphere, a cone along the object's forward, or
// the surface of a mesh (an effect laid over a car body, for nitro), or placed one by one where
// game code says (smoke at a tyre, sparks where a car scrapes a wall). Simulated on the CPU every frame in game time, so a paused race freezes it too. Its
// random numbers are its own: effects never change the game's random sequence.
#include "platform/assets/MeshData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace podium {

class GameObject;

enum class ParticleShape { Point, Sphere, Cone, Mesh };

struct Particle {
    Vector3 Position{0.0f};
    Vector3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;
    float SizeScale = 1.0f;
};

class ParticleSystem : public Component {
    PODIUM_COMPONENT(ParticleSystem)
public:
    bool PlayOnAwake = true;
    bool Looping = true;             // keeps emitting; otherwise only the burst on Play
    float EmissionRate = 40.0f;      // particles per second (scaled by the quality level)
    int Burst = 0;                   // emitted at once on Play
    int MaxParticles = 400;
    float Lifetime = 0.6f;           // seconds
    float LifetimeRandomness = 0.3f; // 0..1: lifetimes vary down to (1 - this) of Lifetime
    float StartSpeed = 1.0f;         // m/s: outwards (sphere), along the cone, or off the mesh surface
    float SpeedRandomness = 0.3f;
    float StartSize = 0.25f;         // metres across
    float EndSize = 0.6f;
    Color StartColor{1.0f, 0.75f, 0.3f, 1.0f};
    Color EndColor{0.9f, 0.2f, 0.05f, 0.0f};
    Vector3 Gravity{0.0f};           // m/s²
    float Drag = 0.0f;               // per second
    ParticleShape Shape = ParticleShape::Point;
    float ShapeRadius = 0.2f;        // sphere radius, cone base radius
    float ConeAngle = 15.0f;         // degrees off the forward axis
    bool Additive = true;            // glows (fire, nitro); off: alpha-blended (smoke, dust)
    bool WorldSpace = true;          // particles stay where they were emitted as the object moves
    float Stretch = 0.0f;            // seconds of motion a particle is drawn out over (0: round)
    Ref<GameObject> MeshObject;      // the mesh surface for the Mesh shape (its MeshFilter)
    int Seed = 1;

    template <class V> void VisitFields(V& v) {
        v("PlayOnAwake", PlayOnAwake);
        v("Looping", Looping);
        v("EmissionRate", EmissionRate);
        v("Burst", Burst);
        v("MaxParticles", MaxParticles);
        v("Lifetime", Lifetime);
        v("LifetimeRandomness", LifetimeRandomness);
        v("StartSpeed", StartSpeed);
        v("SpeedRandomness", SpeedRandomness);
        v("StartSize", StartSize);
        v("EndSize", EndSize);
        v("StartColor", StartColor);
        v("EndColor", EndColor);
        v("Gravity", Gravity);
        v("Drag", Drag);
        v("Shape", Shape);
        v("ShapeRadius", ShapeRadius);
        v("ConeAngle", ConeAngle);
        v("Additive", Additive);
        v("WorldSpace", WorldSpace);
        v("Stretch", Stretch);
        v("MeshObject", MeshObject);
        v("Seed", Seed);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // Emits `count` particles at a world position, each moving with `velocity` plus StartSpeed in
    // a random direction, spread over ShapeRadius around the point. Quality thins them out as it
    // thins out the emission rate.
    void EmitAt(const Vector3& position, const Vector3& velocity, float count);
    bool IsPlaying() const { return m_Playing; }
    // Lays the effect over the surface of `meshObject`'s mesh: the shape becomes Mesh.
    void LayOverMesh(GameObject& meshObject);

    // Advances the simulation by `seconds` (OnUpdate does this with the frame's game time).
    void Simulate(float seconds);
    const std::vector<Particle>& Particles() const { return m_Particles; }
    size_t ParticleCount() const { return m_Particles.size(); }
    // Size (metres) and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

private:
    float NextFloat();  // 0..1
    Vector3 RandomUnitVector();
    void EmitOne(const Matrix4& toWorld);
    bool PickMeshPoint(Vector3& position, Vector3& normal);

    std::vector<Particle> m_Particles;
    bool m_Playing = false;
    bool m_Seeded = false;
    float m_EmitDebt = 0.0f;
    float m_PlacedDebt = 0.0f;
    uint64_t m_Rng = 0;
    // Cumulative triangle areas of the emitting mesh, rebuilt when the mesh changes.
    std::weak_ptr<MeshData> m_AreaMesh;
    uint64_t m_AreaVersion = 0;
    std::vector<float> m_CumulativeArea;

};

} // namespace podium
