// Turns a piece's description into notes: chords voiced close to each other, a bass line and drums
// from the section's groove, and a melody built from short motifs that come back, varied, so that
// the tune is something to recognise rather than a random walk.
#include "music/Score.h"

#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace podium::music {

namespace {

// Random choices from one seeded sequence. Each call uses up a value, so adding, removing or
// reordering calls changes everything drawn later from the same object.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_Noise(seed) {}
    double Unit() { return 0.5 * (m_Noise.Next() + 1.0); }
    // The upper end is exclusive: Int(-3, 4) gives -3 to 3. The min catches a Unit() of exactly 1,
    // which would otherwise return high itself.
    int Int(int low, int high) { return std::min(high - 1, low + static_cast<int>(Unit() * (high - low))); }
    bool Chance(double p) { return Unit() < p; }

private:
    sounds::Noise m_Noise;
};

// Rounds down for negative a as well, where plain division rounds towards zero: -1 / 7 gives -1
// here, not 0, and -7 / 7 still gives -1. It needs a positive b.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Scale degree (0 = tonic, 7 = the tonic an octave up, negatives below) to a MIDI note.
int DegreeToMidi(const Piece& piece, int degree) {
    // Degree -1 is octave -1 and scale entry 6, the note just below the tonic. Rounding down keeps
    // the index within 0 to 6, so the scale needs seven entries.
    const int octave = FloorDiv(degree, 7);
    return piece.Root + 12 * octave + piece.Scale[static_cast<size_t>(degree - 7 * octave)];
}

// Counts in scale degrees, so 0, 2, 4 and 6 are the root, third, fifth and seventh in whichever
// octave. The second % 7 brings negative differences into range: degree -1 over root 4 is -5,
// which becomes 2, a third.
bool IsChordTone(int degree, int chordRoot, bool sevenths) {
    const int interval = ((degree - chordRoot) % 7 + 7) % 7;
    return interval == 0 || interval == 2 || interval == 4 || (sevenths && interval == 6);
}

// Looks downwards first, so a tie goes to the lower note: degree 1 over root 0 becomes 0, not 2. A
// chord tone is at most one degree away, so the search ends well inside its limit.
int NearestChordTone(int degree, int chordRoot, bool sevenths) {
    for (int distance = 0; distance < 4; ++distance) {
        if (IsChordTone(degree - distance, chordRoot, sevenths)) return degree - distance;
        if (IsChordTone(degree + distance, chordRoot, sevenths)) return degree + distance;
    }
    return degree;
}

// One step of a melody: where in the motif it starts (sixteenths), its degree and length.
struct MotifNote {
    // Counted from the start of the two bars, so the second bar's notes have steps 16 to 31.
    int Step;
    int Degree;
    int Steps;
};

// Two bars of tune. Strong beats land on chord tones when the notes are placed over the chords.
std::vector<MotifNote> MakeMotif(const Piece& piece, Dice& dice) {
    std::vector<MotifNote> motif;
    int degree = dice.Int(piece.MelodyLow + 2, piece.MelodyHigh - 1);
    for (int bar = 0; bar < 2; ++bar) {
        // A rhythm needs at least 16 characters, one per sixteenth; an 'x' starts a note and
        // anything else does not.
        const std::string& rhythm = piece.Rhythms[static_cast<size_t>(dice.Int(0, static_cast<int>(piece.Rhythms.size())))];
        std::vector<int> onsets;
        for (int s = 0; s < 16; ++s)
            if (rhythm[static_cast<size_t>(s)] == 'x') onsets.push_back(s);
        for (size_t i = 0; i < onsets.size(); ++i) {
            // A note lasts until the next onset or the bar line, never across it: onsets at 0 and
            // 12 give lengths of 12 and 4.
            const int next = i + 1 < onsets.size() ? onsets[i + 1] : 16;
            // Mostly steps, now and then a leap, turning back at the edges of the range.
            const double r = dice.Unit();
            // In degrees: 20% repeat the note, 50% move a step, 20% a third and 10% a fifth.
            int move = r < 0.2 ? 0 : r < 0.7 ? 1 : r < 0.9 ? 2 : 4;
            if (dice.Chance(0.5)) move = -move;
            // In a range of 0 to 7, +4 from degree 5 would reach 9, so it becomes -4 and lands on
            // 1. The clamp below matters only when the range is too narrow for either direction.
            if (degree + move > piece.MelodyHigh || degree + move < piece.MelodyLow) move = -move;
            degree = std::clamp(degree + move, piece.MelodyLow, piece.MelodyHigh);
            motif.push_back({bar * 16 + onsets[i], degree, next - onsets[i]});
        }
    }
    return motif;
}

