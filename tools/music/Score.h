#pragma once
// What a piece is made of before it is sound: parts (one instrument each) holding timed notes, and
// the description of a piece (tempo, key, chords, form, grooves) that the composer turns into them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace podium::music {

enum class Timbre {
    Kick, Snare, Clap, ClosedHat, OpenHat, Shaker, Crash, Riser, // drums and effects
    Bass, Pad, Strings, Lead, SoftLead, ElectricPiano, Pluck, Bell, // pitched
};

struct Note {
    double Start = 0.0;  // seconds from the start of the piece
    double Length = 0.0; // seconds held; the instrument's release rings on after
    int Midi = 60;
    double Velocity = 1.0; // 0..1
};

struct Part {
    Timbre Sound = Timbre::Pad;
    double Pan = 0.0;  // -1 left .. 1 right
    double Gain = 1.0;
    double ReverbSend = 0.0;
    double DelaySend = 0.0;
    std::vector<Note> Notes;
};

// One stretch of the form. Energy 0 is the bare intro and ending, 1 a light groove, 2 the full
// band, 3 the full band with the arpeggio and crashes.
struct Section {
    char Motif = 0; // the melody heard here ('A', 'B', ...), 0 for none
    int Bars = 8;
    int Progression = 0; // index into the piece's chord progressions
    int Energy = 2;
};

// Drum grooves as 16 steps of a bar: 'x' a full hit, 'o' a soft one, '.' nothing.
struct Groove {
    std::string Kick, Snare, ClosedHat, OpenHat, Shaker;
};

struct Piece {
    std::string Key;   // asset key it is written to ("music/Showroom.ogg")
    std::string Title;
    uint32_t Seed = 1;
    double Bpm = 120.0;
    int Root = 60;                         // MIDI note of the key's tonic, where the melody sits
    std::array<int, 7> Scale{};            // semitones of the seven degrees above the tonic
    bool Sevenths = false;                 // chords with their seventh
    std::vector<std::vector<int>> Progressions; // scale degrees (0 = tonic), one chord a bar
    std::vector<Section> Form;
    Groove Light, Full;
    std::string LightBass, FullBass;       // 16 steps: 'R' root, 'F' fifth, 'O' octave, '.' rest
    std::vector<std::string> Rhythms;      // 16-step melody rhythms the motifs are drawn from
    int MelodyLow = 0, MelodyHigh = 9;     // degrees above the tonic the melody stays within
    Timbre Lead = Timbre::Lead;
    Timbre Chords = Timbre::Pad;
    Timbre Arpeggio = Timbre::Pluck;
    double Swing = 0.0;                    // 0..0.5 of a step that every second sixteenth lags
    bool Risers = false;                   // a noise sweep into each full section
};

constexpr std::array<int, 7> k_Major{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> k_Minor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> k_Dorian{0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> k_Mixolydian{0, 2, 4, 5, 7, 9, 10};

// The parts of `piece`, and how long it lasts with its last chord's tail.
struct Score {
    std::vector<Part> Parts;
    double Seconds = 0.0;
};
Score Compose(const Piece& piece);

} // namespace podium::music
