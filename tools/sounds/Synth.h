#pragma once
// Small synthesiser for the game's sound effects and music: noise, band-limited oscillators, filters,
// envelopes and a buffer that can wrap note tails around its end, so that loops join without a
// seam. Deterministic.
#include "platform/audio/AudioDecoders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace podium::sounds {

constexpr double k_Tau = 2.0 * std::numbers::pi;

// A fixed noise source: the same sounds on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_State(seed ? seed : 1u) {}
    double Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<double>(m_State) / 4294967295.0 * 2.0 - 1.0;
    }

private:
    uint32_t m_State;
};

// One-pole low-pass filter.
class LowPass {
public:
    LowPass(double cutoffHz, int sampleRate) { SetCutoff(cutoffHz, sampleRate); }
    void SetCutoff(double cutoffHz, int sampleRate) { m_A = 1.0 - std::exp(-k_Tau * cutoffHz / sampleRate); }
    double Process(double x) { return m_Y += m_A * (x - m_Y); }

private:
    double m_A = 1.0;
    double m_Y = 0.0;
};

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
        // Most voices hold their cutoff: the tangent is worked out again only when it moves.
        if (cutoffHz != m_Cutoff || rate != m_Rate) {
            m_Cutoff = cutoffHz;
            m_Rate = rate;
            m_G = std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, rate * 0.45) / rate);
        }
        const double g = m_G;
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
    double m_Cutoff = -1.0, m_G = 0.0;
    int m_Rate = 0;
};

inline double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack, then exponential decay with time constant `decay`, cut off smoothly at `length`.
inline double Envelope(double t, double attack, double decay, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    const double fall = std::exp(-t / decay);
    const double release = std::min(1.0, (length - t) / 0.01);
    return rise * fall * release;
}

class Buffer {
public:
    Buffer(double seconds, int sampleRate, bool wrap)
        : m_Rate(sampleRate), m_Wrap(wrap), m_Samples(static_cast<size_t>(seconds * sampleRate), 0.0) {}

    int Rate() const { return m_Rate; }
    size_t Size() const { return m_Samples.size(); }
    double Seconds() const { return static_cast<double>(Size()) / m_Rate; }

    // Adds `sample(t)` for t in [0, length) from `start` seconds on; tails past the end wrap to
    // the start when the buffer is a loop, and are dropped otherwise.
    template <class F>
    void Add(double start, double length, F&& sample) {
        const long first = std::lround(start * m_Rate);
        const long count = std::lround(length * m_Rate);
        for (long i = 0; i < count; ++i) {
            long at = first + i;
            if (at >= static_cast<long>(Size()) || at < 0) {
                if (!m_Wrap) continue;
                at = ((at % static_cast<long>(Size())) + static_cast<long>(Size())) % static_cast<long>(Size());
            }
            m_Samples[static_cast<size_t>(at)] += sample(static_cast<double>(i) / m_Rate);
        }
    }

    // Scaled so that the loudest sample sits at `peak` of full scale.
    DecodedAudio ToPcm(double peak = 0.85) const {
        double loudest = 0.0;
        for (double s : m_Samples) loudest = std::max(loudest, std::fabs(s));
        const double scale = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
        DecodedAudio audio;
        audio.Channels = 1;
        audio.SampleRate = m_Rate;
        audio.Samples.reserve(Size());
        for (double s : m_Samples) audio.Samples.push_back(static_cast<int16_t>(std::lround(s * scale)));
        return audio;
    }

    std::vector<double>& Samples() { return m_Samples; }

private:
    int m_Rate;
    bool m_Wrap;
    std::vector<double> m_Samples;
};

} // namespace podium::sounds