// The motif with its last notes changed: the answer to the first phrase.
std::vector<MotifNote> Vary(const Piece& piece, std::vector<MotifNote> motif, Dice& dice) {
    // Two or three notes, or fewer if the motif is shorter. Only their degrees shift, by up to
    // three either way, so the rhythm stays recognisable. The motif is a copy, which leaves the
    // stored one as it was.
    const size_t changed = std::min<size_t>(motif.size(), 2 + static_cast<size_t>(dice.Int(0, 2)));
    for (size_t i = motif.size() - changed; i < motif.size(); ++i)
        motif[i].Degree = std::clamp(motif[i].Degree + dice.Int(-3, 4), piece.MelodyLow, piece.MelodyHigh);
    return motif;
}

// Chords in close position near the previous one, so the harmony moves by small steps.
std::vector<int> Voice(const Piece& piece, int chordRoot, const std::vector<int>& previous) {
    std::vector<int> degrees{chordRoot, chordRoot + 2, chordRoot + 4};
    if (piece.Sevenths) degrees.push_back(chordRoot + 6);
    double centre = 0.0;
    for (int note : previous) centre += note;
    centre = previous.empty() ? piece.Root - 5.0 : centre / static_cast<double>(previous.size());
    std::vector<int> best;
    double bestDistance = 1e9;
    for (int inversion = 0; inversion < static_cast<int>(degrees.size()); ++inversion)
        for (int octave = -2; octave <= 0; ++octave) {
            std::vector<int> notes;
            for (size_t i = 0; i < degrees.size(); ++i) {
                // An inversion lifts that many of the lowest chord tones by an octave but leaves
                // them in place in the list, so the notes are not always in rising order.
                const int d = degrees[i] + (static_cast<int>(i) < inversion ? 7 : 0) + 7 * octave;
                notes.push_back(DegreeToMidi(piece, d));
            }
            double mean = 0.0;
            for (int note : notes) mean += note;
            mean /= static_cast<double>(notes.size());
            // The added 6 semitones steer away from voicings whose chord root falls more than 17
            // below the piece's root; one can still win if the others are further off.
            const double distance = std::fabs(mean - centre) + (notes.front() < piece.Root - 17 ? 6.0 : 0.0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = notes;
            }
        }
    return best;
}

// Gathers the notes of all instruments while walking through the form bar by bar, then hands them
// over as a score. Timing, loudness and motifs draw on the same dice, so the order of the calls is
// part of what a seed produces.
class Composer {
public:
    // A bar is four beats of 60 / Bpm seconds: at 120 that is 2 s, with steps of 0.125 s. Only a
    // reference to the piece is kept, so it must outlive the composer.
    explicit Composer(const Piece& piece)
        : m_Piece(piece), m_Dice(piece.Seed), m_Bar(240.0 / piece.Bpm), m_Step(m_Bar / 16.0) {
        const bool calm = piece.Lead == Timbre::SoftLead || piece.Lead == Timbre::Bell;
        m_Kick = {Timbre::Kick, 0.0, 1.0, 0.02, 0.0, {}};
        m_Snare = {Timbre::Snare, 0.05, calm ? 0.45 : 0.7, 0.25, 0.0, {}};
        m_Clap = {Timbre::Clap, -0.05, 0.45, 0.3, 0.0, {}};
        m_Hat = {Timbre::ClosedHat, 0.35, 0.32, 0.05, 0.0, {}};
        m_OpenHat = {Timbre::OpenHat, 0.4, 0.25, 0.1, 0.0, {}};
        m_Shaker = {Timbre::Shaker, -0.4, 0.28, 0.1, 0.0, {}};
        m_Crash = {Timbre::Crash, -0.2, 0.35, 0.2, 0.0, {}};
        m_Riser = {Timbre::Riser, 0.0, 0.3, 0.4, 0.0, {}};
        m_Bass = {Timbre::Bass, 0.0, 0.7, 0.0, 0.0, {}};
        m_Chords = {piece.Chords, 0.0, piece.Chords == Timbre::ElectricPiano ? 0.42 : 0.3, 0.5, 0.0, {}};
        m_Lead = {piece.Lead, 0.1, calm ? 0.5 : 0.36, 0.35, 0.3, {}};
        m_Arp = {piece.Arpeggio, -0.3, 0.22, 0.3, 0.45, {}};
    }

