/*
 * Holds the five pieces as plain data: tempo, key, chords, form, grooves and timbres, each filled
 * in by its own function and collected once by Pieces. Compose turns such a description into
 * notes, and fields left unset keep the defaults of Piece. Patterns are 16 characters, one per
 * sixteenth, so characters 0, 4, 8 and 12 fall on the beats. Section lengths are multiples of the
 * four chords in a progression.
 */
#include "music/Pieces.h"

namespace podium::music {

namespace {

// Laid back and warm, for browsing cars: electric piano chords with their sevenths, a breathy
// lead, brushed percussion with a little swing.
Piece Showroom() {
    Piece p;
    // The generator appends this to the output folder and matches it whole against --only, so it
    // needs its folder and its extension.
    p.Key = "music/Showroom.ogg";
    p.Title = "Showroom";
    // Rendering counts up from here by one per part. The pieces' seeds lie 257 apart, so their
    // parts share none unless a piece has more than 257.
    p.Seed = 0x5A0101u;
    p.Bpm = 90.0;
    p.Root = 65; // F
    p.Scale = k_Major;
    p.Sevenths = true;
    // Entries index the scale from 0: in F major 0, 5, 3, 4 are chords on F, D, B flat and C.
    p.Progressions = {{0, 5, 3, 4}, {3, 4, 2, 5}, {5, 3, 0, 4}};
    // Each entry is motif, bars, progression, energy; the progression must be an index into the
    // list above. These 44 bars of 2.67 s make about 117 s before the tail.
    p.Form = {{0, 4, 0, 0}, {'A', 8, 0, 1}, {'B', 8, 1, 2}, {'A', 8, 0, 2}, {0, 4, 2, 1}, {'B', 8, 1, 2}, {0, 4, 0, 0}};
    p.Light = {"x.........x.....", "....o.......o...", "..o...o...o...o.", "", "o.o.o.o.o.o.o.o."};
    p.Full = {"x.....x...x.....", "....x.......x...", "o.o.o.o.o.o.o.o.", "..............o.", ""};
    p.LightBass = "R.......F.......";
    p.FullBass = "R-----R.F---R-O.";
    p.Rhythms = {"x.......x...x...", "x...x...x.......", "x.....x.....x...", "x.x.x.......x...", "x...........x.x."};
    p.MelodyLow = 0;
    // Degrees run on past the octave at 7: 9 is the octave plus degree 2, 12 + 4 = 16 semitones,
    // so the melody spans MIDI 65 to 81.
    p.MelodyHigh = 9;
    p.Lead = Timbre::SoftLead;
    p.Chords = Timbre::ElectricPiano;
    p.Arpeggio = Timbre::Bell;
    // A sixteenth lasts 60 / 90 / 4 = 0.167 s, so the off ones come about 33 ms late.
    p.Swing = 0.2;
    return p;
}

// A bright mid-tempo cruise: strings under a bell melody and a plucked arpeggio.
Piece SundayDrive() {
    Piece p;
    p.Key = "music/SundayDrive.ogg";
    p.Title = "Sunday Drive";
    p.Seed = 0x5A0202u;
    p.Bpm = 104.0;
    p.Root = 62; // D
    p.Scale = k_Major;
    p.Progressions = {{0, 4, 5, 3}, {3, 0, 4, 4}, {5, 3, 1, 4}};
    p.Form = {{0, 4, 0, 0}, {'A', 8, 0, 1}, {'B', 8, 1, 2}, {'A', 8, 0, 2}, {'C', 8, 2, 2}, {'B', 8, 1, 3}, {0, 4, 0, 0}};
    p.Light = {"x.......x.......", "....o.......o...", "..x...x...x...x.", "", "o.o.o.o.o.o.o.o."};
    p.Full = {"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "......x.......x.", ""};
    p.LightBass = "R...R...F...R...";
    p.FullBass = "R..R..R.F..F..O.";
    p.Rhythms = {"x.x.x...x.x.....", "x...x.x.x...x...", "x.....x.x.......", "x.x...x...x.x..."};
    p.MelodyLow = 2;
    // Degree 11 is 12 + 7 = 19 semitones above D, MIDI 81, the same ceiling as in Showroom despite
    // the lower root.
    p.MelodyHigh = 11;
    p.Lead = Timbre::Bell;
    p.Chords = Timbre::Strings;
    p.Arpeggio = Timbre::Pluck;
    p.Swing = 0.1;
    return p;
}

// Race music in A minor on a four-on-the-floor beat: pulsing bass, a saw-and-pulse lead, noise
// sweeps into every full section.
Piece FullThrottle() {
    Piece p;
    p.Key = "music/FullThrottle.ogg";
    p.Title = "Full Throttle";
    p.Seed = 0x5A0303u;
    p.Bpm = 128.0;
    p.Root = 57; // A
    p.Scale = k_Minor;
    // With the minor scale the same indices give other roots: 0, 5, 2, 6 are A, F, C and G.
    p.Progressions = {{0, 5, 2, 6}, {5, 6, 0, 0}, {3, 4, 5, 6}};
    p.Form = {{0, 4, 0, 0}, {0, 4, 0, 1}, {'A', 8, 0, 2}, {'B', 8, 1, 3}, {0, 4, 2, 1},
              {'A', 8, 0, 2}, {'C', 8, 2, 2}, {'B', 8, 1, 3}, {0, 4, 0, 0}};
    p.Light = {"x...x...x...x...", "", "..x...x...x...x.", "", ""};
    p.Full = {"x...x...x...x...", "....x.......x...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.", ""};
    p.LightBass = "R...R...R...R...";
    p.FullBass = "R.R.R.R.R.R.F.O.";
    p.Rhythms = {"x.x.x...x.x.x...", "x..x..x.x..x..x.", "x...x.x.x...x.x.", "x.x...x.x.x...x."};
    // The root lies low, so the window is moved up to make up for it: degrees 5 to 14 are 8 to 24
    // semitones above A, MIDI 65 to 81.
    p.MelodyLow = 5;
    p.MelodyHigh = 14;
    p.Lead = Timbre::Lead;
    p.Chords = Timbre::Pad;
    p.Arpeggio = Timbre::Pluck;
    p.Risers = true;
    return p;
}

// Sunny and quick in E major, on a broken beat: for the coast and the open road.
Piece Coastline() {
    Piece p;
    p.Key = "music/Coastline.ogg";
    p.Title = "Coastline";
    p.Seed = 0x5A0404u;
    p.Bpm = 140.0;
    p.Root = 64; // E
    p.Scale = k_Major;
    p.Progressions = {{0, 4, 5, 3}, {3, 4, 2, 5}, {5, 3, 0, 4}};
    p.Form = {{0, 4, 0, 0}, {0, 4, 0, 1}, {'A', 8, 0, 2}, {'B', 8, 1, 3}, {'A', 8, 0, 2},
              {0, 4, 2, 1}, {'C', 8, 2, 2}, {'B', 8, 1, 3}, {'A', 8, 0, 3}, {0, 4, 0, 0}};
    p.Light = {"x.......x.......", "....o.......o...", "..x...x...x...x.", "", ""};
    // The soft snare hits on steps 7 and 9 surround the third beat instead of marking it, which
    // breaks up the beat.
    p.Full = {"x.....x.x.x.....", "....x..o.o..x...", "x.x.x.x.x.x.x.x.", "", ""};
    p.LightBass = "R.......R.......";
    p.FullBass = "R.R..R.RF.F..F.O";
    p.Rhythms = {"x.xx.x..x.x.x...", "x...x.x.x.x.x...", "x.x.x.x.x.......", "x..x..x...x.x.x."};
    p.MelodyLow = 0;
    p.MelodyHigh = 9;
    p.Lead = Timbre::Lead;
    p.Chords = Timbre::Strings;
    p.Arpeggio = Timbre::Pluck;
    p.Risers = true;
    return p;
}

// The fastest and darkest: D minor at 160 beats a minute, sixteenth hats and a bouncing bass.
Piece Redline() {
    Piece p;
    p.Key = "music/Redline.ogg";
    p.Title = "Redline";
    p.Seed = 0x5A0505u;
    p.Bpm = 160.0;
    p.Root = 62; // D
    p.Scale = k_Minor;
    p.Progressions = {{0, 0, 5, 6}, {3, 4, 0, 0}, {5, 6, 2, 4}};
    // At 160 beats a minute a bar lasts 1.5 s, so these 68 bars take 102 s.
    p.Form = {{0, 4, 0, 0}, {0, 4, 0, 1}, {'A', 8, 0, 2}, {'B', 8, 1, 3}, {0, 8, 2, 1},
              {'A', 8, 0, 3}, {'C', 8, 2, 2}, {'B', 8, 1, 3}, {'A', 8, 0, 3}, {0, 4, 0, 0}};
    p.Light = {"x...x...x...x...", "", "..x...x...x...x.", "", ""};
    p.Full = {"x...x...x...x...", "....x.......x...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.", ""};
    p.LightBass = "R.R.R.R.R.R.R.R.";
    // One four-step figure three times, then a last beat that goes by the fifth to the octave and
    // leads into the next bar.
    p.FullBass = "R.ORR.ORR.ORR.FO";
    p.Rhythms = {"x.x.x.x.x.x.x.x.", "x..x..x..x..x.x.", "x.x.x...x...x.x.", "x.x.x.x.x.x....."};
    p.MelodyLow = 0;
    p.MelodyHigh = 9;
    p.Lead = Timbre::Lead;
    p.Chords = Timbre::Pad;
    p.Arpeggio = Timbre::Pluck;
    p.Risers = true;
    return p;
}

} // namespace

const std::vector<Piece>& Pieces() {
    // Built on the first call and shared from then on. The order matters: main numbers the Ogg
    // streams by position, skipped pieces included, so moving a piece changes the bytes of its
    // file.
    static const std::vector<Piece> pieces{Showroom(), SundayDrive(), FullThrottle(), Coastline(), Redline()};
    return pieces;
}

} // namespace podium::music
