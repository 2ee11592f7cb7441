/*
 * Turns the notes of a part into sound and adds them to the dry, reverb and delay buses. Each note
 * gets a Voice of its own, and RenderPart asks it for one stereo sample per tick, scales that by
 * gain and pan and sums it into the three buses. A voice's oscillators, filters and noise move on
 * with the calls, so its samples must be drawn in order from time zero. Release times stand both
 * in ReleaseSeconds, which sets the number of ticks, and in the envelopes, which set the shape;
 * the two have to agree.
 */
#include "music/Instruments.h"

#include <algorithm>
#include <cmath>

namespace podium::music {

namespace {

using sounds::NoteHz;

// How long a note of each timbre rings past its held length.
double ReleaseSeconds(Timbre sound) {
    // RenderPart stops this long after the held length, so a figure shorter than the release or
    // fade used in Sample would cut the tail off with a click, and a longer one only renders
    // silence.
    switch (sound) {
    case Timbre::Kick: return 0.45;
    case Timbre::Snare: case Timbre::Clap: return 0.35;
    case Timbre::ClosedHat: return 0.12;
    case Timbre::OpenHat: return 0.45;
    case Timbre::Shaker: return 0.1;
    case Timbre::Crash: return 2.5;
    case Timbre::Riser: return 0.1;
    case Timbre::Bass: return 0.05;
    case Timbre::Pad: case Timbre::Strings: return 0.9;
    case Timbre::Lead: return 0.12;
    case Timbre::SoftLead: return 0.3;
    case Timbre::ElectricPiano: return 0.6;
    case Timbre::Pluck: return 0.4;
    case Timbre::Bell: return 1.2;
    }
    return 0.1;
}

// Rises over `attack`, holds until `held`, then falls away over `release`.
double Adsr(double t, double attack, double held, double release) {
    // The attack runs on past `held`, so a note shorter than its attack never reaches full level:
    // attack 0.5, held 0.1 and release 0.9 give 0.6 * (1 - 0.2 / 0.9), about 0.47, at t = 0.3.
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (t <= held) return rise;
    return rise * std::max(0.0, 1.0 - (t - held) / release);
}

// One sounding note: a stereo sample for every tick of its life.
class Voice {
public:
    // The seed spreads the starting value of m_A over 0 to 0.78 and that of m_C over 0.37 to 0.57,
    // so that notes of one pitch need not begin alike.
    Voice(Timbre sound, const Note& note, int rate, uint32_t seed)
        : m_Sound(sound), m_Note(note), m_Rate(rate), m_Hz(NoteHz(note.Midi)), m_Noise(seed),
          m_A(0.13 * (seed % 7)), m_B(0.71), m_C(0.37 + 0.05 * (seed % 5)) {}