    Score Run() {
        double at = 0.0;
        std::map<char, std::vector<MotifNote>> motifs;
        for (size_t s = 0; s < m_Piece.Form.size(); ++s) {
            const Section& section = m_Piece.Form[s];
            const bool last = s + 1 == m_Piece.Form.size();
            const Section* next = last ? nullptr : &m_Piece.Form[s + 1];
            // A motif is made at the first section that names it and reused afterwards, which is
            // what brings the tune back. A zero letter means no melody.
            if (section.Motif && !motifs.count(section.Motif)) motifs[section.Motif] = MakeMotif(m_Piece, m_Dice);
            const int appearance = section.Motif ? m_Appearances[section.Motif]++ : 0;
            for (int bar = 0; bar < section.Bars; ++bar) {
                const double start = at + bar * m_Bar;
                const std::vector<int>& progression = m_Piece.Progressions[static_cast<size_t>(section.Progression)];
                // The very last bar is set on the tonic, whatever the progression says, to lead
                // into the ending.
                const int chord = last && bar == section.Bars - 1 ? 0 : progression[static_cast<size_t>(bar) % progression.size()];
                const bool sectionEnd = bar == section.Bars - 1;
                // Comes before the arpeggio, which plays the voicing chosen here.
                Chords(start, chord, section.Energy);
                Drums(start, section, bar, sectionEnd && next && next->Energy >= 1 && section.Energy >= 1);
                if (section.Energy >= 1) Bass(start, chord, section.Energy >= 2 ? m_Piece.FullBass : m_Piece.LightBass);
                // Besides the fullest sections, the second half of a quiet opening gets the
                // arpeggio: in eight bars, from the fifth on.
                if (section.Energy >= 3 || (section.Energy == 0 && !last && s == 0 && bar >= section.Bars / 2))
                    Arpeggio(start, chord);
                if (section.Motif && bar % 2 == 0) {
                    const std::vector<MotifNote>& motif = motifs[section.Motif];
                    const int phrase = bar / 2; // two-bar phrases: statement, answer, statement, close
                    // The last phrase of a section closes too, even when it is not a fourth one:
                    // in six bars that is the third phrase, starting at bar 4.
                    const bool closing = phrase % 4 == 3 || sectionEnd || bar + 2 >= section.Bars;
                    // Seeded apart from the main dice, by piece, motif letter and phrase number,
                    // so the same answer returns each time the tune does, however many rolls came
                    // between.
                    Dice variation(m_Piece.Seed * 31u + static_cast<uint32_t>(section.Motif) * 7u +
                                   static_cast<uint32_t>(phrase));
                    const std::vector<MotifNote> notes = phrase % 2 == 1 ? Vary(m_Piece, motif, variation) : motif;
                    // Later appearances of a tune sit an octave higher in the fullest sections.
                    const int lift = appearance > 0 && section.Energy >= 3 ? 7 : 0;
                    Melody(start, section, bar, notes, closing, lift);
                }
            }
            // The riser fills the two bars before a rise in energy and ends as the next section
            // begins.
            if (next && next->Energy >= 2 && m_Piece.Risers && section.Energy < next->Energy)
                m_Riser.Notes.push_back({at + (section.Bars - 2) * m_Bar, 2.0 * m_Bar, 60, 1.0});
            at += section.Bars * m_Bar;
        }
        Ending(at);
        Score score;
        for (Part* part : {&m_Kick, &m_Snare, &m_Clap, &m_Hat, &m_OpenHat, &m_Shaker, &m_Crash, &m_Riser, &m_Bass,
                           &m_Chords, &m_Lead, &m_Arp})
            if (!part->Notes.empty()) score.Parts.push_back(std::move(*part));
        score.Seconds = at + 5.0; // the last chord and the room die away
        return score;
    }

private:
    // Swing delays only the odd sixteenths, by a fraction of a step: 0.2 at 120 beats a minute is
    // 25 ms. The random shift stays within 1.5 ms.
    double StepTime(double barStart, int step) {
        const double swing = step % 2 == 1 ? m_Piece.Swing * m_Step : 0.0;
        // A few milliseconds either way: played, not sequenced.
        return barStart + step * m_Step + swing + 0.003 * (m_Dice.Unit() - 0.5);
    }
    // Only ever softens, to between 90% and 100% of the given velocity.
    double Humanise(double velocity) { return velocity * (0.9 + 0.1 * m_Dice.Unit()); }

