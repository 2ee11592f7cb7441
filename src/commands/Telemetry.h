#pragma once
// Telemetry for tuning handling and for checking it from outside the game: one CSV row per frame
// for the player's car (pose, speed, roll, pitch, yaw and its rate, the inputs, wheels on the
// ground, lap, segment, place and respawns). Rows are kept in memory and written once, at the end
// of the run. Frames without a player's car write no row.
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace podium {

class RaceManager;

class Telemetry {
public:
    static constexpr const char* k_Header =
        "frame,time,x,y,z,speed_kmh,roll_deg,pitch_deg,yaw_deg,yaw_rate_dps,steer,gas,brake,handbrake,"
        "wheels_on_ground,lap,segment,place,respawns";

    // After every frame of the run.
    void Record();
    int64_t Rows() const { return m_Rows; }
    const std::string& Text() const { return m_Text; }
    bool Save(const std::string& path, std::string& error) const;

private:
    std::string m_Text = std::string(k_Header) + "\n";
    int64_t m_Frame = 0;
    int64_t m_Rows = 0;
    float m_LastYaw = 0.0f;
    float m_LastTime = -1.0f;
    Ref<RaceManager> m_Race;   // looked up until found: a search walks every object
};

} // namespace podium