    // `t` is seconds since the note began and must grow by 1 / m_Rate per call, in step with the
    // oscillators and filters.
    void Sample(double t, double& left, double& right) {
        const double v = m_Note.Velocity;
        const double held = m_Note.Length;
        switch (m_Sound) {
        case Timbre::Kick: {
            // The pitch falls from 166 Hz to about 90 Hz in the first 30 ms and settles towards 46
            // Hz.
            const double hz = 46.0 + 120.0 * std::exp(-t / 0.03);
            const double body = m_A.Sine(hz, m_Rate) * std::exp(-t / 0.26);
            const double click = 0.25 * m_Noise.Next() * std::exp(-t / 0.002);
            left = right = v * (body + click) * Fade(t, 0.45);
            return;
        }
        case Timbre::Snare: {
            const double tone = 0.45 * m_A.Sine(185.0, m_Rate) * std::exp(-t / 0.05);
            const double rattle = m_Filter.Process(m_Noise.Next(), 3200.0, 0.2, m_Rate).Band * std::exp(-t / 0.12);
            left = right = v * (tone + 1.4 * rattle) * Fade(t, 0.35);
            return;
        }
        case Timbre::Clap: {
            // Three hands a few milliseconds apart, then the room of the last.
            double env = std::exp(-t / 0.09);
            // Taking the larger value lets each 10 ms burst lift the tail but never dip it: at 12
            // ms the tail is down to 0.88 and jumps back to 1, at 24 ms it climbs from 0.77.
            for (double offset : {0.0, 0.012, 0.024})
                if (t >= offset && t < offset + 0.01) env = std::max(env, 1.0 - (t - offset) / 0.01);
            left = right = v * 1.6 * env * m_Filter.Process(m_Noise.Next(), 1400.0, 0.35, m_Rate).Band * Fade(t, 0.35);
            return;
        }
        case Timbre::ClosedHat: case Timbre::OpenHat: case Timbre::Shaker: {
            const bool open = m_Sound == Timbre::OpenHat;
            const bool shaker = m_Sound == Timbre::Shaker;
            const double decay = open ? 0.16 : shaker ? 0.04 : 0.025;
            const double attack = shaker ? std::min(1.0, t / 0.012) : 1.0;
            const Svf::Out f = m_Filter.Process(m_Noise.Next(), shaker ? 5500.0 : 8500.0, 0.1, m_Rate);
            left = right = v * attack * std::exp(-t / decay) * (shaker ? f.Band * 1.5 : f.High) * Fade(t, ReleaseSeconds(m_Sound));
            return;
        }
        case Timbre::Crash: {
            // Multiplying two pulses yields sums and differences of their frequencies, such as
            // 1432 and 258 Hz from the fundamentals, which belong to no common note and so sound
            // metallic.
            const double ring = 0.3 * (m_A.Pulse(587.0, m_Rate, 0.5) * m_B.Pulse(845.0, m_Rate, 0.5));
            const double hiss = m_Filter.Process(m_Noise.Next(), 6000.0, 0.1, m_Rate).High;
            const double env = std::exp(-t / 0.8) * Fade(t, held + 2.5);
            left = v * env * (hiss + 0.5 * ring);
            right = v * env * (0.8 * hiss + ring * 0.3 + 0.2 * m_Second.Process(m_Noise.Next(), 7000.0, 0.1, m_Rate).High);
            return;
        }
        case Timbre::Riser: {
            const double progress = std::clamp(t / held, 0.0, 1.0);
            // An exponential sweep covers equal musical intervals in equal times: 300 Hz at the
            // start, 1500 Hz halfway, 7500 Hz at the end of the held length, where the clamp keeps
            // it.
            const double cutoff = 300.0 * std::pow(25.0, progress);
            const double s = m_Filter.Process(m_Noise.Next(), cutoff, 0.6, m_Rate).Band;
            const double env = progress * progress * Fade(t, held + 0.1);
            left = v * env * s;
            right = v * env * m_Second.Process(m_Noise.Next(), cutoff * 1.05, 0.6, m_Rate).Band;
            return;
        }
        case Timbre::Bass: {
            const double env = Adsr(t, 0.004, held, 0.05);
            // Velocity opens the filter as well as raising the level: the cutoff starts at 1680 Hz
            // for velocity 1 but at 930 Hz for 0.5.
            const double cutoff = 180.0 + 1500.0 * v * std::exp(-t / 0.09);
            const double raw = 0.7 * m_A.Saw(m_Hz, m_Rate) + 0.6 * m_B.Sine(m_Hz, m_Rate);
            left = right = env * v * m_Filter.Process(raw, cutoff, 0.25, m_Rate).Low;
            return;
        }
        case Timbre::Pad: case Timbre::Strings: {
            const bool strings = m_Sound == Timbre::Strings;
            const double env = Adsr(t, strings ? 0.5 : 0.35, held, 0.9);
            const double vibrato = strings ? 1.0 + 0.003 * std::sin(k_Tau * 5.0 * t) : 1.0;
            // Each side has its own pair of slightly detuned saws: the chord spreads wide.
            const double l = m_A.Saw(m_Hz * 0.996 * vibrato, m_Rate) + m_B.Saw(m_Hz * 1.003, m_Rate);
            const double r = m_C.Saw(m_Hz * 1.005 * vibrato, m_Rate) + m_D.Saw(m_Hz * 0.998, m_Rate);
            const double cutoff = strings ? 2400.0 : 1400.0 + 500.0 * std::sin(k_Tau * 0.15 * t);
            left = env * v * 0.5 * m_Filter.Process(l, cutoff, 0.1, m_Rate).Low;
            right = env * v * 0.5 * m_Second.Process(r, cutoff, 0.1, m_Rate).Low;
            return;
        }
        case Timbre::Lead: {
            const double env = Adsr(t, 0.008, held, 0.12);
            // The vibrato grows in over the first 0.3 s, so short notes stay nearly straight. A
            // varying pitch goes through the oscillators, since sin(k_Tau * hz * t) would swing
            // ever wider as `t` grows.
            const double vibrato = 1.0 + 0.006 * std::min(1.0, t / 0.3) * std::sin(k_Tau * 5.5 * t);
            const double hz = m_Hz * vibrato;
            const double raw = 0.6 * m_A.Pulse(hz, m_Rate, 0.3 + 0.1 * std::sin(k_Tau * 0.7 * t)) + 0.5 * m_B.Saw(hz * 1.004, m_Rate);
            const double cutoff = 1800.0 + 3500.0 * std::exp(-t / 0.15);
            left = right = env * v * 0.6 * m_Filter.Process(raw, cutoff, 0.3, m_Rate).Low;
            return;
        }
        case Timbre::SoftLead: {
            const double env = Adsr(t, 0.03, held, 0.3);
            const double vibrato = 1.0 + 0.005 * std::min(1.0, t / 0.4) * std::sin(k_Tau * 5.0 * t);
            const double hz = m_Hz * vibrato;
            const double breath = 0.04 * m_Filter.Process(m_Noise.Next(), hz * 2.0, 0.5, m_Rate).Band;
            left = right = env * v * (0.8 * m_A.Triangle(hz, m_Rate) + 0.25 * m_B.Sine(hz * 2.0, m_Rate) + breath);
            return;
        }
        case Timbre::ElectricPiano: {
            // Two-operator FM: the bright bark of the hammer fades into a round tone.
            const double env = Adsr(t, 0.002, held, 0.6) * std::exp(-t / 1.6);
            // The modulation depth sets the brightness, so harder notes bark more: 1.6 at full
            // velocity, down to about 0.59 after 0.3 s. The pitch is constant here, which is why
            // plain sines of `t` will do.
            const double index = 1.6 * v * std::exp(-t / 0.3);
            const double modulator = std::sin(k_Tau * m_Hz * t);
            const double tone = std::sin(k_Tau * m_Hz * t + index * modulator) + 0.15 * std::sin(k_Tau * 4.0 * m_Hz * t) * std::exp(-t / 0.08);
            const double tremolo = 0.12 * std::sin(k_Tau * 4.5 * t);
            left = env * v * 0.5 * tone * (1.0 + tremolo);
            right = env * v * 0.5 * tone * (1.0 - tremolo);
            return;
        }
        case Timbre::Pluck: {
            const double env = Adsr(t, 0.002, held, 0.4) * std::exp(-t / 0.22);
            const double cutoff = 500.0 + 5000.0 * v * std::exp(-t / 0.07);
            const double raw = m_A.Saw(m_Hz, m_Rate) + 0.5 * m_B.Pulse(m_Hz * 2.0, m_Rate, 0.5);
            left = right = env * v * 0.55 * m_Filter.Process(raw, cutoff, 0.2, m_Rate).Low;
            return;
        }
        case Timbre::Bell: {
            const double env = Adsr(t, 0.002, held, 1.2) * std::exp(-t / 0.9);
            // The upper partials, at 2.76 and 5.4 times the pitch, are not whole multiples of it,
            // and the higher one dies first.
            const double tone = std::sin(k_Tau * m_Hz * t) + 0.35 * std::exp(-t / 0.25) * std::sin(k_Tau * m_Hz * 2.76 * t) +
                                0.2 * std::exp(-t / 0.1) * std::sin(k_Tau * m_Hz * 5.4 * t);
            left = right = env * v * 0.6 * tone;
            return;
        }
        }
        left = right = 0.0;
    }

private:
    // Drum hits end on a short ramp rather than a cut.
    static double Fade(double t, double length) { return std::clamp((length - t) / 0.02, 0.0, 1.0); }