    void Chords(double start, int chord, int energy) {
        // Stored so that the next chord is voiced close to this one.
        m_Voicing = Voice(m_Piece, chord, m_Voicing);
        const double velocity = energy == 0 ? 0.6 : 0.8;
        if (m_Piece.Chords == Timbre::ElectricPiano && energy >= 1) {
            // Comped: the chord on one and on the "and" of two.
            for (int step : {0, 6, 10})
                for (int note : m_Voicing) m_Chords.Notes.push_back({StepTime(start, step), 3.5 * m_Step, note, Humanise(velocity)});
            return;
        }
        for (int note : m_Voicing) m_Chords.Notes.push_back({start, m_Bar, note, velocity});
    }

    void Drums(double start, const Section& section, int bar, bool fill) {
        if (section.Energy == 0) return;
        const Groove& groove = section.Energy >= 2 ? m_Piece.Full : m_Piece.Light;
        // An 'x' is a full hit, an 'o' a soft one at 0.55, and anything else a rest. Patterns
        // shorter than a bar simply stop early.
        auto hits = [&](Part& part, const std::string& pattern, int lastStep) {
            for (int s = 0; s < std::min<int>(lastStep, static_cast<int>(pattern.size())); ++s) {
                const char c = pattern[static_cast<size_t>(s)];
                if (c == 'x' || c == 'o') part.Notes.push_back({StepTime(start, s), m_Step, 60, Humanise(c == 'x' ? 1.0 : 0.55)});
            }
        };
        // In a fill the kick, snare and open hat stop after three beats to leave the last one to
        // the snare roll, while closed hat and shaker carry on.
        const int grooveSteps = fill ? 12 : 16;
        hits(m_Kick, groove.Kick, grooveSteps);
        hits(section.Energy >= 2 && m_Piece.Lead != Timbre::SoftLead ? m_Snare : m_Clap, groove.Snare, grooveSteps);
        hits(m_Hat, groove.ClosedHat, 16);
        hits(m_OpenHat, groove.OpenHat, grooveSteps);
        hits(m_Shaker, groove.Shaker, 16);
        // The roll grows through 0.5, 0.62, 0.74 and 0.86 into the next section. It is played on
        // the snare even where the groove uses the clap.
        if (fill)
            for (int s = 12; s < 16; ++s) m_Snare.Notes.push_back({StepTime(start, s), m_Step, 60, 0.5 + 0.12 * (s - 12)});
        if (bar == 0 && section.Energy >= 2) m_Crash.Notes.push_back({start, m_Bar, 60, section.Energy >= 3 ? 1.0 : 0.7});
    }

    // Reads one character per sixteenth, so the pattern needs 16: '.' rests, '-' holds the note
    // before it, 'F' plays the chord's fifth, 'O' the root an octave up, and others the root. A
    // letter followed by two dashes lasts three steps, sounded for 2.7 so that repeated notes stay
    // apart.
    void Bass(double start, int chord, const std::string& pattern) {
        const int root = DegreeToMidi(m_Piece, chord) - 24;
        for (int s = 0; s < 16; ++s) {
            const char c = pattern[static_cast<size_t>(s)];
            if (c == '.' || c == '-') continue;
            int steps = 1;
            while (s + steps < 16 && pattern[static_cast<size_t>(s + steps)] == '-') ++steps;
            const int note = c == 'F' ? DegreeToMidi(m_Piece, chord + 4) - 24 : c == 'O' ? root + 12 : root;
            m_Bass.Notes.push_back({StepTime(start, s), steps * m_Step * 0.9, note, Humanise(s % 4 == 0 ? 1.0 : 0.8)});
        }
    }

