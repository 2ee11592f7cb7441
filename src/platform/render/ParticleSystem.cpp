/*
 * Spawns particles, moves them on each update and works out their size and colour from their age.
 * New ones come from Play's burst, from Simulate's steady rate through Emit and EmitOne, or from
 * EmitAt at a given place. All of them share one list, capped at MaxParticles, and one random
 * sequence. Positions and velocities are stored in world space or in the object's space, depending
 * on WorldSpace, so each way of spawning converts before it stores.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/RunOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::OnEnable() {
    // Room for every particle at once, so emitting during a race never touches the heap.
    m_Particles.reserve(static_cast<size_t>(std::max(MaxParticles, 0)));
    RenderRegistry::Get().Particles.Add(this);
    if (PlayOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Get().Particles.Remove(this);
    // A hidden effect starts fresh when it shows again (the nitro flame between boosts).
    m_Playing = false;
    m_Particles.clear();
    m_EmitDebt = 0.0f;
}

void ParticleSystem::OnUpdate() {
    // Runs nobody watches leave every effect as it is: particles change nothing but the picture.
    if (!RunOptions::Current().Unwatched) Simulate(Time::DeltaTime());
}

// Each call fires the burst again, even if the system is already playing. The burst doesn't depend
// on Looping.
void ParticleSystem::Play() {
    m_Playing = true;
    if (Burst > 0) Emit(Burst);
}

// Without `clear`, the live particles keep moving and age out, since Simulate advances them
// whether or not the system is playing.
void ParticleSystem::Stop(bool clear) {
    m_Playing = false;
    m_EmitDebt = 0.0f;
    if (clear) Clear();
}

void ParticleSystem::Clear() { m_Particles.clear(); }

void ParticleSystem::LayOverMesh(GameObject& meshObject) {
    MeshObject = &meshObject;
    Shape = ParticleShape::Mesh;
    // Dropping the area table makes the next PickMeshPoint build one for the new mesh.
    m_CumulativeArea.clear();
    m_AreaMesh.reset();
}

float ParticleSystem::NextFloat() {
    // Seeded on the first draw, so a Seed set before then takes effect and a later change does
    // not. The same seed gives the same sequence.
    if (!m_Seeded) {
        m_Rng = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(static_cast<uint32_t>(Seed));
        m_Seeded = true;
    }
    // splitmix64
    uint64_t z = (m_Rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Uniform height and uniform angle give points spread evenly over the sphere. At z = 0.6 the
// circle's radius is 0.8.
Vector3 ParticleSystem::RandomUnitVector() {
    const float z = NextFloat() * 2.0f - 1.0f;
    const float a = NextFloat() * 2.0f * math::k_Pi;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Picks a random point on the mesh's surface, with its normal, both in world space. Returns false
// when there is no mesh or it has no area.
bool ParticleSystem::PickMeshPoint(Vector3& position, Vector3& normal) {
    GameObject* object = MeshObject.Get();
    MeshFilter* filter = object ? object->GetComponent<MeshFilter>() : nullptr;
    std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
    if (!mesh || mesh->Indices.size() < 3) return false;
    // The running sums are kept until the mesh or its version changes, so most picks skip the walk
    // over the triangles.
    if (m_AreaMesh.lock() != mesh || m_AreaVersion != mesh->Version) {
        m_CumulativeArea.clear();
        m_CumulativeArea.reserve(mesh->Indices.size() / 3);
        float total = 0.0f;
        for (size_t i = 0; i + 2 < mesh->Indices.size(); i += 3) {
            const uint32_t a = mesh->Indices[i], b = mesh->Indices[i + 1], c = mesh->Indices[i + 2];
            // A triangle with an index out of range counts as zero area but still gets an entry,
            // so that entry n stays triangle n.
            float area = 0.0f;
            if (a < mesh->Positions.size() && b < mesh->Positions.size() && c < mesh->Positions.size())
                area = 0.5f * glm::length(glm::cross(mesh->Positions[b] - mesh->Positions[a],
                                                     mesh->Positions[c] - mesh->Positions[a]));
            total += area;
            m_CumulativeArea.push_back(total);
        }
        m_AreaMesh = mesh;
        m_AreaVersion = mesh->Version;
    }
    if (m_CumulativeArea.empty() || m_CumulativeArea.back() <= 0.0f) return false;
    const float pick = NextFloat() * m_CumulativeArea.back();
    // Larger triangles are hit more often: areas 1, 2 and 3 give sums 1, 3 and 6, and a pick of
    // 2.5 lands on triangle 1.
    const size_t triangle = static_cast<size_t>(
        std::lower_bound(m_CumulativeArea.begin(), m_CumulativeArea.end(), pick) - m_CumulativeArea.begin());
    const size_t base = std::min(triangle, m_CumulativeArea.size() - 1) * 3;
    const Vector3& a = mesh->Positions[mesh->Indices[base]];
    const Vector3& b = mesh->Positions[mesh->Indices[base + 1]];
    const Vector3& c = mesh->Positions[mesh->Indices[base + 2]];
    float u = NextFloat(), v = NextFloat();
    // Folds the far half of the parallelogram back into the triangle: 0.8 and 0.6 become 0.2 and
    // 0.4.
    if (u + v > 1.0f) {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    const Matrix4 toWorld = object->GetTransform().LocalToWorldMatrix();
    position = Vector3(toWorld * Vector4(a + (b - a) * u + (c - a) * v, 1.0f));
    normal = math::Normalized(glm::mat3(toWorld) * glm::cross(b - a, c - a));
    return true;
}

// Spawns one particle from the shape, or none when the list is full or the mesh offers no point.
void ParticleSystem::EmitOne(const Matrix4& toWorld) {
    if (static_cast<int>(m_Particles.size()) >= std::max(MaxParticles, 0)) return;
    Particle p;
    Vector3 direction{0.0f};
    Vector3 position{0.0f};
    switch (Shape) {
    case ParticleShape::Point: direction = RandomUnitVector(); break;
    case ParticleShape::Sphere:
        direction = RandomUnitVector();
        // The cube root spreads points evenly through the ball; without it they would crowd the
        // middle.
        position = direction * (ShapeRadius * std::cbrt(NextFloat()));
        break;
    case ParticleShape::Cone: {
        const float spread = std::tan(std::clamp(ConeAngle, 0.0f, 89.0f) * math::k_Deg2Rad);
        const float a = NextFloat() * 2.0f * math::k_Pi;
        // The square root does the same for the cone's disc. Position and direction share `a` and
        // `r`, so particles at the rim lean out the most: at 45 degrees the spread is 1 and the
        // rim leans by the full 45.
        const float r = std::sqrt(NextFloat());
        direction = math::Normalized(Vector3(std::cos(a) * r * spread, std::sin(a) * r * spread, 1.0f));
        position = Vector3(std::cos(a) * r * ShapeRadius, std::sin(a) * r * ShapeRadius, 0.0f);
        break;
    }
    case ParticleShape::Mesh: break;
    }
    Vector3 worldPosition, worldDirection;
    if (Shape == ParticleShape::Mesh) {
        if (!PickMeshPoint(worldPosition, worldDirection)) return;
    } else {
        worldPosition = Vector3(toWorld * Vector4(position, 1.0f));
        // The 3x3 part leaves out the translation, which must not bend a direction.
        worldDirection = math::Normalized(glm::mat3(toWorld) * direction);
    }
    // With StartSpeed 10 and randomness 0.2, speeds lie between 8 and 10.
    const float speed = StartSpeed * (1.0f - SpeedRandomness * NextFloat());
    p.Velocity = worldDirection * speed;
    p.Position = worldPosition;
    if (!WorldSpace) {
        const Matrix4 toLocal = glm::inverse(toWorld);
        p.Position = Vector3(toLocal * Vector4(worldPosition, 1.0f));
        p.Velocity = glm::mat3(toLocal) * p.Velocity;
    }
    // The floor keeps the lifetime above zero, as SizeOf and ColorOf divide by it.
    p.Lifetime = std::max(0.01f, Lifetime * (1.0f - std::clamp(LifetimeRandomness, 0.0f, 1.0f) * NextFloat()));
    p.SizeScale = 0.75f + 0.5f * NextFloat();
    m_Particles.push_back(p);
}

// Takes `count` as it is: Simulate has already applied the quality density, and a burst isn't
// thinned by it.
void ParticleSystem::Emit(int count) {
    const Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < count; ++i) EmitOne(toWorld);
}

// Spawns around a world position, in a ball of ShapeRadius whatever the Shape, and adds an outward
// push to `velocity`. `count` may be a fraction: at density 1, calls with 0.4 spawn nothing twice,
// then one particle at 1.2, with 0.2 carried over.
void ParticleSystem::EmitAt(const Vector3& position, const Vector3& velocity, float count) {
    m_PlacedDebt += std::max(count, 0.0f) * QualitySettings::Current().ParticleDensity;
    const int whole = static_cast<int>(m_PlacedDebt);
    m_PlacedDebt -= static_cast<float>(whole);
    const Matrix4 toLocal = WorldSpace ? Matrix4(1.0f) : glm::inverse(GetTransform().LocalToWorldMatrix());
    // Particles that don't fit under the cap are dropped, not owed to a later call.
    for (int i = 0; i < whole && static_cast<int>(m_Particles.size()) < std::max(MaxParticles, 0); ++i) {
        Particle p;
        const Vector3 direction = RandomUnitVector();
        p.Position = position + direction * (ShapeRadius * std::cbrt(NextFloat()));
        p.Velocity = velocity + direction * (StartSpeed * (1.0f - SpeedRandomness * NextFloat()));
        if (!WorldSpace) {
            p.Position = Vector3(toLocal * Vector4(p.Position, 1.0f));
            p.Velocity = glm::mat3(toLocal) * p.Velocity;
        }
        p.Lifetime = std::max(0.01f, Lifetime * (1.0f - std::clamp(LifetimeRandomness, 0.0f, 1.0f) * NextFloat()));
        p.SizeScale = 0.75f + 0.5f * NextFloat();
        m_Particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Exponential decay makes the damping of two half steps equal that of one full step.
    const float damping = std::exp(-std::max(Drag, 0.0f) * seconds);
    for (Particle& p : m_Particles) {
        p.Age += seconds;
        p.Velocity = (p.Velocity + Gravity * seconds) * damping;
        p.Position += p.Velocity * seconds;
    }
    // Expired particles go before new ones are emitted, which frees their places under the cap.
    // New ones start at age zero and first move in the next step.
    std::erase_if(m_Particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
    if (m_Playing && Looping) {
        // Carries the fraction between steps: 50 a second at density 1 and 60 steps a second adds
        // 0.83, so the first step emits none and the second emits one, keeping 0.67.
        m_EmitDebt += std::max(EmissionRate, 0.0f) * QualitySettings::Current().ParticleDensity * seconds;
        const int count = static_cast<int>(m_EmitDebt);
        m_EmitDebt -= static_cast<float>(count);
        if (count > 0) Emit(count);
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
    // Going from size 1 to 3, a particle halfway through its life is 2 times its own scale, which
    // starts at 0.75 and stays below 1.25.
    return (StartSize + (EndSize - StartSize) * t) * p.SizeScale;
}

// Blends all four channels by the same share of life, so an EndColor with zero alpha fades the
// particle out.
Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
    return {StartColor.r + (EndColor.r - StartColor.r) * t, StartColor.g + (EndColor.g - StartColor.g) * t,
            StartColor.b + (EndColor.b - StartColor.b) * t, StartColor.a + (EndColor.a - StartColor.a) * t};
}

} // namespace podium
