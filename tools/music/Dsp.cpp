/*
 * Adds two room effects to a stereo mix: a reverb of parallel feedback delays followed by a chain
 * of allpass delays, and an echo that alternates between the sides. Both add to the output, which
 * must be at least as long as the input. The reverb keeps its delay lines between calls, so its
 * tail carries on into the next block, while the echo starts from silence each time.
 */
#include "music/Dsp.h"

namespace podium::music {

// A size of 0 to 1 gives a feedback of 0.7 to 0.98; it has to stay below 1 for the tail to die
// away.
Reverb::Reverb(int rate, double size, double damping) : m_Feedback(0.7 + 0.28 * size), m_Damping(damping) {
    // Delay lengths in samples at 44.1 kHz, mutually prime so that the echoes never line up.
    const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    const int allpasses[] = {556, 441, 341};
    // Both sides get the same mono input, so these longer delays on the right are what makes the
    // reverb stereo.
    const int spread = 23;
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int length : combs)
            m_Combs[side].push_back({std::vector<double>(static_cast<size_t>((length + side * spread) * scale), 0.0)});
        for (int length : allpasses)
            m_Allpasses[side].push_back(
                {std::vector<double>(static_cast<size_t>((length + side * spread) * scale), 0.0)});
    }
}

void Reverb::Process(const Stereo& in, Stereo& out, double wet) {
    // Kept small because the combs build up: at a feedback of 0.98 a steady input grows fiftyfold
    // in each.
    constexpr double k_InputGain = 0.015;
    for (size_t i = 0; i < in.Size(); ++i) {
        const double input = (in.L[i] + in.R[i]) * k_InputGain;
        for (int side = 0; side < 2; ++side) {
            double sum = 0.0;
            for (Comb& comb : m_Combs[side]) {
                const double delayed = comb.Line[comb.At];
                // A low-pass inside the loop: the higher the damping, the faster the treble fades
                // with each repeat.
                comb.Store = delayed * (1.0 - m_Damping) + comb.Store * m_Damping;
                comb.Line[comb.At] = input + comb.Store * m_Feedback;
                comb.At = (comb.At + 1) % comb.Line.size();
                sum += delayed;
            }
            for (Allpass& allpass : m_Allpasses[side]) {
                const double delayed = allpass.Line[allpass.At];
                allpass.Line[allpass.At] = sum + delayed * 0.5;
                allpass.At = (allpass.At + 1) % allpass.Line.size();
                sum = delayed - sum;
            }
            (side == 0 ? out.L : out.R)[i] += wet * sum;
        }
    }
}

void PingPongDelay(const Stereo& in, Stereo& out, int rate, double seconds, double feedback, double wet) {
    const size_t length = static_cast<size_t>(seconds * rate);
    // A zero length would make the modulo below divide by zero, so the output is left as it is.
    if (length == 0) return;
    std::vector<double> left(length, 0.0), right(length, 0.0);
    size_t at = 0;
    double toneL = 0.0, toneR = 0.0;
    for (size_t i = 0; i < in.Size(); ++i) {
        const double echoL = left[at], echoR = right[at];
        // Each pass through the loop loses some top end, as tape echoes do.
        toneL += 0.35 * (echoR - toneL);
        toneR += 0.35 * (echoL - toneR);
        // Only the left line takes the input and the right one is fed by the left's echoes, so the
        // first echo is heard on the left and the second on the right.
        left[at] = 0.5 * (in.L[i] + in.R[i]) + feedback * toneL;
        right[at] = feedback * toneR;
        at = (at + 1) % length;
        out.L[i] += wet * echoL;
        out.R[i] += wet * echoR;
    }
}

} // namespace podium::music
