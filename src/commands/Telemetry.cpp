/*
 * Builds one CSV line per frame from the player car's transform, inputs, wheels, lap tracker and
 * respawn count, and appends it to a string in memory. Record must run once per frame, because the
 * yaw rate comes from the difference to the previous row's yaw and time. Save then hands the
 * collected text to an atomic file write.
 */
#include "commands/Telemetry.h"

#include "cars/CarRespawnController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace podium {

namespace {
// Brings an angle into -180 up to but not including 180. A yaw going from 179 to -179 differs by
// -358: adding 180 gives -178, fmod keeps it, adding 360 gives 182, and the result is 2, the real
// small turn.
float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}
} // namespace

void Telemetry::Record() {
    // Counted before the car check, so frame numbers keep pace with the run and a gap shows where
    // no car existed.
    ++m_Frame;
    const CarController* car = CarController::CurrentPlayerVehicle();
    if (!car) return;
    const Transform& t = car->GetTransform();
    const Vector3 p = t.Position();
    const Vector3 forward = t.Forward();
    const Vector3 up = t.Up();
    const Vector3 right = t.Right();
    // Signed: positive with the right side down, +/-180 on the roof.
    const float roll = std::atan2(-right.y, up.y) * math::k_Rad2Deg;
    // Rounding can push a unit vector's y just past 1, where asin returns NaN.
    const float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * math::k_Rad2Deg;
    // Clockwise from above, 0 along +z, as the chase camera measures headings.
    const float yaw = std::atan2(forward.x, forward.z) * math::k_Rad2Deg;
    const float time = Time::GameTime();
    const float dt = time - m_LastTime;
    // The first row has no predecessor (m_LastTime starts at -1) and a stopped clock gives dt 0;
    // both report a rate of 0 instead of dividing.
    const float yawRate = m_LastTime >= 0.0f && dt > 0.0f ? WrapDegrees(yaw - m_LastYaw) / dt : 0.0f;
    m_LastYaw = yaw;
    m_LastTime = time;
    int wheels = 0;
    for (const WheelCollider* wheel : car->WheelColliders()) wheels += wheel->IsGrounded() ? 1 : 0;
    GameObject* object = car->GetGameObject();
    const PositionTracker* tracker = object->GetComponent<PositionTracker>();
    const CarRespawnController* respawn = object->GetComponent<CarRespawnController>();
    int32_t place = 0;
    if (!m_Race) m_Race = FindObjectOfType<RaceManager>();
    // The place stays 0 until a race is found and ready.
    if (const RaceManager* race = m_Race.Get(); race && race->IsReady()) place = race->PlayerRacePosition() + 1;
    char line[512];
    std::snprintf(line, sizeof line,
                  "%lld,%.4f,%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%.2f,%.2f,%.3f,%.3f,%.3f,%.3f,%d,%d,%d,%d,%d\n",
                  static_cast<long long>(m_Frame), time, p.x, p.y, p.z, car->Speed(), roll, pitch, yaw, yawRate,
                  car->SteerInput, car->GasInput, car->BrakeInput, car->HandbrakeInput, wheels, tracker ? tracker->Lap() : 0,
                  tracker ? tracker->CurrentSegmentIdx() : 0, place, respawn ? respawn->RespawnCount() : 0);
    m_Text += line;
    ++m_Rows;
}

bool Telemetry::Save(const std::string& path, std::string& error) const { return WriteFileAtomic(path, m_Text, error); }

} // namespace podium
