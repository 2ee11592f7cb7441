#pragma once
// The mixing desk of the music generator: a stereo bus that notes are added into, panning, and the
// room (reverb) and echo (delay) effects; oscillators and filters come from the shared synth. Plain
// double arithmetic in a fixed order: the same piece comes out sample for sample on every run.
#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace podium::music {

using sounds::k_Tau;
using sounds::Phasor;
using sounds::Svf;

// Left and right samples of one bus.
struct Stereo {
    std::vector<double> L, R;
    explicit Stereo(size_t frames = 0) : L(frames, 0.0), R(frames, 0.0) {}
    size_t Size() const { return L.size(); }
};

// Constant-power gains for a pan position from -1 (left) to 1 (right).
inline void PanGains(double pan, double& left, double& right) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * std::numbers::pi;
    left = std::cos(angle) * std::numbers::sqrt2;
    right = std::sin(angle) * std::numbers::sqrt2;
}

// A small room: parallel damped combs into series all-passes per side, the right side's delays a
// little longer so that the tail spreads across the stereo field.
class Reverb {
public:
    Reverb(int rate, double size, double damping);
    void Process(const Stereo& in, Stereo& out, double wet);

private:
    struct Comb {
        std::vector<double> Line;
        size_t At = 0;
        double Store = 0.0;
    };
    struct Allpass {
        std::vector<double> Line;
        size_t At = 0;
    };
    std::vector<Comb> m_Combs[2];
    std::vector<Allpass> m_Allpasses[2];
    double m_Feedback;
    double m_Damping;
};

// Ping-pong echo: left repeats go right and back, each a little darker.
void PingPongDelay(const Stereo& in, Stereo& out, int rate, double seconds, double feedback, double wet);

} // namespace podium::music
