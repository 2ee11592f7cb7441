#pragma once
// The building blocks of the music generator: a stereo bus that notes are added into, band-limited
// oscillators, a state-variable filter and the room (reverb) and echo (delay) effects. Plain double
// arithmetic in a fixed order: the same piece comes out sample for sample on every run.
#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace podium::music {

using sounds::k_Tau;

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

// Correction that takes the step out of a naive oscillator at its wrap (polyBLEP): keeps the upper
// harmonics of saws and pulses from folding back as hiss.
inline double PolyBlep(double phase, double increment) {
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A phase from 0 to 1 that oscillators read.
class Phasor {
public:
    explicit Phasor(double start = 0.0) : m_Phase(start) {}
    double Saw(double hz, int rate) {
        const double increment = hz / rate;
        const double value = 2.0 * m_Phase - 1.0 - PolyBlep(m_Phase, increment);
        Advance(increment);
        return value;
    }
    double Pulse(double hz, int rate, double width) {
        const double increment = hz / rate;
        double value = m_Phase < width ? 1.0 : -1.0;
        value += PolyBlep(m_Phase, increment);
        double shifted = m_Phase + 1.0 - width;
        shifted -= std::floor(shifted);
        value -= PolyBlep(shifted, increment);
        Advance(increment);
        return value;
    }
    double Sine(double hz, int rate) {
        const double value = std::sin(k_Tau * m_Phase);
        Advance(hz / rate);
        return value;
    }
    double Triangle(double hz, int rate) {
        const double value = 1.0 - 4.0 * std::fabs(m_Phase - 0.5);
        Advance(hz / rate);
        return value;
    }

private:
    void Advance(double increment) {
        m_Phase += increment;
        m_Phase -= std::floor(m_Phase);
    }
    double m_Phase;
};

// State-variable filter (trapezoidal form): stable at any cutoff, low and band outputs at once.
class Svf {
public:
    struct Out {
        double Low, Band, High;
    };
    Out Process(double x, double cutoffHz, double resonance, int rate) {
        const double g = std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, rate * 0.45) / rate);
        const double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.98);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = x - m_Ic2;
        const double v1 = a1 * m_Ic1 + g * a1 * v3;
        const double v2 = m_Ic2 + g * v1;
        m_Ic1 = 2.0 * v1 - m_Ic1;
        m_Ic2 = 2.0 * v2 - m_Ic2;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    double m_Ic1 = 0.0, m_Ic2 = 0.0;
};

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