    Timbre m_Sound;
    Note m_Note;
    int m_Rate;
    double m_Hz;
    sounds::Noise m_Noise;
    Phasor m_A, m_B, m_C, m_D{0.53};
    // m_Second serves the right channel of the wide timbres; one filter fed both sides in turn
    // would mix their histories.
    Svf m_Filter, m_Second;
};

} // namespace

void RenderPart(const Part& part, int sampleRate, uint32_t seed, Buses& buses) {
    double panLeft = 1.0, panRight = 1.0;
    PanGains(part.Pan, panLeft, panRight);
    const long size = static_cast<long>(buses.Dry.Size());
    uint32_t noteSeed = seed;
    for (const Note& note : part.Notes) {
        // Unsigned arithmetic wraps, so the chain of seeds is well defined. It depends on the
        // order of the notes: inserting one reseeds those after it. The `| 1u` keeps the voice's
        // seed from being zero without touching the chain.
        noteSeed = noteSeed * 1664525u + 1013904223u;
        Voice voice(part.Sound, note, sampleRate, noteSeed | 1u);
        const long first = std::lround(note.Start * sampleRate);
        const long count = std::lround((note.Length + ReleaseSeconds(part.Sound)) * sampleRate);
        for (long i = 0; i < count; ++i) {
            const long at = first + i;
            double left = 0.0, right = 0.0;
            // Sampled before the bounds check so that the voice advances through ticks outside the
            // buses too: a note starting 10 ms before zero enters at 44100 Hz with 441 ticks
            // already played.
            voice.Sample(static_cast<double>(i) / sampleRate, left, right);
            if (at < 0 || at >= size) continue;
            const size_t k = static_cast<size_t>(at);
            // The sends below take the signal after gain and pan, so a quieter part also feeds the
            // effects less. A centred part has both pan gains at 1.
            left *= part.Gain * panLeft;
            right *= part.Gain * panRight;
            buses.Dry.L[k] += left;
            buses.Dry.R[k] += right;
            buses.Reverb.L[k] += left * part.ReverbSend;
            buses.Reverb.R[k] += right * part.ReverbSend;
            buses.Delay.L[k] += left * part.DelaySend;
            buses.Delay.R[k] += right * part.DelaySend;
        }
    }
}

} // namespace podium::music