    void Arpeggio(double start, int chord) {
        const int order[] = {0, 1, 2, 3, 2, 1, 0, 2};
        std::vector<int> notes = m_Voicing;
        for (int note : m_Voicing) notes.push_back(note + 12);
        // Inverted voicings are not in rising order, and the pattern below relies on it. A voicing
        // of 60, 52, 55 becomes 52, 55, 60, 64, 67, 72, of which the lowest four are played up and
        // down, an octave higher.
        std::sort(notes.begin(), notes.end());
        for (int s = 0; s < 16; s += 2)
            m_Arp.Notes.push_back({StepTime(start, s), 1.5 * m_Step, notes[static_cast<size_t>(order[s / 2]) % notes.size()] + 12,
                                   Humanise(s % 4 == 0 ? 0.9 : 0.7)});
    }

    void Melody(double start, const Section& section, int bar, const std::vector<MotifNote>& motif, bool closing, int lift) {
        const std::vector<int>& progression = m_Piece.Progressions[static_cast<size_t>(section.Progression)];
        for (size_t i = 0; i < motif.size(); ++i) {
            const MotifNote& n = motif[i];
            const int barOfNote = bar + n.Step / 16;
            // The motif is two bars long, so in a section with an odd number of bars the last
            // phrase is cut here. Notes are in time order, so none after this one could fit.
            if (barOfNote >= section.Bars) break;
            const int chord = progression[static_cast<size_t>(barOfNote) % progression.size()];
            int degree = n.Degree;
            // Only beats one and three are pulled onto the chord of their own bar; the notes
            // between may pass through other degrees.
            if (n.Step % 8 == 0) degree = NearestChordTone(degree, chord, m_Piece.Sevenths);
            int steps = n.Steps;
            // A phrase that closes comes home to the chord's root and holds it.
            if (closing && i + 1 == motif.size()) {
                // Over root 0, degree 5 goes to 4 and then down to 0, while 6 goes up to 7, which
                // is already a root. The walk down may leave the melody's range.
                degree = NearestChordTone(degree, chord, false);
                while (!IsChordTone(degree, chord, false) || ((degree - chord) % 7 + 7) % 7 != 0) --degree;
                steps = std::max(steps, 6);
            }
            const double velocity = (n.Step % 4 == 0 ? 1.0 : 0.8) * (section.Energy == 1 ? 0.85 : 1.0);
            // The lift is added after the fitting, as a shift of seven degrees leaves a chord tone
            // a chord tone. Braced values are evaluated left to right, so the time is rolled
            // before the velocity.
            m_Lead.Notes.push_back({StepTime(start, n.Step), steps * m_Step * 0.92, DegreeToMidi(m_Piece, degree + lift),
                                    Humanise(velocity)});
        }
    }

    // The tonic chord held over one last hit, then the room rings out.
    void Ending(double at) {
        m_Voicing = Voice(m_Piece, 0, m_Voicing);
        for (int note : m_Voicing) m_Chords.Notes.push_back({at, 2.5, note, 0.7});
        m_Bass.Notes.push_back({at, 1.5, DegreeToMidi(m_Piece, 0) - 24, 0.9});
        m_Kick.Notes.push_back({at, m_Step, 60, 0.9});
        m_Crash.Notes.push_back({at, m_Bar, 60, 0.6});
        // Picks a tonic near the middle of the melody's range: 4 to 14 gives 18 / 14 = 1, so
        // degree 7.
        m_Lead.Notes.push_back({at, 2.0, DegreeToMidi(m_Piece, 7 * ((m_Piece.MelodyLow + m_Piece.MelodyHigh) / 14)), 0.7});
    }

    const Piece& m_Piece;
    Dice m_Dice;
    double m_Bar;
    double m_Step;
    // MIDI notes of the latest chord; empty until the first one is voiced.
    std::vector<int> m_Voicing;
    std::map<char, int> m_Appearances;
    Part m_Kick, m_Snare, m_Clap, m_Hat, m_OpenHat, m_Shaker, m_Crash, m_Riser, m_Bass, m_Chords, m_Lead, m_Arp;
};

} // namespace

Score Compose(const Piece& piece) { return Composer(piece).Run(); }

} // namespace podium::music
